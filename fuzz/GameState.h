#pragma once
// The running game as bytes, for the targets that check a refused load leaves it as it was.

#include "game/Ustart.h"
#include "game/aTavrionClasses.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> LiveState() {
    std::vector<uint8_t> b(GosArraySize + TavrionArraySize + StatArraySize + MapGridSize);
    EncodeGosArray(b.data());
    EncodeTavrionArray(b.data() + GosArraySize);
    EncodeStatArray(b.data() + GosArraySize + TavrionArraySize);
    EncodeMapGrid(b.data() + GosArraySize + TavrionArraySize + StatArraySize);
    b.insert(b.end(), {GosCount, GosInPlay, MapSize, YearIndex, HumanPlayers, ResumePlayer,
                       DiffLevel, uint8_t(SaveCount), uint8_t(MessageQueue.Count())});
    b.insert(b.end(), GameLog.begin(), GameLog.end());
    return b;
}
