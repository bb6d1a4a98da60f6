/*
 * Tests the cross-thread call model: Synchronize blocks a worker until the main thread runs its
 * call, QueueCall posts without waiting, and CheckSynchronize on the main thread runs the pending
 * calls in order. TThread subclasses check the life cycle of start, terminate and wait, where
 * WaitFor on the main thread keeps serving other threads' Synchronize calls so that a wait on a
 * thread needing the main thread can finish. Because all tests share the one main-thread queue,
 * several of them end by checking that a further pump finds nothing.
 */
#include "platform/rtl/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Pumps until done() holds; fails the test after five seconds instead of hanging.
template <class Pred>
void PumpUntil(Pred done) {
    // A failing ASSERT returns only from this helper, so callers go on even when done() never
    // held.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out";
        CheckSynchronize(10);
    }
}

TEST(Synchronize, RunsOnTheMainThreadWhileItPumpsAndReturnsAfterTheCallRan) {
    int counter = 0; // touched on the main thread only
    std::atomic<bool> allOnMain{true};
    std::atomic<bool> sawEachResult{true};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 1; i <= 100; ++i) {
            Synchronize([&] {
                if (!IsMainThread()) allOnMain = false;
                ++counter;
            });
            // Reading counter right after Synchronize returns proves that the call finished before
            // the worker went on.
            if (counter != i) sawEachResult = false;
        }
        finished = true;
    });
    PumpUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(counter, 100);
    EXPECT_TRUE(allOnMain);
    EXPECT_TRUE(sawEachResult);
}

TEST(Synchronize, OnTheMainThreadRunsAtOnceAndExceptionsReachTheCaller) {
    bool ran = false;
    Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);

    std::string caught;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        try {
            // The exception is raised on the main thread but rethrown in the worker, where its
            // Message is caught.
            Synchronize([] { throw EConvertError("bad"); });
        } catch (const EConvertError& e) {
            caught = e.Message;
        }
        finished = true;
    });
    PumpUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(caught, "bad");
    EXPECT_FALSE(CheckSynchronize());
}

TEST(QueueCall, RunsInQueueOrderWithoutNestingAndWakesTheLoop) {
    std::atomic<int> wakes{0};
    SetWakeMainThreadHook([&] { ++wakes; });
    std::vector<int> order;
    bool nestedRanSomething = true;
    QueueCall([&] {
        order.push_back(1);
        // A pump started inside a running call runs nothing, so nested pumping cannot reorder
        // calls.
        nestedRanSomething = CheckSynchronize(0);
        QueueCall([&] { order.push_back(5); });
    });
    QueueCall([&] { order.push_back(2); });
    std::thread worker([&] {
        QueueCall([&] { order.push_back(3); });
        QueueCall([&] { order.push_back(4); });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    // Each of the four QueueCall made before the pump woke the loop once, whether it came from the
    // main thread or from the worker.
    EXPECT_EQ(wakes.load(), 4);
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_FALSE(nestedRanSomething);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    // Call 5 was posted during the first pump and waits for the next one.
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    SetWakeMainThreadHook(nullptr);
    EXPECT_FALSE(CheckSynchronize());
}

TEST(QueueCall, AnExceptionLeavesThePumpAndTheRestStaysQueued) {
    std::vector<int> order;
    QueueCall([] { throw std::runtime_error("posted"); });
    QueueCall([&] { order.push_back(2); });
    // The throw leaves the pump at once; call 2 stays queued, and the next pump runs it.
    EXPECT_THROW(CheckSynchronize(), std::runtime_error);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST(CheckSynchronize, ABurstOfCallsRunsInOrderOverSeveralPumps) {
    // Each call takes a millisecond: one pump stops once its slice of time is used, and the
    // rest wait for the next ones, in their order.
    constexpr int kCalls = 100;
    std::vector<int> order;
    for (int i = 0; i < kCalls; ++i)
        QueueCall([&order, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            order.push_back(i);
        });
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_GT(order.size(), 0u);
    // Each call sleeps 1 ms, so a slice of CallSliceMs fits at most CallSliceMs + 1 calls, and 100
    // calls then need at least 100 / (CallSliceMs + 1) pumps.
    EXPECT_LE(order.size(), size_t(CallSliceMs) + 1);
    int pumps = 1;
    while (CheckSynchronize())
        ++pumps;
    EXPECT_GE(pumps, kCalls / (CallSliceMs + 1));
    ASSERT_EQ(order.size(), size_t(kCalls));
    for (int i = 0; i < kCalls; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

TEST(CheckSynchronize, RaisesOffTheMainThread) {
    bool raised = false;
    std::thread([&] {
        try {
            // Only the main thread may pump, so this call must raise EThread.
            CheckSynchronize();
        } catch (const EThread&) {
            raised = true;
        }
    }).join();
    EXPECT_TRUE(raised);
}

class CountingThread : public TThread {
  public:
    std::atomic<int> loops{0};
    std::atomic<bool>* destroyed = nullptr;
    bool syncEachLoop = false;
    bool throwInExecute = false;
    // Stopping and joining here, before the derived members are destroyed, keeps Execute from
    // reading them after they are gone; destroyed is set last.
    ~CountingThread() override {
        Terminate();
        WaitFor();
        if (destroyed) *destroyed = true;
    }

  protected:
    void Execute() override {
        if (throwInExecute) throw EConvertError("in Execute");
        while (!Terminated()) {
            ++loops;
            if (syncEachLoop) Synchronize([] {});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Reached only once Terminated holds, so WaitFor returns 42 for a thread that left its
        // loop normally.
        ReturnValue = 42;
    }
};

TEST(TThread, StartsSuspendedStopsOnTerminateAndRunsOnTerminateOnTheMainThread) {
    CountingThread t;
    bool onTerminateOnMain = false;
    int onTerminateCalls = 0;
    t.OnTerminate = [&](TThread* sender) {
        onTerminateOnMain = IsMainThread() && sender == &t;
        ++onTerminateCalls;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(t.Suspended());
    EXPECT_EQ(t.loops.load(), 0);
    t.syncEachLoop = true;
    t.Start();
    EXPECT_THROW(t.Start(), EThread);
    t.Resume(); // already running: nothing
    // The thread blocks in Synchronize on every loop, so the main thread must pump for loops to
    // grow.
    while (t.loops.load() < 3)
        CheckSynchronize(1);
    EXPECT_FALSE(t.Finished());
    t.Terminate();
    // The thread keeps calling Synchronize and then needs OnTerminate to run: WaitFor on
    // the main thread runs both.
    EXPECT_EQ(t.WaitFor(), 42);
    EXPECT_TRUE(t.Finished());
    EXPECT_TRUE(onTerminateOnMain);
    EXPECT_EQ(onTerminateCalls, 1);
    EXPECT_EQ(t.WaitFor(), 42);
}

TEST(TThread, WaitForInsideARunningCallStillRunsTheThreadsSynchronize) {
    CountingThread t;
    t.syncEachLoop = true;
    t.Start();
    bool waited = false;
    // This call runs inside CheckSynchronize while the thread is blocked on its own Synchronize,
    // so WaitFor must serve that call or it would never return.
    QueueCall([&] {
        while (t.loops.load() < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        t.Terminate();
        waited = t.WaitFor() == 42;
    });
    CheckSynchronize(1000);
    EXPECT_TRUE(waited);
}

class LambdaThread : public TThread {
  public:
    explicit LambdaThread(std::function<void()> body) : body_(std::move(body)) {}
    // Waits so that the thread never runs body_ after the object is gone.
    ~LambdaThread() override { WaitFor(); }

  protected:
    void Execute() override { body_(); }

  private:
    std::function<void()> body_;
};

TEST(TThread, WaitForOnTheMainThreadRunsOtherThreadsSynchronizeButNoPostedCall) {
    std::vector<int> order;
    LambdaThread b([&] {
        QueueCall([&] { throw std::runtime_error("posted by b"); });
        Synchronize([&] { order.push_back(1); });
    });
    // a ends only after b, which needs the main thread: a chain that WaitFor must untie.
    LambdaThread a([&] {
        b.WaitFor();
        Synchronize([&] { order.push_back(2); });
    });
    b.Start();
    a.Start();
    // The wait runs b's Synchronize (1) and then a's (2), but leaves b's posted call in the queue.
    a.WaitFor();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // That posted call throws on the first ordinary pump, which leaves the queue empty.
    EXPECT_THROW(CheckSynchronize(), std::runtime_error);
    EXPECT_FALSE(CheckSynchronize());
}

TEST(TThread, FreeOnTerminateDeletesTheObjectAfterOnTerminate) {
    std::atomic<bool> destroyed{false};
    bool onTerminateRan = false;
    auto* t = new CountingThread;
    t->destroyed = &destroyed;
    t->FreeOnTerminate = true;
    t->OnTerminate = [&](TThread*) { onTerminateRan = true; };
    t->Terminate(); // Execute is skipped for a thread terminated before it runs
    t->Start();
    // OnTerminate runs on the main thread, so pumping is what lets the thread finish and delete
    // itself; t must not be touched afterwards.
    PumpUntil([&] { return destroyed.load(); });
    EXPECT_TRUE(onTerminateRan);
}

TEST(TThread, KeepsTheExceptionThatEndedExecuteAndRefusesToWaitForItself) {
    CountingThread t;
    t.throwInExecute = true;
    t.Start();
    // Execute threw before setting ReturnValue, so WaitFor returns 0 and the exception is kept in
    // FatalException.
    EXPECT_EQ(t.WaitFor(), 0);
    ASSERT_TRUE(t.FatalException);
    EXPECT_THROW(std::rethrow_exception(t.FatalException), EConvertError);

    class SelfWaiter : public TThread {
      public:
        std::atomic<bool> raised{false};

      protected:
        void Execute() override {
            try {
                // A thread waiting for itself could never finish, so WaitFor raises EThread from
                // inside the thread.
                WaitFor();
            } catch (const EThread&) {
                raised = true;
            }
        }
    } self;
    self.Start();
    self.WaitFor();
    EXPECT_TRUE(self.raised);
}

TEST(TThread, DestroyingARunningThreadTerminatesAndWaits) {
    std::atomic<bool> destroyed{false};
    {
        CountingThread t;
        t.destroyed = &destroyed;
        t.Start();
        while (t.loops.load() < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // destroyed was set inside the destructor, after it had terminated and joined the looping
    // thread.
    EXPECT_TRUE(destroyed);
    CountingThread neverStarted;
    // WaitFor on a thread that was never started returns 0 at once instead of blocking.
    EXPECT_EQ(neverStarted.WaitFor(), 0);
}

} // namespace
