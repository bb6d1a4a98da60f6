#pragma once
// Who the server of a network game is, and who may send which message, when.
//
// Two parts are held in a session. The session's host (its oldest player, net/NetPlay.h) admits
// players and alone removes one: the transport honours a removal from nobody else
// (platform/session/SessionCore.h has the table of its own frames). The server runs the game:
// in the lobby it is the host (the lobby's server, who makes the map and starts the game);
// once a game runs, the player this peer takes as the game's server (ServerPlayerId), which
// moves only with the server's own hand-over (a whole game naming another player, or its
// news, type 19) or when the server vanishes and its successor takes over (net/NetYear.h).
// GameMode says which part this peer plays: 1 it serves, 2 it is a client.
//
// Disconnecting a player is the server's act: where the server is the session's host, the
// host removes the player; elsewhere the server asks the host (type 20), and the host does it
// on the word of the server alone.
//
// The rules of the game's messages, one line a type, as the message list (net/NetMessages.h)
// gives them:
//
//   type                        sent by                   applied             stages
//   0  chat                     any player                always              all
//   1  ready mark               any player                in the lobby        all
//   2  turn length              the lobby's server        in the lobby        all
//   3  map                      the lobby's server        in the lobby        all
//   4  saved game loaded        the lobby's server        in the lobby        all
//   5  server right             the lobby's server, to    in the lobby        all
//                               the host's successor
//   10 whole game               the game's server         in a game, or       lobby, state
//                                                         awaiting its first
//   11 a player's view          the game's server         in a game, after    lobby, state
//                                                         its first state
//   12 a country after a turn   its owner                 in a game           lobby, turn
//   13 end of turn              a country's owner         in a game           lobby, turn
//   14 exit                     a country's owner         in a game           all
//   15 game closed              the game's server         in a game           all
//   16 the map for watchers     a server                  in the lobby        all
//   17 notice for watchers      a server                  always              all
//   18 the successor's copy     the game's server         in a game, or       all
//                                                         awaiting its first
//   19 the server moves         a server                  always              all
//   20 disconnect a player      a server, to the          always              all, at once
//                               session's host
//
// "A server" is the game's server or the one of a game this peer has left (ServerPlayerId).
// The stages are the queue's filters: "lobby" the lobby's (FilterAll), "state" the wait for
// the year's state (FilterAwaitState), "turn" the own turn and the wait for the others'
// (FilterOwnTurn). A message of a type outside the stage's filter waits in the queue, and
// holds back what its sender sent after it; one its sender may not send waits for no stage:
// it is consumed at once (the whole game, the views, the close, the copy and the server's
// move from the player who would succeed the server are kept aside for it, net/NetYear.h).
// Type 20 is dispatched as it comes, ahead of anything its sender sent before.

#include <bitset>
#include <cstdint>

// A set of message types: bit t admits type t.
using TNetMessageSet = std::bitset<256>;
// Every type; when the lobby's session opens and around the start of a game.
extern const TNetMessageSet FilterAll;
// While a year's state is awaited.
extern const TNetMessageSet FilterAwaitState;
// From the state's arrival through the own turn and the end-of-turn wait.
extern const TNetMessageSet FilterOwnTurn;

extern uint32_t ServerPlayerId; // the game's server as this peer takes it; 0 while unknown

// Who may send a message of a type.
enum class TMessageSender {
    AnyPlayer,    // any player of the session
    OwnCountries, // any player, about the countries he owns only
    LobbyServer,  // the session's host, while no game runs here
    GameServer,   // GameServerId()
    AnyServer,    // GameServerId(), or the server of a game this peer has left
};
// When a message of a type is applied.
enum class TMessageTime {
    Always,
    Lobby,               // no game runs here
    Game,                // a game runs here
    GameOrFirstState,    // a game runs here, or this peer awaits its first state
    GameAfterFirstState, // a game runs here and its first state has come
};
// Whom a message of a type is for.
enum class TMessageReceiver {
    Anyone,
    HostsSuccessor, // the player who takes the session's host part after the sender
    SessionHost,
};

struct TMessageRule {
    uint32_t Type = 0;
    TMessageSender From = TMessageSender::AnyPlayer;
    TMessageTime When = TMessageTime::Always;
    TMessageReceiver To = TMessageReceiver::Anyone;
    bool AwaitState = true; // in FilterAwaitState
    bool OwnTurn = true;    // in FilterOwnTurn
    bool AtOnce = false;    // dispatched as it comes, ahead of its sender's earlier messages
    // From a player who may not send it: kept aside should he succeed the server.
    bool KeptForSuccessor = false;
};

// The rule of a message type; null for a type the game does not know.
const TMessageRule* MessageRule(uint32_t Type);
// The sender may send a message of this rule to this peer, whatever the time.
bool SenderMay(const TMessageRule& Rule, uint32_t From);
// The message of this rule from that sender is for this peer to apply now.
bool MayApply(const TMessageRule& Rule, uint32_t From);

// The player whose states, close and notices this peer takes. Before a state of a game has
// come here and while no game runs here: the lobby's server, who starts the games (this peer
// when GameMode is 1, else the session's host). Otherwise ServerPlayerId.
uint32_t GameServerId();
// This peer serves: the lobby's controls in the lobby, the game in a game.
bool ThisPeerServes();

// This peer's part as the lobby gives it: the session's host serves, every other player is a
// client. When the lobby opens, and once a game is over here.
void TakeLobbyPart();
// This peer takes the lobby's server's part (the server right came, or the host's part).
void ServeLobby();
// This peer has handed the server's part on: a client from now on.
void StopServing();
// This peer serves the game from now on.
void ServeGame();
// Player Id serves the game from now on (this peer when it is the local player).
void ServerIs(uint32_t Id);
// This peer takes player Id as the game's server, before it knows whether it serves (0: none).
void NameServer(uint32_t Id);

// The server's act: player Id leaves the session. The host removes him at once; a server that
// is not the host asks the host (type 20). Nothing on a peer that does not serve, nor for the
// local player or one not in the session.
void DisconnectPlayer(uint32_t Id);
