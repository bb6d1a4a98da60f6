// One settled year of a 20-country game on a 100 x 100 map played by the computer alone:
// the computer players' turns, the battles and the economy. The game is first played to
// year 30, so that armies, commanders and science are grown; every iteration settles
// year 30 again from that state. A year should take under 0.5 ms.

#include "StepTime.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double kGoalSeconds = 0.5e-3;

// Fills the tactic tables with made-up values, so no data file is read: 8 tactics and 3 troop
// types. Each coefficient's first value is 0.5 plus a tenth of (t + u + k) mod 5, so it runs from
// 0.5 to 0.9; for t = u = k = 1 it is 0.5 + 0.3 = 0.8.
void InstallTactics() {
    TacticCount = 8;
    TroopTypeCount = 3;
    for (int k = 1; k <= 3; ++k)
        TroopNames[k] = std::string("Troop").append(std::to_string(k));
    for (int t = 1; t <= TacticCount; ++t) {
        Tactics[t] = {std::string("T").append(std::to_string(t)), uint8_t(t * 5), uint8_t(t * 4),
                      uint8_t(t * 3)};
        for (int u = 1; u <= TacticCount; ++u) {
            TacticTexts[t][u] = "Move\r\nAnswer";
            for (int k = 1; k <= 3; ++k)
                TacticCoef[t][u][k] = {0.5 + 0.1 * ((t + u + k) % 5), 0.02, 0.03};
        }
    }
}

// Clears the queue and the log first, so GameLog afterwards holds only this year's lines. Year
// statistics are recorded and SquaresWon is zeroed before the battles; the economy steps follow
// them.
void SettleYear() {
    MessageQueue.Clear();
    GameLog.clear();
    AiTurn();
    for (int a = 1; a <= GosCount; ++a) {
        RecordYearStats(uint8_t(a));
        mGos[a].SquaresWon = 0;
    }
    ProcessBattles();
    for (int a = 1; a <= GosCount; ++a) {
        Harvest(uint8_t(a));
        PopulationGrowth(uint8_t(a));
        ScienceProgress(uint8_t(a));
        PayUpkeep(uint8_t(a));
    }
    ++YearIndex;
}

// Restoring this before every iteration makes each one settle year 30 from the same state and
// random seed.
struct TSnapshot {
    std::vector<uint8_t> Gos = std::vector<uint8_t>(GosArraySize);
    std::vector<uint8_t> Tavrion = std::vector<uint8_t>(TavrionArraySize);
    std::vector<uint8_t> Grid = std::vector<uint8_t>(MapGridSize);
    uint32_t Seed = 0;
    uint8_t Year = 0, InPlay = 0;

    void Take() {
        EncodeGosArray(Gos.data());
        EncodeTavrionArray(Tavrion.data());
        EncodeMapGrid(Grid.data());
        Seed = RandSeed;
        Year = YearIndex;
        InPlay = GosInPlay;
    }
    void Restore() const {
        DecodeGosArray(Gos.data());
        DecodeTavrionArray(Tavrion.data());
        // MapSize and GosCount are not saved, so they must still be those of the game that was
        // taken.
        DecodeMapGrid(Grid.data(), MapSize, GosCount);
        RandSeed = Seed;
        YearIndex = Year;
        GosInPlay = InPlay;
    }
};

} // namespace

static void BM_ComputerYear(benchmark::State& state) {
    InstallTactics();
    GameMode = 3;
    RandSeed = 2024;
    TNewGameOptions options;
    options.GosCount = 20;
    options.MapSize = 100;
    NewGame(options);
    // The callback refuses every seat, so the computer plays all countries.
    TakeSeats(0, [](uint8_t) { return false; });
    CheckFronts();
    while (YearIndex < 30)
        SettleYear();
    TSnapshot snapshot;
    snapshot.Take();
    double seconds = 0;
    for (auto _ : state) {
        snapshot.Restore();
        TimeIteration(state, seconds, [] {
            SettleYear();
            benchmark::DoNotOptimize(mGos[1].Money);
        });
    }
    // Counts the log lines of the last iteration's year only, since SettleYear clears the log
    // first.
    state.counters["battles"] = double(std::count(GameLog.begin(), GameLog.end(), '\n'));
    ShowOfGoal(state, seconds, kGoalSeconds);
    MessageQueue.Clear();
}
BENCHMARK(BM_ComputerYear)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
