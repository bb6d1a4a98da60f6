#pragma once
// Tactic tables and small games for the tests of the battles and the computer players.

#include "game/GameUi.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Random.h"

#include <string>
#include <vector>

namespace battle_fixture {

// Three troop types and `count` tactics without minimums, each with the same strength
// `strength`, morale gain 0.01 and morale damage 0.01 per soldier.
inline void InstallTactics(int count = 8, double strength = 1.0) {
    TacticCount = uint8_t(count);
    TroopTypeCount = 3;
    const char* troops[] = {"Foot", "Horse", "Bow"};
    for (int k = 1; k <= MaxTroopTypes; ++k)
        TroopNames[k] = k <= 3 ? troops[k - 1] : "";
    for (int t = 1; t <= MaxTactics; ++t) {
        Tactics[t] = {"T" + std::to_string(t), 0, 0, 0};
        for (int u = 1; u <= MaxTactics; ++u) {
            TacticTexts[t][u] =
                "Tactic " + std::to_string(t) + " after " + std::to_string(u) + "\r\nanswer";
            for (int k = 1; k <= MaxTroopTypes; ++k)
                TacticCoef[t][u][k] = {strength, 0.01, 0.01};
        }
    }
}

// Records every message box and chat line instead of showing them.
struct TRecordingUi : TGameUi {
    std::vector<std::string> Boxes;
    std::vector<uint8_t> Defeats;
    std::vector<std::string> Chat;
    void ShowMessage(const std::string& text) override { Boxes.push_back(text); }
    void SendAllMessage(const std::string& text, uint32_t) override { Chat.push_back(text); }
    void ShowDefeat(uint8_t gos) override { Defeats.push_back(gos); }
};

// Gives country owner the unposted commander of slot z.
inline void OwnCommander(uint8_t z, uint8_t owner, uint8_t speed, uint8_t age, uint8_t morale,
                         uint8_t skill) {
    TTavrionRec& t = mTavrion[z];
    t.Owner = owner;
    t.Front = 0;
    t.Speed = speed;
    t.Age = age;
    t.Morale = morale;
    t.Skill = skill;
    ++mGos[owner].TavrionCount;
}

// A fresh local game of computer countries, every one alive, borders counted.
inline void StartGame(uint8_t countries, uint8_t mapSize, uint32_t seed) {
    RandSeed = seed;
    GameMode = 3;
    TNewGameOptions options;
    options.GosCount = countries;
    options.MapSize = mapSize;
    NewGame(options);
    TakeSeats(0, [](uint8_t) { return false; });
    CheckFronts();
}

} // namespace battle_fixture
