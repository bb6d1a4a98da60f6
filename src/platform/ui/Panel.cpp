/*
 * Draws the panel as nested frames (single border, outer bevel, BorderWidth band of Color, inner
 * bevel), then fills what is left and writes the caption in it. AdjustClientRect subtracts the
 * same widths in the same order, so aligned children sit inside the innermost frame. Setters that
 * change a frame width go through Changed, which repaints and realigns; Alignment only repaints.
 */
#include "platform/ui/Panel.h"

#include <algorithm>

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    ControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque |
                   csDoubleClicks | csReplicatable;
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

// A frame change alters the inset AdjustClientRect returns, so aligned children must be placed
// again as well as the panel repainted.
void TPanel::Changed() {
    Invalidate();
    Realign();
}

void TPanel::SetBevelInner(TBevelCut Value) {
    if (bevelInner_ == Value) return;
    bevelInner_ = Value;
    Changed();
}

void TPanel::SetBevelOuter(TBevelCut Value) {
    if (bevelOuter_ == Value) return;
    bevelOuter_ = Value;
    Changed();
}

void TPanel::SetBevelWidth(int Value) {
    Value = std::max(Value, 1);
    if (bevelWidth_ == Value) return;
    bevelWidth_ = Value;
    Changed();
}

void TPanel::SetBorderWidth(int Value) {
    Value = std::max(Value, 0);
    if (borderWidth_ == Value) return;
    borderWidth_ = Value;
    Changed();
}

void TPanel::SetBorderStyle(TBorderStyle Value) {
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    Changed();
}

void TPanel::SetAlignment(TAlignment Value) {
    if (alignment_ == Value) return;
    alignment_ = Value;
    Invalidate();
}

TRect TPanel::AdjustClientRect() const {
    // Example: BorderWidth 2, single border, raised outer and lowered inner bevels of width 3 give
    // an inset of 2 + 1 + 3 + 3 = 9 on each side.
    int inset = borderWidth_ + (borderStyle_ == bsSingle ? 1 : 0);
    if (bevelOuter_ != bvNone) inset += bevelWidth_;
    if (bevelInner_ != bvNone) inset += bevelWidth_;
    const TRect r = ClientRect();
    // The max keeps Right and Bottom from crossing Left and Top when the insets exceed the size,
    // giving an empty rectangle instead of an inverted one.
    return TRect{r.Left + inset, r.Top + inset, std::max(r.Right - inset, r.Left + inset),
                 std::max(r.Bottom - inset, r.Top + inset)};
}

void TPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        // Raised passes the highlight first and the shadow second, lowered swaps them, and bvSpace
        // draws both in Color, leaving a plain gap BevelWidth wide.
        const TColor light = cut == bvRaised    ? clBtnHighlight
                             : cut == bvLowered ? clBtnShadow
                                                : Color();
        const TColor dark = cut == bvRaised    ? clBtnShadow
                            : cut == bvLowered ? clBtnHighlight
                                               : Color();
        c->Frame3D(r, light, dark, bevelWidth_);
    };
    if (borderStyle_ == bsSingle) c->Frame3D(r, clWindowFrame, clWindowFrame, 1);
    bevel(bevelOuter_);
    if (borderWidth_ > 0) c->Frame3D(r, Color(), Color(), borderWidth_);
    bevel(bevelInner_);
    c->Brush.SetStyle(bsSolid);
    c->Brush.SetColor(Color());
    c->FillRect(r);
    // The face is filled even without a caption; the caption is then drawn with a clear brush over
    // that fill.
    if (Caption().empty()) return;
    c->Font.Assign(Font());
    c->Brush.SetStyle(bsClear);
    const uint32_t align = alignment_ == taLeftJustify    ? DT_LEFT
                           : alignment_ == taRightJustify ? DT_RIGHT
                                                          : DT_CENTER;
    c->DrawText(Caption(), r, align | DT_VCENTER | DT_SINGLELINE);
}
