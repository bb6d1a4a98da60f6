#pragma once
// Every type of network message, each made by the game's own encoder for a forged game, so
// that a peer that took it would change: the tests' peers of one process send them, and so
// does a seat of a real game (tests/net/peer/SeatPeer.cpp) that turns on the others.

#include "game/UstartSave.h"
#include "game/aSquares.h"
#include "net/NetMessages.h"

#include <cstdint>
#include <vector>

namespace net_test {

// A message of one type, as the game would send it.
struct TTypedMessage {
    uint32_t Type = 0;
    std::vector<uint8_t> Bytes;
};

// Every type of message for the running game changed a year on (one square of country Victim
// given to country Viewer, Victim's money raised, the year one later): Victim's record after
// a turn, Viewer's view of the year; a full state and the server's move name Sender as the
// server; Victim's owner is named to be disconnected. Then every one of them again with bytes
// after it. The running game stays as it was.
inline std::vector<TTypedMessage> EveryMessage(uint32_t Sender, uint8_t Victim = 1,
                                               uint8_t Viewer = 2) {
    const TSavedState live;
    ++YearIndex;
    mGos[Victim].Money += 1000;
    for (uint8_t x = 0; x < MapSize; ++x)
        if (Squares->GetOwner(SquarePoint(x, 0)) == Victim) {
            Squares->SetOwner(SquarePoint(x, 0), Viewer);
            break;
        }
    std::vector<TTypedMessage> list = {
        {dx_Connect_Msg, EncodeChatMessage("chat", 0)},
        {dx_Connect_Flag, EncodeValueMessage(dx_Connect_Flag, 1)},
        {dx_Connect_TurnDelay, EncodeValueMessage(dx_Connect_TurnDelay, 9)},
        {dx_Connect_SendMap, EncodeMapMessage(dx_Connect_SendMap)},
        {dx_Connect_LoadGame, EncodeValueMessage(dx_Connect_LoadGame, 1)},
        {dx_Connect_ServerRight, EncodeValueMessage(dx_Connect_ServerRight, 1)},
        {dx_Game_SendFull, EncodeFullState(Sender)},
        {dx_Game_SendHalf, EncodePlayerView(Viewer)},
        {dx_Game_SendClientInf, EncodeClientState(Victim)},
        {dx_Game_EndOfTurn, EncodeValueMessage(dx_Game_EndOfTurn, 1)},
        {dx_Game_Exit, EncodeValueMessage(dx_Game_Exit, 1)},
        {dx_Game_CloseAll, EncodeValueMessage(dx_Game_CloseAll, 1)},
        {dx_Game_SendMapForWaiting, EncodeMapMessage(dx_Game_SendMapForWaiting)},
        {dx_Game_SendInfoForWaiting, EncodeWaitingNotice()},
        {dx_Game_SuccessorCopy, EncodeFullState(Sender, dx_Game_SuccessorCopy)},
        {dx_Game_ServerMoved, EncodeServerMoved(Sender, YearIndex - 1)},
        {dx_Game_DropPlayer, EncodeValueMessage(dx_Game_DropPlayer, mGos[Victim].Owner)},
    };
    live.Restore();
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        TTypedMessage longer = list[i];
        longer.Bytes.insert(longer.Bytes.end(), {1, 2, 3});
        list.push_back(longer);
    }
    return list;
}

} // namespace net_test
