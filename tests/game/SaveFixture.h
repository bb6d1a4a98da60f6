#pragma once
// Small local games for the tests of saved games and the year loop: a fresh game with
// human seats and its state as bytes to compare.

#include "BattleFixture.h"

#include "game/GameUi.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Random.h"

#include <cstdint>
#include <string>
#include <vector>

namespace save_fixture {

using battle_fixture::InstallTactics;
using battle_fixture::TRecordingUi;

// A local game of `countries` countries whose first `humans` are played by humans 1..n.
inline void StartLocalGame(uint8_t countries, uint8_t mapSize, uint32_t seed, uint8_t humans) {
    RandSeed = seed;
    GameMode = 3;
    LeagueGame = 0;
    DiffLevel = 1;
    TNewGameOptions options;
    options.GosCount = countries;
    options.MapSize = mapSize;
    NewGame(options);
    TakeSeats(humans, [](uint8_t p) {
        mGos[p].Owner = p;
        mGos[p].Alive = 1;
        mGos[p].RulerName = "Ruler " + std::to_string(p);
        return true;
    });
    CurrentPlayer = humans > 0 ? 1 : 0;
    ResumePlayer = 1;
}

// Everything a saved game holds, as bytes.
inline std::vector<uint8_t> StateBytes() {
    std::vector<uint8_t> b(GosArraySize + TavrionArraySize + StatArraySize + MapGridSize);
    EncodeGosArray(b.data());
    EncodeTavrionArray(b.data() + GosArraySize);
    EncodeStatArray(b.data() + GosArraySize + TavrionArraySize);
    EncodeMapGrid(b.data() + GosArraySize + TavrionArraySize + StatArraySize);
    const uint8_t* cost = reinterpret_cast<const uint8_t*>(&ScienceCostStep);
    b.insert(b.end(), {GosCount, GosInPlay, MapSize, YearIndex, HumanPlayers, ResumePlayer,
                       GameInLeague, DiffLevel, uint8_t(SaveCount), uint8_t(SaveCount >> 8),
                       cost[0], cost[1], cost[2], cost[3]});
    b.insert(b.end(), GameLog.begin(), GameLog.end());
    const auto guid = GUIDToBytes(GameGuid);
    b.insert(b.end(), guid.begin(), guid.end());
    for (int i = 0; i < MessageQueue.Count(); ++i) {
        std::vector<uint8_t> m(MesRecSize);
        EncodeMesRec(MessageQueue[i], m.data());
        b.insert(b.end(), m.begin(), m.end());
    }
    return b;
}

} // namespace save_fixture
