/*
 * Holds a scroll bar's state in a TScrollBarPart and feeds it size, enabled state, keys and mouse
 * input. Every change of Position goes through MoveTo, which clamps the value, repaints and runs
 * OnChange only when the value differs. Mouse handling lets the part move Position, then puts the
 * old value back and replays the new one through MoveTo.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>
#include <cstdint>

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csCaptureMouse | csDoubleClicks | csOpaque;
    SetTabStop(true);
    part_.Vertical = false;
    part_.LargeChange = 1;
    SetBounds(0, 0, 121, ScrollBarSize);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
    if (Kind() == Value) return;
    part_.Vertical = Value == sbVertical;
    // Swapping width and height turns the bar: a 121 by ScrollBarSize horizontal bar becomes
    // ScrollBarSize by 121.
    SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TScrollBar::SetPageSize(int Value) {
    Value = std::max(0, Value);
    if (part_.PageSize == Value) return;
    part_.PageSize = Value;
    Invalidate();
    // The position is clamped again because the page size changes the highest position, Max -
    // PageSize + 1.
    MoveTo(part_.Position);
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    AMax = std::max(AMax, AMin);
    if (part_.Min != AMin || part_.Max != AMax) {
        part_.Min = AMin;
        part_.Max = AMax;
        Invalidate();
    }
    // MoveTo also runs when the range is unchanged; OnChange runs only if clamping or APosition
    // changed Position.
    MoveTo(APosition);
}

void TScrollBar::MoveTo(int Value) {
    Value = part_.Clamp(Value);
    if (part_.Position == Value) return;
    part_.Position = Value;
    Invalidate();
    Change();
}

void TScrollBar::Change() {
    if (OnChange) OnChange(this);
}

void TScrollBar::Resize() {
    part_.Bounds = ClientRect();
    TWinControl::Resize();
}

void TScrollBar::EnabledChanged() {
    part_.Enabled = Enabled();
    TWinControl::EnabledChanged();
}

void TScrollBar::Paint() {
    part_.Bounds = ClientRect();
    part_.Enabled = EnabledChain();
    part_.Paint(*Canvas());
    if (Focused() && !IsRectEmpty(part_.ThumbRect())) {
        TCanvas& c = *Canvas();
        const TRect t = part_.ThumbRect();
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(clBtnFace);
        c.DrawFocusRect(Rect(t.Left + 2, t.Top + 2, t.Right - 2, t.Bottom - 2));
    }
}

void TScrollBar::KeyDown(uint16_t& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    // Page keys step by PageSize, or by LargeChange when no page is set.
    const int page = part_.PageSize > 0 ? part_.PageSize : part_.LargeChange;
    switch (Key) {
    case VK_LEFT:
    case VK_UP:
        MoveTo(part_.Position - part_.SmallChange);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        MoveTo(part_.Position + part_.SmallChange);
        break;
    case VK_PRIOR:
        MoveTo(part_.Position - page);
        break;
    case VK_NEXT:
        MoveTo(part_.Position + page);
        break;
    case VK_HOME:
        MoveTo(part_.Min);
        break;
    case VK_END:
        MoveTo(part_.MaxPosition());
        break;
    default:
        // Unhandled keys return with Key untouched; handled ones are zeroed below so nothing else
        // acts on them.
        return;
    }
    Key = 0;
}

void TScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        part_.Bounds = ClientRect();
        const int old = part_.Position;
        part_.MouseDown(X, Y);
        const int now = part_.Position;
        // Restoring the old value first makes MoveTo see a difference, so it repaints and runs
        // OnChange.
        part_.Position = old;
        MoveTo(now);
        Invalidate();
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
    const int old = part_.Position;
    if (part_.MouseMove(X, Y)) {
        const int now = part_.Position;
        part_.Position = old;
        MoveTo(now);
    }
    TWinControl::MouseMove(Shift, X, Y);
}

bool TScrollBar::MouseWheel(TShiftState, int WheelDelta, const TPoint&) {
    // Integer division drops part notches. For example, one notch away from the user with
    // WheelScrollLines 3 and SmallChange 1 moves Position 10 to 7.
    const int64_t step = int64_t(WheelDelta / WHEEL_DELTA) * WheelScrollLines * part_.SmallChange;
    MoveTo(int(std::clamp<int64_t>(part_.Position - step, part_.Min, part_.Max)));
    return true;
}

void TScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        part_.MouseUp();
        Invalidate();
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}
