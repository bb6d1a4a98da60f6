/*
 * Lays out, paints and drives a slider built from pictures: free functions turn values into thumb
 * offsets and back and choose the tick spacing, and TKitCustomSlider applies them to its own
 * geometry. A property change that alters the geometry ends in AdjustElements, which rebuilds the
 * tiled ruler bitmap, places the ruler, thumb and tick area, then calls SetValue(value_) to put
 * the thumb where the value says. A left press either starts a drag of the thumb (sliding_) or
 * starts repeated jumps on the ruler (tracking_, driven by a timer). Both end in EndPress, which
 * fires OnChanged, while OnChange follows each change of value_.
 */
#include "widgets/KitSlider.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/ui/Timer.h"
#include "widgets/KitPictures.h"
#include "widgets/VCLUtils.h"

#include <algorithm>

namespace {

// The ruler and the thumb start this far in from the slider's edges.
constexpr int Indent = 6;
// Milliseconds between repeated jumps while a press on the ruler is held.
constexpr uint32_t JumpRepeat = 400;

// Indexed by TSliderImage, whose order siHThumb, siHRuler, siVThumb, siVRuler this array follows.
const char* const PictureNames[4] = {"W95_HTB", "W95_HRL", "W95_VTB", "W95_VRL"};

} // namespace

int SliderOffsetOfValue(int32_t Value, int32_t MinValue, int32_t MaxValue, int RulerLength) {
    // Taken in 64 bits because MaxValue - MinValue of two int32 values can overflow int32.
    const int64_t range = int64_t(MaxValue) - MinValue;
    if (range <= 0 || RulerLength <= 0) return 0;
    // Scales linearly, e.g. Value 25 on 0..100 with a ruler of 200 gives 200 * 25 / 100 = 50.
    const int64_t offset =
        Round(static_cast<long double>(RulerLength) * (int64_t(Value) - MinValue) / range);
    // A value outside the range would otherwise put the thumb off the ruler.
    return int(std::clamp<int64_t>(offset, 0, RulerLength));
}

int32_t SliderValueOfOffset(int Offset, int32_t MinValue, int32_t MaxValue, int RulerLength,
                            int32_t Increment, bool Smooth) {
    const int64_t range = int64_t(MaxValue) - MinValue;
    if (range <= 0 || RulerLength <= 0) return MinValue;
    // For example, Offset 46 on a ruler of 200 for range 100 gives 23, counted from MinValue.
    int64_t v = Round(static_cast<long double>(Offset) * range / RulerLength);
    if (!Smooth) {
        // An Increment below 1 counts as 1. Because v counts from MinValue, the snapping is to
        // MinValue plus multiples of the step, e.g. 23 with step 10 becomes 20.
        const int64_t step = std::max<int32_t>(Increment, 1);
        v = Round(static_cast<long double>(v) / step) * step;
    }
    // Snapping can overshoot the top: on range 95 with step 10, a v of 97 rounds to 100 and is
    // clamped to MaxValue 95.
    return int32_t(std::min<int64_t>(MinValue + std::max<int64_t>(v, 0), MaxValue));
}

TSliderTicks SliderTicks(int32_t MinValue, int32_t MaxValue, int32_t Increment, int RulerLength) {
    const int64_t range = int64_t(MaxValue) - MinValue;
    const int64_t step = std::max<int32_t>(Increment, 1);
    // A range of no size gets a single tick.
    if (range <= 0) return TSliderTicks{1, step};
    // Marks that stand at least 4 pixels apart, or only the two ends when even those do not.
    const int64_t most = std::max(1, RulerLength / 4);
    // How many gaps there are when the ticks stand k steps apart.
    auto gaps = [&](int64_t k) {
        return Round(static_cast<long double>(range) / (static_cast<long double>(k) * step));
    };
    // The gaps shrink as the multiple grows: the smallest multiple that fits is searched for
    // instead of trying them one by one, which a wide range would make endless.
    int64_t lo = 1, hi = range / step + 1;
    // gaps(hi) always fits: at hi = range / step + 1, k * step exceeds the range, so the gaps
    // round to at most 1, which is within most. For example, range 100, step 10 and a ruler of 20
    // give most 5; gaps(1) = 10 is too many and gaps(2) = 5 fits, so the ticks come 20 apart.
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (gaps(mid) <= most)
            hi = mid;
        else
            lo = mid + 1;
    }
    // One tick more than gaps, since both ends carry one.
    return TSliderTicks{gaps(lo) + 1, lo * step};
}

TKitCustomSlider::TKitCustomSlider(TComponent* AOwner) : TCustomControl(AOwner) {
    ControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csOpaque | csDoubleClicks;
    SetTabStop(true);
    for (int i = 0; i < 4; ++i)
        LoadKitPicture(images_[i], PictureNames[i]);
    RegisterKitCursors();
    // The ruler is built for this default size at once, so the first paint has a ruler.
    SetBounds(0, 0, 150, 40);
    AdjustElements();
}

TKitCustomSlider::~TKitCustomSlider() = default;

const TBitmap& TKitCustomSlider::ThumbPicture() const {
    return images_[orientation_ == soHorizontal ? siHThumb : siVThumb];
}

const TBitmap& TKitCustomSlider::RulerPicture() const {
    return images_[orientation_ == soHorizontal ? siHRuler : siVRuler];
}

int TKitCustomSlider::ThumbWidth() const {
    // The thumb picture holds its states side by side, so one state is a fraction of its width.
    return ThumbPicture().Width() / numThumbStates_;
}

int TKitCustomSlider::ThumbHeight() const {
    return ThumbPicture().Height();
}

TRect TKitCustomSlider::SliderRect() const {
    TRect r = ClientRect();
    if (bevelStyle_ != bvNone)
        r = Rect(r.Left + bevelWidth_, r.Top + bevelWidth_, r.Right - bevelWidth_,
                 r.Bottom - bevelWidth_);
    return r;
}

TRect TKitCustomSlider::RulerRect() const {
    return Bounds(rulerOrg_.X, rulerOrg_.Y, ruler_.Width(), ruler_.Height());
}

int TKitCustomSlider::RulerLength() const {
    // 0 when the thumb is longer than the ruler; the offset functions then put the thumb at the
    // start.
    return std::max(0, orientation_ == soHorizontal ? ruler_.Width() - ThumbWidth()
                                                    : ruler_.Height() - ThumbHeight());
}

void TKitCustomSlider::SetValue(int32_t Value) {
    // Should MinValue lie above MaxValue, which is possible while loading, MinValue wins.
    Value = std::max(std::min(Value, maxValue_), minValue_);
    const bool changed = value_ != Value;
    value_ = Value;
    // The thumb is repositioned even when the value is unchanged; SetRange, SetIncrement and
    // AdjustElements call SetValue(value_) for this.
    SetThumbOffset(OffsetOfValue(Value));
    if (changed) Change();
}

void TKitCustomSlider::SetMinValue(int32_t Value) {
    if (minValue_ != Value) SetRange(Value, maxValue_);
}

void TKitCustomSlider::SetMaxValue(int32_t Value) {
    if (maxValue_ != Value) SetRange(minValue_, Value);
}

void TKitCustomSlider::SetRange(int32_t Min, int32_t Max) {
    // While loading, MinValue and MaxValue arrive one at a time, so an empty range is let through
    // for the moment.
    if (Max <= Min && !Loading()) return;
    minValue_ = Min;
    maxValue_ = Max;
    // The increment shrinks to fit the range, e.g. range 0..5 with increment 10 leaves increment
    // 5.
    if (!Loading() && int64_t(maxValue_) < int64_t(increment_) + minValue_)
        increment_ = maxValue_ - minValue_;
    if (options_ & soShowPoints) Invalidate();
    SetValue(value_);
}

void TKitCustomSlider::SetIncrement(int32_t Value) {
    const int64_t range = int64_t(maxValue_) - minValue_;
    if (!Loading() && (Value > range || Value < 1))
        throw Exception(Format("Value must be between %d and %d", {1, range}));
    // Zero or a negative value is ignored even while loading, where the check above is skipped.
    if (increment_ == Value || Value <= 0) return;
    increment_ = Value;
    SetValue(value_);
    // The tick spacing depends on the increment.
    Invalidate();
}

void TKitCustomSlider::SetOrientation(TSliderOrientation Value) {
    if (orientation_ == Value) return;
    orientation_ = Value;
    if (!Loading()) SetBounds(Left(), Top(), Height(), Width());
    AdjustElements();
}

void TKitCustomSlider::SetOptions(TSliderOptions Value) {
    if (options_ == Value) return;
    options_ = Value;
    Invalidate();
}

void TKitCustomSlider::SetBevelStyle(TBevelCut Value) {
    if (bevelStyle_ == Value) return;
    bevelStyle_ = Value;
    AdjustElements();
}

void TKitCustomSlider::SetEdgeSize(int Value) {
    const TBitmap& ruler = RulerPicture();
    const int length = orientation_ == soHorizontal ? ruler.Width() : ruler.Height();
    // At least one pixel of middle must remain, e.g. a ruler picture 10 long takes an edge of at
    // most 4.
    if (edgeSize_ == Value || Value < 0 || 2 * Value >= length) return;
    edgeSize_ = Value;
    AdjustElements();
}

void TKitCustomSlider::SetNumThumbStates(int Value) {
    Value = std::clamp(Value, 1, 2);
    if (numThumbStates_ == Value) return;
    numThumbStates_ = Value;
    AdjustElements();
}

void TKitCustomSlider::SetImage(TSliderImage Index, const TBitmap* Value) {
    // Each TSliderImage index owns one bit of userImages_.
    const uint8_t bit = uint8_t(1u << Index);
    if (Value) {
        images_[Index].Assign(*Value);
        userImages_ |= bit;
    } else {
        LoadKitPicture(images_[Index], PictureNames[Index]);
        userImages_ &= uint8_t(~bit);
        if (!Loading())
            options_ &= (Index == siHThumb || Index == siVThumb) ? ~soThumbOpaque : ~soRulerOpaque;
    }
    AdjustElements();
}

void TKitCustomSlider::BuildRuler() {
    const TBitmap& picture = RulerPicture();
    const bool horizontal = orientation_ == soHorizontal;
    const TRect r = SliderRect();
    // The ruler covers the slider rectangle less Indent at both ends, along the slider's length;
    // across, it is as thick as the picture.
    const int length = std::max(0, (horizontal ? r.Width() : r.Height()) - 2 * Indent);
    const int pictureLength = horizontal ? picture.Width() : picture.Height();
    if (horizontal)
        ruler_.SetSize(length, picture.Height());
    else
        ruler_.SetSize(picture.Width(), length);
    // Paint draws ruler_ transparently with ruler_'s own transparent colour, so it must be the
    // picture's.
    ruler_.SetTransparentColor(picture.TransparentColor());
    if (pictureLength == 0 || length == 0) return;
    // The ends stay once each, unstretched; the middle part between them is repeated. A
    // picture too short for its edges keeps at least one pixel of middle.
    const int edge = std::min(edgeSize_, (pictureLength - 1) / 2);
    // The clamp on edge keeps middle at 1 or more, so the loop below always advances.
    const int middle = pictureLength - 2 * edge;
    auto copy = [&](int To, int From, int Count) {
        if (horizontal)
            ruler_.Canvas()->CopyRect(Bounds(To, 0, Count, picture.Height()), *picture.Canvas(),
                                      Bounds(From, 0, Count, picture.Height()));
        else
            ruler_.Canvas()->CopyRect(Bounds(0, To, picture.Width(), Count), *picture.Canvas(),
                                      Bounds(0, From, picture.Width(), Count));
    };
    // Example: picture 10, edge 2, middle 6, ruler 25: pieces of 6 go at 2, 8 and 14, then a piece
    // of 3 at 20 taken from picture pixels 5..7; the edges fill 0..1 and 23..24.
    for (int at = edge; at < length - edge; at += middle) {
        const int piece = std::min(middle, length - edge - at);
        // A last, shorter piece takes the end of the middle part, next to the right edge.
        copy(at, edge + middle - piece, piece);
    }
    // The edges are drawn after the middle, so on a ruler shorter than two edges the right edge
    // overlaps the left.
    copy(0, 0, edge);
    copy(length - edge, pictureLength - edge, edge);
}

void TKitCustomSlider::AdjustElements() {
    BuildRuler();
    const TRect r = SliderRect();
    const int tw = ThumbWidth(), th = ThumbHeight();
    if (orientation_ == soHorizontal) {
        int thumbTop;
        // Whichever of ruler and thumb is thicker sits at Indent from the top, and the other is
        // centred on it.
        if (th <= ruler_.Height()) {
            rulerOrg_ = TPoint{r.Left + Indent, r.Top + Indent};
            thumbTop = rulerOrg_.Y + (ruler_.Height() - th) / 2;
        } else {
            thumbTop = r.Top + Indent;
            rulerOrg_ = TPoint{r.Left + Indent, thumbTop + (th - ruler_.Height()) / 2};
        }
        // Only the cross position is set here; the position along the ruler comes from SetValue
        // below.
        thumbRect_ = Bounds(thumbRect_.Left, thumbTop, tw, th);
        // The tick area starts one pixel past whichever of ruler and thumb reaches lower, and
        // spans the ruler's length.
        const int below = std::max(rulerOrg_.Y + ruler_.Height(), thumbTop + th) + 1;
        tickRect_ = Rect(rulerOrg_.X, below, rulerOrg_.X + ruler_.Width(), r.Bottom);
    } else {
        int thumbLeft;
        if (tw <= ruler_.Width()) {
            rulerOrg_ = TPoint{r.Left + Indent, r.Top + Indent};
            thumbLeft = rulerOrg_.X + (ruler_.Width() - tw) / 2;
        } else {
            thumbLeft = r.Left + Indent;
            rulerOrg_ = TPoint{thumbLeft + (tw - ruler_.Width()) / 2, r.Top + Indent};
        }
        thumbRect_ = Bounds(thumbLeft, thumbRect_.Top, tw, th);
        const int right = std::max(rulerOrg_.X + ruler_.Width(), thumbLeft + tw) + 1;
        tickRect_ = Rect(right, rulerOrg_.Y, r.Right, rulerOrg_.Y + ruler_.Height());
    }
    // Places the thumb along the new ruler for the current value.
    SetValue(value_);
    Invalidate();
}

int TKitCustomSlider::OffsetOfValue(int32_t Value) const {
    const TRect r = SliderRect();
    const int start = (orientation_ == soHorizontal ? r.Left : r.Top) + Indent;
    // Vertical example: ClientHeight 150, no bevel, thumb 10 high, so the travel is 128. MinValue
    // gives 6, then 150 - 6 - 10 = 134, the thumb resting at the bottom; MaxValue gives 134,
    // mirrored to 6.
    int offset = SliderOffsetOfValue(Value, minValue_, maxValue_, RulerLength()) + start;
    // A vertical slider counts from the bottom.
    if (orientation_ == soVertical) offset = ClientHeight() - offset - ThumbHeight();
    return std::max(offset, start);
}

int32_t TKitCustomSlider::ValueOfOffset(int Offset) const {
    const TRect r = SliderRect();
    const int start = (orientation_ == soHorizontal ? r.Left : r.Top) + Indent;
    // The mirroring of OffsetOfValue is undone before the start is subtracted.
    if (orientation_ == soVertical) Offset = ClientHeight() - Offset - ThumbHeight();
    return SliderValueOfOffset(Offset - start, minValue_, maxValue_, RulerLength(), increment_,
                               (options_ & soSmooth) != 0);
}

void TKitCustomSlider::SetThumbOffset(int Offset) {
    const TRect moved = orientation_ == soHorizontal
                            ? Bounds(Offset, thumbRect_.Top, ThumbWidth(), ThumbHeight())
                            : Bounds(thumbRect_.Left, Offset, ThumbWidth(), ThumbHeight());
    // An unmoved thumb causes no repaint.
    if (moved == thumbRect_) return;
    thumbRect_ = moved;
    Invalidate();
}

void TKitCustomSlider::MoveThumb(int Offset) {
    const TRect r = SliderRect();
    const int start = (orientation_ == soHorizontal ? r.Left : r.Top) + Indent;
    // Keeps the thumb's top or left within its travel, whatever the mouse does.
    Offset = std::clamp(Offset, start, start + RulerLength());
    // The thumb snaps to its value's position, so without soSmooth it hops from increment to
    // increment.
    SetThumbOffset(OffsetOfValue(ValueOfOffset(Offset)));
    if (!sliding_) return;
    // value_ is set directly, not by SetValue, so the thumb is not placed a second time; Change
    // fires only on a real change.
    const int32_t value = ValueOfOffset(Offset);
    if (value == value_) return;
    value_ = value;
    Change();
}

TKitCustomSlider::TJumpMode TKitCustomSlider::JumpModeAt(const TPoint& P) const {
    if (orientation_ == soHorizontal) {
        if (P.X < thumbRect_.Left) return jmMinus;
        if (P.X >= thumbRect_.Right) return jmPlus;
    } else {
        // Upward is towards larger values, since a vertical slider counts from the bottom.
        if (P.Y < thumbRect_.Top) return jmPlus;
        if (P.Y >= thumbRect_.Bottom) return jmMinus;
    }
    return jmNone;
}

void TKitCustomSlider::Jump(TJumpMode Mode) {
    const int64_t step = std::max<int32_t>(increment_, 1);
    int64_t target = value_;
    switch (Mode) {
    case jmHome:
        target = minValue_;
        break;
    case jmEnd:
        target = maxValue_;
        break;
    case jmPlus:
    case jmMinus:
        // The value is rounded to a multiple of step counted from 0, then moved one step: 23 with
        // step 10 gives 30 for plus and 10 for minus. int64 keeps value_ + step from overflowing
        // before the clamp.
        target =
            Round(static_cast<long double>(value_) / step) * step + (Mode == jmPlus ? step : -step);
        break;
    case jmNone:
        return;
    }
    target = std::clamp<int64_t>(target, minValue_, maxValue_);
    if (target != value_) SetValue(int32_t(target));
}

void TKitCustomSlider::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // A double click does not start a press.
    if (Button != mbLeft || (Shift & ssDouble)) return;
    if (CanFocus() && !Focused()) SetFocus();
    const TPoint p{X, Y};
    // A band 3 pixels wider on each side of a thin ruler also counts as a press on it.
    TRect beside = RulerRect();
    if (orientation_ == soHorizontal)
        beside.Top -= 3, beside.Bottom += 3;
    else
        beside.Left -= 3, beside.Right += 3;
    // The thumb is tested first, so a press on it never jumps.
    if (PtInRect(thumbRect_, p)) {
        sliding_ = thumbDown_ = true;
        // Remembers where on the thumb it was taken, so dragging keeps that point under the mouse.
        grabOffset_ = orientation_ == soHorizontal ? X - thumbRect_.Left : Y - thumbRect_.Top;
        Invalidate();
    } else if (PtInRect(beside, p)) {
        // Capture makes the release arrive even when the mouse leaves the control.
        SetMouseCapture(true);
        tracking_ = true;
        hitPoint_ = p;
        jumpMode_ = JumpModeAt(p);
        // The first jump comes at once; the timer then repeats it.
        Jump(jumpMode_);
        if (!timer_) {
            // Made on the first press on the ruler and kept for later ones.
            timer_ = std::make_unique<TTimer>(nullptr);
            timer_->OnTimer = [this](TObject*) { TimerTrack(); };
        }
        timer_->SetInterval(JumpRepeat);
        timer_->SetEnabled(true);
    }
}

void TKitCustomSlider::TimerTrack() {
    // Once the thumb passes the mouse, JumpModeAt gives another mode and the repeats stop, though
    // the timer runs until the release.
    if (tracking_ && JumpModeAt(hitPoint_) == jumpMode_) Jump(jumpMode_);
}

void TKitCustomSlider::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    // GetKeyState is negative while the left button is down.
    if (sliding_ && GetKeyState(VK_LBUTTON) < 0)
        MoveThumb((orientation_ == soHorizontal ? X : Y) - grabOffset_);
    // Keeps TimerTrack's test on the mouse's current place.
    if (tracking_) hitPoint_ = TPoint{X, Y};
    // The hand stays during a drag even when the mouse slips off the thumb.
    SetCursor(sliding_ || PtInRect(thumbRect_, TPoint{X, Y}) ? crKitHand : crDefault);
}

void TKitCustomSlider::StopTracking() {
    if (!tracking_) return;
    tracking_ = false;
    if (timer_) timer_->SetEnabled(false);
    SetMouseCapture(false);
    // OnChanged fires once for the whole press, not once per jump.
    Changed();
}

void TKitCustomSlider::EndPress() {
    StopTracking();
    if (sliding_) {
        sliding_ = thumbDown_ = false;
        Invalidate();
        Changed();
    }
}

void TKitCustomSlider::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Ends the press before the base class handles the release.
    EndPress();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TKitCustomSlider::CaptureLost() {
    EndPress();
    TCustomControl::CaptureLost();
}

void TKitCustomSlider::KeyDown(uint16_t& Key, TShiftState Shift) {
    TJumpMode mode = jmNone;
    // Only keys pressed without Shift, Ctrl or Alt move the slider.
    if (Shift == 0) {
        const bool horizontal = orientation_ == soHorizontal;
        switch (Key) {
        case VK_HOME:
            mode = jmHome;
            break;
        case VK_END:
            mode = jmEnd;
            break;
        case VK_RIGHT:
        case VK_LEFT:
            // Arrows across the ruler stay jmNone and go to the base class.
            if (horizontal) mode = Key == VK_RIGHT ? jmPlus : jmMinus;
            break;
        case VK_UP:
        case VK_DOWN:
            if (!horizontal) mode = Key == VK_UP ? jmPlus : jmMinus;
            break;
        default:
            break;
        }
    }
    if (mode == jmNone) {
        TCustomControl::KeyDown(Key, Shift);
        return;
    }
    // Clearing Key marks it handled.
    Key = 0;
    Jump(mode);
    // A keystroke is a whole user action, so OnChanged follows each one.
    Changed();
}

void TKitCustomSlider::Change() {
    if (OnChange) OnChange(this);
}

void TKitCustomSlider::Changed() {
    if (OnChanged) OnChanged(this);
}

void TKitCustomSlider::Resize() {
    TCustomControl::Resize();
    // While loading, Loaded does the layout once at the end.
    if (!Loading()) AdjustElements();
}

void TKitCustomSlider::Loaded() {
    TCustomControl::Loaded();
    AdjustElements();
}

void TKitCustomSlider::EnabledChanged() {
    TCustomControl::EnabledChanged();
    Invalidate();
}

void TKitCustomSlider::DoEnter() {
    if (options_ & soShowFocus) Invalidate();
    TCustomControl::DoEnter();
}

void TKitCustomSlider::DoExit() {
    if (options_ & soShowFocus) Invalidate();
    TCustomControl::DoExit();
}

void TKitCustomSlider::DrawTicks() {
    TCanvas& c = *Canvas();
    const TSliderTicks ticks = SliderTicks(minValue_, maxValue_, increment_, RulerLength());
    const bool horizontal = orientation_ == soHorizontal;
    const int centre = horizontal ? ThumbWidth() / 2 : ThumbHeight() / 2;
    c.Pen.SetColor(EnabledChain() ? clWindowText : clGrayText);
    // The last tick is forced onto MaxValue even when the range is no multiple of Step; the two
    // end ticks are 5 pixels long, the rest 3.
    for (int64_t i = 0; i < ticks.Count; ++i) {
        const bool end = i == 0 || i == ticks.Count - 1;
        const int64_t value = i == ticks.Count - 1 ? maxValue_ : minValue_ + i * ticks.Step;
        // Adding half the thumb puts each tick under the thumb's centre at that value.
        const int at = OffsetOfValue(int32_t(value)) + centre;
        const int length = end ? 5 : 3;
        if (horizontal) {
            c.MoveTo(at, tickRect_.Top);
            c.LineTo(at, tickRect_.Top + length);
        } else {
            c.MoveTo(tickRect_.Left, at);
            c.LineTo(tickRect_.Left + length, at);
        }
    }
}

void TKitCustomSlider::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    if (bevelStyle_ == bvLowered || bevelStyle_ == bvRaised) {
        const bool lowered = bevelStyle_ == bvLowered;
        c.Frame3D(r, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow,
                  bevelWidth_);
    }
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Color());
    // With csOpaque the control paints its whole slider rectangle itself.
    c.FillRect(SliderRect());
    // A disabled slider is greyed, as the other controls are: its pictures faded, its ticks
    // grey.
    const bool enabled = EnabledChain();
    // Only a disabled slider paints from a copy: the greying changes the pixels.
    auto draw = [&](const TBitmap& Picture, const TRect& Part, TPoint At, bool Opaque) {
        // The greyed copy starts at 0,0, so the part is moved there.
        TBitmap greyed;
        const TBitmap* from = &Picture;
        TRect part = Part;
        if (!enabled) {
            part = Rect(0, 0, Part.Width(), Part.Height());
            greyed.SetSize(part.Width(), part.Height());
            greyed.Canvas()->CopyRect(part, *Picture.Canvas(), Part);
            GreyBitmap(greyed, Picture.TransparentColor(), true);
            from = &greyed;
        }
        // Opaque pictures are copied whole; others skip pixels of the source picture's transparent
        // colour, the greyed copy included.
        if (Opaque)
            c.CopyRect(Bounds(At.X, At.Y, part.Width(), part.Height()), *from->Canvas(), part);
        else
            DrawTransparentPart(c, At.X, At.Y, part, *from, Picture.TransparentColor());
    };
    // The ruler is drawn first and the thumb last, so the thumb lies over the ruler, focus
    // rectangle and ticks.
    draw(ruler_, Rect(0, 0, ruler_.Width(), ruler_.Height()), rulerOrg_,
         (options_ & soRulerOpaque) != 0);
    if ((options_ & soShowFocus) && Focused()) {
        const TRect s = SliderRect();
        c.DrawFocusRect(Rect(s.Left + 2, s.Top + 2, s.Right - 2, s.Bottom - 2));
    }
    if (options_ & soShowPoints) {
        if (OnDrawPoints)
            OnDrawPoints(this);
        else
            DrawTicks();
    }
    const int tw = ThumbWidth(), th = ThumbHeight();
    // With two states, the second image serves for both pressed and disabled; with one state a
    // disabled thumb is only faded.
    const bool second = numThumbStates_ == 2 && (thumbDown_ || !enabled);
    draw(ThumbPicture(), Bounds(second ? tw : 0, 0, tw, th),
         TPoint{thumbRect_.Left, thumbRect_.Top}, (options_ & soThumbOpaque) != 0);
}
