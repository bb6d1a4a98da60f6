/*
 * Runs the headless message queue: a deque of actions that DispatchEvent pops from the front and
 * runs one at a time. Mouse presses are queued as actions that call Application's MouseDownEvent.
 * Left-button presses are also recorded, so QueuedMousePress can find them before they run.
 * WaitForEvents returns at once when work is queued; otherwise it blocks until Wake sets woken_
 * from another thread, and aborts after IdleLimitMs.
 */
#include "platform/ui/HeadlessBackend.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

THeadlessBackend::THeadlessBackend() = default;

void THeadlessBackend::Post(std::function<void()> Action, bool Front) {
    Entry e;
    e.Action = std::move(Action);
    if (Front)
        actions_.push_front(std::move(e));
    else
        actions_.push_back(std::move(e));
}

void THeadlessBackend::PostMouseDown(TForm* Form, TMouseButton Button, int X, int Y, bool Double) {
    Entry e;
    e.Action = [Form, Button, X, Y, Double] {
        Application->MouseDownEvent(Form, Button, 0, X, Y, Double);
    };
    // Only left-button presses are visible to QueuedMousePress; other buttons are queued as plain
    // actions.
    e.IsPress = Button == mbLeft;
    e.Press = TQueuedMousePress{Form, X, Y, Double};
    actions_.push_back(std::move(e));
}

bool THeadlessBackend::QueuedMousePress(TQueuedMousePress& Press, bool Remove) {
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        if (!it->IsPress) continue;
        Press = it->Press;
        // Removing it means the earliest queued press is never dispatched.
        if (Remove) actions_.erase(it);
        return true;
    }
    return false;
}

bool THeadlessBackend::DispatchEvent() {
    if (actions_.empty()) return false;
    // The action is moved out and popped before it runs, so an action that posts more, even to the
    // front, cannot disturb the entry being run.
    std::function<void()> action = std::move(actions_.front().Action);
    actions_.pop_front();
    action();
    return true;
}

void THeadlessBackend::WaitForEvents(int) {
    if (!actions_.empty()) return;
    std::unique_lock lock(mutex_);
    // The clock stands still, so only another thread can bring work: wait for its wake-up.
    if (!wake_.wait_for(lock, std::chrono::milliseconds(IdleLimitMs), [this] { return woken_; })) {
        const TForm* form = Screen->ActiveForm();
        std::fprintf(stderr,
                     "The headless message loop waited %d ms with nothing to do (active form: "
                     "%s); a window was left without an answer.\n",
                     IdleLimitMs, form ? form->Name().c_str() : "none");
        if (OnIdleLimit) OnIdleLimit();
        std::abort();
    }
    // Cleared so the next wait blocks again until another Wake.
    woken_ = false;
}

void THeadlessBackend::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    // woken_ stays set when nobody waits yet, and the predicate checks it first, so a Wake that
    // comes before the wait is not lost.
    wake_.notify_one();
}
