#pragma once
// THeadlessBackend: forms without a screen. Their images are painted as on a real screen but
// shown nowhere; time stands still until AdvanceClock moves it; input comes only from Post
// (the test driver posts its clicks and keys, and its scripted actions, there).
//
// A message loop that waits with nothing posted and nothing woken for IdleLimitMs of real
// time would wait for ever: the back-end then reports the form it waits in and ends the
// process, so that a test that forgot to answer a window fails instead of hanging.

#include "platform/ui/Backend.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class THeadlessBackend : public TBackend {
  public:
    THeadlessBackend();

    TSize ScreenSize() const override { return screen_; }
    void SetScreenSize(int Width, int Height) { screen_ = TSize{Width, Height}; }
    uint64_t TickCount() const override { return clock_; }
    // Moves the clock; timers do not run by themselves (AdvanceClock of the driver runs them).
    void SetTickCount(uint64_t Value) { clock_ = Value; }

    void ShowForm(TForm*) override {}
    void HideForm(TForm*) override {}
    void FormChanged(TForm*) override {}
    void FormDestroyed(TForm*) override {}
    void FormActivated(TForm*) override {}
    void Present(TForm*) override { ++presents_; }
    void SetCursor(TCursor Cursor) override { cursor_ = Cursor; }
    TCursor ShownCursor() const { return cursor_; }
    int Presents() const { return presents_; }
    bool HasFocus() const override { return focus_; }
    void SetFocus(bool Value) { focus_ = Value; }
    void Beep() override { ++beeps_; }
    int Beeps() const { return beeps_; }

    // Queues an action for the message loop; Front puts it before those already queued.
    void Post(std::function<void()> Action, bool Front = false);
    // Queues a mouse press at a point of the form's client area, as a real screen would.
    void PostMouseDown(TForm* Form, TMouseButton Button, int X, int Y, bool Double);
    bool QueuedMousePress(TQueuedMousePress& Press, bool Remove) override;
    bool DispatchEvent() override;
    void WaitForEvents(int TimeoutMs) override;
    void Wake() override;

    int IdleLimitMs = 20000;
    // Runs before the process ends for waiting too long (the test driver tells what the
    // program reported meanwhile: often why the window got no answer).
    std::function<void()> OnIdleLimit;

  private:
    TSize screen_{1024, 768};
    uint64_t clock_ = 0;
    TCursor cursor_ = 0;
    int presents_ = 0;
    bool focus_ = true;
    int beeps_ = 0;
    struct Entry {
        std::function<void()> Action;
        // Set for a left-button press.
        bool IsPress = false;
        TQueuedMousePress Press;
    };
    std::deque<Entry> actions_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
};
