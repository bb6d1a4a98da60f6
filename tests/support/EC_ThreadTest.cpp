/*
 * Checks TThreadEC. Start runs Execute on a new thread unless one is still running. WaitFor takes
 * milliseconds, or -1 to wait without limit. ThreadID is nonzero from Start until the thread is
 * waited out. FreeOnTerminate deletes the object even when Execute throws. StubbornThread lets
 * each test decide when Execute returns.
 */
#include "support/EC_Thread.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

class StubbornThread : public TThreadEC {
  public:
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    std::atomic<bool>* destroyed = nullptr;
    bool raise = false;
    // The destructor sets release before waiting, so Execute can return before the object's
    // members are destroyed.
    ~StubbornThread() override {
        release = true;
        WaitFor(-1);
        if (destroyed) *destroyed = true;
    }

  protected:
    // Ignores Terminated: only release ends it.
    void Execute() override {
        ++runs;
        if (raise) throw std::runtime_error("in Execute");
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST(EC_Thread, WaitForTimesOutOnAThreadThatDoesNotEnd) {
    StubbornThread t;
    EXPECT_TRUE(t.WaitFor(100)); // not started
    t.Start();
    EXPECT_TRUE(t.Running());
    EXPECT_NE(t.ThreadID.load(), 0u); // known once Start returns, however late the thread runs
    t.Terminate();
    const auto started = Clock::now();
    // This Execute ignores Terminate, so the wait times out; the 95 ms bound leaves room for timer
    // rounding.
    EXPECT_FALSE(t.WaitFor(100));
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(95));
    EXPECT_TRUE(t.Running());
    EXPECT_NE(t.ThreadID.load(), 0u);
    t.release = true;
    EXPECT_TRUE(t.WaitFor(-1));
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(t.ThreadID.load(), 0u);
}

TEST(EC_Thread, StartsAgainAfterItsThreadEndedButNotWhileItRuns) {
    StubbornThread t;
    t.Start();
    // The second Start comes while the thread is still running and starts nothing, so runs stays
    // 1.
    t.Start();
    t.release = true;
    ASSERT_TRUE(t.WaitFor(5000));
    EXPECT_EQ(t.runs.load(), 1);
    // Terminated is true once the run has ended, even though this test never called Terminate.
    EXPECT_TRUE(t.Terminated);
    t.Start();
    ASSERT_TRUE(t.WaitFor(5000));
    EXPECT_EQ(t.runs.load(), 2);
}

TEST(EC_Thread, TheDefaultExecuteEndsSoonAfterTerminate) {
    TThreadEC t;
    t.SetPriority(2);
    t.Start();
    // The default Execute keeps running until Terminate is called.
    EXPECT_FALSE(t.WaitFor(20));
    t.Terminate();
    EXPECT_TRUE(t.WaitFor(5000));
    EXPECT_EQ(t.Priority.load(), 2);
    try {
        t.SetPriority(7);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TThreadEC.SetPriority. p=7");
    }
    // Destroying a running thread terminates it and waits.
    TThreadEC running;
    running.Start();
}

TEST(EC_Thread, FreesItselfAndSurvivesAnExceptionInExecute) {
    std::atomic<bool> destroyed{false};
    // Allocated on the heap because FreeOnTerminate has the thread delete it. The destructor sets
    // destroyed, which the loop polls for up to 5 seconds.
    auto* t = new StubbornThread;
    t->destroyed = &destroyed;
    t->FreeOnTerminate = true;
    t->raise = true;
    t->Start();
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!destroyed && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(destroyed);
}

} // namespace
