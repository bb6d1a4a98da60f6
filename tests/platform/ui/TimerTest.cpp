// Timers on the fake clock, and work handed over from other threads while a modal loop runs.

#include "platform/ui/Timer.h"
#include "UiTestForms.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

TEST(TimerTest, ABurstOfQueuedCallsLeavesInputTimersAndPaintingTheirTurns) {
    // A fifth of a second of queued work (a peer's flood of chat): the click waiting behind
    // it, the timer that came due and the window's repaint each get a turn before it is done.
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    form->Show();
    driver.ProcessMessages();
    THeadlessBackend& backend = driver.Backend();
    constexpr int kCalls = 1000;
    int calls = 0;
    for (int i = 0; i < kCalls; ++i)
        QueueCall([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (std::chrono::steady_clock::now() < until) {
            }
            ++calls;
        });
    int clickedAfter = -1, tickedAfter = -1, paintedAfter = -1;
    backend.Post([&] { clickedAfter = calls; });
    auto* timer = new TTimer(form);
    timer->SetInterval(100);
    timer->OnTimer = [&](TObject*) {
        timer->SetEnabled(false);
        tickedAfter = calls;
    };
    backend.SetTickCount(backend.TickCount() + 100);
    form->Invalidate();
    const int presents = backend.Presents();
    while (calls < kCalls) {
        Application->HandleMessage();
        if (paintedAfter < 0 && backend.Presents() > presents) paintedAfter = calls;
    }
    for (const int after : {clickedAfter, tickedAfter, paintedAfter}) {
        EXPECT_GE(after, 0);
        EXPECT_LT(after, kCalls);
    }
    EXPECT_GT(Application->LongestLoopGapMs(), 0);
}

} // namespace
