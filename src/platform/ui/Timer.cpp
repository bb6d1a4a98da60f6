/*
 * Registers each timer with the application for its whole lifetime and keeps its next due time,
 * set from the tick count on each restart.
 */
#include "platform/ui/Timer.h"

#include "platform/ui/Application.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    Application->RegisterTimer(this);
    Restart();
}

TTimer::~TTimer() {
    Destroying();
    Application->UnregisterTimer(this);
}

void TTimer::SetEnabled(bool Value) {
    if (enabled_ == Value) return;
    enabled_ = Value;
    Restart();
}

void TTimer::SetInterval(uint32_t Value) {
    if (interval_ == Value) return;
    interval_ = Value;
    Restart();
}

void TTimer::Restart() {
    due_ = Application->TickCount() + interval_;
}

void TTimer::Tick(uint64_t Now) {
    // Counting from Now rather than from the old due time means a late tick runs once instead of
    // catching up.
    due_ = Now + interval_;
    Timer();
}

void TTimer::Timer() {
    if (OnTimer) OnTimer(this);
}
