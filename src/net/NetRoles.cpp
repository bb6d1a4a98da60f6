/*
 * Keeps the rules for each message type in one constant table and derives from it the stage
 * filters and the checks that decide whether a received message may be applied. MessageRule finds
 * a type's line in the table. SenderMay checks the sender against the current host and server ids,
 * and MayApply adds the receiver and timing checks on top of it. The role functions set the shared
 * GameMode and ServerPlayerId, which ThisPeerServes and GameServerId read back.
 */
#include "net/NetRoles.h"

#include "game/Ustart.h"
#include "net/NetLobby.h"
#include "net/NetMessageQueue.h"
#include "net/NetMessages.h"

#include <array>

// Stays 0 until ServeGame, ServerIs or NameServer sets it.
uint32_t ServerPlayerId = 0;

namespace {

using S = TMessageSender;
using W = TMessageTime;
using R = TMessageReceiver;

// The table of the header, line for line.
// clang-format off
constexpr std::array<TMessageRule, 17> Rules = {{
    // type                        sent by          applied                 for                  state  turn   at once kept
    {dx_Connect_Msg,               S::AnyPlayer,    W::Always,              R::Anyone,           true,  true,  false, false},
    {dx_Connect_Flag,              S::AnyPlayer,    W::Lobby,               R::Anyone,           true,  true,  false, false},
    {dx_Connect_TurnDelay,         S::LobbyServer,  W::Lobby,               R::Anyone,           true,  true,  false, false},
    {dx_Connect_SendMap,           S::LobbyServer,  W::Lobby,               R::Anyone,           true,  true,  false, false},
    {dx_Connect_LoadGame,          S::LobbyServer,  W::Lobby,               R::Anyone,           true,  true,  false, false},
    {dx_Connect_ServerRight,       S::LobbyServer,  W::Lobby,               R::HostsSuccessor,   true,  true,  false, false},
    {dx_Game_SendFull,             S::GameServer,   W::GameOrFirstState,    R::Anyone,           true,  false, false, true},
    {dx_Game_SendHalf,             S::GameServer,   W::GameAfterFirstState, R::Anyone,           true,  false, false, true},
    {dx_Game_SendClientInf,        S::OwnCountries, W::Game,                R::Anyone,           false, true,  false, false},
    {dx_Game_EndOfTurn,            S::OwnCountries, W::Game,                R::Anyone,           false, true,  false, false},
    {dx_Game_Exit,                 S::OwnCountries, W::Game,                R::Anyone,           true,  true,  false, false},
    {dx_Game_CloseAll,             S::GameServer,   W::Game,                R::Anyone,           true,  true,  false, true},
    {dx_Game_SendMapForWaiting,    S::AnyServer,    W::Lobby,               R::Anyone,           true,  true,  false, false},
    {dx_Game_SendInfoForWaiting,   S::AnyServer,    W::Always,              R::Anyone,           true,  true,  false, false},
    {dx_Game_SuccessorCopy,        S::GameServer,   W::GameOrFirstState,    R::Anyone,           true,  true,  false, true},
    {dx_Game_ServerMoved,          S::AnyServer,    W::Always,              R::Anyone,           true,  true,  false, true},
    {dx_Game_DropPlayer,           S::AnyServer,    W::Always,              R::SessionHost,      true,  true,  true,  false},
}};
// clang-format on

// The types of the rules that pass, as the bits of a set (every type is below 64).
template <class Pass>
constexpr unsigned long long Mask(Pass pass) {
    // Each passing rule sets the bit of its type: for example, a rule of type 3 adds 1 << 3 = 8.
    unsigned long long mask = 0;
    for (const TMessageRule& r : Rules)
        if (pass(r)) mask |= 1ull << r.Type;
    return mask;
}

bool InGame() {
    return NetGameRunning != 0;
}

} // namespace

// The 64-bit masks fill only the low 64 bits of the 256-bit sets; every bit above them stays
// clear.
const TNetMessageSet FilterAll{Mask([](const TMessageRule&) { return true; })};
const TNetMessageSet FilterAwaitState{Mask([](const TMessageRule& r) { return r.AwaitState; })};
const TNetMessageSet FilterOwnTurn{Mask([](const TMessageRule& r) { return r.OwnTurn; })};

// Linear search over the 17 rules; a type that is not in the table gives null.
const TMessageRule* MessageRule(uint32_t Type) {
    for (const TMessageRule& r : Rules)
        if (r.Type == Type) return &r;
    return nullptr;
}

bool SenderMay(const TMessageRule& Rule, uint32_t From) {
    switch (Rule.From) {
    // OwnCountries lets any sender through here; this function checks no country.
    case TMessageSender::AnyPlayer:
    case TMessageSender::OwnCountries:
        return true;
    case TMessageSender::LobbyServer:
        // The session's host counts as the lobby's server only while no game runs.
        return !InGame() && From == SessionHostId();
    case TMessageSender::GameServer:
        return From == GameServerId();
    case TMessageSender::AnyServer:
        // ServerPlayerId can still name the server of a game this peer has left, after
        // GameServerId has fallen back to the lobby's server.
        return From == GameServerId() || From == ServerPlayerId;
    }
    return false;
}

bool MayApply(const TMessageRule& Rule, uint32_t From) {
    if (!SenderMay(Rule, From)) return false;
    switch (Rule.To) {
    case TMessageReceiver::Anyone:
        break;
    case TMessageReceiver::HostsSuccessor:
        // Example: if host 5 sends the server right and SessionHostAfter(5) is 7, only the peer
        // whose local id is 7 applies it.
        if (SessionHostAfter(From) != LocalPlayerId()) return false;
        break;
    case TMessageReceiver::SessionHost:
        // A server that hosts the session removes the player itself.
        if (SessionHostId() != LocalPlayerId() || From == LocalPlayerId()) return false;
        break;
    }
    switch (Rule.When) {
    case TMessageTime::Always:
        return true;
    case TMessageTime::Lobby:
        return !InGame();
    case TMessageTime::Game:
        return InGame();
    case TMessageTime::GameOrFirstState:
        // The wait for the first state is recognised by the queue's filter being FilterAwaitState.
        return InGame() || NetMessageFilter == FilterAwaitState;
    case TMessageTime::GameAfterFirstState:
        // Requires both a running game and a nonzero StateYear.
        return InGame() && StateYear != 0;
    }
    return false;
}

uint32_t GameServerId() {
    // Once a game runs or StateYear is nonzero, ServerPlayerId is returned even when it is still
    // 0.
    if (InGame() || StateYear != 0) return ServerPlayerId;
    return ThisPeerServes() ? LocalPlayerId() : SessionHostId();
}

bool ThisPeerServes() {
    return GameMode == 1;
}

void TakeLobbyPart() {
    // A local id of 0 never serves, so this peer is a client even if the host id is also 0.
    GameMode = LocalPlayerId() != 0 && LocalPlayerId() == SessionHostId() ? 1 : 2;
}

void ServeLobby() {
    GameMode = 1;
}

void StopServing() {
    GameMode = 2;
}

void ServeGame() {
    GameMode = 1;
    ServerPlayerId = LocalPlayerId();
}

void ServerIs(uint32_t Id) {
    // Id 0 gives GameMode 2 and clears ServerPlayerId.
    GameMode = Id != 0 && Id == LocalPlayerId() ? 1 : 2;
    ServerPlayerId = Id;
}

void NameServer(uint32_t Id) {
    ServerPlayerId = Id;
}

void DisconnectPlayer(uint32_t Id) {
    const uint32_t self = LocalPlayerId();
    if (!GameSession || !ThisPeerServes() || Id == 0 || Id == self ||
        GameSession->Players().IndexOf(Id) < 0)
        return;
    // When this peer is the host it removes the player itself; otherwise it sends the drop
    // request, with the id as the message's value, to the host alone.
    if (SessionHostId() == self)
        GameSession->DestroyPlayer(Id);
    else
        SendToSession(SessionHostId(), EncodeValueMessage(dx_Game_DropPlayer, Id));
}
