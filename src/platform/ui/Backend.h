#pragma once
// TBackend: what the window layer needs from a screen. A back-end shows each visible form's
// image in a window of its own, turns the system's input into calls of the application's
// event functions (MouseDownEvent, KeyDownEvent, ...), and keeps the clock timers run on.
// One back-end is chosen when the program starts (Application->SetBackend); without a choice
// the application runs on the headless back-end.

#include "platform/rtl/Types.h"
#include "platform/ui/Control.h"

#include <cstdint>

class TForm;

// A left-button press waiting in the input queue: the form it goes to and the point in the
// form's client coordinates.
struct TQueuedMousePress {
    TForm* Form = nullptr;
    int X = 0;
    int Y = 0;
    bool Double = false;
};

class TBackend {
  public:
    virtual ~TBackend() = default;

    // The screen in the layer's pixels.
    virtual TSize ScreenSize() const = 0;
    // Milliseconds on the clock that timers run on.
    virtual uint64_t TickCount() const = 0;

    // A form's window appears, disappears, changes (bounds, caption, border, style,
    // enabled) or goes for good.
    virtual void ShowForm(TForm* Form) = 0;
    virtual void HideForm(TForm* Form) = 0;
    virtual void FormChanged(TForm* Form) = 0;
    virtual void FormDestroyed(TForm* Form) = 0;
    // The form became the active one: its window comes to the front.
    virtual void FormActivated(TForm* Form) = 0;
    // The form's image changed: show it.
    virtual void Present(TForm* Form) = 0;
    // Shows the cursor: a number the screen holds a picture for (TScreen::Cursors) shows that
    // picture, any other a cursor of the system.
    virtual void SetCursor(TCursor Cursor) = 0;
    // Whether one of the program's windows has the keyboard (the program is in front).
    virtual bool HasFocus() const = 0;
    // The system's short warning sound.
    virtual void Beep() = 0;

    // The first left-button press (or double click) waiting in the input queue, taken out of
    // the queue when Remove; false when none waits.
    virtual bool QueuedMousePress(TQueuedMousePress& Press, bool Remove) = 0;
    // Hands one waiting input event to the layer; false when none waits.
    virtual bool DispatchEvent() = 0;
    // Sleeps until input may be waiting or Wake is called, at most TimeoutMs (-1: no limit).
    virtual void WaitForEvents(int TimeoutMs) = 0;
    // Ends a wait; any thread may call it.
    virtual void Wake() = 0;
};
