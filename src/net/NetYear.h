#pragma once
// The networked year without its windows. Every peer of a network game runs the same loop:
// a client waits for the year's state from the server; every peer plays its own country's
// turn through the game's front end (TGameFrontEnd, the main window), sends it, and waits
// until every player has ended the turn; the server then settles the year with the rules and
// sends each player the next year's state, also when that year ends the game, so that every
// player sees the end (defeat, victory or draw, the charts) as in a game on one machine. The
// server role moves with a full state: to the first live player when the server's country
// dies, or to another player when the server leaves and the others go on.
//
// The waits are the waiting window's (TMultiPlayer, uMultiPlayer.h); the loop asks it through
// TNetYearWindows, and the window closes a wait when the predicates below say so. Messages
// arrive meanwhile through the message queue, whose filters keep each stage's messages apart.

#include "game/UstartYear.h"
#include "net/NetMessages.h"

#include <cstdint>
#include <string>
#include <vector>

// What the loop needs from the waiting window and the sending notice.
class TNetYearWindows {
  public:
    virtual ~TNetYearWindows() = default;
    // A client's wait for the year's state: returns once StateWaitOver holds.
    virtual void WaitForState() = 0;
    // The wait for the end of the turn of every player of the wait list (ruler names):
    // returns once TurnsWaitOver holds for the list. An abort by the player sets GameClosed.
    virtual void WaitForTurns(const std::vector<std::string>& WaitList) = 0;
    // Whether the other players go on without this one, who leaves as the server (text 3122).
    virtual bool OthersContinue() = 0;
    // The sending notice, shown while the state goes out.
    virtual void ShowSending(bool Visible) { (void)Visible; }
};

// The lobby is shown: no state of a game is held here (StateYear and the state flags 0).
void ForgetNetworkGame();
// A game starts here (NetGameRunning): its server is this peer when GameMode is 1, else the
// lobby's server unless the game's first state has named one already.
void BeginNetworkGame();

// Plays the network game from its first year to its end on this peer (GameMode 1 or 2; any
// other mode returns at once), through the installed front end.
void PlayNetworkGame(TNetYearWindows& Windows);

// Type 19 from the player this peer takes as the server (or as the server of a game it has
// left): the player it names, another one of the session, is the server from now on. The
// state that makes this peer the server comes as the whole game (type 10).
void ServerMoved(uint32_t From, const TServerMoved& Moved);

// The state of the year has come (a full state or this player's view), the notice for players
// without a country has come instead (this player has none: the loop ends), or the game is
// over for this peer (GameClosed). A client whose server has gone (no other player in the session,
// or after the first year none that plays a live country) gets the notice "Error. Server not
// found." and GameClosed 2 here.
bool StateWaitOver();

// The ruler of every live country that has a player, as the end-of-turn wait lists them.
std::vector<std::string> TurnWaitList();
// Checks the wait-list entries whose player has ended the turn (a country with a player whose
// squares-won field holds the marker) and sets AllTurnsEnded: every awaited country's turn
// ended, or every entry checked. Checks stay set. An empty list sets GameClosed 2.
bool TurnsWaitOver(const std::vector<std::string>& WaitList, std::vector<bool>& Checked);

// The year's messages. SendFull(0) sends the whole game to the owner of every other live
// country, with this peer as the server, and the notice to those without one; SendFull(id)
// sends it to that player alone, who is the server from now on (HandServerTo tells the
// others).
void SendFull(uint32_t Target);
// Each other player's view of the year, the map to all, and the notice to those without a
// live country.
void SendHalf();
void SendInfoForWaiting();
// The own country to the server. Without a known server: the notice "Error. Server not
// found.", LeaveAfterGame, and GameClosed 2, so that this peer's game ends; nothing is sent.
void SendClientInf();
// Type 13 to all, then to oneself.
void SendEndOfTurn();
void SendExit();
void SendCloseGame();
