#include "net/NetYear.h"

#include "game/GameUi.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/aTavrionClasses.h"
#include "net/NetChat.h"
#include "net/NetLobby.h"
#include "net/NetMessageQueue.h"
#include "net/NetMessages.h"
#include "net/NetPlay.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <memory>

namespace {

bool InSession(uint32_t id) {
    return GameSession && GameSession->Players().IndexOf(id) >= 0;
}

// Told when this player's game ends for want of a server.
void ShowServerNotFound() {
    GameUi().ShowMessage(LangText(3422, "Сервер сетевой игры не найден."_cp));
}

// The sending notice stays up while the state goes out.
class TSending {
  public:
    explicit TSending(TNetYearWindows* windows) : windows_(windows) {
        if (windows_) windows_->ShowSending(true);
    }
    ~TSending() {
        if (windows_) windows_->ShowSending(false);
    }
    TSending(const TSending&) = delete;
    TSending& operator=(const TSending&) = delete;

  private:
    TNetYearWindows* windows_;
};

// The windows of the game in progress, for the senders' notice.
TNetYearWindows* Windows = nullptr;

// Where this peer's year stands. The server's part is taken over only from the wait for the
// year's state to the end of the wait for the turns, not while this peer's game ends.
enum class TStage { Off, AwaitState, Turn, TurnEnded, Ending };
TStage Stage = TStage::Off;

uint8_t TurnSentYear = 0; // the year whose turn this peer has sent to its server
uint8_t SentYear = 0;     // the year whose state this peer has sent as the server
// On the server: its copy of the year for its successor, and the player who has it. The copy
// is this system's own message, packed in the fast mode: the whole game each year, and it
// need not travel small.
constexpr TCompressMode CopyMode = TCompressMode::Fast;
std::vector<uint8_t> SuccessorCopy;
uint32_t CopyHolder = 0;
// On a successor: the server's last copy, never applied unless it takes over.
std::unique_ptr<TFullState> HeldCopy;
// What a take-over leaves for the loop: the wait for the turns starts afresh; the year this
// peer has played is finished by it as the server; the vanished server had settled the year
// this peer played, and the copy is of the next.
bool WaitStale = false;
bool ResumeYear = false;
bool YearSettledBefore = false;

bool ActiveStage() {
    return Stage == TStage::AwaitState || Stage == TStage::Turn || Stage == TStage::TurnEnded;
}

// The last country of this player, 0 when he has none.
uint8_t OwnCountry() {
    const uint32_t self = LocalPlayerId();
    uint8_t own = 0;
    for (int c = 1; c <= GosCount; ++c)
        if (self != 0 && mGos[c].Owner == self) own = uint8_t(c);
    return own;
}

// The owner of the first live country with a player, other than country skip.
uint32_t FirstLivePlayer(uint8_t skip) {
    for (int c = 1; c <= GosCount; ++c)
        if (c != skip && mGos[c].Owner != 0 && mGos[c].Alive) return mGos[c].Owner;
    return 0;
}

// The session's players who play no live country: who watch the game from the lobby.
std::vector<uint32_t> Watchers() {
    std::vector<uint32_t> watchers;
    if (!GameSession) return watchers;
    for (int i = 0; i < GameSession->Players().Count(); ++i) {
        const uint32_t id = GameSession->Players().GetPlayer(i)->ID;
        bool plays = false;
        for (int c = 1; c <= GosCount; ++c)
            plays |= mGos[c].Owner == id && mGos[c].Alive;
        if (!plays) watchers.push_back(id);
    }
    return watchers;
}

void ClearSquaresWon() {
    for (int c = 1; c <= GosCount; ++c)
        mGos[c].SquaresWon = 0;
}

// The successor of a server: the owner of the first live country, in country order, whose
// player is in the session, other than the server and a player leaving it.
uint32_t SuccessorOf(uint32_t server, uint32_t leaving = 0) {
    for (int c = 1; c <= GosCount; ++c) {
        const uint32_t owner = mGos[c].Owner;
        if (owner != 0 && owner != server && owner != leaving && mGos[c].Alive && InSession(owner))
            return owner;
    }
    return 0;
}

// The server's copy of the whole game now, to the successor it names now.
void SendSuccessorCopy() {
    SuccessorCopy = EncodeFullState(LocalPlayerId(), dx_Game_SuccessorCopy);
    CopyHolder = SuccessorOf(LocalPlayerId());
    if (CopyHolder != 0) SendCompressed(CopyHolder, SuccessorCopy, CopyMode);
}

// The server's year begins: its copy to its successor first, so that nobody can play the year
// before the successor holds it, then each player's state, the whole game in the first year.
// A server that took the year over has sent it already.
void SendYearState() {
    if (SentYear == YearIndex) return;
    const TNetQueueHold hold;
    SendSuccessorCopy();
    if (NetRoundsPlayed == 0)
        SendFull(0);
    else
        SendHalf();
    SentYear = YearIndex;
}

// This peer takes the server's part from the copy the vanished server gave it: the whole game
// as the server held it at the start of the year. The players who have left since leave their
// countries to the computer. Everyone may lack the year: each gets it whole (who holds it
// drops it) and hears that this peer serves it now, which brings the turns already ended
// again; the successor gets this peer's copy. The own turn, as far as it is played, goes back
// in as a client's country would. False when the copy is of no year this peer can go on from.
bool TakeOver() {
    const std::unique_ptr<TFullState> copy = std::move(HeldCopy);
    if (!copy || StateYear == 0 || copy->Year < StateYear) return false;
    // A state that came in this wait is of a year this peer has still to play.
    const bool stateCame =
        Stage == TStage::AwaitState && (AcceptFullInf == 1 || AcceptHalfInf == 1);
    const bool played = copy->Year == StateYear && !stateCame;
    const uint8_t own = CurrentGos;
    std::vector<uint8_t> ownTurn;
    if (played && own != 0) ownTurn = EncodeClientState(own);
    const bool turnEnded = played && TurnSentYear == copy->Year;
    std::vector<bool> left(MaxGos + 1);
    for (int c = 1; c <= GosCount; ++c)
        left[size_t(c)] = mGos[c].Owner == 0;
    if (!ApplyWholeGame(*copy)) return false;
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0 && (left[size_t(c)] || !InSession(mGos[c].Owner))) ReleaseCountry(c);
    // The year stands as taken over before anything goes out: sending runs the message loop,
    // whose timers close the waits, and they must not end on marks of the copy. What comes
    // meanwhile waits until the take-over has gone out whole.
    const TNetQueueHold hold;
    const uint32_t self = LocalPlayerId();
    ServeGame();
    StateYear = copy->Year;
    SentYear = copy->Year;
    ClearSquaresWon();
    WaitStale = Stage == TStage::TurnEnded;
    ResumeYear = played && Stage == TStage::AwaitState;
    YearSettledBefore = !played && Stage == TStage::TurnEnded;
    SendToSession(0, EncodeServerMoved(self, copy->Year));
    SendFull(0);
    SendSuccessorCopy();
    if (!ownTurn.empty()) SendToSession(self, ownTurn);
    if (turnEnded) SendToSession(self, EncodeValueMessage(dx_Game_EndOfTurn, 1));
    return true;
}

// The server's year, after every turn: the rules, in the order of a local game's year, and
// one more state check before the year advances.
void SettleNetworkYear() {
    SettleYear();
    CheckState("Проверка в конце после зар. платы и графиков:"_cp);
    ++YearIndex;
}

// The whole game to the player who is the server from now on, and the news to everyone.
void HandServerTo(uint32_t next) {
    const TNetQueueHold hold;
    SendFull(next);
    SendToSession(0, EncodeServerMoved(next, 0));
    ServerIs(next);
}

// The server's country died in the year just settled: the first live player becomes the
// server with the whole game, or, at the end of the game, everyone gets the last year.
void PassServerOnDefeat() {
    if (YearIndex < MaxYears && CountLiveHumans() > 0)
        HandServerTo(FirstLivePlayer(0));
    else
        SendHalf();
}

// The player leaves: a server hands the game over, or closes it for everyone. A program told
// to end asks nothing: the others go on.
void Leave(TNetYearWindows& windows) {
    if (!ThisPeerServes() || CountLiveHumans() < 2) {
        SendExit();
        return;
    }
    if (windows.ProgramEnding() || windows.OthersContinue()) {
        const TNetQueueHold hold;
        HandServerTo(FirstLivePlayer(CurrentGos));
        SendExit();
    } else {
        SendCloseGame();
        GameClosed = 1;
    }
}

// The program is ending: this player's exit goes out, and he leaves the loop. The players who
// go on pass his countries to the computer; should he serve the game, his successor takes the
// year over from its copy, which is the state of the year as this peer sent it.
void LeaveAtOnce() {
    Stage = TStage::Ending;
    SendExit();
}

void Defeat(TGameFrontEnd& frontEnd) {
    GameUi().ShowDefeat(CurrentGos);
    frontEnd.ShowCharts();
}

} // namespace

void ForgetNetworkGame() {
    StateYear = 0;
    AcceptFullInf = 0;
    AcceptHalfInf = 0;
    HeldCopy.reset();
}

void BeginNetworkGame() {
    NetRoundsPlayed = 0;
    NetGameRunning = 1;
    if (ThisPeerServes())
        ServeGame();
    else if (StateYear == 0)
        NameServer(SessionHostId());
    TurnSentYear = SentYear = 0;
    SuccessorCopy.clear();
    CopyHolder = 0;
    WaitStale = ResumeYear = YearSettledBefore = false;
    DropHeldForSuccessor();
}

void ServerMoved(uint32_t From, const TServerMoved& Moved) {
    if (Moved.Server != From) {
        if (Moved.Server != LocalPlayerId() && InSession(Moved.Server)) NameServer(Moved.Server);
        return;
    }
    // The successor this peer named has taken over: the turn this peer sent the vanished
    // server goes to it again.
    if (From != ServerPlayerId || Moved.TurnsOfYear == 0 || Moved.TurnsOfYear != TurnSentYear ||
        CurrentGos == 0)
        return;
    SendToSession(From, EncodeClientState(CurrentGos));
    SendToSession(From, EncodeValueMessage(dx_Game_EndOfTurn, 1));
}

void KeepSuccessorCopy(const uint8_t* Data, size_t Size) {
    auto copy = std::make_unique<TFullState>();
    if (DecodeFullState(Data, Size, *copy)) HeldCopy = std::move(copy);
}

uint32_t NamedSuccessor() {
    if (!ActiveStage() || ThisPeerServes() || StateYear == 0 || ServerPlayerId == 0) return 0;
    return SuccessorOf(ServerPlayerId);
}

void SuccessorMayHaveChanged(uint32_t Leaving) {
    if (!ThisPeerServes() || !NetGameRunning || SuccessorCopy.empty()) return;
    const uint32_t next = SuccessorOf(LocalPlayerId(), Leaving);
    if (next == CopyHolder) return;
    CopyHolder = next;
    if (next != 0) SendCompressed(next, SuccessorCopy, CopyMode);
}

void ServerGone(uint32_t Server) {
    if (!ActiveStage() || GameClosed != 0 || StateYear == 0) return;
    // A server that handed its part on and left at once may have left its news waiting here
    // behind the state it sent the player it named: that player goes on, this peer from the
    // state it was sent.
    uint32_t next = QueuedHandOver(Server);
    if (next == LocalPlayerId())
        if (const auto state = TakeQueued(Server, dx_Game_SendFull))
            KeepSuccessorCopy(state->Data.data(), state->Data.size());
    if (next == 0 || !InSession(next)) next = SuccessorOf(Server, Server);
    NameServer(next);
    if (next == 0) return;
    if (next != LocalPlayerId()) return ReplayHeldForSuccessor(next);
    DropHeldForSuccessor();
    if (TakeOver()) return;
    SendCloseGame();
    GameClosed = 1;
    ShowServerNotFound();
}

void PlayerLeft(uint32_t Id, TDeparture How) {
    const bool server = NetGameRunning && Id == ServerPlayerId && Id != LocalPlayerId();
    if (How == TDeparture::Session) {
        ReleasePlayerCountries(Id);
    } else {
        const int i = GameSession ? GameSession->Players().IndexOf(Id) : -1;
        const std::string name = i >= 0 ? GameSession->Players().GetPlayer(i)->Name : "";
        for (int c = 1; c <= std::min<int>(GosCount, MaxGos); ++c) {
            if (mGos[c].Owner != Id) continue;
            AddChatLine(name, LangText(3130), ChatRed);
            ReleaseCountry(c);
        }
    }
    if (server)
        ServerGone(Id);
    else
        SuccessorMayHaveChanged(Id);
}

bool StateWaitOver() {
    if (GameClosed != 0 || AcceptFullInf == 1 || AcceptHalfInf == 1 || AcceptWaitInf == 1)
        return true;
    // Taken the server's part over meanwhile: nothing to wait for.
    if (ThisPeerServes()) return true;
    if (GameMode != 2 || !GameSession) return false;
    if (ServerPlayerId != 0 && InSession(ServerPlayerId)) return false;
    // Set before the notice: the waiting window's timer asks again while it is shown. Should
    // another player go on as the server, he does not wait for this one's turns.
    GameClosed = 2;
    SendExit();
    ShowServerNotFound();
    return true;
}

std::vector<std::string> TurnWaitList() {
    std::vector<std::string> list;
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0 && mGos[c].Alive == 1) list.push_back(mGos[c].RulerName);
    return list;
}

bool TurnsWaitOver(const std::vector<std::string>& WaitList, std::vector<bool>& Checked) {
    if (WaitStale) return true;
    Checked.resize(WaitList.size());
    AllTurnsEnded = 1;
    for (int c = 1; c <= GosCount; ++c) {
        const TGosRec& g = mGos[c];
        if (g.Owner == 0 || !g.Alive) continue;
        if (g.SquaresWon != TurnEndedMarker) {
            AllTurnsEnded = 0;
            continue;
        }
        for (size_t i = 0; i < WaitList.size(); ++i)
            if (SameName(WaitList[i], g.RulerName)) Checked[i] = true;
    }
    if (std::all_of(Checked.begin(), Checked.end(), [](bool b) { return b; })) AllTurnsEnded = 1;
    if (WaitList.empty()) GameClosed = 2;
    return AllTurnsEnded == 1 || GameClosed != 0;
}

void SendFull(uint32_t Target) {
    TSending notice(Windows);
    const uint32_t self = LocalPlayerId();
    const auto m = EncodeFullState(Target != 0 ? Target : self);
    if (Target != 0) {
        SendCompressed(Target, m);
        return;
    }
    std::vector<uint32_t> owners;
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0 && mGos[c].Alive && c != CurrentGos) owners.push_back(mGos[c].Owner);
    SendCompressed(owners, m);
    // A player the draw left without a country learns it now, before any end of turn that
    // his wait for the state would hold back with everything behind it.
    SendInfoForWaiting();
}

void SendHalf() {
    TSending notice(Windows);
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0 && c != CurrentGos)
            SendCompressed(mGos[c].Owner, EncodePlayerView(uint8_t(c)));
    // The year's map is for those who watch the game from the lobby: a peer whose game runs
    // does nothing with it, and the views carry it to every player.
    std::vector<uint32_t> watchers = Watchers();
    std::erase(watchers, LocalPlayerId());
    if (Squares) SendCompressed(watchers, EncodeMapMessage(dx_Game_SendMapForWaiting));
    SendInfoForWaiting();
}

void SendInfoForWaiting() {
    const auto m = EncodeWaitingNotice();
    for (const uint32_t id : Watchers())
        SendToSession(id, m);
}

void SendClientInf() {
    if (ServerPlayerId == 0) {
        LeaveAfterGame = 1;
        GameClosed = 2;
        ShowServerNotFound();
        return;
    }
    SendToSession(ServerPlayerId, EncodeClientState(CurrentGos));
    TurnSentYear = StateYear;
}

void SendEndOfTurn() {
    SendToAllAndSelf(EncodeValueMessage(dx_Game_EndOfTurn, 1));
}

void SendExit() {
    SendToSession(0, EncodeValueMessage(dx_Game_Exit, 1));
}

void SendCloseGame() {
    SendToSession(0, EncodeValueMessage(dx_Game_CloseAll, 1));
}

namespace {

// The stages of the networked year on this peer, in their order. Each runs to its end and
// names the one that follows; Over ends the game here. Every stage sends with the queue held
// (TNetQueueHold): what comes while it sends is dispatched once its messages are out, never
// in the middle of them.
enum class TStep {
    AwaitState, // a client waits for the year's state; a take-over meanwhile may have played it
    BeginTurn,  // the server sends the year's state; the end of the game is seen here
    PlayTurn,   // the own turn through the front end, sent to the server with its end
    AwaitTurns, // the wait for every other player's end of turn
    Settle,     // the server settles the year
    Leave,      // the player leaves the game
    Over,
};

class TNetworkYear {
  public:
    TNetworkYear(TNetYearWindows& windows, TGameFrontEnd& frontEnd)
        : windows_(windows), frontEnd_(frontEnd) {}

    void Play() {
        for (TStep step = TStep::AwaitState; step != TStep::Over;)
            step = Run(step);
    }

  private:
    TStep Run(TStep step) {
        switch (step) {
        case TStep::AwaitState:
            return AwaitState();
        case TStep::BeginTurn:
            return BeginTurn();
        case TStep::PlayTurn:
            return PlayTurn();
        case TStep::AwaitTurns:
            return AwaitTurns();
        case TStep::Settle:
            return Settle();
        case TStep::Leave:
            return LeaveGame();
        case TStep::Over:
            break;
        }
        return TStep::Over;
    }

    TStep AwaitState() {
        Stage = TStage::AwaitState;
        SetNetMessageFilter(FilterAwaitState);
        if (!ThisPeerServes()) {
            windows_.WaitForState();
            // A game closed meanwhile has no turn left to play here, and a player the server
            // counts without a country (its notice came, no state) none at all, unless he has
            // taken the server's part over meanwhile.
            if (GameClosed != 0) return TStep::Over;
            if (windows_.ProgramEnding()) {
                LeaveAtOnce();
                return TStep::Over;
            }
            if (!ThisPeerServes() && AcceptFullInf == 0 && AcceptHalfInf == 0) return TStep::Over;
        }
        // A year this peer played, taken over as the server while awaiting the next, is
        // finished first.
        if (!ResumeYear) return TStep::BeginTurn;
        ResumeYear = false;
        return TStep::AwaitTurns;
    }

    TStep BeginTurn() {
        CurrentGos = OwnCountry();
        // A player without a country has nothing to play.
        if (CurrentGos == 0) return TStep::Over;
        if (ThisPeerServes()) SendYearState();
        AcceptFullInf = 0;
        AcceptHalfInf = 0;
        AcceptWaitInf = 0;
        Stage = TStage::Ending;
        if (!mGos[CurrentGos].Alive) {
            GameUi().ShowDefeat(CurrentGos);
            CheckGameOver();
            frontEnd_.ShowCharts();
            return TStep::Over;
        }
        // Whether the game is over is seen with the year's state, which the server sends
        // first: every player sees the end as the server does.
        if (CheckGameOver()) return TStep::Over;
        return TStep::PlayTurn;
    }

    TStep PlayTurn() {
        Stage = TStage::Turn;
        MergeTroopTypes(CurrentGos);
        // The squares-won fields carry this year's end-of-turn marks from here on: the counts
        // of the last battles must not read as marks.
        ClearSquaresWon();
        SetNetMessageFilter(FilterOwnTurn);
        result_ = frontEnd_.PlayTurn();
        frontEnd_.EndTurn();
        ++NetRoundsPlayed;
        if (result_ == TurnNext) {
            RedistributeHumanFronts(CurrentGos);
            mGos[CurrentGos].Pass = 0;
        } else if (result_ == TurnPass) {
            mGos[CurrentGos].Pass = 1;
        }
        Stage = TStage::TurnEnded;
        // The own end of turn marks the own country as it comes back through the queue.
        const TNetQueueHold hold;
        if (!ThisPeerServes()) SendClientInf();
        SendEndOfTurn();
        return TStep::AwaitTurns;
    }

    TStep AwaitTurns() {
        Stage = TStage::TurnEnded;
        SetNetMessageFilter(FilterOwnTurn);
        // A take-over during the wait starts it afresh: the turns sent to the vanished server
        // come again. A program told to end waits for nobody.
        while (!windows_.ProgramEnding()) {
            WaitStale = false;
            windows_.WaitForTurns(TurnWaitList());
            if (!WaitStale || YearSettledBefore || GameClosed != 0) break;
        }
        settledBefore_ = YearSettledBefore;
        YearSettledBefore = false;
        if (!settledBefore_) {
            Squares->RememberOwners();
            if (!ThisPeerServes()) ClearSquaresWon();
        }
        if (GameClosed != 0) return TStep::Over;
        // The others' turns have not all come: nothing is settled here.
        if (windows_.ProgramEnding()) {
            LeaveAtOnce();
            return TStep::Over;
        }
        return TStep::Settle;
    }

    TStep Settle() {
        if (!settledBefore_) {
            MessageQueue.Clear();
            GameLog.clear();
            if (ThisPeerServes()) {
                SettleNetworkYear();
                if (!mGos[CurrentGos].Alive) {
                    Stage = TStage::Ending;
                    PassServerOnDefeat();
                    Defeat(frontEnd_);
                    return TStep::Over;
                }
            }
        }
        return result_ == TurnLeave ? TStep::Leave : TStep::AwaitState;
    }

    TStep LeaveGame() {
        Stage = TStage::Ending;
        Leave(windows_);
        return TStep::Over;
    }

    TNetYearWindows& windows_;
    TGameFrontEnd& frontEnd_;
    int result_ = TurnNext;      // how the own turn of the year ended
    bool settledBefore_ = false; // the vanished server had settled the year this peer played
};

} // namespace

void PlayNetworkGame(TNetYearWindows& W) {
    GameClosed = 0;
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0) mGos[c].SquaresWon = 0;
    if (GameMode != 1 && GameMode != 2) return;
    Windows = &W;
    AcceptWaitInf = 0;
    TGameFrontEnd& frontEnd = GameFrontEnd();
    frontEnd.BeginGame();
    TNetworkYear(W, frontEnd).Play();
    Stage = TStage::Off;
    Windows = nullptr;
}
