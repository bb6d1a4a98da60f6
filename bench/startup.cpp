// Start-up: every game window created, as the program does it, up to the title window
// painted, on the headless back-end.

#include "platform/ui/Application.h"
#include "platform/ui/TestDriver.h"
#include "screens/Utavrion.h"
#include "screens/tavrion.h"
#include "support/aLanguage.h"
#include "support/aPictures.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_StartupToTitlePainted(benchmark::State& state) {
    for (auto _ : state) {
        auto driver = std::make_unique<TTestDriver>();
        CreateGameWindows();
        TitleForm->Show();
        Application->UpdateForms();
        benchmark::DoNotOptimize(TitleForm->BackBuffer());
        state.PauseTiming();
        driver.reset();
        delete PictureIcons;
        PictureIcons = nullptr;
        FreeLanguage();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToTitlePainted)->Unit(benchmark::kMillisecond);

} // namespace
