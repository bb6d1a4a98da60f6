#include "platform/session/Session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

constexpr TGUID kTcpProvider = {
    0x6C1B3E52, 0x940D, 0x4A71, {0xB8, 0x25, 0x3F, 0x60, 0xD2, 0x47, 0x9A, 0x11}};
constexpr TGUID kInProcessProvider = {
    0x6C1B3E52, 0x940D, 0x4A71, {0xB8, 0x25, 0x3F, 0x60, 0xD2, 0x47, 0x9A, 0x12}};

int Elapsed(Clock::time_point since, Clock::time_point now) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count());
}

bool IsLoopback(uint32_t ip) {
    return (ip >> 24) == 127;
}

// 0 means no limit but the transport's own.
uint32_t PlayerLimit(uint32_t maxPlayers) {
    return maxPlayers == 0 || maxPlayers > kMaxSessionPlayers ? uint32_t(kMaxSessionPlayers)
                                                              : maxPlayers;
}

std::vector<uint8_t> Encoded(const TFrame& f) {
    std::vector<uint8_t> out;
    EncodeFrame(f, out);
    return out;
}

// A search datagram is one whole frame.
bool DecodeDatagram(const uint8_t* data, size_t size, TFrame& f) {
    TFrameReader reader;
    reader.Feed(data, size);
    std::vector<uint8_t> body;
    std::string error;
    return reader.Next(body) && reader.Buffered() == 0 &&
           DecodeFrame(body.data(), body.size(), f, error);
}

// Writes out and reads the first whole frame back, within the time limit (blocking the
// caller). Used for a newcomer's and a peek's exchange with the host.
std::vector<uint8_t> Exchange(int fd, const std::vector<uint8_t>& out, TFrameReader& reader,
                              int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    std::vector<uint8_t> body;
    uint8_t buf[65536];
    for (;;) {
        if (reader.Next(body)) return body;
        if (!reader.Error().empty()) throw ESessionError("The session host sent " + reader.Error());
        const int left = Elapsed(Clock::now(), end);
        if (left <= 0) throw ESessionError("The session host does not answer");
        pollfd p{fd, short(POLLIN | (sent < out.size() ? POLLOUT : 0)), 0};
        if (poll(&p, 1, left) <= 0) continue;
        if (sent < out.size() && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                throw ESessionError("Cannot reach the session host");
            if (n > 0) sent += size_t(n);
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                throw ESessionError("The session host closed the link");
            if (n > 0) reader.Feed(buf, size_t(n));
        }
    }
}

} // namespace

namespace {
std::atomic<bool> InProcessOffered{false};
}

const std::vector<TSessionProviderInfo>& SessionProviders() {
    static const std::vector<TSessionProviderInfo> players = {
        {"Internet TCP/IP connection", kTcpProvider},
    };
    static const std::vector<TSessionProviderInfo> tests = {
        {"Internet TCP/IP connection", kTcpProvider},
        {"In-process connection", kInProcessProvider},
    };
    return InProcessOffered ? tests : players;
}

void OfferInProcessProvider(bool offered) {
    InProcessOffered = offered;
}

struct TLink {
    enum TRole {
        Greeting, // incoming; its first frame says what it is for
        Joined,   // carries one player's frames
        Closing,  // sends what is left, then closes; reads nothing more
    };
    int Fd = -1;
    TRole Role = Greeting;
    bool Connecting = false;
    bool Shut = false;     // a closing link has sent everything and waits for the far end to close
    bool Unjoined = false; // came in and has carried no player yet
    uint32_t Player = 0;
    uint32_t PeerIp = 0;
    TFrameReader Reader;
    std::vector<uint8_t> Out;
    size_t OutPos = 0;
    Clock::time_point LastRecv, LastSend, RoleSince;

    bool Unsent() const { return OutPos < Out.size(); }
};

struct TPeer {
    uint32_t Id = 0;
    std::string Name;
    TSessionEndpoint Endpoint;
    TLink* Link = nullptr;
    std::vector<uint8_t> Pending; // frames held until the player's link comes
    Clock::time_point Since;      // when it arrived, or when it was reported
    bool Reported = false;        // the host was told that no link to it comes up
};

const char* KickText(TKickReason reason) {
    return reason == TKickReason::Unreachable ? "cannot be reached by every player"
                                              : "removed from the session";
}

class TSessionCore : public std::enable_shared_from_this<TSessionCore> {
  public:
    enum TState { Running, Leaving, Ended };

    std::shared_ptr<TSessionNetwork> Net;
    TSessionOptions Options;
    TGUID Application{};
    TGUID InstanceGuid{};
    std::string SessionName;
    uint32_t MaxPlayers = kMaxSessionPlayers;
    uint16_t SearchPort = 0;
    TSessionCallback Callback;

    mutable std::mutex M;
    TState State = Running;
    bool GoodbyeSaid = false;
    uint32_t LocalId = 0;
    uint32_t HostId = 0;
    uint32_t NextId = 1;
    std::string LocalName;
    std::map<uint32_t, TPeer> Peers;
    std::set<uint32_t> Gone;
    std::vector<std::unique_ptr<TLink>> Links;
    std::unique_ptr<TSessionListener> Listener;
    bool WantAnswerer = false;
    bool AnnounceHost = false;
    int Wake[2] = {-1, -1};

    // Touched only by the thread that runs the session, outside M.
    std::unique_ptr<TSearchAnswerer> Answerer;

    std::mutex EventLock;
    std::condition_variable EventReady;
    std::deque<TSessionEvent> Events;
    bool EventStop = false;

    std::thread NetThread;
    std::thread DeliveryThread;

    TSessionCore() {
        if (pipe2(Wake, O_CLOEXEC | O_NONBLOCK) != 0) throw ESessionError("Cannot create a pipe");
    }
    ~TSessionCore() {
        for (auto& l : Links)
            CloseLink(l->Fd);
        CloseLink(Wake[0]);
        CloseLink(Wake[1]);
    }

    void Start() {
        auto self = shared_from_this();
        NetThread = std::thread([self] { self->Run(); });
        DeliveryThread = std::thread([self] { self->Deliver(); });
    }

    void WakeUp() {
        const char c = 0;
        (void)!write(Wake[1], &c, 1);
    }

    void Post(TSessionEvent e) {
        std::lock_guard g(EventLock);
        if (!EventStop) Events.push_back(std::move(e));
        EventReady.notify_one();
    }

    void Deliver() {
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

    void Call(const TSessionEvent& e) {
        if (!Callback) return;
        // The transport's threads must outlive a faulty handler; what it raised is its own.
        try {
            Callback(e);
        } catch (...) {
        }
    }

    TSearchAnswer SearchAnswer() {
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

    TLink* AddLink(int fd, TLink::TRole role, uint32_t player) {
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
    static void Admit(TLink* link, uint32_t player) {
        link->Role = TLink::Joined;
        link->Player = player;
        link->Unjoined = false;
        link->Reader.Limit(kMaxFrameBody);
    }

    // Few links may wait without a player: past the limit the oldest goes, so that whatever
    // strangers send, they hold little here.
    void LimitUnjoined() {
        size_t count = 0;
        for (auto it = Links.rbegin(); it != Links.rend(); ++it)
            if ((*it)->Fd >= 0 && (*it)->Unjoined && ++count > kMaxUnjoinedLinks) Drop(it->get());
    }

    void Drop(TLink* link) {
        CloseLink(link->Fd);
        link->Fd = -1;
    }

    // Sends what is queued and closes the link after, ignoring anything it still sends.
    void Retire(TLink* link) {
        link->Role = TLink::Closing;
        link->Player = 0;
        link->RoleSince = Clock::now();
    }

    void Queue(TLink* link, const std::vector<uint8_t>& bytes) {
        link->Out.insert(link->Out.end(), bytes.begin(), bytes.end());
    }

    void QueueTo(TPeer& peer, const std::vector<uint8_t>& bytes) {
        if (peer.Link)
            Queue(peer.Link, bytes);
        else
            peer.Pending.insert(peer.Pending.end(), bytes.begin(), bytes.end());
    }

    // The address by which the receiver of `via` reaches a player: a player on this machine
    // known by a loopback address is reached through this machine's address on that link.
    TSessionEndpoint Reach(const TSessionEndpoint& e, const TLink* via) {
        if (via && IsLoopback(e.Ip) && via->PeerIp != 0 && !IsLoopback(via->PeerIp))
            return {Net->LocalIp(via->Fd), e.Port};
        return e;
    }

    void RemovePeer(uint32_t id, const std::string& reason) {
        const auto it = Peers.find(id);
        if (it == Peers.end()) return;
        if (it->second.Link && it->second.Link->Role == TLink::Joined) Drop(it->second.Link);
        Peers.erase(it);
        Gone.insert(id);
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
    uint32_t Oldest(uint32_t except) const {
        uint32_t oldest = LocalId == except ? 0 : LocalId;
        for (const auto& [id, p] : Peers)
            if (id != except && (oldest == 0 || id < oldest)) oldest = id;
        return oldest;
    }

    void Lose(const std::string& reason) {
        Post({TSessionEventKind::SessionLost, 0, {}, {}, reason});
        State = Ended;
    }

    void LinkFailed(TLink* link, const std::string& reason) {
        const uint32_t player = link->Role == TLink::Joined ? link->Player : 0;
        const bool connecting = link->Connecting;
        Drop(link);
        if (!player) return;
        if (!connecting) return RemovePeer(player, reason);
        if (const auto it = Peers.find(player); it != Peers.end()) it->second.Link = nullptr;
        ReportUnreachable(player);
    }

    // Removes a player and tells it so on its own link, should it still read: it then knows
    // it lost the session rather than seeing the others leave one by one.
    // The others hear the reason given, or else the one of the kick.
    void Expel(uint32_t id, TKickReason why, const std::string& reason = {}) {
        const auto it = Peers.find(id);
        if (it == Peers.end()) return;
        if (TLink* link = it->second.Link; link && link->Role == TLink::Joined) {
            Queue(link, KickFrame(id, why));
            Retire(link);
            it->second.Link = nullptr;
        }
        RemovePeer(id, reason.empty() ? KickText(why) : reason);
    }

    static std::vector<uint8_t> KickFrame(uint32_t id, TKickReason why) {
        TFrame kick;
        kick.Kind = TFrameKind::Kick;
        kick.Id = id;
        kick.Kicked = why;
        return Encoded(kick);
    }

    // Removes a player from the whole session: the others are told, then the player.
    void Remove(uint32_t id, TKickReason why) {
        const auto bytes = KickFrame(id, why);
        for (auto& [pid, p] : Peers)
            if (pid != id) QueueTo(p, bytes);
        Expel(id, why);
    }

    // No link to the player comes up. Only the host removes players, so that every list
    // stays the same: it is told, and meanwhile the player stays listed.
    void ReportUnreachable(uint32_t id) {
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

    // The host hears that two players cannot link: the newer of the two goes.
    void OnUnreachable(uint32_t reporter, uint32_t other) {
        if (HostId != LocalId || !Peers.count(other)) return;
        const uint32_t victim = std::max(reporter, other);
        if (victim != LocalId && Peers.count(victim)) Remove(victim, TKickReason::Unreachable);
    }

    uint32_t NewId() {
        while (NextId == 0 || NextId == LocalId || Peers.count(NextId) || Gone.count(NextId))
            ++NextId;
        return NextId++;
    }

    void Refuse(TLink* link, TRefuseReason reason) {
        TFrame r;
        r.Kind = TFrameKind::Refuse;
        r.Reason = reason;
        Queue(link, Encoded(r));
        Retire(link);
    }

    void OnJoin(TLink* link, const TFrame& f) {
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
        for (auto& [id, p] : Peers) {
            const TSessionEndpoint e = Reach(p.Endpoint, link);
            a.Players.push_back({id, e.Ip, e.Port, p.Name});
        }
        Queue(link, Encoded(a));
        Admit(link, peer.Id);

        for (auto& [id, p] : Peers) {
            TFrame added;
            added.Kind = TFrameKind::PlayerAdded;
            const TSessionEndpoint e = Reach(peer.Endpoint, p.Link);
            added.Players.push_back({peer.Id, e.Ip, e.Port, peer.Name});
            added.NextId = NextId;
            QueueTo(p, Encoded(added));
        }
        Post({TSessionEventKind::AddPlayer, peer.Id, peer.Name, {}, {}});
        Peers[peer.Id] = std::move(peer);
    }

    void OnPeek(TLink* link, const TFrame& f) {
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

    void OnHello(TLink* link, const TFrame& f) {
        const auto it = Peers.find(f.Id);
        if (f.Instance != InstanceGuid || it == Peers.end() || it->second.Link) return Drop(link);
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

    void OnPlayerAdded(const TFrame& f) {
        const TWirePlayer& w = f.Players[0];
        NextId = std::max({NextId, f.NextId, w.Id + 1});
        if (w.Id == LocalId || Peers.count(w.Id) || Gone.count(w.Id)) return;
        TPeer& peer = Peers[w.Id];
        peer.Id = w.Id;
        peer.Name = w.Name;
        peer.Endpoint = {w.Ip, w.Port};
        peer.Since = Clock::now();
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
        Queue(link, Encoded(hello));
        peer.Link = link;
    }

    void OnKick(uint32_t victim, TKickReason why) {
        if (victim == LocalId) return Lose(KickText(why));
        NextId = std::max(NextId, victim + 1);
        if (Peers.count(victim))
            Expel(victim, why);
        else
            Gone.insert(victim);
    }

    void OnFrame(TLink* link, const TFrame& f) {
        if (link->Role == TLink::Greeting) {
            link->RoleSince = Clock::now();
            if (f.Kind == TFrameKind::Join) return OnJoin(link, f);
            if (f.Kind == TFrameKind::Peek) return OnPeek(link, f);
            if (f.Kind == TFrameKind::Hello) return OnHello(link, f);
            return Drop(link);
        }
        const uint32_t from = link->Player;
        switch (f.Kind) {
        case TFrameKind::Message:
            return Post({TSessionEventKind::Message, from, {}, f.Data, {}});
        case TFrameKind::Heartbeat:
            return;
        case TFrameKind::Goodbye:
            return LinkFailed(link, "left the session");
        case TFrameKind::PlayerAdded:
            if (from == HostId) return OnPlayerAdded(f);
            break;
        case TFrameKind::Kick:
            return OnKick(f.Id, f.Kicked);
        case TFrameKind::Unreachable:
            return OnUnreachable(from, f.Id);
        default:
            break;
        }
        LinkFailed(link, "sent an unexpected frame of kind " + std::to_string(int(f.Kind)));
    }

    void Read(TLink* link, Clock::time_point now) {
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

    void Frames(TLink* link) {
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

    void Write(TLink* link, Clock::time_point now) {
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
    void Drain(TLink* link) {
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
    bool CutOff(Clock::time_point now) const {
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

    void Timers(Clock::time_point now) {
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
    }

    void Prune() {
        for (auto& [id, p] : Peers)
            if (p.Link && p.Link->Fd < 0) p.Link = nullptr;
        std::erase_if(Links, [](const std::unique_ptr<TLink>& l) { return l->Fd < 0; });
    }

    // Every player hears the goodbye after all that was sent to it. A player whose link has
    // not come yet still gets its link accepted, until the time to leave is up.
    void SayGoodbye() {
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

    void Run() {
        std::unique_lock lk(M);
        // A newcomer's link to the host may hold frames that came with the host's reply.
        for (size_t i = 0; i < Links.size(); ++i)
            if (Links[i]->Fd >= 0) Frames(Links[i].get());
        Clock::time_point leaveBy{};
        Clock::time_point nextAnswerTry{};
        for (;;) {
            // A player takes the search port once its holder lets it go (on one machine only
            // one player holds it); a new host tries at once.
            if (State == Running &&
                (AnnounceHost || (WantAnswerer && Clock::now() >= nextAnswerTry))) {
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
                leaveBy =
                    Clock::now() + std::chrono::milliseconds(std::min(Options.TimeoutMs, 2000));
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
            const int wait =
                std::clamp(std::min(Options.HeartbeatMs, Options.TimeoutMs) / 4, 5, 100);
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
};

// ---------------------------------------------------------------------------------------

TSession::TSession(std::shared_ptr<TSessionCore> core, std::vector<TSessionPlayer> entry,
                   uint32_t entryHost)
    : core_(std::move(core)), entry_(std::move(entry)), entryHost_(entryHost) {}

TSession::~TSession() {
    Close();
}

uint32_t TSession::LocalId() const {
    return core_->LocalId;
}
const std::string& TSession::Name() const {
    return core_->SessionName;
}
const TGUID& TSession::Instance() const {
    return core_->InstanceGuid;
}

bool TSession::IsHost() const {
    std::lock_guard g(core_->M);
    return core_->HostId == core_->LocalId;
}

uint32_t TSession::HostAfter(uint32_t leaving) const {
    std::lock_guard g(core_->M);
    // Once the host has gone, whoever took over hosts; before, the one who would.
    return leaving == core_->HostId ? core_->Oldest(leaving) : core_->HostId;
}

uint16_t TSession::ListenPort() const {
    std::lock_guard g(core_->M);
    return core_->Listener ? core_->Listener->Port() : 0;
}

std::vector<std::string> TSession::PlayerAddresses(uint32_t id) const {
    std::vector<uint32_t> ips;
    if (id == core_->LocalId) {
        ips = core_->Net->LocalAddresses();
    } else {
        std::lock_guard g(core_->M);
        const auto it = core_->Peers.find(id);
        if (it != core_->Peers.end() && it->second.Endpoint.Ip != 0)
            ips.push_back(it->second.Endpoint.Ip);
    }
    std::vector<std::string> dotted;
    for (uint32_t ip : ips)
        dotted.push_back(std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 255) + "." +
                         std::to_string((ip >> 8) & 255) + "." + std::to_string(ip & 255));
    return dotted;
}

bool TSession::Send(uint32_t to, const void* data, size_t size) {
    if (size < 4) throw ESessionError("The message form is illegal");
    if (size > kMaxMessageSize) throw ESessionError("The message is too large");
    TSessionCore& c = *core_;
    if (to == c.LocalId) {
        {
            std::lock_guard g(c.M);
            if (c.State != TSessionCore::Running) return false;
        }
        const auto* p = static_cast<const uint8_t*>(data);
        c.Call({TSessionEventKind::Message, to, {}, std::vector<uint8_t>(p, p + size), {}});
        return true;
    }
    std::vector<uint8_t> frame;
    EncodeMessageFrame(data, size, frame);
    {
        std::lock_guard g(c.M);
        if (c.State != TSessionCore::Running) return false;
        if (to == 0) {
            for (auto& [id, p] : c.Peers)
                c.QueueTo(p, frame);
        } else {
            const auto it = c.Peers.find(to);
            if (it == c.Peers.end()) return false;
            c.QueueTo(it->second, frame);
        }
    }
    c.WakeUp();
    return true;
}

bool TSession::DestroyPlayer(uint32_t id) {
    TSessionCore& c = *core_;
    {
        std::lock_guard g(c.M);
        if (c.State != TSessionCore::Running || !c.Peers.count(id)) return false;
        c.Remove(id, TKickReason::Removed);
    }
    c.WakeUp();
    return true;
}

void TSession::Close() {
    Stop(true);
}
void TSession::Abandon() {
    Stop(false);
}

void TSession::Stop(bool goodbye) {
    TSessionCore& c = *core_;
    {
        std::lock_guard g(c.EventLock);
        c.EventStop = true;
        c.Events.clear();
        c.EventReady.notify_one();
    }
    {
        std::lock_guard g(c.M);
        if (c.State == TSessionCore::Running)
            c.State = goodbye ? TSessionCore::Leaving : TSessionCore::Ended;
    }
    c.WakeUp();
    if (c.NetThread.joinable()) c.NetThread.join();
    if (c.DeliveryThread.joinable()) {
        // Closed from the callback: the delivery thread ends by itself when it returns.
        if (c.DeliveryThread.get_id() == std::this_thread::get_id())
            c.DeliveryThread.detach();
        else
            c.DeliveryThread.join();
    }
}

// ---------------------------------------------------------------------------------------

TSessionConnection::TSessionConnection(const TGUID& provider, std::string hostName,
                                       TSessionOptions options)
    : hostName_(std::move(hostName)), options_(std::move(options)) {
    if (provider == kTcpProvider)
        network_ = TcpSessionNetwork(options_.BroadcastAddresses);
    else if (provider == kInProcessProvider && InProcessOffered)
        network_ = InProcessSessionNetwork();
    else
        throw ESessionError("Provider not found");
}

TSessionConnection::TSessionConnection(std::shared_ptr<TSessionNetwork> network,
                                       std::string hostName, TSessionOptions options)
    : network_(std::move(network)), hostName_(std::move(hostName)), options_(std::move(options)) {}

std::vector<TSessionInfo> TSessionConnection::EnumSessions(const TGUID& application) {
    found_.clear();
    TFrame query;
    query.Kind = TFrameKind::Search;
    query.Application = application;
    const bool atAddress = !hostName_.empty();
    network_->Search(hostName_, Port(), Encoded(query), options_.SearchMs,
                     [&](uint32_t ip, const uint8_t* data, size_t size) {
                         TFrame r;
                         if (!DecodeDatagram(data, size, r) || r.Kind != TFrameKind::SearchReply ||
                             r.Application != application)
                             return false;
                         for (const auto& f : found_)
                             if (f.Info.Instance == r.Instance) return false;
                         found_.push_back({{r.Name, r.Instance}, {r.Ip ? r.Ip : ip, r.Port}});
                         return atAddress;
                     });
    std::vector<TSessionInfo> result;
    for (const auto& f : found_)
        result.push_back(f.Info);
    return result;
}

TSessionEndpoint TSessionConnection::FindHost(const TGUID& application, const TGUID& instance) {
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& f : found_)
            if (f.Info.Instance == instance) return f.Host;
        if (pass == 0) EnumSessions(application);
    }
    throw ESessionError("Session not found");
}

std::unique_ptr<TSession> TSessionConnection::Create(const TGUID& application,
                                                     const std::string& name, uint32_t maxPlayers,
                                                     const std::string& playerName,
                                                     TSessionCallback callback) {
    auto core = std::make_shared<TSessionCore>();
    core->Net = network_;
    core->Options = options_;
    core->Application = application;
    core->InstanceGuid = CreateGUID();
    core->SessionName = name.substr(0, kMaxNameLength);
    core->MaxPlayers = PlayerLimit(maxPlayers);
    core->SearchPort = Port();
    core->Callback = std::move(callback);
    core->LocalId = core->HostId = 1;
    core->NextId = 2;
    core->LocalName = playerName.substr(0, kMaxNameLength);
    core->Listener = network_->Listen(Port());
    if (core->Listener) core->Answerer = network_->AnswerSearches(Port(), core->SearchAnswer());
    if (!core->Listener || !core->Answerer)
        throw ESessionError("Port " + std::to_string(Port()) + " is in use");
    core->Start();
    return std::unique_ptr<TSession>(
        new TSession(core, {{core->LocalId, core->LocalName}}, core->LocalId));
}

std::unique_ptr<TSession> TSessionConnection::Join(const TGUID& application, const TGUID& instance,
                                                   const std::string& playerName,
                                                   TSessionCallback callback) {
    const TSessionEndpoint host = FindHost(application, instance);
    auto core = std::make_shared<TSessionCore>();
    core->Net = network_;
    core->Options = options_;
    core->Application = application;
    core->InstanceGuid = instance;
    core->SearchPort = Port();
    core->Callback = std::move(callback);
    core->LocalName = playerName.substr(0, kMaxNameLength);
    core->WantAnswerer = true;
    core->Listener = ListenForPlayers();

    const int fd = network_->Connect(host);
    if (fd < 0) throw ESessionError("Cannot reach the session host");
    TLink* link = core->AddLink(fd, TLink::Joined, 0);
    link->PeerIp = host.Ip;
    TFrame join;
    join.Kind = TFrameKind::Join;
    join.Application = application;
    join.Instance = instance;
    join.Port = core->Listener->Port();
    join.Name = core->LocalName;
    link->Reader.Limit(kMaxHostReplyBody);
    const std::vector<uint8_t> body = Exchange(fd, Encoded(join), link->Reader, options_.TimeoutMs);
    link->Reader.Limit(kMaxFrameBody);

    TFrame a;
    std::string error;
    if (!DecodeFrame(body.data(), body.size(), a, error))
        throw ESessionError("The session host sent " + error);
    if (a.Kind == TFrameKind::Refuse) {
        switch (a.Reason) {
        case TRefuseReason::Full:
            throw ESessionError("The session is full");
        case TRefuseReason::NotHost:
            throw ESessionError("The session has moved to another host");
        case TRefuseReason::NoSuchSession:
            break;
        }
        throw ESessionError("Session not found");
    }
    std::set<uint32_t> ids = {a.Id};
    bool hostListed = false;
    for (const auto& p : a.Players) {
        if (!ids.insert(p.Id).second) throw ESessionError("The session host sent a player twice");
        hostListed = hostListed || p.Id == a.HostId;
    }
    if (a.Kind != TFrameKind::Accept || a.Instance != instance || !hostListed)
        throw ESessionError("The session host sent an unexpected reply");

    core->SessionName = a.Name;
    core->MaxPlayers = PlayerLimit(a.MaxPlayers);
    core->LocalId = a.Id;
    core->HostId = a.HostId;
    core->NextId = std::max(a.NextId, *ids.rbegin() + 1);
    link->Player = a.HostId;
    std::vector<TSessionPlayer> entry = {{a.Id, core->LocalName}};
    for (const auto& p : a.Players) {
        TPeer& peer = core->Peers[p.Id];
        peer.Id = p.Id;
        peer.Name = p.Name;
        peer.Endpoint = {p.Ip, p.Port};
        peer.Since = Clock::now();
        if (p.Id == a.HostId) peer.Link = link;
        entry.push_back({p.Id, p.Name});
    }
    core->Start();
    return std::unique_ptr<TSession>(new TSession(core, std::move(entry), a.HostId));
}

std::unique_ptr<TSessionListener> TSessionConnection::ListenForPlayers() {
    if (options_.PlayerPortCount == 0) {
        if (auto listener = network_->Listen(0)) return listener;
        throw ESessionError("Cannot listen for players");
    }
    const uint32_t first = options_.PlayerPortFirst;
    const uint32_t last = std::min<uint32_t>(first + options_.PlayerPortCount - 1, 65535);
    for (uint32_t port = std::max<uint32_t>(first, 1); port <= last; ++port)
        if (auto listener = network_->Listen(uint16_t(port))) return listener;
    throw ESessionError("No port of " + std::to_string(first) + "-" + std::to_string(last) +
                        " is free for players");
}

std::vector<std::string> TSessionConnection::PeekPlayers(const TGUID& application,
                                                         const TGUID& instance) {
    const TSessionEndpoint host = FindHost(application, instance);
    const int fd = network_->Connect(host);
    if (fd < 0) throw ESessionError("Cannot reach the session host");
    TFrame peek;
    peek.Kind = TFrameKind::Peek;
    peek.Application = application;
    peek.Instance = instance;
    TFrameReader reader(kMaxHostReplyBody);
    std::vector<uint8_t> body;
    try {
        body = Exchange(fd, Encoded(peek), reader, options_.SearchMs);
    } catch (...) {
        CloseLink(fd);
        throw;
    }
    CloseLink(fd);
    TFrame r;
    std::string error;
    if (!DecodeFrame(body.data(), body.size(), r, error))
        throw ESessionError("The session host sent " + error);
    if (r.Kind != TFrameKind::PeekReply) throw ESessionError("Session not found");
    std::vector<std::string> names;
    for (const auto& p : r.Players)
        names.push_back(p.Name);
    return names;
}
