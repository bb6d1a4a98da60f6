/*
 * Lays out, paints and drives a slider. Values map to pixels along the control's length, inside a
 * Margin at each end, and the channel, ticks and thumb are all drawn from that mapping. Keys,
 * channel clicks and thumb drags all move the value through SetPosition, which clamps to Min..Max,
 * repaints and calls Changed only when the value really changes. MouseDown records where in the
 * thumb the drag began, so MouseMove keeps that point under the pointer until MouseUp ends the
 * drag.
 */
#include "platform/ui/TrackBar.h"

#include <algorithm>

namespace {
// The thumb: ThumbWidth along the channel, ThumbHeight across it.
constexpr int ThumbWidth = 11;
constexpr int ThumbHeight = 21;
// Margin keeps the thumb's centre far enough from each end for the whole thumb to fit: with
// ThumbWidth 11 it is 8 + 5 = 13.
constexpr int Margin = 8 + ThumbWidth / 2;
// Ticks start 2 pixels past the thumb and are at most 4 long.
constexpr int TickOffset = 8 + ThumbHeight + 2;
constexpr int TickLength = 4;
// Ties the header's TickedThickness to the layout here: 8 + 21 + 2 + 4 = 35.
static_assert(TTrackBar::TickedThickness == TickOffset + TickLength);
} // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
    SetTabStop(true);
    SetParentColor(true);
    SetBounds(0, 0, 150, 45);
}

void TTrackBar::Changed() {
    if (OnChange) OnChange(this);
}

void TTrackBar::SetMin(int Value) {
    if (min_ == Value) return;
    min_ = Value;
    // Raising Max keeps Min <= Max, which the clamp in SetPosition and the pixel arithmetic rely
    // on.
    if (max_ < min_) max_ = min_;
    Invalidate();
    if (position_ < min_) SetPosition(min_);
}

void TTrackBar::SetMax(int Value) {
    Value = std::max(Value, min_);
    if (max_ == Value) return;
    max_ = Value;
    Invalidate();
    if (position_ > max_) SetPosition(max_);
}

void TTrackBar::SetPosition(int Value) {
    // Clamping first means a key step past an end lands on that end, and it fires OnChange only if
    // the position actually moved.
    Value = std::clamp(Value, min_, max_);
    if (position_ == Value) return;
    position_ = Value;
    Invalidate();
    Changed();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
    if (orientation_ == Value) return;
    orientation_ = Value;
    // A bar turned on its side keeps its shape.
    SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TTrackBar::SetFrequency(int Value) {
    if (frequency_ == Value) return;
    frequency_ = Value;
    Invalidate();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
    if (tickStyle_ == Value) return;
    tickStyle_ = Value;
    Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
    if (tickMarks_ == Value) return;
    tickMarks_ = Value;
    Invalidate();
}

void TTrackBar::SetTick(int Value) {
    // Values at or beyond Min and Max are dropped because Paint adds both ends itself for
    // tsManual. Duplicates are dropped too.
    if (Value <= min_ || Value >= max_ || std::count(ticks_.begin(), ticks_.end(), Value)) return;
    ticks_.push_back(Value);
    Invalidate();
}

void TTrackBar::ClearTicks() {
    if (ticks_.empty()) return;
    ticks_.clear();
    Invalidate();
}

int TTrackBar::Length() const {
    return orientation_ == trHorizontal ? Width() : Height();
}

int TTrackBar::ValueToPixel(int Value) const {
    // span is the pixel run between the margins, floored at 0. Example: Width 150 with range 0..10
    // gives span 150 - 26 = 124, so value 5 maps to 13 + 62 = 75.
    const int span = std::max(0, Length() - 2 * Margin);
    if (max_ <= min_) return Margin;
    return Margin + int(int64_t(Value - min_) * span / (int64_t(max_) - min_));
}

int TTrackBar::PixelToValue(int Pixel) const {
    const int span = Length() - 2 * Margin;
    if (span <= 0 || max_ <= min_) return min_;
    const int64_t range = int64_t(max_) - min_;
    // Adding span / 2 before dividing rounds to the nearest value. Example: span 124, range 10,
    // pixel 20 gives (7 * 10 + 62) / 124 = 1.
    const int64_t v = min_ + ((int64_t(Pixel) - Margin) * range + span / 2) / span;
    return int(std::clamp<int64_t>(v, min_, max_));
}

TRect TTrackBar::ThumbRect() const {
    const int p = ValueToPixel(position_);
    const int top = 8;
    if (orientation_ == trHorizontal)
        return Rect(p - ThumbWidth / 2, top, p - ThumbWidth / 2 + ThumbWidth, top + ThumbHeight);
    return Rect(top, p - ThumbWidth / 2, top + ThumbHeight, p - ThumbWidth / 2 + ThumbWidth);
}

void TTrackBar::Paint() {
    TCanvas& c = *Canvas();
    const bool horizontal = orientation_ == trHorizontal;
    // Greyed while disabled, as the other controls are: grey ticks, a thumb without its dark
    // outline.
    const bool enabled = EnabledChain();
    const int mid = 8 + ThumbHeight / 2;
    // The channel.
    TRect channel = horizontal ? Rect(Margin - 2, mid - 2, Length() - Margin + 2, mid + 2)
                               : Rect(mid - 2, Margin - 2, mid + 2, Length() - Margin + 2);
    c.DrawEdge(channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(clWindow);
    c.FillRect(channel);

    // Ticks.
    std::vector<int> ticks;
    if (tickStyle_ == tsAuto && frequency_ > 0) {
        for (int64_t v = min_; v <= max_; v += frequency_)
            ticks.push_back(int(v));
        // The loop runs at least once because Min <= Max, so ticks is never empty here. Max is
        // added when the step does not land on it, so the far end always has a tick.
        if (ticks.back() != max_) ticks.push_back(max_);
    } else if (tickStyle_ == tsManual) {
        ticks = ticks_;
        ticks.push_back(min_);
        ticks.push_back(max_);
    }
    c.Pen.SetStyle(psSolid);
    c.Pen.SetWidth(1);
    c.Pen.SetColor(enabled ? clWindowText : clGrayText);
    for (int v : ticks) {
        const int p = ValueToPixel(v);
        const int len = v == min_ || v == max_ ? TickLength : TickLength - 1;
        auto tick = [&](int from) {
            if (horizontal) {
                c.MoveTo(p, from);
                c.LineTo(p, from + len);
            } else {
                c.MoveTo(from, p);
                c.LineTo(from + len, p);
            }
        };
        // tmBottomRight and tmBoth draw at TickOffset, below (right of) the thumb. tmTopLeft and
        // tmBoth draw above it, ending at 6, 2 pixels before the thumb's top at 8.
        if (tickMarks_ != tmTopLeft) tick(TickOffset);
        if (tickMarks_ != tmBottomRight) tick(8 - 2 - len);
    }

    // The thumb.
    TRect thumb = ThumbRect();
    c.DrawEdge(thumb, enabled ? EDGE_RAISED : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE | BF_ADJUST);
    if (dragging_) {
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(clBtnHighlight);
        c.FillRect(thumb);
    }
    if (Focused()) {
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(Color());
        c.DrawFocusRect(ClientRect());
    }
}

void TTrackBar::KeyDown(uint16_t& Key, TShiftState Shift) {
    // OnKeyDown runs first through the base class. A handler that sets Key to 0 stops the move,
    // since 0 matches no case.
    TWinControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK_LEFT:
    case VK_UP:
        SetPosition(position_ - LineSize);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        SetPosition(position_ + LineSize);
        break;
    case VK_PRIOR:
        SetPosition(position_ - PageSize);
        break;
    case VK_NEXT:
        SetPosition(position_ + PageSize);
        break;
    case VK_HOME:
        SetPosition(min_);
        break;
    case VK_END:
        SetPosition(max_);
        break;
    default:
        return;
    }
    Key = 0;
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        const TRect thumb = ThumbRect();
        const int along = orientation_ == trHorizontal ? X : Y;
        if (PtInRect(thumb, Point(X, Y))) {
            dragging_ = true;
            // dragOffset_ is how far the press was from the thumb's centre. MouseMove subtracts it
            // so the thumb does not jump to the pointer: a press at 78 with the thumb at 75 gives
            // 3.
            dragOffset_ = along - ValueToPixel(position_);
            Invalidate();
        } else {
            const int p = ValueToPixel(position_);
            // Only a press level with the thumb across the bar counts as a channel click. Presses
            // beside the channel change nothing.
            const bool inChannel = orientation_ == trHorizontal
                                       ? Y >= thumb.Top && Y < thumb.Bottom
                                       : X >= thumb.Left && X < thumb.Right;
            if (inChannel) SetPosition(position_ + (along < p ? -PageSize : PageSize));
        }
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
    if (dragging_) SetPosition(PixelToValue((orientation_ == trHorizontal ? X : Y) - dragOffset_));
    TWinControl::MouseMove(Shift, X, Y);
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && dragging_) {
        dragging_ = false;
        Invalidate();
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TTrackBar::FocusChanged(TWinControl* NewFocus) {
    TWinControl::FocusChanged(NewFocus);
    // Repaints so the focus rectangle is drawn or removed.
    Invalidate();
}
