#pragma once
// Threads and the hand-over of work to the main (window) thread.
//
// All windows and all game state live on the main thread. Another thread hands it work in
// one of two ways: Synchronize runs a call there and waits until it ran; QueueCall posts a
// call and returns at once. Both go into one queue, run in the order they were queued,
// whenever the main thread pumps it with CheckSynchronize (the message loop does so, also
// inside modal loops).
//
// Calls never nest: while one runs, a pump started from inside it (a modal loop, a
// ProcessMessages) runs none of the others; they wait until the running call has returned.
// A call can therefore never find itself re-entered half-way, at the price that a thread
// waiting in Synchronize waits for the whole running call.
//
// TThread::WaitFor on the main thread runs the Synchronize calls queued meanwhile (a
// thread's OnTerminate among them), since the thread waited for may need them to end;
// inside a running call it runs only that thread's own, the one exception to the rule above.

#include "platform/rtl/Exceptions.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>

using TThreadMethod = std::function<void()>;

// The thread that started the program.
extern const std::thread::id MainThreadID;
bool IsMainThread();

// Runs Method on the main thread and returns when it has run; on the main thread itself it
// runs at once. An exception the method raises is raised again in the calling thread.
void Synchronize(const TThreadMethod& Method);

// Queues Method for the main thread and returns at once, from any thread (the main thread
// included: the call then runs at its next pump, not inside the caller).
void QueueCall(TThreadMethod Method);

// Runs the calls that are queued, waiting up to TimeoutMs for the first one when none is;
// returns true when it ran any. Inside a running call it returns false at once. Calls queued
// meanwhile wait for the next pump, and so do those still queued once the calls run have
// taken CallSliceMs: a flood of calls leaves the message loop free to take input and paint
// between pumps. An exception a posted call raises leaves through here (the calls behind it
// stay queued). Main thread only: anywhere else it raises EThread.
bool CheckSynchronize(int TimeoutMs = 0);
constexpr int CallSliceMs = 20;

// Called, on the queuing thread, whenever a call is queued, so that a message loop asleep
// in its own wait can wake up and pump. Empty to remove.
void SetWakeMainThreadHook(std::function<void()> Hook);

// A thread object. It is created suspended: derived classes are complete only after their
// own constructors, so the thread cannot start from this one; Start (or Resume) runs
// Execute on a thread of its own.
class TThread {
  public:
    TThread();
    // While the thread runs: Terminate, then WaitFor. A derived class whose Execute uses the
    // derived class's own members must do that in its own destructor, before they go.
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Raises EThread when the thread was started before.
    void Start();
    // Starts a thread that was not started yet; does nothing otherwise.
    void Resume();
    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    // True until the thread is started.
    bool Suspended() const;
    // True once Execute has returned and OnTerminate has run.
    bool Finished() const;
    // Waits until the thread has finished and returns ReturnValue; at once when it was
    // never started. On the main thread it runs queued Synchronize calls meanwhile.
    // Raises EThread when a thread waits for itself.
    int32_t WaitFor();

    // Runs Method on the main thread, see the free function.
    void Synchronize(const TThreadMethod& Method);

    // Set before Start: the object deletes itself once the thread has finished; nobody may
    // touch it after Start.
    bool FreeOnTerminate = false;
    // Runs on the main thread after Execute has returned.
    std::function<void(TThread* Sender)> OnTerminate;
    // The exception that ended Execute, if one did.
    std::exception_ptr FatalException;

  protected:
    virtual void Execute() = 0;
    int32_t ReturnValue = 0;

  private:
    static void Run(TThread* self);
    bool Launch();

    std::thread thread_;
    bool started_ = false;
    bool finished_ = false;
    std::atomic<bool> terminated_{false};
};
