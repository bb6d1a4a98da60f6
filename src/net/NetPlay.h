#pragma once
// TNetPlay: the component through which the game reaches a network session. It lists the
// providers, opens a session (through the connection wizard, or by provider, session and
// player name without a window), keeps the list of the session's players, sends blocks of
// bytes to one player or to all, and tells of what arrives through its events.
//
// Every event runs on the window thread. The transport hands what it receives to the
// component's inbox and posts a call; the call runs a receive pass on the window thread,
// which takes the events of the inbox in order. Nothing of the transport's threads waits for
// the window thread, so closing the session from any handler is safe. Each session entered
// gets a new number; events of a session that has been closed are dropped, also those
// already posted.
//
// Failures raise ENetPlayError with the texts below; a cancelled wizard ends Open with a
// silent abort. A failed Open, Open2 or session entry leaves the component closed.

#include "platform/rtl/Types.h"
#include "platform/session/Session.h"
#include "platform/ui/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

TAV_EXCEPTION_CLASS(ENetPlayError, Exception);

// A player's name is cut to the length of a ruler's name where it enters the session (the
// local player's when it is created or joined, every other player's as it is listed), so that
// the lobby's list, the ready marks, the rulers and the wait list compare the same names.
constexpr size_t PlayerNameLength = 13;

class TNetPlayPlayer {
  public:
    uint32_t ID = 0;
    std::string Name;
    bool RemotePlayer = true; // false only for the local player
};

class TNetPlayPlayers {
  public:
    int Count() const { return int(items_.size()); }
    // Raises EListError for an index out of range.
    TNetPlayPlayer* GetPlayer(int Index) const;
    // Raises ENetPlayError "The player of specified ID is not found".
    TNetPlayPlayer* Find(uint32_t ID) const;
    // -1 when no player has the id.
    int IndexOf(uint32_t ID) const;

  private:
    friend class TCustomNetPlay;
    TNetPlayPlayer* Add(uint32_t ID, const std::string& Name, bool Remote);
    void Remove(uint32_t ID);
    void Clear() { items_.clear(); }

    std::vector<std::unique_ptr<TNetPlayPlayer>> items_;
};

// Where the TCP/IP provider looks for sessions: Enabled with a HostName searches at that
// address (else the local network), with a Port not 0 at that port (else the session port).
struct TNetPlayTCPIPSetting {
    bool Enabled = false;
    std::string HostName;
    uint16_t Port = 0;
};

struct TNetPlayProvider {
    std::string Name;
    TGUID Guid;
};

struct TNetPlaySessionEntry {
    std::string Name;
    TGUID Instance;
};

using TNetPlayEvent = std::function<void(TObject* Sender, TNetPlayPlayer* Player)>;
// Data is valid only during the event.
using TNetPlayMessageEvent =
    std::function<void(TObject* Sender, TNetPlayPlayer* From, const void* Data, int DataSize)>;

struct TNetPlayInbox;
class TNetPlayForm;

class TCustomNetPlay : public TComponent {
  public:
    explicit TCustomNetPlay(TComponent* AOwner);
    ~TCustomNetPlay() override;

    // The application GUID in braces; empty sets the all-zero GUID. Raises ENetPlayError for
    // text that is not a GUID.
    std::string GUID() const;
    void SetGUID(const std::string& Value);
    // The session's host as the events handled so far tell it: the one at entry, then each
    // host change, which comes right after the old host's departure. 0 while closed.
    uint32_t HostId() const { return hostId_; }
    bool IsHost() const { return localPlayer_ && hostId_ == localPlayer_->ID; }
    // The player who hosts once that player has left, as the session tells it (the host
    // itself for anyone else); the same answer before and after the departure is handled.
    // 0 while closed.
    uint32_t HostAfter(uint32_t ID) const;
    TNetPlayPlayer* LocalPlayer() const { return localPlayer_; }
    uint32_t MaxPlayers = 0; // 0: the transport's limit
    TNetPlayPlayers& Players() { return players_; }
    const TNetPlayPlayers& Players() const { return players_; }
    bool Opened() const { return opened_; }
    // The number of the session now open, or 0: every session entered gets a new one.
    uint32_t SessionNumber() const;

    const std::string& ProviderName() const { return providerName_; }
    // Closes, then makes the connection for the provider of that name (none for "").
    // Raises ENetPlayError "Provider '%s' not found" for a name not listed.
    void SetProviderName(const std::string& Value);
    const std::string& SessionName() const { return sessionName_; }
    TNetPlayTCPIPSetting TCPIPSetting;
    // The ports and time limits of the transport (TCP/IP); read from the INI when created.
    TSessionOptions SessionOptions;

    // The providers offered, read once.
    const std::vector<TNetPlayProvider>& GetProviders();
    // Opens a session through the connection wizard; a cancel raises a silent abort.
    void Open();
    // Creates (NewSession) or joins the session of that name on the connection made by
    // SetProviderName, as PlayerName.
    void Open2(bool NewSession, const std::string& SessionName, const std::string& PlayerName);
    // Leaves the session and drops the connection; OnClose once per OnOpen. Safe at any time.
    void Close();
    // Sends to one player, to all others (0), or to oneself: then OnMessage runs before it
    // returns. Nothing happens while closed; under 4 bytes raises ENetPlayError "The
    // message form is illegal".
    void SendMessage(uint32_t To, const void* Data, int Size);
    // The internet addresses of a player, dotted (every address of this machine for the local
    // player); none while closed, for an unknown player or without TCP/IP.
    std::vector<std::string> PlayerAddresses(uint32_t ID) const;
    // Removes another player from the session (the lobby's disconnect menu): the others hear
    // it left, it loses the session. False while closed or for the local or an unknown one.
    bool DestroyPlayer(uint32_t ID);

    TNotifyEvent OnClose;
    TNotifyEvent OnOpen;
    TNotifyEvent OnSessionLost;
    TNetPlayEvent OnAddPlayer;
    TNetPlayEvent OnDeletePlayer;
    TNetPlayMessageEvent OnMessage;

  protected:
    virtual void DoAddPlayer(TNetPlayPlayer* Player);
    virtual void DoClose();
    virtual void DoDeletePlayer(TNetPlayPlayer* Player);
    virtual void DoMessage(TNetPlayPlayer* From, const void* Data, int Size);
    virtual void DoOpen();
    virtual void DoSessionLost();

  private:
    friend class TNetPlayForm;
    friend struct TNetPlayInbox;

    // A connection for the provider, searching at the address (TCP/IP).
    std::unique_ptr<TSessionConnection> MakeConnection(const TGUID& Provider,
                                                       const std::string& HostName);
    // A session created or joined on the connection, its events bound to this component's
    // inbox under a new session number. Transport failures pass on as ESessionError.
    std::unique_ptr<TSession> CreateSession(TSessionConnection& Connection, const std::string& Name,
                                            const std::string& PlayerName);
    std::unique_ptr<TSession> JoinSession(TSessionConnection& Connection, const TGUID& Instance,
                                          const std::string& PlayerName);
    TSessionCallback NewInboxCallback();
    void EnterSession(std::unique_ptr<TSession> Session, const std::string& PlayerName);
    // Ends the open session, keeping the connection.
    void LeaveSession();
    void ReceivePass();
    void HandleEvent(const TSessionEvent& E);
    const std::vector<TNetPlaySessionEntry>& SessionList();

    TGUID guid_{};
    uint32_t hostId_ = 0;
    bool opened_ = false;
    bool openFired_ = false;
    bool inPass_ = false;
    TNetPlayPlayer* localPlayer_ = nullptr;
    TNetPlayPlayers players_;
    std::string providerName_;
    std::string sessionName_;
    std::vector<TNetPlayProvider> providers_;
    bool providersRead_ = false;
    std::vector<TNetPlaySessionEntry> sessions_;
    bool sessionsRead_ = false;
    std::unique_ptr<TSessionConnection> connection_;
    std::unique_ptr<TSession> session_;
    std::shared_ptr<TNetPlayInbox> inbox_;
};

class TNetPlay : public TCustomNetPlay {
  public:
    using TCustomNetPlay::TCustomNetPlay;
};

// The game's one session component, the lobby's; the lobby registers it when created (and
// clears it when freed). The chat and the message queue speak through it.
extern TCustomNetPlay* GameSession;

// The first 32-bit value of a received block: the game's message type.
uint32_t NetPlayMessageType(const void* Data);

int32_t MaxOfTwo(int32_t A, int32_t B);
// True when the point lies inside the rectangle, its four edges included.
bool IsPointInRect(const TPoint& P, const TRect& R);

// The session port and the players' ports from the INI text "first-last" (key GamePorts of
// section "Connections"): the session port is the first, joiners take the others. A text
// that is not such a range (at least two ports) leaves the options as they are.
void ApplyGamePorts(const std::string& Text, TSessionOptions& Options);
inline constexpr char DefaultGamePorts[] = "47650-47670";
