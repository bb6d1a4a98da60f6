// The start of a turn in the main game window with a full repaint of it: 20 countries on a
// 100 x 100 map, shown modally, the turn started, the window painted whole and closed.

#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "platform/rtl/Random.h"
#include "platform/ui/TestDriver.h"
#include "screens/Umain.h"

#include <benchmark/benchmark.h>

static void BM_TurnStart(benchmark::State& state) {
    TTestDriver driver;
    RandSeed = 5;
    GameMode = 3;
    DiffLevel = 2; // no autosave
    TNewGameOptions options;
    options.GosCount = 20;
    options.MapSize = 100;
    NewGame(options);
    TakeSeats(1, [](uint8_t) {
        mGos[1].Owner = 1;
        mGos[1].Alive = 1;
        mGos[1].RulerName = "Ruler";
        return true;
    });
    CurrentGos = 1;
    Main = new TMain(nullptr);
    Main->AfterConstruction();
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
