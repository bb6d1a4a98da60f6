#pragma once
// A minimal worker thread: a descendant overrides Execute, Start runs it on a thread of its
// own, and the object can be started again once that thread has ended.
//
// A descendant whose Execute uses the descendant's own fields calls Terminate and
// WaitFor(-1) in its own destructor, before those fields go.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <thread>

class TThreadEC;

// The thread's function: runs Execute, then sets Terminated, marks the thread ended and,
// with FreeOnTerminate, deletes the object. Returns 0.
uint32_t ThreadProcEC(TThreadEC* Thread);

class TThreadEC {
  public:
    TThreadEC() = default;
    // While running: Terminate, then WaitFor(-1).
    virtual ~TThreadEC();
    TThreadEC(const TThreadEC&) = delete;
    TThreadEC& operator=(const TThreadEC&) = delete;

    // Starts a thread unless one is running.
    void Start();
    // 0 .. 6: idle, lowest, below normal, normal, above normal, highest, time-critical.
    // Applied to a running thread at once, else when it starts. Anything else raises
    // Exception "TThreadEC.SetPriority. p=".
    void SetPriority(uint8_t p);
    // Sets Terminated; Execute has to look at it.
    void Terminate();
    bool Running() const;
    // True at once when not running; otherwise waits up to ms milliseconds (a negative ms
    // waits for ever) and gives false only on time-out. A thread cannot end while it waits
    // for itself, so that gives false at once.
    bool WaitFor(int32_t ms);

    // The system's id of the running thread, 0 otherwise.
    std::atomic<uint32_t> ThreadID{0};
    std::atomic<uint8_t> Priority{0};
    std::atomic<bool> Terminated{false};
    // Set before Start when the object frees itself after its thread ends; its creator must
    // not touch it after Start.
    bool FreeOnTerminate = false;

  protected:
    // By default waits until Terminated is set.
    virtual void Execute();

  private:
    friend uint32_t ThreadProcEC(TThreadEC* Thread);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    std::thread thread_;
    std::binary_semaphore idStored_{0}; // the new thread has stored ThreadID
};
