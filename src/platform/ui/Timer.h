#pragma once
// TTimer: calls OnTimer every Interval milliseconds from the message loop (modal loops
// included) on the window thread, while Enabled and Interval is not 0. A tick that comes due
// while the loop is busy runs once when it gets back, and the next one is due Interval after
// that. Enabling the timer or changing its interval starts the count again.

#include "platform/ui/Component.h"

#include <cstdint>

class TTimer : public TComponent {
  public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t Value);
    TNotifyEvent OnTimer;

    bool Running() const { return enabled_ && interval_ != 0; }
    // When the next tick is due, on the back-end's clock (internal to the layer).
    uint64_t Due() const { return due_; }
    // Runs one tick and sets the next due time from Now (internal to the layer).
    void Tick(uint64_t Now);

  protected:
    virtual void Timer();

  private:
    void Restart();

    bool enabled_ = true;
    uint32_t interval_ = 1000;
    uint64_t due_ = 0;
};
