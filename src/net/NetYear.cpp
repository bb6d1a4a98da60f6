#include "net/NetYear.h"

#include "game/GameUi.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/aTavrionClasses.h"
#include "net/NetLobby.h"
#include "net/NetMessageQueue.h"
#include "net/NetMessages.h"
#include "net/NetPlay.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>

namespace {

bool InSession(uint32_t id) {
    return GameSession && GameSession->Players().IndexOf(id) >= 0;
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

void ClearSquaresWon() {
    for (int c = 1; c <= GosCount; ++c)
        mGos[c].SquaresWon = 0;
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
    SendFull(next);
    SendToSession(0, EncodeServerMoved(next, 0));
    GameMode = 2;
    ServerPlayerId = next;
}

// The server's country died in the year just settled: the first live player becomes the
// server with the whole game, or, at the end of the game, everyone gets the last year.
void PassServerOnDefeat() {
    if (YearIndex < MaxYears && CountLiveHumans() > 0)
        HandServerTo(FirstLivePlayer(0));
    else
        SendHalf();
}

// The player leaves: a server hands the game over, or closes it for everyone.
void Leave(TNetYearWindows& windows) {
    if (GameMode != 1 || CountLiveHumans() < 2) {
        SendExit();
        return;
    }
    if (windows.OthersContinue()) {
        HandServerTo(FirstLivePlayer(CurrentGos));
        SendExit();
    } else {
        SendCloseGame();
        GameClosed = 1;
    }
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
}

void BeginNetworkGame() {
    NetRoundsPlayed = 0;
    NetGameRunning = 1;
    if (GameMode == 1)
        ServerPlayerId = LocalPlayerId();
    else if (StateYear == 0)
        ServerPlayerId = SessionHostId();
}

void ServerMoved(uint32_t From, const TServerMoved& Moved) {
    if (Moved.Server == From || Moved.Server == LocalPlayerId() || !InSession(Moved.Server)) return;
    ServerPlayerId = Moved.Server;
}

bool StateWaitOver() {
    if (GameClosed != 0 || AcceptFullInf == 1 || AcceptHalfInf == 1 || AcceptWaitInf == 1)
        return true;
    if (GameMode != 2 || !GameSession) return false;
    const uint32_t self = LocalPlayerId();
    bool othersHere = false;
    for (int i = 0; i < GameSession->Players().Count(); ++i)
        othersHere |= GameSession->Players().GetPlayer(i)->ID != self;
    // Before the first state the countries of this game are not known here yet.
    bool serverLeft = !othersHere;
    if (othersHere && NetRoundsPlayed > 0) {
        serverLeft = true;
        for (int c = 1; c <= GosCount; ++c)
            if (mGos[c].Alive && mGos[c].Owner != 0 && mGos[c].Owner != self &&
                InSession(mGos[c].Owner))
                serverLeft = false;
    }
    if (!serverLeft) return false;
    // Set before the notice: the waiting window's timer asks again while it is shown.
    GameClosed = 2;
    GameUi().ShowMessage("Error. Server not found.");
    return true;
}

std::vector<std::string> TurnWaitList() {
    std::vector<std::string> list;
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0 && mGos[c].Alive == 1) list.push_back(mGos[c].RulerName);
    return list;
}

bool TurnsWaitOver(const std::vector<std::string>& WaitList, std::vector<bool>& Checked) {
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
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0 && mGos[c].Alive && c != CurrentGos)
            SendCompressed(mGos[c].Owner, m);
    // A player the draw left without a country learns it now, before any end of turn that
    // his wait for the state would hold back with everything behind it.
    SendInfoForWaiting();
}

void SendHalf() {
    TSending notice(Windows);
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0 && c != CurrentGos)
            SendCompressed(mGos[c].Owner, EncodePlayerView(uint8_t(c)));
    SendMap();
    SendInfoForWaiting();
}

void SendInfoForWaiting() {
    if (!GameSession) return;
    const auto m = EncodeWaitingNotice();
    for (int i = 0; i < GameSession->Players().Count(); ++i) {
        const uint32_t id = GameSession->Players().GetPlayer(i)->ID;
        bool plays = false;
        for (int c = 1; c <= GosCount; ++c)
            plays |= mGos[c].Owner == id && mGos[c].Alive;
        if (!plays) SendToSession(id, m);
    }
}

void SendClientInf() {
    if (ServerPlayerId == 0) {
        LeaveAfterGame = 1;
        GameClosed = 2;
        GameUi().ShowMessage("Error. Server not found.");
        return;
    }
    SendToSession(ServerPlayerId, EncodeClientState(CurrentGos));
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

void PlayNetworkGame(TNetYearWindows& W) {
    GameClosed = 0;
    for (int c = 1; c <= GosCount; ++c)
        if (mGos[c].Owner != 0) mGos[c].SquaresWon = 0;
    if (GameMode != 1 && GameMode != 2) return;
    Windows = &W;
    AcceptWaitInf = 0;
    TGameFrontEnd& frontEnd = GameFrontEnd();
    frontEnd.BeginGame();
    for (;;) {
        SetNetMessageFilter(FilterAwaitState);
        if (GameMode == 2) {
            W.WaitForState();
            // A game closed meanwhile has no turn left to play here, and a player the server
            // counts without a country (its notice came, no state) none at all.
            if (GameClosed != 0 || (AcceptFullInf == 0 && AcceptHalfInf == 0)) break;
        }
        CurrentGos = OwnCountry();
        // A player without a country has nothing to play.
        if (CurrentGos == 0) break;
        if (GameMode == 1) {
            if (NetRoundsPlayed == 0)
                SendFull(0);
            else
                SendHalf();
        }
        AcceptFullInf = 0;
        AcceptHalfInf = 0;
        AcceptWaitInf = 0;
        if (!mGos[CurrentGos].Alive) {
            GameUi().ShowDefeat(CurrentGos);
            CheckGameOver();
            frontEnd.ShowCharts();
            break;
        }
        if (CheckGameOver()) break;
        MergeTroopTypes(CurrentGos);
        // The squares-won fields carry this year's end-of-turn marks from here on: the counts
        // of the last battles must not read as marks.
        ClearSquaresWon();
        SetNetMessageFilter(FilterOwnTurn);
        const int r = frontEnd.PlayTurn();
        frontEnd.EndTurn();
        ++NetRoundsPlayed;
        if (r == TurnNext) {
            RedistributeHumanFronts(CurrentGos);
            mGos[CurrentGos].Pass = 0;
        } else if (r == TurnPass) {
            mGos[CurrentGos].Pass = 1;
        }
        if (GameMode == 2) SendClientInf();
        const std::vector<std::string> waitList = TurnWaitList();
        SendEndOfTurn();
        W.WaitForTurns(waitList);
        Squares->RememberOwners();
        if (GameMode == 2) ClearSquaresWon();
        if (GameClosed != 0) break;
        MessageQueue.Clear();
        GameLog.clear();
        if (GameMode == 1) {
            SettleNetworkYear();
            if (!mGos[CurrentGos].Alive) {
                PassServerOnDefeat();
                Defeat(frontEnd);
                break;
            }
        }
        if (r == TurnLeave) {
            Leave(W);
            break;
        }
        // Whether the game is over is seen with the next year's state, which the server sends
        // first: every player sees the end as the server does.
    }
    Windows = nullptr;
}
