#pragma once
// TKitTimer: calls OnTimer every Interval milliseconds while Enabled, Interval is not 0 and
// a handler is set. Every change of Enabled, Interval, Threaded or the handler arms it afresh,
// so the next tick comes a whole Interval after the change.
//
// The handler always runs on the window thread, from the message loop (modal loops too), on
// the back-end's clock, so that the test driver's fake clock drives it. Threaded, SyncEvent
// and ThreadPriority are kept for the forms that set them; no thread of its own is needed for
// the timing, so none is made, and no tick ever runs beside the window thread. Destroying the
// timer ends its ticks at once.

#include "platform/rtl/Threads.h"
#include "platform/ui/Component.h"

#include <cstdint>
#include <memory>

class TTimer;

enum TThreadPriority : uint8_t {
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical
};

class TKitTimer : public TComponent {
  public:
    explicit TKitTimer(TComponent* AOwner);
    ~TKitTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t Value);
    bool Threaded() const { return threaded_; }
    void SetThreaded(bool Value);
    TThreadPriority ThreadPriority() const { return priority_; }
    void SetThreadPriority(TThreadPriority Value);
    bool SyncEvent = true;
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent Value);

    // Runs the method on the window thread; the ticks run there already, so it runs at once.
    void CallSynchronized(const TThreadMethod& Method);

  private:
    void UpdateTimer();
    void Tick();

    bool enabled_ = true;
    uint32_t interval_ = 1000;
    bool threaded_ = true;
    TThreadPriority priority_ = tpNormal;
    TNotifyEvent onTimer_;
    std::unique_ptr<TTimer> timer_;
};
