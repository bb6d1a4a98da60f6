/*
 * Implements the session component: the player list, the two ways of opening, and the hand-over of
 * transport events to the window thread. Open and Open2 both end in EnterSession, which fills the
 * player list from the session's entry snapshot and fires OnOpen, then OnAddPlayer for the local
 * player. LeaveSession undoes that, and Close also drops the connection. The shared inbox is the
 * only state the transport's callback touches. It is keyed by the session number that
 * NewInboxCallback assigns, while ReceivePass drains it on the window thread and HandleEvent turns
 * each event into a player-list change or a Do* hook.
 */
#include "net/NetPlay.h"

#include "net/NetPlayFm.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "support/aLanguage.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>

// What the transport's delivery thread hands over, and the posted call that takes it on the
// window thread. Events are kept only while they belong to the session open now (Number);
// closing empties the inbox. The component may be gone by the time a call runs: Owner is
// then null. A call posted for a session that has been closed meanwhile takes the events of
// the next one, which would otherwise wait for a call of their own.
struct TNetPlayInbox {
    // Guards Events, Number and Posted, which both the transport thread and the window thread
    // touch; Owner is outside it.
    std::mutex Lock;
    std::deque<TSessionEvent> Events;
    uint32_t Number = 0; // of the session whose events are kept; 0 none
    // True from the moment a call is posted until that call starts, so a burst of Put calls posts
    // one call rather than one per event.
    bool Posted = false;
    TCustomNetPlay* Owner = nullptr; // window thread only

    // Transport thread.
    void Put(const std::shared_ptr<TNetPlayInbox>& self, uint32_t number, const TSessionEvent& e) {
        std::lock_guard g(Lock);
        // A Put whose number no longer matches comes from a session left or replaced since, so its
        // event is dropped before it reaches the queue.
        if (number != Number) return;
        Events.push_back(e);
        Post(self);
    }

    // With Lock held.
    void Post(const std::shared_ptr<TNetPlayInbox>& self) {
        if (Posted) return;
        Posted = true;
        // The call holds its own reference to the inbox, so the inbox outlives a component freed
        // before the call runs; Owner is then null and the call does nothing.
        QueueCall([self] {
            {
                std::lock_guard g(self->Lock);
                // Posted is cleared before the pass rather than after, so events Put while the
                // pass runs can post the next call.
                self->Posted = false;
            }
            if (self->Owner) self->Owner->ReceivePass();
        });
    }

    // Window thread: another pass for the events still waiting.
    void PostAgain(const std::shared_ptr<TNetPlayInbox>& self) {
        std::lock_guard g(Lock);
        // With an empty queue nothing is posted; the next Put posts instead.
        if (!Events.empty()) Post(self);
    }

    bool Take(uint32_t number, TSessionEvent& e) {
        std::lock_guard g(Lock);
        // A mismatched number means the session was left or replaced after the pass began, so no
        // event is handed out even if some are queued.
        if (number != Number || Events.empty()) return false;
        e = std::move(Events.front());
        Events.pop_front();
        return true;
    }

    void Reset(uint32_t number) {
        std::lock_guard g(Lock);
        // Numbers start at 1, so Reset(0) from LeaveSession matches no callback and drops every
        // late event until the next session re-keys the inbox.
        Number = number;
        Events.clear();
    }
};

TCustomNetPlay* GameSession = nullptr;

namespace {

// Shared by every component, so two components draw different numbers; the first session made gets
// 1.
uint32_t LastSessionNumber = 0;

constexpr char NotConnected[] = "TNetPlay component is not connected now.";

[[noreturn]] void Fail(const std::string& text) {
    throw ENetPlayError(text);
}

} // namespace

// --- Players ----------------------------------------------------------------------------

TNetPlayPlayer* TNetPlayPlayers::GetPlayer(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return items_[size_t(Index)].get();
}

TNetPlayPlayer* TNetPlayPlayers::Find(uint32_t ID) const {
    const int i = IndexOf(ID);
    if (i < 0) Fail("The player of specified ID is not found");
    return items_[size_t(i)].get();
}

int TNetPlayPlayers::IndexOf(uint32_t ID) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->ID == ID) return int(i);
    return -1;
}

TNetPlayPlayer* TNetPlayPlayers::Add(uint32_t ID, const std::string& Name, bool Remote) {
    auto p = std::make_unique<TNetPlayPlayer>();
    p->ID = ID;
    // The name keeps at most its first 13 bytes: a 20-byte name loses its last 7, a shorter one is
    // kept whole.
    p->Name = Name.substr(0, PlayerNameLength);
    p->RemotePlayer = Remote;
    // Each player lives in its own unique_ptr, so the pointers handed out stay valid while the
    // vector grows, until Remove or Clear frees them.
    items_.push_back(std::move(p));
    return items_.back().get();
}

void TNetPlayPlayers::Remove(uint32_t ID) {
    const int i = IndexOf(ID);
    // An unknown ID is ignored. Removing frees the player, so a pointer from GetPlayer or Find is
    // invalid afterwards.
    if (i >= 0) items_.erase(items_.begin() + i);
}

// --- The component ----------------------------------------------------------------------

TCustomNetPlay::TCustomNetPlay(TComponent* AOwner)
    : TComponent(AOwner), inbox_(std::make_shared<TNetPlayInbox>()) {
    // Owner lets posted calls reach this component; the destructor clears it.
    inbox_->Owner = this;
    // Without a Language object the default range applies. ApplyGamePorts leaves SessionOptions
    // unchanged for a text that is not a range.
    ApplyGamePorts(Language ? Language->ReadString("Connections", "GamePorts", DefaultGamePorts)
                            : DefaultGamePorts,
                   SessionOptions);
}

TCustomNetPlay::~TCustomNetPlay() {
    // Destroying comes before Close, so an OnClose that Close fires runs after it.
    Destroying();
    Close();
    // Clearing Owner turns any call still posted, and any pass that outlives this object, into a
    // no-op, because both check Owner first.
    inbox_->Owner = nullptr;
}

std::string TCustomNetPlay::GUID() const {
    return GUIDToString(guid_);
}

void TCustomNetPlay::SetGUID(const std::string& Value) {
    if (Value.empty()) {
        guid_ = TGUID{};
        return;
    }
    try {
        guid_ = StringToGUID(Value);
    } catch (const Exception& e) {
        // A parse failure is raised again as ENetPlayError with the same message.
        Fail(e.Message);
    }
}

uint32_t TCustomNetPlay::SessionNumber() const {
    // Number is already non-zero once a callback is made, even before the session is entered, so
    // opened_ decides.
    return opened_ ? inbox_->Number : 0;
}

const std::vector<TNetPlayProvider>& TCustomNetPlay::GetProviders() {
    // Read on the first call only; later calls return the same cached list.
    if (!providersRead_) {
        for (const auto& p : SessionProviders())
            providers_.push_back({p.Name, p.Guid});
        providersRead_ = true;
    }
    return providers_;
}

std::unique_ptr<TSessionConnection> TCustomNetPlay::MakeConnection(const TGUID& Provider,
                                                                   const std::string& HostName) {
    TSessionOptions options = SessionOptions;
    // The port is overridden only in a copy, so SessionOptions itself keeps the session port.
    if (TCPIPSetting.Enabled && TCPIPSetting.Port != 0) options.Port = TCPIPSetting.Port;
    // Only a listed provider is tried. A failing listed one is reported by its name; a GUID not
    // listed falls through and is reported by its GUID text.
    for (const auto& p : GetProviders()) {
        if (p.Guid != Provider) continue;
        try {
            return std::make_unique<TSessionConnection>(Provider, HostName, options);
        } catch (const ESessionError&) {
            Fail(Format("%s cannot be initialized", {p.Name}));
        }
    }
    Fail(Format("%s cannot be initialized", {GUIDToString(Provider)}));
}

void TCustomNetPlay::SetProviderName(const std::string& Value) {
    // Closing first drops any open session and connection, even when the new name then fails.
    Close();
    providerName_ = Value;
    if (Value.empty()) return;
    try {
        const TNetPlayProvider* found = nullptr;
        for (const auto& p : GetProviders())
            if (p.Name == Value) found = &p;
        if (!found) Fail(Format("Provider '%s' not found", {Value}));
        connection_ =
            MakeConnection(found->Guid, TCPIPSetting.Enabled ? TCPIPSetting.HostName : "");
    } catch (...) {
        // After any failure ProviderName stays empty rather than naming a provider without a
        // connection.
        providerName_.clear();
        throw;
    }
}

TSessionCallback TCustomNetPlay::NewInboxCallback() {
    // The inbox is re-keyed before the transport can deliver anything, so events of the previous
    // session still queued are cleared. The callback holds the inbox rather than the component, so
    // it may run after the component is freed.
    const uint32_t number = ++LastSessionNumber;
    inbox_->Reset(number);
    return [inbox = inbox_, number](const TSessionEvent& e) { inbox->Put(inbox, number, e); };
}

std::unique_ptr<TSession> TCustomNetPlay::CreateSession(TSessionConnection& Connection,
                                                        const std::string& Name,
                                                        const std::string& PlayerName) {
    // The name is cut here as in Add, so the transport and the local list carry the same text.
    return Connection.Create(guid_, Name, MaxPlayers, PlayerName.substr(0, PlayerNameLength),
                             NewInboxCallback());
}

std::unique_ptr<TSession> TCustomNetPlay::JoinSession(TSessionConnection& Connection,
                                                      const TGUID& Instance,
                                                      const std::string& PlayerName) {
    return Connection.Join(guid_, Instance, PlayerName.substr(0, PlayerNameLength),
                           NewInboxCallback());
}

const std::vector<TNetPlaySessionEntry>& TCustomNetPlay::SessionList() {
    if (!connection_) Fail(NotConnected);
    // Enumerated once per connection. Close clears sessionsRead_, so a session created after the
    // first call is listed only after that.
    if (!sessionsRead_) {
        sessions_.clear();
        try {
            for (const auto& s : connection_->EnumSessions(guid_))
                sessions_.push_back({s.Name, s.Instance});
        } catch (const ESessionError&) {
            Fail("Session list cannot be acquired");
        }
        sessionsRead_ = true;
    }
    return sessions_;
}

void TCustomNetPlay::Open() {
    Close();
    try {
        std::unique_ptr<TNetPlayForm> wizard(new TNetPlayForm(Application, *this));
        wizard->AfterConstruction();
        wizard->ShowModal();
        // A Tag of 0 is taken as a cancel, and Abort raises the silent exception that ends Open.
        if (wizard->Tag == 0) Abort();
        connection_ = std::move(wizard->Connection);
        providerName_ = wizard->ProviderName;
        std::unique_ptr<TSession> session = std::move(wizard->Session);
        const std::string player = wizard->PlayerName;
        sessionName_ = wizard->SessionName;
        // The connection and session were moved out first, so they outlive the wizard, whose
        // window is gone before OnOpen runs.
        wizard.reset();
        EnterSession(std::move(session), player);
    } catch (...) {
        // Any failure, the abort included, leaves the component closed.
        Close();
        throw;
    }
}

void TCustomNetPlay::Open2(bool NewSession, const std::string& SessionName,
                           const std::string& PlayerName) {
    if (!connection_) Fail(NotConnected);
    if (SessionName.empty()) Fail("Session name is not specified");
    if (PlayerName.empty()) Fail("Player name is not specified");
    try {
        // Leaves only the session: the connection is kept, because the new session is made on it.
        LeaveSession();
        std::unique_ptr<TSession> session;
        if (NewSession) {
            try {
                session = CreateSession(*connection_, SessionName, PlayerName);
            } catch (const ESessionError&) {
                Fail(Format("Session %s cannot be opened", {SessionName}));
            }
        } else {
            const TNetPlaySessionEntry* found = nullptr;
            // With two listed sessions of the same name, the last one is joined.
            for (const auto& s : SessionList())
                if (s.Name == SessionName) found = &s;
            if (!found) Fail(Format("Session '%s' not found", {SessionName}));
            try {
                session = JoinSession(*connection_, found->Instance, PlayerName);
            } catch (const ESessionError&) {
                Fail(Format("Session %s cannot be opened", {SessionName}));
            }
        }
        sessionName_ = SessionName;
        EnterSession(std::move(session), PlayerName);
    } catch (...) {
        Close();
        throw;
    }
}

void TCustomNetPlay::EnterSession(std::unique_ptr<TSession> Session,
                                  const std::string& PlayerName) {
    try {
        if (opened_) LeaveSession();
        session_ = std::move(Session);
        opened_ = true;
        // Read after the session was made, so this is the number its callback carries. A handler
        // that closes or reopens changes SessionNumber, and the checks below stop the entry.
        const uint32_t number = inbox_->Number;
        const auto& entry = session_->PlayersAtEntry();
        localPlayer_ = players_.Add(session_->LocalId(), PlayerName, false);
        // The first entry is skipped; the local player is added from LocalId with the given name
        // instead, the others as remote with their transport names.
        for (size_t i = 1; i < entry.size(); ++i)
            players_.Add(entry[i].Id, entry[i].Name, true);
        hostId_ = session_->HostAtEntry();
        // Set before DoOpen, so a handler that closes the session still gets its OnClose.
        openFired_ = true;
        DoOpen();
        // A handler that closed the session ends the entry.
        if (SessionNumber() != number) return;
        DoAddPlayer(localPlayer_);
        if (SessionNumber() != number) return;
        // What arrived since the session was made waits for a pass.
        std::lock_guard g(inbox_->Lock);
        // A call posted before opened_ was set found the component closed and took nothing, so
        // waiting events need a new post. Post does nothing while one is still pending.
        if (!inbox_->Events.empty()) inbox_->Post(inbox_);
    } catch (...) {
        Close();
        throw;
    }
}

void TCustomNetPlay::LeaveSession() {
    // Cleared first, so handlers run from DoClose see the component closed and SendMessage does
    // nothing.
    opened_ = false;
    if (openFired_) {
        openFired_ = false;
        DoClose();
    }
    // The transport's threads end here; what they handed over stays unread.
    if (session_) session_->Close();
    session_.reset();
    // Empties the inbox and turns any late Put from the old callback into a no-op.
    inbox_->Reset(0);
    // Frees every player; pointers given to handlers are invalid from here on.
    players_.Clear();
    localPlayer_ = nullptr;
    hostId_ = 0;
    sessionName_.clear();
}

void TCustomNetPlay::Close() {
    // Cleared so that the next connection enumerates its sessions afresh.
    sessionsRead_ = false;
    LeaveSession();
    connection_.reset();
    providerName_.clear();
    sessions_.clear();
}

void TCustomNetPlay::SendMessage(uint32_t To, const void* Data, int Size) {
    if (!opened_) return;
    // Also refuses a negative Size before the size_t cast; receivers drop blocks under 4 bytes and
    // read the first four as the type.
    if (Size < 4) Fail("The message form is illegal");
    // A message to the local player never reaches the transport: the caller's own buffer goes
    // straight to the handler.
    if (To == localPlayer_->ID) return DoMessage(localPlayer_, Data, Size);
    try {
        session_->Send(To, Data, size_t(Size));
    } catch (const ESessionError& e) {
        Fail(e.Message);
    }
}

std::vector<std::string> TCustomNetPlay::PlayerAddresses(uint32_t ID) const {
    // Each of these queries returns its empty answer while closed, since session_ is null then.
    return opened_ ? session_->PlayerAddresses(ID) : std::vector<std::string>{};
}

uint32_t TCustomNetPlay::HostAfter(uint32_t ID) const {
    return opened_ ? session_->HostAfter(ID) : 0;
}

bool TCustomNetPlay::DestroyPlayer(uint32_t ID) {
    return opened_ && session_->DestroyPlayer(ID);
}

// Takes the events in order until none is left, the session is closed or the component is
// freed, for one slice of time: what is left waits for a pass posted again, so that a flood
// of messages leaves the windows their input and painting in between. A failing handler is
// reported for its event and the pass goes on.
void TCustomNetPlay::ReceivePass() {
    // inPass_ stops a nested pass started from inside a handler; the outer pass goes on taking the
    // remaining events.
    if (!opened_ || inPass_) return;
    const uint32_t number = inbox_->Number;
    // The local copy keeps the inbox alive even if a handler frees the component.
    const std::shared_ptr<TNetPlayInbox> inbox = inbox_;
    inPass_ = true;
    // The limit is checked after each event, so one slow handler can still overrun the slice.
    const auto sliceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(CallSliceMs);
    TSessionEvent e;
    // Checked on every round: a handler that frees the component clears Owner, and one that closes
    // or reopens changes the session number.
    while (inbox->Owner == this && SessionNumber() == number && inbox->Take(number, e)) {
        try {
            HandleEvent(e);
        } catch (...) {
            // When the handler freed the component, the exception is reported without a sender.
            Application->HandleException(inbox->Owner == this ? this : nullptr);
        }
        if (std::chrono::steady_clock::now() >= sliceEnd) {
            // Remaining events get a fresh post, so queued window messages run first.
            if (inbox->Owner == this) inbox->PostAgain(inbox);
            break;
        }
    }
    // If the component was freed during the pass, inPass_ is left untouched, since the object is
    // gone.
    if (inbox->Owner == this) inPass_ = false;
}

void TCustomNetPlay::HandleEvent(const TSessionEvent& E) {
    switch (E.Kind) {
    case TSessionEventKind::Message: {
        // A block from someone not (or no longer) in the list is dropped.
        const int i = players_.IndexOf(E.Player);
        if (i < 0 || E.Data.size() < 4) return;
        DoMessage(players_.GetPlayer(i), E.Data.data(), int(E.Data.size()));
        return;
    }
    case TSessionEventKind::AddPlayer:
        // The local player is already listed from the entry, and an add for an ID already listed
        // is ignored.
        if (E.Player == localPlayer_->ID || players_.IndexOf(E.Player) >= 0) return;
        DoAddPlayer(players_.Add(E.Player, E.Name, true));
        return;
    case TSessionEventKind::DeletePlayer: {
        // The local player is not removed by an event.
        if (E.Player == localPlayer_->ID) return;
        const int i = players_.IndexOf(E.Player);
        if (i < 0) return;
        DoDeletePlayer(players_.GetPlayer(i));
        // The handler may have closed the session, and the list with it.
        players_.Remove(E.Player);
        return;
    }
    case TSessionEventKind::SessionLost:
        // The handler runs while the session is still marked open. Close then drops the connection
        // too, not only the session.
        DoSessionLost();
        Close();
        return;
    case TSessionEventKind::HostChanged:
        // Only the id changes and no handler runs; IsHost follows the new value.
        hostId_ = E.Player;
        return;
    }
}

// Each Do* hook is virtual so that a subclass may replace it; the base version calls the handler
// only when one is set.
void TCustomNetPlay::DoAddPlayer(TNetPlayPlayer* Player) {
    if (OnAddPlayer) OnAddPlayer(this, Player);
}
void TCustomNetPlay::DoClose() {
    if (OnClose) OnClose(this);
}
void TCustomNetPlay::DoDeletePlayer(TNetPlayPlayer* Player) {
    if (OnDeletePlayer) OnDeletePlayer(this, Player);
}
void TCustomNetPlay::DoMessage(TNetPlayPlayer* From, const void* Data, int Size) {
    if (OnMessage) OnMessage(this, From, Data, Size);
}
void TCustomNetPlay::DoOpen() {
    if (OnOpen) OnOpen(this);
}
void TCustomNetPlay::DoSessionLost() {
    if (OnSessionLost) OnSessionLost(this);
}

// --- Small helpers ----------------------------------------------------------------------

uint32_t NetPlayMessageType(const void* Data) {
    // memcpy avoids an unaligned read, and the value is assembled little-endian on any host: bytes
    // 0C 00 00 00 give 12. The caller must supply at least 4 bytes.
    uint8_t b[4];
    std::memcpy(b, Data, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

int32_t MaxOfTwo(int32_t A, int32_t B) {
    return A > B ? A : B;
}

bool IsPointInRect(const TPoint& P, const TRect& R) {
    return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

void ApplyGamePorts(const std::string& Text, TSessionOptions& Options) {
    unsigned first = 0, last = 0;
    char dash = 0, extra = 0;
    // Two numbers joined by '-' with nothing after: "47650-47670" gives session port 47650 and 20
    // player ports from 47651. "47650", "47650-47650" or trailing text is refused, and a last port
    // up to 65535 also bounds the first.
    if (std::sscanf(Text.c_str(), "%u %c %u %c", &first, &dash, &last, &extra) != 3 ||
        dash != '-' || first == 0 || last <= first || last > 65535)
        return;
    Options.Port = uint16_t(first);
    Options.PlayerPortFirst = uint16_t(first + 1);
    Options.PlayerPortCount = uint16_t(last - first);
}
