/*
 * A button painted on its parent's canvas. A left press is tracked through mouse moves until the
 * release, and a release inside the button clicks it. Buttons with the same nonzero group index on
 * one parent form a group: one going down lifts the others, and allowAllUp_ decides whether the
 * down one can be raised again. The glyph object holds picture, layout, margin and spacing, and
 * each setter repaints only when it reports a change.
 */
#include "platform/ui/SpeedButton.h"

#include "platform/ui/ControlPaint.h"
#include "platform/ui/WinControl.h"

#include <algorithm>

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    // Replaces the inherited style set outright rather than adding to it.
    ControlStyle = csCaptureMouse | csDoubleClicks;
    SetBounds(0, 0, 23, 22);
    SetParentColor(true);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap& Value) {
    glyph_.Glyph->Assign(Value);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int Value) {
    if (glyph_.SetNumGlyphs(Value)) Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
    if (glyph_.SetLayout(Value)) Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
    if (glyph_.SetMargin(Value)) Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
    if (glyph_.SetSpacing(Value)) Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
    if (flat_ == Value) return;
    flat_ = Value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
    if (transparent_ == Value) return;
    transparent_ = Value;
    Invalidate();
}

void TSpeedButton::SetGroupIndex(int Value) {
    if (groupIndex_ == Value) return;
    groupIndex_ = Value;
    UpdateGroup();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
    if (allowAllUp_ == Value) return;
    allowAllUp_ = Value;
    // The whole group shares the setting.
    if (TWinControl* parent = Parent(); parent && groupIndex_ != 0) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
            if (other && other != this && other->groupIndex_ == groupIndex_)
                other->allowAllUp_ = Value;
        }
    }
}

void TSpeedButton::SetDown(bool Value) {
    // A button outside any group never stays down.
    if (groupIndex_ == 0) Value = false;
    if (down_ == Value) return;
    // With allowAllUp_ off, raising the down button is ignored, so clicking it again leaves it
    // down.
    if (down_ && !allowAllUp_) return;
    down_ = Value;
    Invalidate();
    if (Value) UpdateGroup();
}

void TSpeedButton::UpdateGroup() {
    TWinControl* parent = Parent();
    if (!parent || groupIndex_ == 0 || !down_) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
        if (other && other != this && other->groupIndex_ == groupIndex_ && other->down_) {
            // Set directly, since SetDown would refuse to raise it when allowAllUp_ is off.
            other->down_ = false;
            other->Invalidate();
        }
    }
}

void TSpeedButton::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    const bool sunk = pressed_ || down_;
    const bool enabled = EnabledChain();
    // A flat transparent button skips the fill and shows its parent's drawing.
    if (!transparent_ || !flat_) {
        c.Brush.SetStyle(bsSolid);
        // A button held down by its group, not by the mouse, gets the highlight colour.
        c.Brush.SetColor(down_ && !pressed_ && !flat_ ? clBtnHighlight : clBtnFace);
        c.FillRect(r);
    }
    if (!flat_) {
        if (sunk) {
            TRect edge = r;
            c.DrawEdge(edge, EDGE_SUNKEN, BF_RECT);
        } else {
            TRect edge = r;
            c.DrawEdge(edge, EDGE_RAISED, BF_RECT);
        }
    } else if (sunk || (mouseIn_ && enabled)) {
        TRect edge = r;
        c.DrawEdge(edge, sunk ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    c.Font.Assign(Font());
    const TButtonFace face = glyph_.Face(Caption());
    // Sunk content moves one pixel right and down.
    const TRect inner = sunk ? Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1) : r;
    // Disabled outranks pressed, which outranks down.
    const TButtonState state = !enabled   ? bsDisabled
                               : pressed_ ? bsDown
                               : down_    ? bsExclusive
                                          : bsUp;
    DrawButtonGlyph(c, inner, face, state);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !EnabledChain()) return;
    tracking_ = true;
    pressed_ = true;
    Invalidate();
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!tracking_) return;
    // Dragging out while held raises the look, and coming back sinks it again.
    const bool inside = PtInRect(ClientRect(), Point(X, Y));
    if (inside != pressed_) {
        pressed_ = inside;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && tracking_) {
        tracking_ = false;
        const bool inside = PtInRect(ClientRect(), Point(X, Y));
        pressed_ = false;
        Invalidate();
        if (inside) {
            // Toggles through SetDown, so its group rules apply; Click runs either way.
            if (groupIndex_ != 0) SetDown(!down_);
            Click();
        }
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::MouseEnter() {
    mouseIn_ = true;
    if (flat_) Invalidate();
    TGraphicControl::MouseEnter();
}

void TSpeedButton::MouseLeave() {
    mouseIn_ = false;
    if (flat_) Invalidate();
    TGraphicControl::MouseLeave();
}

bool TSpeedButton::DialogChar(char Key) {
    // Keys that are not the caption's accelerator, or a disabled or hidden button, go to the base
    // class.
    if (!IsAccel(Key, Caption()) || !EnabledChain() || !Showing())
        return TGraphicControl::DialogChar(Key);
    if (groupIndex_ != 0) SetDown(!down_);
    Click();
    return true;
}
