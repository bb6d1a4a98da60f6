#pragma once
// The receive side of a network game. Every message the game's session delivers goes
// through ReceiveNetMessage: a compressed one is unpacked, then it joins the queue, and the
// queue runs. Running the queue dispatches messages in arrival order while their types are in
// the filter of the moment; a known type outside the filter stays queued and holds back
// everything its sender sent after it until a later filter admits it, but for a message its
// sender may not send, which is dispatched (and consumed) at once, and a message to be
// dispatched as it comes (net/NetRoles.h). Other senders' messages go past it: the session
// keeps the order of each sender's messages only, and one player's early end of turn must not
// hold back the state the server sent meanwhile. An unknown type, a message of a session that
// is no longer open, and one from a sender not in the session are dropped. While a
// TNetQueueHold lives, messages that come wait in the queue: the queue runs as the last hold
// ends.
//
// DispatchNetMessage applies one message, and only one its sender may send to this peer at
// this stage, as the table of net/NetRoles.h has it. A value message is exactly its size.
// Anything else is consumed and changes nothing. A whole game or a view of a year this peer
// holds already is dropped as it comes (StateYear), whatever the filter.
//
// The game's state, the flags below and the chat change there. A full state or a player's
// view replaces the game only when the game it makes passes the checks a loaded game passes
// (game/UstartCheck.h), a client's country only when that country and its commanders do; a
// state that fails leaves the game as it was and sets no flag, as if it had never come; what
// the lobby shows (ready marks, the map, the turn length, the server's controls, the notice
// for players without a country) goes to the lobby registered with SetNetLobby. All of it
// runs on the window thread.

#include "net/NetMessages.h"
#include "net/NetRoles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// What a peer of a network game knows of it; the lobby and the networked year set them too.
extern uint8_t GameClosed;    // 0 running, 1 the server closed it, 2 aborted here, 3 lost
extern uint8_t AcceptFullInf; // a full state was applied this year
extern uint8_t AcceptHalfInf; // a player's view was applied this year
extern uint8_t AcceptWaitInf; // the notice for players without a country came this year
extern uint8_t NetGameRunning;
extern uint8_t StateYear; // the year of the last state of this game applied here; 0 none yet
extern TNetMessageSet NetMessageFilter;

// What the lobby does with the messages meant for it. The state a message carries is
// applied before the lobby hears of it.
class TNetLobbyEvents {
  public:
    virtual ~TNetLobbyEvents() = default;
    // Type 1: the ready mark of the player of that name.
    virtual void ReadyMark(const std::string& PlayerName, bool Ready) = 0;
    // Type 2: TurnLimit now holds the server's turn length.
    virtual void TurnLength(uint8_t Minutes) = 0;
    // Type 3: a new map is in Squares; every ready mark must be given again.
    virtual void MapReceived() = 0;
    // Type 16: the running game's map is in Squares (only while no game runs here).
    virtual void WaitingMapReceived() = 0;
    // Type 4: the server loaded a game; every player counts as ready.
    virtual void AllPlayersReady() = 0;
    // Type 5: this player is the server now (GameMode is 1).
    virtual void ServerRightReceived() = 0;
    // Type 17: the year's notice for a player without a country.
    virtual void WaitingNotice(const std::string& Text) = 0;
    // Type 20 naming this peer, the session's host: the server disconnects it. The lobby
    // leaves the session as a player removed from it does.
    virtual void DisconnectedByServer() {}
};
// The lobby registers itself when created and clears the registration when freed; without
// one, the lobby's part of a message is left out.
void SetNetLobby(TNetLobbyEvents* Lobby);

struct TNetQueueItem {
    uint32_t Sender = 0;
    uint32_t Session = 0; // the session number it came in
    std::vector<uint8_t> Data;
};

// The session component's OnMessage: a message of type 1000 is unpacked first (a packet
// that does not unpack has been reported and is dropped). A sender with 256 messages waiting
// in the queue has what he sends dropped until they have gone.
void ReceiveNetMessage(uint32_t Sender, const void* Data, size_t Size);

// Appends a copy of the bytes; a block under 4 bytes is dropped.
void PushNetMessage(const void* Data, size_t Size, uint32_t Sender);
// The type of the head message, 255 when the queue is empty.
uint32_t PeekNetMessageType();
// The head message, or null when the queue is empty.
std::unique_ptr<TNetQueueItem> PopNetMessage();
size_t NetMessageCount();
// Dispatches every message whose type is in the set and whose sender has no earlier message
// waiting; returns the type of the first message left waiting, 255 when none is.
uint32_t ProcessNetMessages(const TNetMessageSet& Set);
// Stores the filter and runs the queue with it at once (once the holds have ended).
void SetNetMessageFilter(const TNetMessageSet& Set);

// While one lives, what comes waits in the queue, whatever the filter: a step that sends
// (and so may run the message loop) is not broken into by what arrives meanwhile. The queue
// runs when the last one ends.
class TNetQueueHold {
  public:
    TNetQueueHold();
    ~TNetQueueHold();
    TNetQueueHold(const TNetQueueHold&) = delete;
    TNetQueueHold& operator=(const TNetQueueHold&) = delete;
};

// Drops every queued message.
void FreeNetMessageQueue();

void DispatchNetMessage(const TNetQueueItem& Item);

// Puts the whole game of s in place of the running one (its records, map, settings, log and
// messages) when the game it makes passes the checks of a loaded game; false leaves the
// running game as it was.
bool ApplyWholeGame(const TFullState& s);

// The server's messages that came from the player named by NamedSuccessor (net/NetYear.h)
// before this peer saw the server go wait aside, the last few only. Once this peer takes that
// player as the server they join the head of the queue, in their order, and the queue runs;
// what others sent is dropped.
void ReplayHeldForSuccessor(uint32_t Sender);
void DropHeldForSuccessor();

// The player whom Sender's hand-over (type 19 naming another), still queued behind a message
// of his that waits for its stage, names as the server; 0 when none waits.
uint32_t QueuedHandOver(uint32_t Sender);
// Takes Sender's first queued message of that type out of the queue; null when none waits.
std::unique_ptr<TNetQueueItem> TakeQueued(uint32_t Sender, uint32_t Type);
