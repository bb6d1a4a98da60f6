// The start of a turn in the main game window with a full repaint of it: 20 countries on a
// 100 x 100 map, shown modally, the turn started, the window painted whole and closed.

#include "MainWindowGame.h"
#include "platform/ui/TestDriver.h"

#include <benchmark/benchmark.h>

static void BM_TurnStart(benchmark::State& state) {
    TTestDriver driver;
    MakeMainWindowGame(nullptr);
    for (auto _ : state) {
        driver.WhenModal("Main", [](TForm*) {
            Main->UpdateWindow();
            Main->SetModalResult(TurnPass);
        });
        benchmark::DoNotOptimize(Main->PlayTurn());
    }
    Main = nullptr;
}
BENCHMARK(BM_TurnStart)->Unit(benchmark::kMillisecond);
