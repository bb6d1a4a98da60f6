// Whole games and saves: a 120-year game of 20 computer countries on a 100 x 100 map, and
// one save and one load of the state that such a game reaches late. A game should take
// under 100 ms.

#include "StepTime.h"
#include "game/UstartComputerGame.h"
#include "game/UstartNewGame.h"
#include "game/UstartSave.h"
#include "platform/rtl/Files.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr double kGameGoalSeconds = 0.1;

void LoadTactics() {
    static const bool loaded = (LoadTacticData(ExeDir() + "dim.dat"), true);
    (void)loaded;
}

// The state after 100 years of a seeded game; every measurement starts from it.
const std::string& LateGameFile() {
    static const std::string name = [] {
        LoadTactics();
        RunComputerGame({.Seed = 7, .MapSize = 100, .GosCount = 20, .Years = 100});
        const std::string file = ExeDir() + "bench_late_game.tav";
        SaveGame(file);
        return file;
    }();
    return name;
}

} // namespace

static void BM_ComputerGame120Years(benchmark::State& state) {
    LoadTactics();
    uint32_t seed = 1;
    int64_t years = 0;
    double seconds = 0;
    for (auto _ : state) {
        TimeIteration(state, seconds, [&] {
            const TComputerGameResult r =
                RunComputerGame({.Seed = seed++, .MapSize = 100, .GosCount = 20, .Years = 120});
            years += int64_t(r.YearChecksums.size());
        });
    }
    state.counters["years"] = benchmark::Counter(double(years), benchmark::Counter::kAvgIterations);
    ShowOfGoal(state, seconds, kGameGoalSeconds);
}
BENCHMARK(BM_ComputerGame120Years)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_SaveLateGame(benchmark::State& state) {
    const std::string source = LateGameFile();
    LoadGameFile(source);
    const std::string file = ExeDir() + "bench_save.tav";
    for (auto _ : state)
        SaveGame(file);
    std::remove(OsFileName(file).c_str());
}
BENCHMARK(BM_SaveLateGame)->Unit(benchmark::kMillisecond);

static void BM_LoadLateGame(benchmark::State& state) {
    const std::string file = LateGameFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadGameFile(file));
}
BENCHMARK(BM_LoadLateGame)->Unit(benchmark::kMillisecond);
