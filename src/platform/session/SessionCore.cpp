#include "platform/session/SessionCore.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace session_core {

int Elapsed(Clock::time_point since, Clock::time_point now) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count());
}

bool IsLoopback(uint32_t ip) {
    return (ip >> 24) == 127;
}

std::vector<uint8_t> Encoded(const TFrame& f) {
    std::vector<uint8_t> out;
    EncodeFrame(f, out);
    return out;
}

bool DecodeDatagram(const uint8_t* data, size_t size, TFrame& f) {
    TFrameReader reader;
    reader.Feed(data, size);
    std::vector<uint8_t> body;
    std::string error;
    return reader.Next(body) && reader.Buffered() == 0 &&
           DecodeFrame(body.data(), body.size(), f, error);
}

const char* KickText(TKickReason reason) {
    return reason == TKickReason::Unreachable ? "cannot be reached by every player"
                                              : "removed from the session";
}

// The frames of a joined link against who may send them. The handshake's frames, the host's
// replies to a newcomer and the searches never travel on one.
TFrameSender JoinedFrameSender(TFrameKind kind) {
    switch (kind) {
    case TFrameKind::Message:   // the sender's own bytes
    case TFrameKind::Heartbeat: // the sender is alive
    case TFrameKind::Goodbye:   // the sender leaves
        return TFrameSender::AnyPlayer;
    case TFrameKind::PlayerAdded: // the host admitted a newcomer
    case TFrameKind::Kick:        // the host removes a player
    case TFrameKind::LinkQuery:   // the host asks whom the receiver hears
        return TFrameSender::Host;
    case TFrameKind::Unreachable: // the sender cannot link to a player
    case TFrameKind::LinkReport:  // whom the sender hears, as the host asked
        return TFrameSender::ToHost;
    case TFrameKind::Join:
    case TFrameKind::Peek:
    case TFrameKind::Accept:
    case TFrameKind::Refuse:
    case TFrameKind::PeekReply:
    case TFrameKind::Hello:
    case TFrameKind::Search:
    case TFrameKind::SearchReply:
        break;
    }
    return TFrameSender::Nobody;
}

TSessionCore::TSessionCore() {
    if (pipe2(Wake, O_CLOEXEC | O_NONBLOCK) != 0) throw ESessionError("Cannot create a pipe");
}
TSessionCore::~TSessionCore() {
    for (auto& l : Links)
        CloseLink(l->Fd);
    CloseLink(Wake[0]);
    CloseLink(Wake[1]);
}

void TSessionCore::Start() {
    auto self = shared_from_this();
    NetThread = std::thread([self] { self->Run(); });
    DeliveryThread = std::thread([self] { self->Deliver(); });
}

void TSessionCore::WakeUp() {
    const char c = 0;
    (void)!write(Wake[1], &c, 1);
}

void TSessionCore::Post(TSessionEvent e) {
    std::lock_guard g(EventLock);
    if (!EventStop) Events.push_back(std::move(e));
    EventReady.notify_one();
}

void TSessionCore::Deliver() {
    for (;;) {
        TSessionEvent e;
        {
            std::unique_lock l(EventLock);
            EventReady.wait(l, [&] { return EventStop || !Events.empty(); });
            if (EventStop) return;
            e = std::move(Events.front());
            Events.pop_front();
        }
        Call(e);
    }
}

void TSessionCore::Call(const TSessionEvent& e) {
    if (!Callback) return;
    // The transport's threads must outlive a faulty handler; what it raised is its own.
    try {
        Callback(e);
    } catch (...) {
    }
}

TSearchAnswer TSessionCore::SearchAnswer() {
    std::weak_ptr<TSessionCore> weak = shared_from_this();
    return [weak](const uint8_t* query, size_t size) -> std::vector<uint8_t> {
        auto self = weak.lock();
        TFrame q;
        if (!self || !DecodeDatagram(query, size, q) || q.Kind != TFrameKind::Search) return {};
        std::lock_guard g(self->M);
        if (q.Application != self->Application || self->State != Running ||
            self->Peers.size() + 1 >= self->MaxPlayers)
            return {};
        TFrame r;
        r.Kind = TFrameKind::SearchReply;
        r.Application = self->Application;
        r.Instance = self->InstanceGuid;
        r.Name = self->SessionName;
        if (self->HostId == self->LocalId) {
            r.Port = self->Listener->Port();
        } else {
            // Where this player reaches the host; a host on this machine is reached at
            // the address the search came to.
            const auto host = self->Peers.find(self->HostId);
            if (host == self->Peers.end()) return {};
            const TSessionEndpoint& e = host->second.Endpoint;
            r.Ip = IsLoopback(e.Ip) ? 0 : e.Ip;
            r.Port = e.Port;
        }
        return Encoded(r);
    };
}

// --- With M held ---------------------------------------------------------------------

TLink* TSessionCore::AddLink(int fd, TLink::TRole role, uint32_t player) {
    auto link = std::make_unique<TLink>();
    link->Fd = fd;
    link->Role = role;
    link->Player = player;
    link->LastRecv = link->LastSend = link->RoleSince = Clock::now();
    if (role == TLink::Greeting) {
        link->Unjoined = true;
        link->Reader.Limit(kMaxGreetingBody);
    }
    Links.push_back(std::move(link));
    return Links.back().get();
}

// An incoming link carries a player's frames from now on, as large as any message.
void TSessionCore::Admit(TLink* link, uint32_t player) {
    link->Role = TLink::Joined;
    link->Player = player;
    link->Unjoined = false;
    link->Heard = true;
    link->Reader.Limit(kMaxFrameBody);
}

// Few links may wait without a player: past the limit the oldest goes, so that whatever
// strangers send, they hold little here.
void TSessionCore::LimitUnjoined() {
    size_t count = 0;
    for (auto it = Links.rbegin(); it != Links.rend(); ++it)
        if ((*it)->Fd >= 0 && (*it)->Unjoined && ++count > kMaxUnjoinedLinks) Drop(it->get());
}

void TSessionCore::Drop(TLink* link) {
    CloseLink(link->Fd);
    link->Fd = -1;
}

// Sends what is queued and closes the link after, ignoring anything it still sends.
void TSessionCore::Retire(TLink* link) {
    link->Role = TLink::Closing;
    link->Player = 0;
    link->RoleSince = Clock::now();
}

void TSessionCore::Queue(TLink* link, const std::vector<uint8_t>& bytes) {
    link->Out.insert(link->Out.end(), bytes.begin(), bytes.end());
}

void TSessionCore::QueueTo(TPeer& peer, const std::vector<uint8_t>& bytes) {
    if (peer.Link)
        Queue(peer.Link, bytes);
    else
        peer.Pending.insert(peer.Pending.end(), bytes.begin(), bytes.end());
}

// The address by which the receiver of `via` reaches a player: a player on this machine
// known by a loopback address is reached through this machine's address on that link.
TSessionEndpoint TSessionCore::Reach(const TSessionEndpoint& e, const TLink* via) {
    if (via && IsLoopback(e.Ip) && via->PeerIp != 0 && !IsLoopback(via->PeerIp))
        return {Net->LocalIp(via->Fd), e.Port};
    return e;
}

void TSessionCore::RemovePeer(uint32_t id, const std::string& reason) {
    const auto it = Peers.find(id);
    if (it == Peers.end()) return;
    if (it->second.Link && it->second.Link->Role == TLink::Joined) Drop(it->second.Link);
    Peers.erase(it);
    Gone.insert(id);
    Census.Awaited.erase(id);
    if (State != Running) return; // nothing follows a departure or a lost session
    Post({TSessionEventKind::DeletePlayer, id, {}, {}, reason});
    if (id != HostId) return;
    HostId = Oldest(0);
    // The new host hears it once it answers searches, or has tried to; the others at once,
    // before anything the new host sends as the host.
    if (HostId == LocalId)
        WantAnswerer = AnnounceHost = true;
    else
        Post({TSessionEventKind::HostChanged, HostId, {}, {}, {}});
}

// The player who has been in the session longest, but for one: ids only grow, so it is
// the lowest id.
uint32_t TSessionCore::Oldest(uint32_t except) const {
    uint32_t oldest = LocalId == except ? 0 : LocalId;
    for (const auto& [id, p] : Peers)
        if (id != except && (oldest == 0 || id < oldest)) oldest = id;
    return oldest;
}

void TSessionCore::Lose(const std::string& reason) {
    Post({TSessionEventKind::SessionLost, 0, {}, {}, reason});
    State = Ended;
}

void TSessionCore::LinkFailed(TLink* link, const std::string& reason) {
    const uint32_t player = link->Role == TLink::Joined ? link->Player : 0;
    const bool connecting = link->Connecting;
    Drop(link);
    if (!player) return;
    if (!connecting) return RemovePeer(player, reason);
    if (const auto it = Peers.find(player); it != Peers.end()) it->second.Link = nullptr;
    ReportUnreachable(player);
}

// Removes a player. The host tells it so on its own link, should it still read: it then knows
// it lost the session rather than seeing the others leave one by one. Any other player only
// stops using its link and leaves it open until the removed one closes it, so that the host's
// word, which it alone may give, comes first. The others hear the reason given, or else the
// one of the kick.
void TSessionCore::Expel(uint32_t id, TKickReason why, const std::string& reason) {
    const auto it = Peers.find(id);
    if (it == Peers.end()) return;
    if (TLink* link = it->second.Link; link && link->Role == TLink::Joined) {
        Retire(link);
        if (HostId == LocalId)
            Queue(link, KickFrame(id, why));
        else
            link->Shut = true;
        it->second.Link = nullptr;
    }
    RemovePeer(id, reason.empty() ? KickText(why) : reason);
}

std::vector<uint8_t> TSessionCore::KickFrame(uint32_t id, TKickReason why) {
    TFrame kick;
    kick.Kind = TFrameKind::Kick;
    kick.Id = id;
    kick.Kicked = why;
    return Encoded(kick);
}

// Removes a player from the whole session: the others are told, then the player.
void TSessionCore::Remove(uint32_t id, TKickReason why) {
    const auto bytes = KickFrame(id, why);
    for (auto& [pid, p] : Peers)
        if (pid != id) QueueTo(p, bytes);
    Expel(id, why);
}

// No link to the player comes up. Only the host removes players, so that every list
// stays the same: it is told, and meanwhile the player stays listed.
void TSessionCore::ReportUnreachable(uint32_t id) {
    const auto it = Peers.find(id);
    if (it == Peers.end() || it->second.Reported) return;
    it->second.Reported = true;
    it->second.Since = Clock::now();
    if (HostId == LocalId) return OnUnreachable(LocalId, id);
    const auto host = Peers.find(HostId);
    if (host == Peers.end()) return;
    TFrame f;
    f.Kind = TFrameKind::Unreachable;
    f.Id = id;
    QueueTo(host->second, Encoded(f));
}

std::set<uint32_t> TSessionCore::HeardPlayers() const {
    std::set<uint32_t> heard;
    for (const auto& [id, p] : Peers)
        if (p.Link && p.Link->Fd >= 0 && p.Link->Role == TLink::Joined && !p.Link->Connecting &&
            p.Link->Heard)
            heard.insert(id);
    return heard;
}

// The host hears that a player cannot link to another. The host itself is linked to every
// player by the link the player joined through, so a report about it is no news.
void TSessionCore::OnUnreachable(uint32_t reporter, uint32_t other) {
    if (HostId != LocalId || State != Running || other == reporter || other == LocalId ||
        !Peers.count(other) || (reporter != LocalId && !Peers.count(reporter)))
        return;
    const std::pair<uint32_t, uint32_t> report{reporter, other};
    for (const auto* list : {&Census.Cases, &Census.Next})
        if (std::find(list->begin(), list->end(), report) != list->end()) return;
    Census.Next.push_back(report);
    if (!Census.Open) AskAboutLinks();
}

// A new census for the reports that have come: every player with a link to the host is asked
// whom it hears. A report that comes while answers are awaited waits for the next census, so
// that the answers it is judged by are younger than it.
void TSessionCore::AskAboutLinks() {
    Census.Cases = std::exchange(Census.Next, {});
    Census.Open = true;
    Census.Asked = Clock::now();
    if (++Census.Number == 0) Census.Number = 1;
    Census.Awaited.clear();
    Census.Hears.clear();
    Census.Hears[LocalId] = HeardPlayers();
    TFrame query;
    query.Kind = TFrameKind::LinkQuery;
    query.Id = Census.Number;
    const auto bytes = Encoded(query);
    for (auto& [id, p] : Peers)
        if (p.Link && p.Link->Role == TLink::Joined) {
            Queue(p.Link, bytes);
            Census.Awaited.insert(id);
        }
}

void TSessionCore::OnLinkReport(uint32_t from, const TFrame& f) {
    if (!Census.Open || f.Id != Census.Number || !Census.Awaited.erase(from)) return;
    std::set<uint32_t>& hears = Census.Hears[from];
    for (const TWirePlayer& p : f.Players)
        hears.insert(p.Id);
}

// Once every answer is in, or the time is up, each report is judged. It counts only when the
// player it names has answered and does not hear the reporter either; then the one of the two
// whom fewer of the other players hear goes, and when they are heard alike, the newer one. The
// host, who cannot remove itself, keeps its place.
void TSessionCore::JudgeReports() {
    Census.Open = false;
    const auto cases = std::exchange(Census.Cases, {});
    for (const auto& [reporter, other] : cases) {
        if (!Peers.count(other) || (reporter != LocalId && !Peers.count(reporter))) continue;
        const auto answer = Census.Hears.find(other);
        if (answer == Census.Hears.end() || answer->second.count(reporter)) continue;
        int hearReporter = 0, hearOther = 0;
        for (const auto& [who, hears] : Census.Hears) {
            if (who == reporter || who == other) continue;
            hearReporter += int(hears.count(reporter));
            hearOther += int(hears.count(other));
        }
        const uint32_t leaves = hearReporter < hearOther   ? reporter
                                : hearOther < hearReporter ? other
                                                           : std::max(reporter, other);
        if (leaves != LocalId && Peers.count(leaves)) Remove(leaves, TKickReason::Unreachable);
    }
    if (!Census.Next.empty()) AskAboutLinks();
}

uint32_t TSessionCore::NewId() {
    while (NextId == 0 || NextId == LocalId || Peers.count(NextId) || Gone.count(NextId))
        ++NextId;
    return NextId++;
}

void TSessionCore::Refuse(TLink* link, TRefuseReason reason) {
    TFrame r;
    r.Kind = TFrameKind::Refuse;
    r.Reason = reason;
    Queue(link, Encoded(r));
    Retire(link);
}

void TSessionCore::OnJoin(TLink* link, const TFrame& f) {
    if (f.Application != Application || f.Instance != InstanceGuid)
        return Refuse(link, TRefuseReason::NoSuchSession);
    if (HostId != LocalId || State != Running) return Refuse(link, TRefuseReason::NotHost);
    if (Peers.size() + 1 >= MaxPlayers) return Refuse(link, TRefuseReason::Full);

    TPeer peer;
    peer.Id = NewId();
    peer.Name = f.Name;
    peer.Endpoint = {link->PeerIp, f.Port};
    peer.Link = link;
    peer.Since = Clock::now();

    TFrame a;
    a.Kind = TFrameKind::Accept;
    a.Instance = InstanceGuid;
    a.Name = SessionName;
    a.MaxPlayers = MaxPlayers;
    a.Id = peer.Id;
    a.HostId = LocalId;
    a.NextId = NextId;
    a.Players.push_back({LocalId, Net->LocalIp(link->Fd), Listener->Port(), LocalName});
    // Every player present opens a link to the newcomer, showing the key dealt for the two.
    std::map<uint32_t, TGUID> keys;
    for (auto& [id, p] : Peers) {
        keys[id] = CreateGUID();
        const TSessionEndpoint e = Reach(p.Endpoint, link);
        a.Players.push_back({id, e.Ip, e.Port, p.Name, keys[id]});
    }
    Queue(link, Encoded(a));
    Admit(link, peer.Id);

    for (auto& [id, p] : Peers) {
        TFrame added;
        added.Kind = TFrameKind::PlayerAdded;
        const TSessionEndpoint e = Reach(peer.Endpoint, p.Link);
        added.Players.push_back({peer.Id, e.Ip, e.Port, peer.Name, keys[id]});
        added.NextId = NextId;
        QueueTo(p, Encoded(added));
    }
    Post({TSessionEventKind::AddPlayer, peer.Id, peer.Name, {}, {}});
    Peers[peer.Id] = std::move(peer);
}

void TSessionCore::OnPeek(TLink* link, const TFrame& f) {
    if (f.Application != Application || f.Instance != InstanceGuid)
        return Refuse(link, TRefuseReason::NoSuchSession);
    TFrame r;
    r.Kind = TFrameKind::PeekReply;
    r.Players.push_back({LocalId, 0, 0, LocalName});
    for (auto& [id, p] : Peers)
        r.Players.push_back({id, 0, 0, p.Name});
    Queue(link, Encoded(r));
    Retire(link);
}

// An older player opens its link to this one, showing the key the host dealt for the two.
void TSessionCore::OnHello(TLink* link, const TFrame& f) {
    const auto it = Peers.find(f.Id);
    if (f.Instance != InstanceGuid || it == Peers.end() || it->second.Link || f.Id > LocalId ||
        it->second.Key == TGUID{} || f.Key != it->second.Key)
        return Drop(link);
    TPeer& peer = it->second;
    Admit(link, peer.Id);
    peer.Link = link;
    Queue(link, peer.Pending);
    peer.Pending.clear();
    if (GoodbyeSaid) {
        Retire(link);
        Peers.erase(it);
    }
}

void TSessionCore::OnPlayerAdded(const TFrame& f) {
    const TWirePlayer& w = f.Players[0];
    NextId = std::max({NextId, f.NextId, w.Id + 1});
    if (w.Id == LocalId || Peers.count(w.Id) || Gone.count(w.Id)) return;
    TPeer& peer = Peers[w.Id];
    peer.Id = w.Id;
    peer.Name = w.Name;
    peer.Endpoint = {w.Ip, w.Port};
    peer.Since = Clock::now();
    peer.Key = w.Key;
    Post({TSessionEventKind::AddPlayer, w.Id, w.Name, {}, {}});
    // The players already present open the links to a newcomer.
    const int fd = Net->Connect(peer.Endpoint);
    if (fd < 0) return ReportUnreachable(w.Id);
    TLink* link = AddLink(fd, TLink::Joined, w.Id);
    link->Connecting = true;
    link->PeerIp = w.Ip;
    TFrame hello;
    hello.Kind = TFrameKind::Hello;
    hello.Instance = InstanceGuid;
    hello.Id = LocalId;
    hello.Key = peer.Key;
    Queue(link, Encoded(hello));
    peer.Link = link;
}

// From the host, which never removes itself.
void TSessionCore::OnKick(uint32_t victim, TKickReason why) {
    if (victim == HostId) return;
    if (victim == LocalId) return Lose(KickText(why));
    NextId = std::max(NextId, victim + 1);
    if (Peers.count(victim))
        Expel(victim, why);
    else
        Gone.insert(victim);
}

void TSessionCore::OnFrame(TLink* link, const TFrame& f) {
    if (link->Role == TLink::Greeting) {
        link->RoleSince = Clock::now();
        if (f.Kind == TFrameKind::Join) return OnJoin(link, f);
        if (f.Kind == TFrameKind::Peek) return OnPeek(link, f);
        if (f.Kind == TFrameKind::Hello) return OnHello(link, f);
        return Drop(link);
    }
    const uint32_t from = link->Player;
    link->Heard = true;
    switch (JoinedFrameSender(f.Kind)) {
    case TFrameSender::Nobody:
        return LinkFailed(link, "sent an unexpected frame of kind " + std::to_string(int(f.Kind)));
    case TFrameSender::Host:
        if (from != HostId || HostId == LocalId) return;
        break;
    case TFrameSender::ToHost:
        if (HostId != LocalId) return;
        break;
    case TFrameSender::AnyPlayer:
        break;
    }
    switch (f.Kind) {
    case TFrameKind::Message:
        return Post({TSessionEventKind::Message, from, {}, f.Data, {}});
    case TFrameKind::Goodbye:
        return LinkFailed(link, "left the session");
    case TFrameKind::PlayerAdded:
        return OnPlayerAdded(f);
    case TFrameKind::Kick:
        return OnKick(f.Id, f.Kicked);
    case TFrameKind::LinkQuery: {
        TFrame answer;
        answer.Kind = TFrameKind::LinkReport;
        answer.Id = f.Id;
        for (const uint32_t id : HeardPlayers())
            answer.Players.push_back({id, 0, 0, {}});
        return Queue(link, Encoded(answer));
    }
    case TFrameKind::Unreachable:
        return OnUnreachable(from, f.Id);
    case TFrameKind::LinkReport:
        return OnLinkReport(from, f);
    default:
        return;
    }
}

void TSessionCore::Read(TLink* link, Clock::time_point now) {
    uint8_t buf[65536];
    // A bounded amount per turn, so one busy link cannot starve the others. A link that
    // has not joined gets what its first frame may hold: anything beyond waits in the
    // kernel until that frame has been dealt with.
    const size_t chunk = link->Unjoined ? kMaxGreetingBody + 4 : sizeof buf;
    const int turns = link->Unjoined ? 1 : 16;
    for (int i = 0; i < turns; ++i) {
        const ssize_t n = recv(link->Fd, buf, chunk, 0);
        if (n > 0) {
            link->Reader.Feed(buf, size_t(n));
            link->LastRecv = now;
            continue;
        }
        if (n == 0) {
            Frames(link);
            if (link->Fd >= 0)
                LinkFailed(link, link->Reader.Buffered()
                                     ? "closed its link in the middle of a frame"
                                     : "closed its link without a goodbye");
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            Frames(link);
            if (link->Fd >= 0) LinkFailed(link, "lost its link");
            return;
        }
        break;
    }
    Frames(link);
}

void TSessionCore::Frames(TLink* link) {
    std::vector<uint8_t> body;
    while (link->Fd >= 0 && link->Role != TLink::Closing &&
           (State == Running || (State == Leaving && link->Role == TLink::Greeting)) &&
           link->Reader.Next(body)) {
        TFrame f;
        std::string error;
        if (!DecodeFrame(body.data(), body.size(), f, error))
            return LinkFailed(link, "sent " + error);
        OnFrame(link, f);
    }
    if (link->Fd >= 0 && !link->Reader.Error().empty())
        LinkFailed(link, "sent " + link->Reader.Error());
}

void TSessionCore::Write(TLink* link, Clock::time_point now) {
    if (link->Connecting) {
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(link->Fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) return LinkFailed(link, "cannot be reached");
        link->Connecting = false;
    }
    while (link->Unsent()) {
        const ssize_t n = send(link->Fd, link->Out.data() + link->OutPos,
                               link->Out.size() - link->OutPos, MSG_NOSIGNAL);
        if (n > 0) {
            link->OutPos += size_t(n);
            link->LastSend = now;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        return LinkFailed(link, "lost its link");
    }
    link->Out.clear();
    link->OutPos = 0;
    // Closing at once could reset the connection over bytes the far end sent meanwhile,
    // and a reset may discard what it has not read yet: the goodbye among them.
    if (link->Role == TLink::Closing && !link->Shut) {
        shutdown(link->Fd, SHUT_WR);
        link->Shut = true;
    }
}

// Reads and discards until the far end of a closing link closes too.
void TSessionCore::Drain(TLink* link) {
    uint8_t buf[4096];
    for (;;) {
        const ssize_t n = recv(link->Fd, buf, sizeof buf, 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) Drop(link);
        return;
    }
}

// When one link falls silent while every other has been quiet for half as long, the
// fault lies with this player's own network: it is cut off, not the others. With a single
// other player the two cannot be told apart, and that player is taken as lost.
bool TSessionCore::CutOff(Clock::time_point now) const {
    const int timeout = Options.TimeoutMs;
    size_t joined = 0;
    bool silent = false;
    for (const auto& l : Links) {
        if (l->Fd < 0 || l->Role != TLink::Joined || l->Connecting) continue;
        const int quiet = Elapsed(l->LastRecv, now);
        if (quiet < timeout / 2) return false;
        ++joined;
        silent = silent || quiet >= timeout;
    }
    return silent && joined >= 2;
}

void TSessionCore::Timers(Clock::time_point now) {
    const int timeout = Options.TimeoutMs;
    if (CutOff(now)) return Lose("cut off from the other players");
    for (auto& l : Links) {
        TLink* link = l.get();
        if (link->Fd < 0) continue;
        if (link->Role == TLink::Joined && !link->Connecting) {
            if (Elapsed(link->LastRecv, now) >= timeout) {
                Expel(link->Player, TKickReason::Removed, "fell silent");
            } else if (!link->Unsent() && Elapsed(link->LastSend, now) >= Options.HeartbeatMs) {
                TFrame beat;
                beat.Kind = TFrameKind::Heartbeat;
                Queue(link, Encoded(beat));
            }
        } else if (Elapsed(link->RoleSince, now) >= timeout) {
            LinkFailed(link, "cannot be reached");
        }
    }
    // A player whose link does not come is reported to the host; should the host not
    // act within another time limit, this player gives up on it alone.
    std::vector<uint32_t> report, unlinked;
    for (auto& [id, p] : Peers)
        if (!p.Link && Elapsed(p.Since, now) >= timeout)
            (p.Reported ? unlinked : report).push_back(id);
    for (uint32_t id : report)
        ReportUnreachable(id);
    for (uint32_t id : unlinked)
        RemovePeer(id, "never linked to this player");
    if (Census.Open && (Census.Awaited.empty() || Elapsed(Census.Asked, now) >= Options.TimeoutMs))
        JudgeReports();
}

void TSessionCore::Prune() {
    for (auto& [id, p] : Peers)
        if (p.Link && p.Link->Fd < 0) p.Link = nullptr;
    std::erase_if(Links, [](const std::unique_ptr<TLink>& l) { return l->Fd < 0; });
}

// Every player hears the goodbye after all that was sent to it. A player whose link has
// not come yet still gets its link accepted, until the time to leave is up.
void TSessionCore::SayGoodbye() {
    GoodbyeSaid = true;
    TFrame bye;
    bye.Kind = TFrameKind::Goodbye;
    const auto bytes = Encoded(bye);
    for (auto it = Peers.begin(); it != Peers.end();) {
        TPeer& p = it->second;
        QueueTo(p, bytes);
        if (p.Link) {
            Retire(p.Link);
            it = Peers.erase(it);
        } else {
            ++it;
        }
    }
}

// --- The session's thread ------------------------------------------------------------

void TSessionCore::Run() {
    std::unique_lock lk(M);
    // A newcomer's link to the host may hold frames that came with the host's reply.
    for (size_t i = 0; i < Links.size(); ++i)
        if (Links[i]->Fd >= 0) Frames(Links[i].get());
    Clock::time_point leaveBy{};
    Clock::time_point nextAnswerTry{};
    for (;;) {
        // A player takes the search port once its holder lets it go (on one machine only
        // one player holds it); a new host tries at once.
        if (State == Running && (AnnounceHost || (WantAnswerer && Clock::now() >= nextAnswerTry))) {
            if (!Answerer) {
                lk.unlock();
                Answerer = Net->AnswerSearches(SearchPort, SearchAnswer());
                lk.lock();
                nextAnswerTry = Clock::now() + std::chrono::seconds(1);
            }
            WantAnswerer = !Answerer;
            if (AnnounceHost && State == Running)
                Post({TSessionEventKind::HostChanged, LocalId, {}, {}, {}});
            AnnounceHost = false;
        }
        if (State == Ended) break;
        if (State == Leaving && leaveBy == Clock::time_point{}) {
            // The search port is let go before anyone learns of the departure, so that
            // the next host can take it.
            lk.unlock();
            Answerer.reset();
            lk.lock();
            SayGoodbye();
            leaveBy = Clock::now() + std::chrono::milliseconds(std::min(Options.TimeoutMs, 2000));
        }
        if (State == Leaving) {
            Prune();
            if ((Links.empty() && Peers.empty()) || Clock::now() >= leaveBy) break;
        }

        std::vector<pollfd> fds = {{Wake[0], POLLIN, 0}};
        if (Listener) fds.push_back({Listener->Handle(), POLLIN, 0});
        const size_t first = fds.size();
        std::vector<TLink*> polled;
        for (auto& l : Links) {
            if (l->Fd < 0) continue;
            short events = l->Role != TLink::Closing || l->Shut ? POLLIN : 0;
            if (l->Connecting || l->Unsent()) events |= POLLOUT;
            fds.push_back({l->Fd, events, 0});
            polled.push_back(l.get());
        }
        const int wait = std::clamp(std::min(Options.HeartbeatMs, Options.TimeoutMs) / 4, 5, 100);
        lk.unlock();
        poll(fds.data(), fds.size(), wait);
        lk.lock();

        char drain[256];
        while (read(Wake[0], drain, sizeof drain) > 0) {
        }
        const auto now = Clock::now();
        if (Listener && fds[1].revents & POLLIN) {
            for (int i = 0; i < 16; ++i) {
                uint32_t ip = 0;
                const int fd = Listener->Accept(ip);
                if (fd < 0) break;
                AddLink(fd, TLink::Greeting, 0)->PeerIp = ip;
            }
            LimitUnjoined();
        }
        for (size_t i = 0; i < polled.size(); ++i) {
            TLink* link = polled[i];
            const short ev = fds[first + i].revents;
            if (link->Fd < 0 || ev == 0) continue;
            if (ev & (POLLOUT | POLLERR | POLLHUP)) Write(link, now);
            if (link->Fd >= 0 && link->Role != TLink::Closing &&
                (ev & (POLLIN | POLLERR | POLLHUP)))
                Read(link, now);
            if (link->Fd >= 0 && link->Role == TLink::Closing &&
                (ev & (POLLIN | POLLERR | POLLHUP)))
                Drain(link);
        }
        if (State == Running) Timers(now);
        // Links that have something to send try at once rather than after the next poll.
        for (auto& l : Links)
            if (l->Fd >= 0 && !l->Connecting && l->Unsent()) Write(l.get(), now);
        Prune();
    }
    // A lost or abandoned session, or a departure whose goodbyes went out. The search
    // port goes first, as it would with everything else when a process dies.
    State = Ended;
    lk.unlock();
    Answerer.reset();
    lk.lock();
    for (auto& l : Links)
        Drop(l.get());
    Links.clear();
    for (auto& [id, p] : Peers)
        p.Link = nullptr;
    Listener.reset();
}
} // namespace session_core
