#pragma once
// The working of one session, beneath TSession: its players and their links, the frames they
// carry and who may send which, the host's part (admitting newcomers, removing players), the
// timers, and the two threads (one runs the links, one delivers events to the callback).
// Session.cpp builds a TSession on it; the fuzz target plays a link's frames into it without
// starting its threads. Everything marked "with M held" is called with M locked, or before
// the threads start.
//
// A frame on a joined link is honoured only from the player who may send it (the table in
// JoinedFrameSender): a player's own messages, heartbeats and goodbye from anyone; the
// newcomer's news, removals and the question about links only from the session's host; the
// report of a player out of reach and the answer about links only to the host. A frame of a
// kind that joined links never carry is a fault of the link; a frame from a player who may
// not send it is consumed and changes nothing.
//
// A player out of reach: a player that cannot link to another reports it to the host. No
// single player's word removes anyone. The host asks every player whom it hears on links of
// its own (a census); the report counts only when the player it names confirms that it does
// not hear the reporter either. Then of the two the one fewer of the other players hear
// leaves the session; when the others cannot tell them apart, the newer one does.

#include "platform/session/Session.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace session_core {

using Clock = std::chrono::steady_clock;

// Milliseconds from since to now.
int Elapsed(Clock::time_point since, Clock::time_point now);
bool IsLoopback(uint32_t ip);
std::vector<uint8_t> Encoded(const TFrame& f);
// A search datagram is one whole frame.
bool DecodeDatagram(const uint8_t* data, size_t size, TFrame& f);
// What the others hear about a removed player.
const char* KickText(TKickReason reason);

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
    bool Heard = false;    // a joined link that has carried a frame of its player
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
    // The key of the link between this player and the local one: the one its Hello must show
    // (an older player) or the one the local Hello shows it (a newer one).
    TGUID Key{};
};

// Who may send a frame of a kind on a joined link.
enum class TFrameSender {
    Nobody,    // joined links never carry it: the link is at fault
    AnyPlayer, // any player, about itself
    Host,      // only the session's host
    ToHost,    // any player, and only to the host
};
TFrameSender JoinedFrameSender(TFrameKind kind);

// The host's question about links, and the reports it is to judge.
struct TLinkCensus {
    uint32_t Number = 0; // of the last question asked
    bool Open = false;   // answers are awaited
    Clock::time_point Asked;
    std::set<uint32_t> Awaited;                       // asked, not answered yet
    std::map<uint32_t, std::set<uint32_t>> Hears;     // answers: whom each player hears
    std::vector<std::pair<uint32_t, uint32_t>> Cases; // (reporter, reported) judged by it
    std::vector<std::pair<uint32_t, uint32_t>> Next;  // reports that came meanwhile
};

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
    TLinkCensus Census;

    // Touched only by the thread that runs the session, outside M.
    std::unique_ptr<TSearchAnswerer> Answerer;

    std::mutex EventLock;
    std::condition_variable EventReady;
    std::deque<TSessionEvent> Events;
    bool EventStop = false;

    std::thread NetThread;
    std::thread DeliveryThread;

    TSessionCore();
    ~TSessionCore();

    void Start();
    void WakeUp();
    void Post(TSessionEvent e);
    // Calls the callback, which may raise: what it raised is its own.
    void Call(const TSessionEvent& e);
    TSearchAnswer SearchAnswer();

    // --- With M held ---------------------------------------------------------------------
    TLink* AddLink(int fd, TLink::TRole role, uint32_t player);
    void Drop(TLink* link);
    void Queue(TLink* link, const std::vector<uint8_t>& bytes);
    void QueueTo(TPeer& peer, const std::vector<uint8_t>& bytes);
    // Takes the complete frames a link has received and acts on them.
    void Frames(TLink* link);
    // Removes a player from the whole session: the others are told, then the player. Only
    // the host removes players.
    void Remove(uint32_t id, TKickReason why);
    // The player who has been in the session longest, but for one.
    uint32_t Oldest(uint32_t except) const;
    // The players this one hears on links of its own.
    std::set<uint32_t> HeardPlayers() const;

    // --- The session's threads -----------------------------------------------------------
    void Run();
    void Deliver();

  private:
    static void Admit(TLink* link, uint32_t player);
    void LimitUnjoined();
    void Retire(TLink* link);
    TSessionEndpoint Reach(const TSessionEndpoint& e, const TLink* via);
    void RemovePeer(uint32_t id, const std::string& reason);
    void Lose(const std::string& reason);
    void LinkFailed(TLink* link, const std::string& reason);
    void Expel(uint32_t id, TKickReason why, const std::string& reason = {});
    static std::vector<uint8_t> KickFrame(uint32_t id, TKickReason why);
    void ReportUnreachable(uint32_t id);
    void OnUnreachable(uint32_t reporter, uint32_t other);
    void AskAboutLinks();
    void OnLinkReport(uint32_t from, const TFrame& f);
    void JudgeReports();
    uint32_t NewId();
    void Refuse(TLink* link, TRefuseReason reason);
    void OnJoin(TLink* link, const TFrame& f);
    void OnPeek(TLink* link, const TFrame& f);
    void OnHello(TLink* link, const TFrame& f);
    void OnPlayerAdded(const TFrame& f);
    void OnKick(uint32_t victim, TKickReason why);
    void OnFrame(TLink* link, const TFrame& f);
    void Read(TLink* link, Clock::time_point now);
    void Write(TLink* link, Clock::time_point now);
    void Drain(TLink* link);
    bool CutOff(Clock::time_point now) const;
    void Timers(Clock::time_point now);
    void Prune();
    void SayGoodbye();
};

} // namespace session_core
