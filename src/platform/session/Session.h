#pragma once
// The session transport: providers, sessions found by application GUID, players with ids,
// and guaranteed in-order messages between every pair of players. Every player of a session
// links directly to every other; the oldest player is the host, who admits newcomers, and
// the next oldest takes over when it leaves. Every player learns from the session who hosts:
// at entry, then by notice. Every player answers searches at its own address with where the
// host is. Only the host removes a player from the session, so that all players hold the same
// list: on its own player's word (DestroyPlayer), or when two players cannot link, one of them
// as the other players' links decide (SessionCore.h); nothing another player sends removes
// anyone but itself.
//
// Received messages and notices go to the session's callback, called on the session's own
// delivery thread one at a time, in order; a message sent to one's own id is delivered on the
// sender's thread before Send returns. The callback must not wait for a thread that may be
// closing the session. A newcomer gets every message that a player sends to all after that
// player was told of its arrival.
//
// Ports (TCP/IP): the host listens on the session port and every player answers searches
// there (UDP); a player who joins listens on the first free port of its player range.

#include "platform/session/SessionFrame.h"
#include "platform/session/SessionNetwork.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TSessionProviderInfo {
    std::string Name;
    TGUID Guid;
};

// The providers offered: TCP/IP, then the in-process one once tests have asked for it.
const std::vector<TSessionProviderInfo>& SessionProviders();
// Offers the in-process provider (links that never leave the process) or withdraws it.
void OfferInProcessProvider(bool offered);

constexpr uint16_t kDefaultSessionPort = 47650;
constexpr uint16_t kDefaultPlayerPortCount = 20;
// A link that has not joined may send no frame longer than a handshake's, and at most this
// many such links are kept (those being answered and closed among them): past it the oldest
// is dropped.
constexpr size_t kMaxUnjoinedLinks = 32;

struct TSessionOptions {
    uint16_t Port = 0; // the session port, where the host listens and players answer
                       // searches; 0: the default
    // A joiner listens on the first free port of PlayerPortFirst .. PlayerPortFirst +
    // PlayerPortCount - 1, so that a router can be told what to forward; a count of 0 takes
    // any free port.
    uint16_t PlayerPortFirst = 0;
    uint16_t PlayerPortCount = 0;
    int HeartbeatMs = 2000; // a link that has sent nothing this long sends a heartbeat
    int TimeoutMs = 10000;  // a link silent this long is lost; also the limit of a handshake
    // How long a search waits (one at an address ends at the reply), and the limit of a
    // peek at a session's players: short, as a window waits for both.
    int SearchMs = 600;
    std::vector<std::string> BroadcastAddresses; // blank-address searches; empty: all
};

struct TSessionInfo {
    std::string Name;
    TGUID Instance;
};

struct TSessionPlayer {
    uint32_t Id = 0;
    std::string Name;
};

enum class TSessionEventKind {
    Message,      // Player sent Data
    AddPlayer,    // Player (Name) joined, before any message of it
    DeletePlayer, // Player left, after its last message; Reason tells how
    SessionLost,  // this player was cut off or kicked; nothing follows
    // Player has become the host, the old one having left: every player hears it, right after
    // the old host's DeletePlayer; the new host itself once it answers searches.
    HostChanged,
};

struct TSessionEvent {
    TSessionEventKind Kind = TSessionEventKind::Message;
    uint32_t Player = 0;
    std::string Name;
    std::vector<uint8_t> Data;
    std::string Reason;
};

using TSessionCallback = std::function<void(const TSessionEvent&)>;

namespace session_core {
class TSessionCore;
}

// One local player in one open session.
class TSession {
  public:
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    uint32_t LocalId() const;
    const std::string& Name() const;
    const TGUID& Instance() const;
    // The players present at entry, the local one first; later changes come as notices.
    const std::vector<TSessionPlayer>& PlayersAtEntry() const { return entry_; }
    // The host at entry; later changes come as HostChanged notices.
    uint32_t HostAtEntry() const { return entryHost_; }
    bool IsHost() const;
    // The player who hosts once that player has left: the host, unless it is the one leaving,
    // then the player who takes its part over (0: nobody is left). The answer is the same
    // before and after the departure, whenever it is asked.
    uint32_t HostAfter(uint32_t leaving) const;
    // The port this player listens on for the links of other players.
    uint16_t ListenPort() const;
    // The internet addresses of a player, dotted: every address of this machine for the local
    // player, the one it is reached at for another. Empty for an unknown player or a
    // provider without addresses.
    std::vector<std::string> PlayerAddresses(uint32_t id) const;

    // Sends to one player, to every other player (0), or to oneself (delivered at once).
    // False when the session is over or the player is unknown. Raises ESessionError for a
    // message under 4 bytes or over kMaxMessageSize.
    bool Send(uint32_t to, const void* data, size_t size);
    // Removes another player from the session: every other player gets DeletePlayer, the
    // removed one SessionLost. Only the host removes players: false on any other player, and
    // when the player is unknown or is the local one.
    bool DestroyPlayer(uint32_t id);
    // Says goodbye to everyone and ends the session, waiting at most two seconds for the
    // goodbyes to go out; undelivered notices are dropped. Safe to call at any time and from
    // the callback.
    void Close();
    // Drops every link without a goodbye, as a process that dies would; tests use it to play
    // that part.
    void Abandon();

  private:
    friend class TSessionConnection;
    TSession(std::shared_ptr<session_core::TSessionCore> core, std::vector<TSessionPlayer> entry,
             uint32_t entryHost);
    void Stop(bool goodbye);

    std::shared_ptr<session_core::TSessionCore> core_;
    std::vector<TSessionPlayer> entry_;
    uint32_t entryHost_ = 0;
};

// A provider made ready for a host address (blank: search by broadcast) and options.
class TSessionConnection {
  public:
    // Raises ESessionError "Provider not found" for a provider GUID not offered.
    TSessionConnection(const TGUID& provider, std::string hostName, TSessionOptions options = {});
    // Over a network of the caller's own (tests play a broken network through one).
    TSessionConnection(std::shared_ptr<TSessionNetwork> network, std::string hostName,
                       TSessionOptions options = {});

    // Sessions of the application open to newcomers, in the order found.
    std::vector<TSessionInfo> EnumSessions(const TGUID& application);
    // A new session with this player as its host. maxPlayers 0 means the transport's limit.
    std::unique_ptr<TSession> Create(const TGUID& application, const std::string& name,
                                     uint32_t maxPlayers, const std::string& playerName,
                                     TSessionCallback callback);
    // Joins a session found by EnumSessions (searched for again when not found before).
    std::unique_ptr<TSession> Join(const TGUID& application, const TGUID& instance,
                                   const std::string& playerName, TSessionCallback callback);
    // The names of a session's players, without joining and unseen by them.
    std::vector<std::string> PeekPlayers(const TGUID& application, const TGUID& instance);

  private:
    struct TFound {
        TSessionInfo Info;
        TSessionEndpoint Host;
    };
    TSessionEndpoint FindHost(const TGUID& application, const TGUID& instance);
    std::unique_ptr<TSessionListener> ListenForPlayers();
    uint16_t Port() const { return options_.Port ? options_.Port : kDefaultSessionPort; }

    std::shared_ptr<TSessionNetwork> network_;
    std::string hostName_;
    TSessionOptions options_;
    std::vector<TFound> found_;
};
