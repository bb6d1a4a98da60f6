// Timers on the fake clock, and work handed over from other threads while a modal loop runs.

#include "platform/ui/Timer.h"
#include "UiTestForms.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(TimerTest, TimersRunAtTheirTimesAsTheClockMoves) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    std::vector<std::string> log;
    auto* second = new TTimer(form);
    second->OnTimer = [&](TObject*) {
        log.push_back("1s@" + std::to_string(Application->TickCount()));
    };
    auto* fast = new TTimer(form);
    fast->SetInterval(300);
    fast->OnTimer = [&](TObject*) {
        log.push_back("300@" + std::to_string(Application->TickCount()));
    };
    driver.AdvanceClock(999);
    EXPECT_EQ(log, (std::vector<std::string>{"300@300", "300@600", "300@900"}));
    log.clear();
    driver.AdvanceClock(1001);
    EXPECT_EQ(log,
              (std::vector<std::string>{"1s@1000", "300@1200", "300@1500", "300@1800", "1s@2000"}));
    // Disabling stops it; enabling starts the count again from now.
    log.clear();
    fast->SetEnabled(false);
    driver.AdvanceClock(500);
    second->SetEnabled(false);
    second->SetEnabled(true);
    driver.AdvanceClock(999);
    EXPECT_EQ(log, std::vector<std::string>{});
    driver.AdvanceClock(1);
    EXPECT_EQ(log, std::vector<std::string>{"1s@3500"});
}

TEST(TimerTest, TimersRunInsideModalLoopsAndAFreedTimerStops) {
    TTestDriver driver;
    TForm* dialog = MakeForm("Dialog");
    auto* timer = new TTimer(dialog);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        if (++ticks == 3) dialog->SetModalResult(mrOk);
    };
    driver.WhenModal("Dialog", [&](TForm*) { driver.AdvanceClock(5000); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(ticks, 5);
    delete timer;
    driver.AdvanceClock(5000);
    EXPECT_EQ(ticks, 5);
}

TEST(TimerTest, SynchronizeFromAWorkerRunsInsideTheModalLoop) {
    TTestDriver driver;
    TForm* dialog = MakeForm("Dialog");
    std::atomic<bool> ran{false};
    std::thread worker;
    driver.WhenModal("Dialog", [&](TForm* f) {
        worker = std::thread([&, f] {
            Synchronize([&, f] {
                EXPECT_TRUE(IsMainThread());
                EXPECT_TRUE(f->Modal());
                ran = true;
                f->SetModalResult(4);
            });
        });
    });
    EXPECT_EQ(dialog->ShowModal(), 4);
    worker.join();
    EXPECT_TRUE(ran);

    // A posted call from a thread runs in the next modal loop too.
    std::thread poster([&] { QueueCall([&] { dialog->SetModalResult(9); }); });
    poster.join();
    EXPECT_EQ(dialog->ShowModal(), 9);
}

} // namespace
