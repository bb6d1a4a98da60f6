// Painting the map of the borders page: a generated 100 x 100 map of 20 countries into
// 400 x 400 pixels, in each view mode, with the names on and a tenth of the squares
// changed hands this year. Every view should take under 0.5 ms.

#include "StepTime.h"
#include "game/Ustart.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Random.h"
#include "screens/UstartMap.h"

#include <benchmark/benchmark.h>

#include <memory>

constexpr double kGoalSeconds = 0.5e-3;

static void BM_PaintMap(benchmark::State& state) {
    RandSeed = 7;
    GosCount = 20;
    Squares = std::make_unique<TSquares>(100, 100, 0, 20);
    Squares->Generate();
    Squares->RememberOwners();
    for (uint8_t a = 1; a <= 20; a += 2)
        if (Squares->AreNeighbours(a, uint8_t(a + 1)))
            Squares->TransferSquares(uint8_t(a + 1), a, 100);
    MapView = uint8_t(state.range(0));
    MapNames = true;
    CurrentGos = 1;
    TBitmap bitmap(404, 404);
    double seconds = 0;
    for (auto _ : state) {
        TimeIteration(state, seconds, [&] {
            PaintMap(*bitmap.Canvas(), {2, 2, 402, 402});
            benchmark::DoNotOptimize(bitmap.Canvas()->Pixels(200, 200));
        });
    }
    ShowOfGoal(state, seconds, kGoalSeconds);
    Squares.reset();
}
BENCHMARK(BM_PaintMap)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
