// Generation of a whole map: the large case (100 x 100, 20 territories) and the small one
// (50 x 50, 2 territories). Each iteration draws a fresh map from its own seed. The large
// case should take under 3 ms.

#include "StepTime.h"
#include "game/aSquares.h"
#include "platform/rtl/Random.h"

#include <benchmark/benchmark.h>

static void BM_Generate(benchmark::State& state) {
    const auto size = uint8_t(state.range(0));
    const auto regions = uint8_t(state.range(1));
    const double goalSeconds = double(state.range(2)) * 1e-6;
    uint32_t seed = 1;
    double seconds = 0;
    for (auto _ : state) {
        RandSeed = seed++;
        TimeIteration(state, seconds, [&] {
            TSquares map(size, size, 0, regions);
            map.Generate();
            benchmark::DoNotOptimize(map.RegionSize(1));
        });
    }
    if (goalSeconds > 0) ShowOfGoal(state, seconds, goalSeconds);
}
// Side, territories, goal in microseconds (0: none).
BENCHMARK(BM_Generate)
    ->Args({100, 20, 3000})
    ->Args({50, 2, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
