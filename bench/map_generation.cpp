// Generation of a whole map: the large case (100 x 100, 20 territories) and the small one
// (50 x 50, 2 territories). Each iteration draws a fresh map from its own seed.

#include "game/aSquares.h"
#include "platform/rtl/Random.h"

#include <benchmark/benchmark.h>

static void BM_Generate(benchmark::State& state) {
    const auto size = uint8_t(state.range(0));
    const auto regions = uint8_t(state.range(1));
    uint32_t seed = 1;
    for (auto _ : state) {
        RandSeed = seed++;
        TSquares map(size, size, 0, regions);
        map.Generate();
        benchmark::DoNotOptimize(map.RegionSize(1));
    }
}
BENCHMARK(BM_Generate)->Args({100, 20})->Args({50, 2})->Unit(benchmark::kMillisecond);
