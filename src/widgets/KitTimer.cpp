/*
 * Wraps a platform timer that it owns. Every setting change runs UpdateTimer, which stops the
 * timer and arms it again. Each tick goes through Tick, which checks the state again before
 * calling the handler.
 */
#include "widgets/KitTimer.h"

#include "platform/ui/Timer.h"

// The inner timer has no owner component; the unique_ptr frees it. With no handler yet,
// UpdateTimer leaves it stopped.
TKitTimer::TKitTimer(TComponent* AOwner) : TComponent(AOwner), timer_(new TTimer(nullptr)) {
    timer_->OnTimer = [this](TObject*) { Tick(); };
    UpdateTimer();
}

TKitTimer::~TKitTimer() {
    Destroying();
    // Destroying comes first, so Tick ignores any tick while the members are released.
    onTimer_ = nullptr;
    timer_.reset();
}

void TKitTimer::SetEnabled(bool Value) {
    if (enabled_ == Value) return;
    enabled_ = Value;
    UpdateTimer();
}

void TKitTimer::SetInterval(uint32_t Value) {
    if (interval_ == Value) return;
    interval_ = Value;
    UpdateTimer();
}

void TKitTimer::SetThreaded(bool Value) {
    if (threaded_ == Value) return;
    threaded_ = Value;
    UpdateTimer();
}

void TKitTimer::SetThreadPriority(TThreadPriority Value) {
    if (priority_ == Value) return;
    priority_ = Value;
    // Priority does not affect timing, so it re-arms only while Threaded is on.
    if (threaded_) UpdateTimer();
}

void TKitTimer::SetOnTimer(TNotifyEvent Value) {
    // Only gaining or losing a handler re-arms; swapping one handler for another keeps the running
    // count.
    const bool changed = bool(onTimer_) != bool(Value);
    onTimer_ = std::move(Value);
    if (changed) UpdateTimer();
}

void TKitTimer::UpdateTimer() {
    // Off, then on again: the count starts afresh from now.
    timer_->SetEnabled(false);
    timer_->SetInterval(interval_);
    timer_->SetEnabled(enabled_ && interval_ != 0 && onTimer_);
}

void TKitTimer::Tick() {
    if (enabled_ && !IsDestroying() && onTimer_) onTimer_(this);
}

void TKitTimer::CallSynchronized(const TThreadMethod& Method) {
    Method();
}
