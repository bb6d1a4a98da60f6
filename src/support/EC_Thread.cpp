#include "support/EC_Thread.h"

#include "platform/rtl/Exceptions.h"

#include <chrono>
#include <iterator>
#include <string>
#include <system_error>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The platform priorities of the seven levels, turned into nice values (lower is more).
constexpr int kPriorities[7] = {-15, -2, -1, 0, 1, 2, 15};

// Best effort, as on the original platform: raising a priority may be refused.
void ApplyPriority(uint32_t threadId, uint8_t level) {
    if (threadId != 0) ::setpriority(PRIO_PROCESS, id_t(threadId), -kPriorities[level]);
}

} // namespace

uint32_t ThreadProcEC(TThreadEC* Thread) {
    Thread->ThreadID = static_cast<uint32_t>(::gettid());
    Thread->idStored_.release();
    // Start holds the lock until it is done with the object, so the thread runs nothing (and
    // cannot end, nor a self-freeing object go) before then.
    { std::lock_guard gate(Thread->mutex_); }
    // An exception would end the whole process from here; the thread just ends instead.
    try {
        Thread->Execute();
    } catch (...) {
    }
    Thread->Terminated = true;
    const bool freeIt = Thread->FreeOnTerminate;
    {
        std::lock_guard lock(Thread->mutex_);
        Thread->running_ = false;
        Thread->ThreadID = 0;
    }
    Thread->changed_.notify_all();
    if (freeIt) delete Thread;
    return 0;
}

TThreadEC::~TThreadEC() {
    if (Running()) {
        Terminate();
        WaitFor(-1);
    }
    if (!thread_.joinable()) return;
    // A self-freeing thread deletes its object from its own thread.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void TThreadEC::Start() {
    std::lock_guard lock(mutex_);
    if (running_) return;
    // The previous run has ended; only its handle is left to close.
    if (thread_.joinable()) thread_.join();
    try {
        thread_ = std::thread(ThreadProcEC, this);
    } catch (const std::system_error& e) {
        throw Exception(std::string("TThreadEC.Start. ") + e.what());
    }
    // As with a thread created suspended: its id is known and its priority applied before it
    // runs, and before Start returns.
    idStored_.acquire();
    ApplyPriority(ThreadID, Priority);
    running_ = true;
}

void TThreadEC::SetPriority(uint8_t p) {
    if (p >= std::size(kPriorities))
        throw Exception("TThreadEC.SetPriority. p=" + std::to_string(p));
    std::lock_guard lock(mutex_);
    Priority = p;
    if (running_) ApplyPriority(ThreadID, p);
}

void TThreadEC::Terminate() {
    {
        std::lock_guard lock(mutex_);
        Terminated = true;
    }
    changed_.notify_all();
}

bool TThreadEC::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

bool TThreadEC::WaitFor(int32_t ms) {
    std::unique_lock lock(mutex_);
    if (!running_) return true;
    if (thread_.get_id() == std::this_thread::get_id()) return false;
    if (ms < 0) {
        changed_.wait(lock, [this] { return !running_; });
        return true;
    }
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !running_; });
}

void TThreadEC::Execute() {
    std::unique_lock lock(mutex_);
    while (!Terminated)
        changed_.wait_for(lock, std::chrono::milliseconds(1000));
}
