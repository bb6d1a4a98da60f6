#include "platform/rtl/Threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>

const std::thread::id MainThreadID = std::this_thread::get_id();

namespace {

struct QueuedCall {
    TThreadMethod method;
    std::thread::id requester;
    // Set for a Synchronize, whose caller waits for done.
    bool* done = nullptr;
    std::exception_ptr* error = nullptr;
};

// One lock for the queue and for the state of every TThread; gChanged is signalled when a
// call is queued or has run and when a thread finishes.
std::mutex gMutex;
std::condition_variable gChanged;
std::deque<QueuedCall> gQueue;
bool gCallRunning = false;
std::function<void()> gWakeHook;

void Enqueue(QueuedCall call) {
    std::function<void()> hook;
    {
        std::lock_guard lock(gMutex);
        gQueue.push_back(std::move(call));
        hook = gWakeHook;
    }
    gChanged.notify_all();
    if (hook) hook();
}

// Runs one call taken off the queue with the lock released meanwhile. A Synchronize caller
// gets its call's exception; a posted call's exception leaves through here.
void RunCall(std::unique_lock<std::mutex>& lock, QueuedCall call) {
    const bool wasRunning = gCallRunning;
    gCallRunning = true;
    lock.unlock();
    std::exception_ptr error;
    try {
        call.method();
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    gCallRunning = wasRunning;
    if (call.done) {
        *call.error = error;
        *call.done = true;
        gChanged.notify_all();
    } else if (error) {
        std::rethrow_exception(error);
    }
}

} // namespace

bool IsMainThread() {
    return std::this_thread::get_id() == MainThreadID;
}

void Synchronize(const TThreadMethod& Method) {
    if (IsMainThread()) {
        Method();
        return;
    }
    bool done = false;
    std::exception_ptr error;
    Enqueue({Method, std::this_thread::get_id(), &done, &error});
    {
        std::unique_lock lock(gMutex);
        gChanged.wait(lock, [&] { return done; });
    }
    if (error) std::rethrow_exception(error);
}

void QueueCall(TThreadMethod Method) {
    Enqueue({std::move(Method), std::this_thread::get_id(), nullptr, nullptr});
}

bool CheckSynchronize(int TimeoutMs) {
    if (!IsMainThread())
        throw EThread("CheckSynchronize called from a thread other than the main thread");
    std::unique_lock lock(gMutex);
    if (gCallRunning) return false;
    if (TimeoutMs > 0)
        gChanged.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                          [] { return !gQueue.empty(); });
    // Only what is queued now (a call that queues another cannot keep this pump going), and
    // for one slice of time (a burst of calls runs over several pumps).
    std::size_t count = gQueue.size();
    const bool ran = count > 0;
    const auto sliceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(CallSliceMs);
    while (count-- > 0 && !gQueue.empty()) {
        QueuedCall call = std::move(gQueue.front());
        gQueue.pop_front();
        RunCall(lock, std::move(call));
        if (std::chrono::steady_clock::now() >= sliceEnd) break;
    }
    return ran;
}

void SetWakeMainThreadHook(std::function<void()> Hook) {
    std::lock_guard lock(gMutex);
    gWakeHook = std::move(Hook);
}

TThread::TThread() = default;

TThread::~TThread() {
    {
        std::lock_guard lock(gMutex);
        if (!started_) return;
        // A thread that frees itself: nobody else holds the handle any more.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
            return;
        }
    }
    Terminate();
    WaitFor();
    thread_.join();
}

void TThread::Run(TThread* self) {
    // Start holds the lock until the handle is stored, so the thread cannot finish (and a
    // self-freeing object cannot go) before Start is done with it.
    { std::lock_guard gate(gMutex); }
    if (!self->Terminated()) {
        try {
            self->Execute();
        } catch (...) {
            self->FatalException = std::current_exception();
        }
    }
    const bool freeThread = self->FreeOnTerminate;
    if (self->OnTerminate) {
        try {
            self->Synchronize([self] { self->OnTerminate(self); });
        } catch (...) {
            if (!self->FatalException) self->FatalException = std::current_exception();
        }
    }
    {
        std::lock_guard lock(gMutex);
        self->finished_ = true;
    }
    gChanged.notify_all();
    if (freeThread) delete self;
}

bool TThread::Launch() {
    std::lock_guard lock(gMutex);
    if (started_) return false;
    try {
        thread_ = std::thread(&TThread::Run, this);
    } catch (const std::system_error& e) {
        throw EThread(std::string("Thread creation error: ") + e.what());
    }
    started_ = true;
    return true;
}

void TThread::Start() {
    if (!Launch()) throw EThread("Cannot call Start on a running or finished thread");
}

void TThread::Resume() {
    Launch();
}

void TThread::Terminate() {
    terminated_ = true;
}

bool TThread::Suspended() const {
    std::lock_guard lock(gMutex);
    return !started_;
}

bool TThread::Finished() const {
    std::lock_guard lock(gMutex);
    return finished_;
}

int32_t TThread::WaitFor() {
    std::unique_lock lock(gMutex);
    // A finished thread answers at once, also to itself (a self-freeing thread's destructor).
    if (!started_ || finished_) return ReturnValue;
    const std::thread::id id = thread_.get_id();
    if (id == std::this_thread::get_id()) throw EThread("A thread cannot wait for itself");
    while (!finished_) {
        // Synchronize calls only: they are what threads block on, and their exceptions go
        // back to their callers, never out of here. Inside a running call only the waited-for
        // thread's own; posted calls wait for the next pump.
        if (IsMainThread()) {
            const auto next = std::find_if(gQueue.begin(), gQueue.end(), [&](const QueuedCall& c) {
                return c.done && (!gCallRunning || c.requester == id);
            });
            if (next != gQueue.end()) {
                QueuedCall call = std::move(*next);
                gQueue.erase(next);
                RunCall(lock, std::move(call));
                continue;
            }
        }
        gChanged.wait(lock);
    }
    return ReturnValue;
}

void TThread::Synchronize(const TThreadMethod& Method) {
    ::Synchronize(Method);
}
