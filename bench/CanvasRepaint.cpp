// One full repaint of a 640 x 480 window image the way the map is painted (see
// RepaintScene.h), beside a copy of the whole back buffer, as a double-buffered window makes
// on every paint: what the hardware allows for touching every pixel once. The repaint should
// take under 0.3 ms.
#include "StepTime.h"
#include "common/RepaintScene.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kGoalSeconds = 0.3e-3;

// Seconds per copy of a whole 640 x 480 back buffer, over a few hundred copies.
double CopyTime() {
    TBitmap source(640, 480), dest(640, 480);
    constexpr int kCopies = 300;
    return StepTime([&] {
               for (int i = 0; i < kCopies; ++i) {
                   dest.Canvas()->Draw(0, 0, source);
                   benchmark::DoNotOptimize(dest.Pixels());
               }
           }) /
           kCopies;
}

void CanvasRepaint(benchmark::State& state) {
    const double copy = CopyTime();
    TBitmap bmp(640, 480);
    double repaint = 0;
    for (auto _ : state) {
        TimeIteration(state, repaint, [&] {
            testing_support::PaintRepaintScene(*bmp.Canvas());
            benchmark::DoNotOptimize(bmp.Pixels());
        });
    }
    repaint /= double(state.iterations());
    // Below 1 meets the goal.
    state.counters["of_goal"] = repaint / kGoalSeconds;
    state.counters["copy_ms"] = copy * 1e3;
    // How many copies of the back buffer one repaint costs.
    state.counters["x_copy"] = repaint / copy;
}
BENCHMARK(CanvasRepaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Copying a whole 640 x 480 back buffer on its own.
void CanvasCopyBackBuffer(benchmark::State& state) {
    TBitmap source(640, 480), dest(640, 480);
    for (auto _ : state) {
        dest.Canvas()->Draw(0, 0, source);
        benchmark::DoNotOptimize(dest.Pixels());
    }
}
BENCHMARK(CanvasCopyBackBuffer)->Unit(benchmark::kMicrosecond);

} // namespace
