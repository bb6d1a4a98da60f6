/*
 * Implements the session transport's public side. TSessionConnection finds sessions by search,
 * then creates or joins one and returns a TSession that shares a TSessionCore with the core's
 * network and delivery threads. Create and Join fill in every core field, open the listeners, and
 * only then call Start. Join first trades a Join frame for the host's reply over a blocking link,
 * then builds the peer table from that reply. TSession methods change core state under the mutex
 * M, queue frames, and call WakeUp after unlocking. Stop ends delivery before it changes the
 * state, then joins both threads.
 */
#include "platform/session/Session.h"

#include "platform/session/SessionCore.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>

using namespace session_core;

namespace {

// Provider GUIDs: SessionProviders lists them, and the TSessionConnection constructor picks its
// network by comparing against them.
constexpr TGUID kTcpProvider = {
    0x6C1B3E52, 0x940D, 0x4A71, {0xB8, 0x25, 0x3F, 0x60, 0xD2, 0x47, 0x9A, 0x11}};
constexpr TGUID kInProcessProvider = {
    0x6C1B3E52, 0x940D, 0x4A71, {0xB8, 0x25, 0x3F, 0x60, 0xD2, 0x47, 0x9A, 0x12}};

// 0 means no limit but the transport's own.
uint32_t PlayerLimit(uint32_t maxPlayers) {
    // Asking for 0, or for more than kMaxSessionPlayers, gives kMaxSessionPlayers; asking for 4
    // gives 4.
    return maxPlayers == 0 || maxPlayers > kMaxSessionPlayers ? uint32_t(kMaxSessionPlayers)
                                                              : maxPlayers;
}

// Writes out and reads the first whole frame back, within the time limit (blocking the
// caller). Used for a newcomer's and a peek's exchange with the host.
std::vector<uint8_t> Exchange(int fd, const std::vector<uint8_t>& out, TFrameReader& reader,
                              int timeoutMs) {
    // There is one deadline for the whole exchange, and each poll waits only for the time left, so
    // partial sends and reads never extend the limit.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    std::vector<uint8_t> body;
    // Frames larger than one read arrive over several recv calls and are pieced together by the
    // reader.
    uint8_t buf[65536];
    for (;;) {
        // Checked before polling, so a frame the reader already holds is returned without waiting.
        if (reader.Next(body)) return body;
        // Once the reader reports an error, the stream cannot become a valid frame, so waiting
        // longer would not help.
        if (!reader.Error().empty()) throw ESessionError("The session host sent " + reader.Error());
        const int left = Elapsed(Clock::now(), end);
        if (left <= 0) throw ESessionError("The session host does not answer");
        // POLLOUT is asked for only while bytes of out remain, so a fully sent request does not
        // make poll return at once on every pass.
        pollfd p{fd, short(POLLIN | (sent < out.size() ? POLLOUT : 0)), 0};
        // A timeout or an interrupted poll loops back, and the deadline check above then ends the
        // wait.
        if (poll(&p, 1, left) <= 0) continue;
        // POLLERR and POLLHUP also try send, so a broken link shows up through send's errno
        // instead of looping.
        if (sent < out.size() && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
            // With MSG_NOSIGNAL, a closed peer gives EPIPE instead of raising SIGPIPE in the
            // process.
            const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                throw ESessionError("Cannot reach the session host");
            if (n > 0) sent += size_t(n);
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            // A recv of 0 means the host closed the link before a whole frame arrived.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                throw ESessionError("The session host closed the link");
            if (n > 0) reader.Feed(buf, size_t(n));
        }
    }
}

// Read by SessionProviders and by the TSessionConnection constructor; being atomic, it can be
// flipped without a lock.
std::atomic<bool> InProcessOffered{false};

} // namespace

const std::vector<TSessionProviderInfo>& SessionProviders() {
    static const std::vector<TSessionProviderInfo> players = {
        {"Internet TCP/IP connection", kTcpProvider},
    };
    static const std::vector<TSessionProviderInfo> tests = {
        {"Internet TCP/IP connection", kTcpProvider},
        {"In-process connection", kInProcessProvider},
    };
    // Returns one of two static lists, so a reference handed out earlier stays valid after the
    // offer changes.
    return InProcessOffered ? tests : players;
}

void OfferInProcessProvider(bool offered) {
    InProcessOffered = offered;
}

// ---------------------------------------------------------------------------------------

TSession::TSession(std::shared_ptr<TSessionCore> core, std::vector<TSessionPlayer> entry,
                   uint32_t entryHost)
    : core_(std::move(core)), entry_(std::move(entry)), entryHost_(entryHost) {}

// Destroying the session says goodbye. Stop leaves an ended state alone and skips threads that
// were already joined, so an earlier Close or Abandon does no harm here.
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
    // HostId changes when the host leaves, so it is read under M.
    std::lock_guard g(core_->M);
    return core_->HostId == core_->LocalId;
}

// If host 1 leaves, the answer is Oldest(1), the oldest player remaining. If player 3 leaves while
// 1 hosts, the answer is 1.
uint32_t TSession::HostAfter(uint32_t leaving) const {
    std::lock_guard g(core_->M);
    // Once the host has gone, whoever took over hosts; before, the one who would.
    return leaving == core_->HostId ? core_->Oldest(leaving) : core_->HostId;
}

uint16_t TSession::ListenPort() const {
    std::lock_guard g(core_->M);
    // 0 when this player has no listener.
    return core_->Listener ? core_->Listener->Port() : 0;
}

std::vector<std::string> TSession::PlayerAddresses(uint32_t id) const {
    std::vector<uint32_t> ips;
    // The local addresses come from the network without M; only the Peers table needs the lock.
    if (id == core_->LocalId) {
        ips = core_->Net->LocalAddresses();
    } else {
        std::lock_guard g(core_->M);
        const auto it = core_->Peers.find(id);
        // An Ip of 0 means the address is not known, so no entry is made for it.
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
    // Both size checks run before anything else, so even a 3-byte send to oneself raises.
    if (size < 4) throw ESessionError("The message form is illegal");
    if (size > kMaxMessageSize) throw ESessionError("The message is too large");
    TSessionCore& c = *core_;
    // A send to oneself skips framing and the network. M is released before Call, so a callback
    // that calls back into the session does not run under the lock.
    if (to == c.LocalId) {
        {
            std::lock_guard g(c.M);
            if (c.State != TSessionCore::Running) return false;
        }
        const auto* p = static_cast<const uint8_t*>(data);
        c.Call({TSessionEventKind::Message, to, {}, std::vector<uint8_t>(p, p + size), {}});
        return true;
    }
    // The message is encoded once, outside the lock, and the same frame is queued to each peer.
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
            // An unknown id returns false with nothing queued.
            if (it == c.Peers.end()) return false;
            c.QueueTo(it->second, frame);
        }
    }
    // The queued frames go out once the network thread wakes; WakeUp runs after M is released.
    c.WakeUp();
    return true;
}

bool TSession::DestroyPlayer(uint32_t id) {
    TSessionCore& c = *core_;
    {
        std::lock_guard g(c.M);
        // Refused unless the session is running, this player hosts, and the id is in Peers.
        if (c.State != TSessionCore::Running || c.HostId != c.LocalId || !c.Peers.count(id))
            return false;
        // Remove runs under M; the network thread acts on what it changed once woken.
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

// Delivery is stopped first (flag set, queue cleared, thread woken) so no further notice reaches
// the callback. Then the state changes under M, then the network thread is woken to act on it, and
// only then are the threads joined.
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
        // Only Running moves on, so a second Stop keeps the first one's state: a Close after
        // Abandon stays Ended.
        if (c.State == TSessionCore::Running)
            c.State = goodbye ? TSessionCore::Leaving : TSessionCore::Ended;
    }
    c.WakeUp();
    // The network thread is joined first; while Leaving it sends the goodbyes.
    if (c.NetThread.joinable()) c.NetThread.join();
    // The joinable checks let a second Stop pass threads already joined or detached.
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
    // The in-process provider is accepted only while offered; otherwise it fails exactly like an
    // unknown GUID.
    if (provider == kTcpProvider)
        network_ = TcpSessionNetwork(options_.BroadcastAddresses);
    else if (provider == kInProcessProvider && InProcessOffered)
        network_ = InProcessSessionNetwork();
    else
        throw ESessionError("Provider not found");
}

// The given network is used as is, with no provider check.
TSessionConnection::TSessionConnection(std::shared_ptr<TSessionNetwork> network,
                                       std::string hostName, TSessionOptions options)
    : network_(std::move(network)), hostName_(std::move(hostName)), options_(std::move(options)) {}

std::vector<TSessionInfo> TSessionConnection::EnumSessions(const TGUID& application) {
    // Each search forgets earlier findings, so FindHost sees only the latest search.
    found_.clear();
    TFrame query;
    query.Kind = TFrameKind::Search;
    query.Application = application;
    // With a host address, the first matching reply ends the search (the callback returns true); a
    // broadcast search keeps collecting until SearchMs.
    const bool atAddress = !hostName_.empty();
    network_->Search(hostName_, Port(), Encoded(query), options_.SearchMs,
                     [&](uint32_t ip, const uint8_t* data, size_t size) {
                         TFrame r;
                         // Undecodable datagrams, other frame kinds and other applications are
                         // ignored.
                         if (!DecodeDatagram(data, size, r) || r.Kind != TFrameKind::SearchReply ||
                             r.Application != application)
                             return false;
                         // Every player answers searches, so one session can reply several times;
                         // only its first reply is kept.
                         for (const auto& f : found_)
                             if (f.Info.Instance == r.Instance) return false;
                         // The host address given in the reply wins; an Ip of 0 falls back to the
                         // address the reply came from.
                         found_.push_back({{r.Name, r.Instance}, {r.Ip ? r.Ip : ip, r.Port}});
                         return atAddress;
                     });
    std::vector<TSessionInfo> result;
    for (const auto& f : found_)
        result.push_back(f.Info);
    return result;
}

TSessionEndpoint TSessionConnection::FindHost(const TGUID& application, const TGUID& instance) {
    // Findings from the last search are tried first, then one fresh search; if the session is
    // still missing, it raises.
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
    // The creator takes id 1 and hosts; the first newcomer gets 2.
    core->LocalId = core->HostId = 1;
    core->NextId = 2;
    core->LocalName = playerName.substr(0, kMaxNameLength);
    core->Listener = network_->Listen(Port());
    // The search answerer is opened only once the listener is, and failing either is reported as
    // the port being in use.
    if (core->Listener) core->Answerer = network_->AnswerSearches(Port(), core->SearchAnswer());
    if (!core->Listener || !core->Answerer)
        throw ESessionError("Port " + std::to_string(Port()) + " is in use");
    // Start comes only after every field is set.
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
    // The player listener is opened before the host is contacted, since its port goes into the
    // Join frame.
    core->Listener = ListenForPlayers();

    const int fd = network_->Connect(host);
    if (fd < 0) throw ESessionError("Cannot reach the session host");
    // The link is registered before the exchange, so bytes the reader holds beyond the reply stay
    // with the link.
    TLink* link = core->AddLink(fd, TLink::Joined, 0);
    link->PeerIp = host.Ip;
    TFrame join;
    join.Kind = TFrameKind::Join;
    join.Application = application;
    join.Instance = instance;
    join.Port = core->Listener->Port();
    join.Name = core->LocalName;
    // During the handshake the reply is capped at kMaxHostReplyBody; the running link then allows
    // kMaxFrameBody.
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
            // NoSuchSession, like any other reason, reaches the shared "Session not found" below.
            break;
        }
        throw ESessionError("Session not found");
    }
    // The set starts with the newcomer's own id, so a player list that repeats it counts as a
    // duplicate.
    std::set<uint32_t> ids = {a.Id};
    bool hostListed = false;
    for (const auto& p : a.Players) {
        if (!ids.insert(p.Id).second) throw ESessionError("The session host sent a player twice");
        hostListed = hostListed || p.Id == a.HostId;
    }
    // Accept is checked after the duplicate scan, so a reply of another kind but with a repeated
    // player raises the duplicate error.
    if (a.Kind != TFrameKind::Accept || a.Instance != instance || !hostListed)
        throw ESessionError("The session host sent an unexpected reply");

    core->SessionName = a.Name;
    core->MaxPlayers = PlayerLimit(a.MaxPlayers);
    core->LocalId = a.Id;
    core->HostId = a.HostId;
    // For ids {5, 2, 7} and NextId 6, this gives max(6, 7 + 1) = 8.
    core->NextId = std::max(a.NextId, *ids.rbegin() + 1);
    // The handshake link becomes the link to the host and counts as heard from; other peers get no
    // Link here.
    link->Player = a.HostId;
    link->Heard = true;
    std::vector<TSessionPlayer> entry = {{a.Id, core->LocalName}};
    for (const auto& p : a.Players) {
        TPeer& peer = core->Peers[p.Id];
        peer.Id = p.Id;
        peer.Name = p.Name;
        peer.Endpoint = {p.Ip, p.Port};
        peer.Since = Clock::now();
        peer.Key = p.Key;
        if (p.Id == a.HostId) peer.Link = link;
        entry.push_back({p.Id, p.Name});
    }
    core->Start();
    return std::unique_ptr<TSession>(new TSession(core, std::move(entry), a.HostId));
}

std::unique_ptr<TSessionListener> TSessionConnection::ListenForPlayers() {
    if (options_.PlayerPortCount == 0) {
        // A count of 0 asks the network for port 0.
        if (auto listener = network_->Listen(0)) return listener;
        throw ESessionError("Cannot listen for players");
    }
    const uint32_t first = options_.PlayerPortFirst;
    // Computed in 32 bits, capped at 65535, starting at 1 or above. First 65530 with count 20
    // tries 65530-65535; first 0 with count 3 tries 1-2.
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
    // Uses its own reader, since the peek link is closed straight after the reply.
    TFrameReader reader(kMaxHostReplyBody);
    std::vector<uint8_t> body;
    try {
        body = Exchange(fd, Encoded(peek), reader, options_.SearchMs);
    } catch (...) {
        // The link is closed on failure as well as success.
        CloseLink(fd);
        throw;
    }
    CloseLink(fd);
    TFrame r;
    std::string error;
    if (!DecodeFrame(body.data(), body.size(), r, error))
        throw ESessionError("The session host sent " + error);
    // Any reply other than PeekReply is reported as the session not being found.
    if (r.Kind != TFrameKind::PeekReply) throw ESessionError("Session not found");
    std::vector<std::string> names;
    for (const auto& p : r.Players)
        names.push_back(p.Name);
    return names;
}
