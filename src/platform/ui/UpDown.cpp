/*
 * Implements a two-button stepper. PartRect splits the client area in half, PartAt maps a point to
 * a half, and Step moves the position by Increment, asking CanChange first and calling Click
 * after. A left press steps once and starts a timer whose first tick comes after 400 ms. From then
 * on it steps every 100 ms while the pressed half stays under the mouse, and MouseUp clears the
 * press and stops the timer.
 */
#include "platform/ui/UpDown.h"

#include "platform/ui/ControlPaint.h"
#include "platform/ui/Timer.h"

#include <algorithm>

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csCaptureMouse | csDoubleClicks | csOpaque;
    SetBounds(0, 0, 15, 22);
}

void TUpDown::SetMin(int Value) {
    if (min_ == Value) return;
    min_ = Value;
    SetPosition(position_);
}

void TUpDown::SetMax(int Value) {
    if (max_ == Value) return;
    max_ = Value;
    SetPosition(position_);
}

void TUpDown::SetPosition(int Value) {
    // Min and Max may be in either order, so the clamp uses the lower and the higher of them. No
    // event runs for a change made here.
    Value = std::clamp(Value, std::min(min_, max_), std::max(min_, max_));
    if (position_ == Value) return;
    position_ = Value;
}

void TUpDown::SetOrientation(TUDOrientation Value) {
    if (orientation_ == Value) return;
    orientation_ = Value;
    Invalidate();
}

bool TUpDown::CanChange() {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TUpDown::Click(TUDBtnType Button) {
    if (OnClick) OnClick(this, Button);
}

void TUpDown::Step(TUDBtnType Button) {
    const int lo = std::min(min_, max_);
    const int hi = std::max(min_, max_);
    // Next goes towards Max, whichever way round the range is.
    const int delta = (Button == btNext) == (max_ >= min_) ? Increment : -Increment;
    int64_t next = int64_t(position_) + delta;
    if (next > hi) next = Wrap ? lo : hi;
    if (next < lo) next = Wrap ? hi : lo;
    // OnChanging can still refuse after the new value is worked out. Click runs even when next
    // equals the current position, as at an end without Wrap.
    if (!CanChange()) return;
    position_ = int(next);
    Click(Button);
}

TRect TUpDown::PartRect(TPart Part) const {
    if (orientation_ == udVertical) {
        const int mid = Height() / 2;
        return Part == upNext ? Rect(0, 0, Width(), mid) : Rect(0, mid, Width(), Height());
    }
    const int mid = Width() / 2;
    return Part == upNext ? Rect(mid, 0, Width(), Height()) : Rect(0, 0, mid, Height());
}

TUpDown::TPart TUpDown::PartAt(int X, int Y) const {
    if (PtInRect(PartRect(upNext), Point(X, Y))) return upNext;
    if (PtInRect(PartRect(upPrev), Point(X, Y))) return upPrev;
    return upNone;
}

void TUpDown::Paint() {
    TCanvas& c = *Canvas();
    const TColor arrow = EnabledChain() ? clBtnText : clGrayText;
    for (TPart part : {upNext, upPrev}) {
        const TRect area = PartRect(part);
        TRect face = area;
        DrawButtonFace(c, face, held_ == part);
        const TArrowDirection dir = orientation_ == udVertical
                                        ? (part == upNext ? adUp : adDown)
                                        : (part == upNext ? adRight : adLeft);
        DrawArrow(c, area, dir, arrow, 3);
    }
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TWinControl::MouseDown(Button, Shift, X, Y);
    const TPart part = Button == mbLeft ? PartAt(X, Y) : upNone;
    if (part == upNone) return;
    pressed_ = held_ = part;
    Invalidate();
    Step(part == upNext ? btNext : btPrev);
    // The timer is created once, owned by this control, and reused by later presses.
    if (!timer_) {
        timer_ = new TTimer(this);
        timer_->OnTimer = [this](TObject*) {
            // The first tick after a press comes at 400 ms; this shortens the ones after it to 100
            // ms until the next press sets 400 again.
            timer_->SetInterval(100);
            if (held_ != upNone) Step(held_ == upNext ? btNext : btPrev);
        };
    }
    // Setting the interval and enabling each restart the count, so every press waits the full 400
    // ms before repeating.
    timer_->SetInterval(400);
    timer_->SetEnabled(true);
}

void TUpDown::MouseMove(TShiftState Shift, int X, int Y) {
    if (pressed_ != upNone) {
        // Only the button first pressed steps, and only while the mouse is over it.
        const TPart now = PartAt(X, Y) == pressed_ ? pressed_ : upNone;
        if (now != held_) {
            held_ = now;
            Invalidate();
        }
    }
    TWinControl::MouseMove(Shift, X, Y);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && pressed_ != upNone) {
        pressed_ = held_ = upNone;
        if (timer_) timer_->SetEnabled(false);
        Invalidate();
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}
