#pragma once
// A small running game for the tests of the network messages: countries with owners,
// a few years of statistics, messages in the list and a game log.

#include "game/BattleFixture.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace net_test {

// A game of `countries` on a side of `side`, in its third year; country c is owned by
// player 100 + c, the message list holds one message for each country, and the game log is
// `logLength` characters long.
inline void StartNetGame(uint8_t countries = 5, uint8_t side = 50, size_t logLength = 500) {
    battle_fixture::InstallTactics();
    battle_fixture::StartGame(countries, side, 7);
    for (int c = 1; c <= countries; ++c) {
        mGos[c].Owner = uint32_t(100 + c);
        mGos[c].RulerName = "Ruler " + std::to_string(c);
        mGos[c].Peasants = 1000 * c;
        for (int y = 1; y <= 3; ++y)
            mStat[c][y].Peasants = uint32_t(10 * c + y);
    }
    YearIndex = 3;
    GosInPlay = countries;
    TurnLimit = 4;
    GameGuid = StringToGUID("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    GameLog.clear();
    for (size_t i = 0; i < logLength; ++i)
        GameLog += char('a' + i % 26);
    MessageQueue.Clear();
    for (int c = 1; c <= countries; ++c)
        AddMessage(1, uint8_t(c), 0x123456, "News for " + std::to_string(c));
}

// The bytes with one value written over them.
inline std::vector<uint8_t> With8(std::vector<uint8_t> b, size_t at, uint8_t v) {
    PutU8(b, at, v);
    return b;
}
inline std::vector<uint8_t> With16(std::vector<uint8_t> b, size_t at, uint16_t v) {
    PutU16(b, at, v);
    return b;
}
inline std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t size) {
    b.resize(size);
    return b;
}
// The bytes with one more after them.
inline std::vector<uint8_t> Longer(std::vector<uint8_t> b) {
    b.push_back(0);
    return b;
}

} // namespace net_test
