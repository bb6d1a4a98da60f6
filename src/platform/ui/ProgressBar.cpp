/*
 * Keeps Min <= Position <= Max in every setter: raising Min pulls Max and Position along, and a
 * Max below Min is raised to Min. Paint scales Position into the frame's inner rectangle and fills
 * it as one bar or as a row of blocks.
 */
#include "platform/ui/ProgressBar.h"

#include <algorithm>

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::SetMin(int Value) {
    if (min_ == Value) return;
    min_ = Value;
    // A Min above Max drags Max up to it instead of being refused.
    max_ = std::max(max_, min_);
    position_ = std::clamp(position_, min_, max_);
    Invalidate();
}

void TProgressBar::SetMax(int Value) {
    Value = std::max(Value, min_);
    if (max_ == Value) return;
    max_ = Value;
    position_ = std::clamp(position_, min_, max_);
    Invalidate();
}

void TProgressBar::SetPosition(int Value) {
    Value = std::clamp(Value, min_, max_);
    if (position_ == Value) return;
    position_ = Value;
    Invalidate();
}

void TProgressBar::StepBy(int Delta) {
    int64_t next = int64_t(position_) + Delta;
    // Example: Min 0, Max 100, Position 95 and Delta 10 give next 105, which wraps to 0 + (105 -
    // 100 - 1) % 101 = 4. The sum and the range width are taken in 64 bits so they cannot
    // overflow; a result below Min is clamped by SetPosition.
    if (next > max_) next = min_ + (next - max_ - 1) % (int64_t(max_) - min_ + 1);
    SetPosition(int(next));
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
    if (orientation_ == Value) return;
    orientation_ = Value;
    Invalidate();
}

void TProgressBar::SetSmooth(bool Value) {
    if (smooth_ == Value) return;
    smooth_ = Value;
    Invalidate();
}

void TProgressBar::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    c.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(clBtnFace);
    c.FillRect(r);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    // With Min equal to Max there is no range to divide by, so only the empty frame shows.
    if (IsRectEmpty(r) || max_ <= min_) return;
    const bool horizontal = orientation_ == pbHorizontal;
    const int length = horizontal ? r.Width() : r.Height();
    // Example: Min 0, Max 100, Position 25 and an inner length of 146 give filled = 25 * 146 / 100
    // = 36.
    const int filled = int(int64_t(position_ - min_) * length / (int64_t(max_) - min_));
    c.Brush.SetColor(clHighlight);
    if (smooth_) {
        c.FillRect(horizontal ? Rect(r.Left, r.Top, r.Left + filled, r.Bottom)
                              : Rect(r.Left, r.Bottom - filled, r.Right, r.Bottom));
        return;
    }
    // Blocks two thirds as long as the bar is thick, two pixels apart; the last one may be cut.
    const int block = std::max(2, ((horizontal ? r.Height() : r.Width()) * 2) / 3);
    for (int at = 0; at < filled; at += block + 2) {
        const int end = std::min(at + block, filled);
        c.FillRect(horizontal ? Rect(r.Left + at, r.Top, r.Left + end, r.Bottom)
                              : Rect(r.Left, r.Bottom - end, r.Right, r.Bottom - at));
    }
}
