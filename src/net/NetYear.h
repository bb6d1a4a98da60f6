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
    // The program has been told to end (a terminate signal): the waits return at once and
    // nothing may be asked. The loop then leaves the game at once, as Exit leaves it without
    // the wait for the others' turns: its exit goes out, and should this peer serve the game,
    // its successor takes the year over from the copy it holds (see ServerGone).
    virtual bool ProgramEnding() { return false; }
    // The sending notice, shown while the state goes out.
    virtual void ShowSending(bool Visible) { (void)Visible; }
};

// The lobby is shown: no state of a game is held here (StateYear and the state flags 0).
void ForgetNetworkGame();
// A game starts here (NetGameRunning): its server is this peer when GameMode is 1, else the
// lobby's server unless the game's first state has named one already.
void BeginNetworkGame();

// Plays the network game from its first year to its end on this peer (GameMode 1 or 2; any
// other mode returns at once), through the installed front end: each year in its stages (the
// state awaited, the turn begun and played, the others' turns awaited, the year settled, the
// game left), one after the other as each names the next. Every stage sends with the queue
// held (TNetQueueHold): what arrives while it sends waits until its messages are out.
void PlayNetworkGame(TNetYearWindows& Windows);

// Type 19 from the player this peer takes as the server (or as the server of a game it has
// left): the player it names, another one of the session, is the server from now on (the
// state that makes this peer the server comes as the whole game, type 10); the player naming
// himself has taken over after the server vanished, and the turn of the year it names that
// this peer sent the vanished server goes to him again.
void ServerMoved(uint32_t From, const TServerMoved& Moved);

// A server that vanishes without handing its part on (no hand-over, no close: it is gone from
// the session while the game runs) is replaced. Every year the server sends a copy of the
// whole game, as it holds it when it sends the year's state, to its successor: the owner of
// the first live country in country order who is in the session, other than itself (type 18,
// sent again to a new successor when the old one leaves). The successor keeps the copy aside,
// never applied, shown or saved. When the session reports the server gone, every peer names
// the same successor as the server; the successor takes the year over from its copy (see
// TakeOver in NetYear.cpp) and tells everyone (type 19), and the players who had sent the
// vanished server their turn of that year send it again. A successor that is gone too is
// followed by the next in the same order, who took the copy over from it; a successor
// without a copy of the year closes the game for everyone (type 15) with the message that the
// server is not found (text 3422).
//
// Type 18 from the player this peer takes as the server: the copy, kept until the next.
void KeepSuccessorCopy(const uint8_t* Data, size_t Size);
// The player this peer would take as the server should the known server vanish now; 0 outside
// a running year of a game whose state this peer holds, or on the server.
uint32_t NamedSuccessor();
// The known server has left the game without handing its part on (gone from the session, or
// its exit message came): it is replaced as above, once this peer holds a state of the game.
void ServerGone(uint32_t Server);
// On the server: a player has left (Leaving, still listed in the session, or one whose
// countries have passed to the computer): a new successor gets the year's copy.
void SuccessorMayHaveChanged(uint32_t Leaving = 0);
// How a player leaves the game: by his exit (type 14), or by leaving the session.
enum class TDeparture { Exit, Session };
// The one way a player leaves the game here: the computer plays his countries from now on (an
// exit tells it in the chat for each of them, text 3130); a server that leaves without handing
// its part on is replaced (ServerGone), and one gone from the session is no longer known
// meanwhile; a server gives its copy to a new successor. The session's player is still listed
// while his departure is told.
void PlayerLeft(uint32_t Id, TDeparture How);

// The state of the year has come (a full state or this player's view), the notice for players
// without a country has come instead (this player has none: the loop ends), this peer has
// taken the server's part over, or the game is over for this peer (GameClosed). A client whose
// server has gone with nobody to replace it (ServerPlayerId 0 or no longer in the session)
// gets the notice that the server is not found (text 3422) and GameClosed 2 here, and leaves the
// game (type 14), so that nobody who goes on waits for his turns.
bool StateWaitOver();

// The ruler of every live country that has a player, as the end-of-turn wait lists them.
std::vector<std::string> TurnWaitList();
// Checks the wait-list entries whose player has ended the turn (a country with a player whose
// squares-won field holds the marker) and sets AllTurnsEnded: every awaited country's turn
// ended, or every entry checked. Checks stay set. An empty list sets GameClosed 2. A take-over
// of the server's part ends the wait at once: the loop waits again with a fresh list.
bool TurnsWaitOver(const std::vector<std::string>& WaitList, std::vector<bool>& Checked);

// The year's messages. SendFull(0) sends the whole game to the owner of every other live
// country, with this peer as the server, and the notice to those without one; SendFull(id)
// sends it to that player alone, who is the server from now on (HandServerTo tells the
// others).
void SendFull(uint32_t Target);
// Each other player's view of the year; the map and the notice to those without a live
// country.
void SendHalf();
void SendInfoForWaiting();
// The own country to the server. Without a known server: the notice "Error. Server not
// found.", LeaveAfterGame, and GameClosed 2, so that this peer's game ends; nothing is sent.
void SendClientInf();
// Type 13 to all, then to oneself.
void SendEndOfTurn();
void SendExit();
void SendCloseGame();
