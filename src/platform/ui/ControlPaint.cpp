/*
 * Draws the check box, radio button, arrow and button-face pictures onto a canvas, and implements
 * a scroll bar that lives inside another control's rectangle. The check, radio and arrow helpers
 * save the canvas state and restore it before returning, so the caller's pen and brush are kept.
 * TScrollBarPart works out its geometry from Bounds, Min, Max, PageSize and Position on every
 * call: ArrowSize feeds TrackLength, which feeds ThumbLength and ThumbRect, and HitTest and Paint
 * both use these. A press runs MouseDown, then any number of MouseMove calls, then MouseUp, and
 * pressed_ and dragging_ carry the press between those calls.
 */
#include "platform/ui/ControlPaint.h"

#include "platform/ui/Control.h"

#include <algorithm>

namespace {

// Leaves the brush changed, so callers wrap it in SaveState and RestoreState.
void Fill(TCanvas& Canvas, const TRect& R, TColor Color) {
    Canvas.Brush.SetStyle(bsSolid);
    Canvas.Brush.SetColor(Color);
    Canvas.FillRect(R);
}

} // namespace

void DrawCheckBoxMark(TCanvas& Canvas, int X, int Y, TCheckBoxState State, bool Enabled,
                      bool Pushed) {
    Canvas.SaveState();
    TRect r = Bounds(X, Y, 13, 13);
    Canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // A grayed or disabled box, and one held down, gets the button face instead of the window
    // colour.
    Fill(Canvas, r, Pushed || !Enabled || State == cbGrayed ? clBtnFace : clWindow);
    if (State != cbUnchecked) {
        const TColor tick = !Enabled || State == cbGrayed ? clGrayText : clWindowText;
        Canvas.Pen.SetStyle(psSolid);
        Canvas.Pen.SetWidth(1);
        Canvas.Pen.SetColor(tick);
        // A tick three pixels thick: down from (3,5) to (5,7), then up to (9,3).
        for (int k = 0; k < 3; ++k) {
            Canvas.MoveTo(X + 3, Y + 5 + k);
            Canvas.LineTo(X + 5, Y + 7 + k);
            Canvas.LineTo(X + 10, Y + 2 + k);
        }
    }
    Canvas.RestoreState();
}

void DrawRadioMark(TCanvas& Canvas, int X, int Y, bool Checked, bool Enabled, bool Pushed) {
    Canvas.SaveState();
    Canvas.Pen.SetStyle(psSolid);
    Canvas.Pen.SetWidth(1);
    Canvas.Pen.SetColor(clBtnShadow);
    Canvas.Brush.SetStyle(bsSolid);
    Canvas.Brush.SetColor(Pushed || !Enabled ? clBtnFace : clWindow);
    // The box is 12x12; the checked dot is the 4x4 ellipse at its centre.
    Canvas.Ellipse(X, Y, X + 12, Y + 12);
    if (Checked) {
        const TColor dot = Enabled ? clWindowText : clGrayText;
        Canvas.Pen.SetColor(dot);
        Canvas.Brush.SetColor(dot);
        Canvas.Ellipse(X + 4, Y + 4, X + 8, Y + 8);
    }
    Canvas.RestoreState();
}

void DrawArrow(TCanvas& Canvas, const TRect& R, TArrowDirection Direction, TColor Color, int Size) {
    Canvas.SaveState();
    Canvas.Pen.SetStyle(psSolid);
    Canvas.Pen.SetWidth(1);
    Canvas.Pen.SetColor(Color);
    // Rows start Size / 2 before the centre. For example, adUp with Size 4 and centre (10,10) puts
    // a one-pixel tip at y=8 and a seven-pixel base at y=11, spanning x 7 to 13.
    const int cx = (R.Left + R.Right) / 2;
    const int cy = (R.Top + R.Bottom) / 2;
    for (int i = 0; i < Size; ++i) {
        // Row i of the triangle, counted from the tip: 2i + 1 pixels long.
        switch (Direction) {
        case adUp:
            Canvas.MoveTo(cx - i, cy - Size / 2 + i);
            Canvas.LineTo(cx + i + 1, cy - Size / 2 + i);
            break;
        case adDown:
            Canvas.MoveTo(cx - i, cy + Size / 2 - i);
            Canvas.LineTo(cx + i + 1, cy + Size / 2 - i);
            break;
        case adLeft:
            Canvas.MoveTo(cx - Size / 2 + i, cy - i);
            Canvas.LineTo(cx - Size / 2 + i, cy + i + 1);
            break;
        case adRight:
            Canvas.MoveTo(cx + Size / 2 - i, cy - i);
            Canvas.LineTo(cx + Size / 2 - i, cy + i + 1);
            break;
        }
    }
    Canvas.RestoreState();
}

// R is in and out: in the pushed case it comes back shrunk by the one-pixel frame.
void DrawButtonFace(TCanvas& Canvas, TRect& R, bool Down) {
    if (Down) {
        Canvas.SaveState();
        Canvas.Brush.SetStyle(bsSolid);
        Canvas.Brush.SetColor(clBtnShadow);
        Canvas.FrameRect(R);
        Canvas.RestoreState();
        R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
        Canvas.SaveState();
        Fill(Canvas, R, clBtnFace);
        Canvas.RestoreState();
    } else {
        Canvas.DrawEdge(R, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
}

int TScrollBarPart::MaxPosition() const {
    // With a page, the last position still shows a whole page. For example, Min 0, Max 99 and
    // PageSize 10 give 90. The result never goes below Min.
    const int top = PageSize > 0 ? Max - PageSize + 1 : Max;
    return std::max(Min, top);
}

int TScrollBarPart::Clamp(int Value) const {
    return std::clamp(Value, Min, MaxPosition());
}

int TScrollBarPart::ArrowSize() const {
    const int along = Vertical ? Bounds.Height() : Bounds.Width();
    const int across = Vertical ? Bounds.Width() : Bounds.Height();
    // The arrows are square up to half the length. A bar 16 wide and 20 long gets 10-pixel arrows,
    // which leaves no track.
    return std::min(across, along / 2);
}

int TScrollBarPart::TrackLength() const {
    const int along = Vertical ? Bounds.Height() : Bounds.Width();
    return std::max(0, along - 2 * ArrowSize());
}

int TScrollBarPart::ThumbLength() const {
    const int track = TrackLength();
    const int range = Max - Min + 1;
    int len = Vertical ? Bounds.Width() : Bounds.Height();
    // The thumb is proportional to PageSize / range and at least 8 pixels. For example, track 68,
    // page 10 and range 100 give 6, which is raised to 8. The 64-bit product avoids overflow.
    if (PageSize > 0 && range > 0) len = std::max(8, int(int64_t(track) * PageSize / range));
    return track < 8 ? 0 : std::min(len, track);
}

TRect TScrollBarPart::ThumbRect() const {
    const int thumb = ThumbLength();
    // Disabled bars, bars with nothing to scroll, and tracks under 8 pixels show no thumb.
    if (thumb == 0 || MaxPosition() <= Min || !Enabled) return TRect{};
    const int free = TrackLength() - thumb;
    const int offset =
        ArrowSize() + int(int64_t(free) * (Clamp(Position) - Min) / (MaxPosition() - Min));
    if (Vertical)
        return Rect(Bounds.Left, Bounds.Top + offset, Bounds.Right, Bounds.Top + offset + thumb);
    return Rect(Bounds.Left + offset, Bounds.Top, Bounds.Left + offset + thumb, Bounds.Bottom);
}

TScrollBarPart::THit TScrollBarPart::HitTest(int X, int Y) const {
    if (!PtInRect(Bounds, Point(X, Y)) || !Enabled) return htNone;
    const int along = Vertical ? Y - Bounds.Top : X - Bounds.Left;
    const int length = Vertical ? Bounds.Height() : Bounds.Width();
    // The arrows are tested before the thumb, so they win at the track's ends.
    if (along < ArrowSize()) return htLineUp;
    if (along >= length - ArrowSize()) return htLineDown;
    const TRect thumb = ThumbRect();
    if (IsRectEmpty(thumb)) return htNone;
    const int thumbStart = Vertical ? thumb.Top - Bounds.Top : thumb.Left - Bounds.Left;
    const int thumbEnd = Vertical ? thumb.Bottom - Bounds.Top : thumb.Right - Bounds.Left;
    if (along < thumbStart) return htPageUp;
    if (along >= thumbEnd) return htPageDown;
    return htThumb;
}

void TScrollBarPart::Paint(TCanvas& Canvas) const {
    if (IsRectEmpty(Bounds)) return;
    Canvas.SaveState();
    Canvas.Brush.SetStyle(bsSolid);
    Canvas.Brush.SetColor(clScrollBar);
    Canvas.FillRect(Bounds);
    const int arrow = ArrowSize();
    const TRect first = Vertical
                            ? Rect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Top + arrow)
                            : Rect(Bounds.Left, Bounds.Top, Bounds.Left + arrow, Bounds.Bottom);
    const TRect last = Vertical
                           ? Rect(Bounds.Left, Bounds.Bottom - arrow, Bounds.Right, Bounds.Bottom)
                           : Rect(Bounds.Right - arrow, Bounds.Top, Bounds.Right, Bounds.Bottom);
    const bool active = Enabled && MaxPosition() > Min;
    const TColor arrowColor = active ? clBtnText : clGrayText;
    // A copy is passed because DrawButtonFace shrinks its rectangle, while the arrow is centred in
    // the full button.
    TRect r = first;
    DrawButtonFace(Canvas, r, pressed_ == htLineUp);
    DrawArrow(Canvas, first, Vertical ? adUp : adLeft, arrowColor);
    r = last;
    DrawButtonFace(Canvas, r, pressed_ == htLineDown);
    DrawArrow(Canvas, last, Vertical ? adDown : adRight, arrowColor);
    TRect thumb = ThumbRect();
    if (!IsRectEmpty(thumb)) DrawButtonFace(Canvas, thumb, false);
    Canvas.RestoreState();
}

bool TScrollBarPart::MouseDown(int X, int Y) {
    const THit hit = HitTest(X, Y);
    // A press on the bar that hits nothing (disabled, or an empty track) is still taken, and only
    // presses outside Bounds return false.
    if (hit == htNone) return PtInRect(Bounds, Point(X, Y));
    pressed_ = hit;
    // A page step is PageSize when set, otherwise LargeChange.
    const int page = PageSize > 0 ? PageSize : LargeChange;
    switch (hit) {
    case htLineUp:
        Position = Clamp(Position - SmallChange);
        break;
    case htLineDown:
        Position = Clamp(Position + SmallChange);
        break;
    case htPageUp:
        Position = Clamp(Position - page);
        break;
    case htPageDown:
        Position = Clamp(Position + page);
        break;
    case htThumb: {
        const TRect thumb = ThumbRect();
        // Keeps where the thumb was grabbed, so dragging moves it without jumping.
        dragOffset_ = Vertical ? Y - thumb.Top : X - thumb.Left;
        dragging_ = true;
        break;
    }
    case htNone:
        break;
    }
    return true;
}

bool TScrollBarPart::MouseMove(int X, int Y) {
    if (!dragging_) return false;
    const int free = TrackLength() - ThumbLength();
    if (free <= 0) return false;
    const int along = (Vertical ? Y - Bounds.Top : X - Bounds.Left) - dragOffset_ - ArrowSize();
    // Adding free / 2 rounds to the nearest position. For example, along 30, range 90 and free 60
    // give (2700 + 30) / 60 = 45.
    const int pos = Clamp(Min + int((int64_t(along) * (MaxPosition() - Min) + free / 2) / free));
    // Returns true only when Position actually changed.
    if (pos == Position) return false;
    Position = pos;
    return true;
}

void TScrollBarPart::MouseUp() {
    dragging_ = false;
    // Clearing pressed_ lets Paint draw the arrow buttons raised again.
    pressed_ = htNone;
}
