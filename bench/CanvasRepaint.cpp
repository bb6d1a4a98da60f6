// One full repaint of a 640 x 480 window image the way the map is painted (see
// RepaintScene.h), beside a copy of the whole back buffer.
#include "common/RepaintScene.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

#include <benchmark/benchmark.h>

namespace {

void CanvasRepaint(benchmark::State& state) {
    TBitmap bmp(640, 480);
    for (auto _ : state) {
        testing_support::PaintRepaintScene(*bmp.Canvas());
        benchmark::DoNotOptimize(bmp.Pixels());
    }
}
BENCHMARK(CanvasRepaint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Copying a whole 640 x 480 back buffer, as a double-buffered window does on every paint.
void CanvasCopyBackBuffer(benchmark::State& state) {
    TBitmap source(640, 480), dest(640, 480);
    for (auto _ : state) {
        dest.Canvas()->Draw(0, 0, source);
        benchmark::DoNotOptimize(dest.Pixels());
    }
}
BENCHMARK(CanvasCopyBackBuffer)->Unit(benchmark::kMicrosecond);

} // namespace
