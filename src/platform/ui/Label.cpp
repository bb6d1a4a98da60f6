/*
 * Every setter that changes how the caption looks invalidates the label, and those that change its
 * extent go through AdjustBounds. AdjustBounds measures the caption by calling DoDrawText with
 * DT_CALCRECT and resizes the control to fit. Paint runs the same measuring pass to place the text
 * vertically for the centred and bottom layouts.
 */
#include "platform/ui/Label.h"

#include "platform/ui/WinControl.h"

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    ControlStyle |= csOpaque | csReplicatable;
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment Value) {
    if (alignment_ == Value) return;
    alignment_ = Value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout Value) {
    if (layout_ == Value) return;
    layout_ = Value;
    Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
    if (autoSize_ == Value) return;
    autoSize_ = Value;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool Value) {
    if (wordWrap_ == Value) return;
    wordWrap_ = Value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool Value) {
    // Transparent is not a field but the absence of csOpaque, so only the style bit is flipped.
    if (Transparent() == Value) return;
    if (Value)
        ControlStyle &= ~csOpaque;
    else
        ControlStyle |= csOpaque;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
    if (showAccelChar_ == Value) return;
    showAccelChar_ = Value;
    Invalidate();
}

void TLabel::SetFocusControl(TWinControl* Value) {
    if (focusControl_ == Value) return;
    // Free notification is dropped for the old control so its removal no longer reaches this
    // label; Notification clears the pointer when the current one is removed.
    if (focusControl_) RemoveFreeNotification(focusControl_);
    focusControl_ = Value;
    if (Value) FreeNotification(Value);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::TextChanged() {
    Invalidate();
    AdjustBounds();
}

void TLabel::FontChanged() {
    Invalidate();
    AdjustBounds();
}

bool TLabel::DialogChar(char Key) {
    // The accelerator is taken only when the label shows accelerators, is enabled, matches Key in
    // its caption and has a focus target that can take focus; returning false lets other controls
    // handle the key.
    if (!showAccelChar_ || !focusControl_ || !Enabled() || !IsAccel(Key, Caption()) ||
        !focusControl_->CanFocus())
        return false;
    focusControl_->SetFocus();
    return true;
}

void TLabel::DoDrawText(TCanvas& Canvas, TRect& Rect, uint32_t Flags) {
    std::string text = Caption();
    // An empty caption still measures one line high.
    if ((Flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == "&"))) text += ' ';
    Flags |= DT_EXPANDTABS;
    if (wordWrap_) Flags |= DT_WORDBREAK;
    if (!showAccelChar_) Flags |= DT_NOPREFIX;
    Canvas.Font.Assign(Font());
    // A disabled label draws the text twice, first in highlight colour shifted one pixel right and
    // down, then in shadow colour at Rect, which gives the engraved look; measuring skips this.
    if (!EnabledChain() && !(Flags & DT_CALCRECT)) {
        TRect shadow = OffsetRect(Rect, 1, 1);
        Canvas.Font.SetColor(clBtnHighlight);
        Canvas.DrawText(text, shadow, Flags);
        Canvas.Font.SetColor(clBtnShadow);
    }
    Canvas.DrawText(text, Rect, Flags);
}

void TLabel::Paint() {
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    if (!Transparent()) {
        c->Brush.SetStyle(bsSolid);
        c->Brush.SetColor(Color());
        c->FillRect(client);
    }
    c->Brush.SetStyle(bsClear);
    TRect r = client;
    const uint32_t align = alignment_ == taRightJustify ? DT_RIGHT
                           : alignment_ == taCenter     ? DT_CENTER
                                                        : DT_LEFT;
    if (layout_ != tlTop) {
        TRect calc = client;
        DoDrawText(*c, calc, align | DT_CALCRECT);
        const int h = calc.Height();
        // Example: a client 40 high with text 14 high gives Top 26 for tlBottom and 13 for
        // tlCenter.
        r.Top = layout_ == tlBottom ? client.Bottom - h : (client.Height() - h) / 2;
        r.Bottom = r.Top + h;
    }
    DoDrawText(*c, r, align);
}

void TLabel::AdjustBounds() {
    if (!autoSize_ || Loading()) return;
    TCanvas measure;
    TRect r = ClientRect();
    DoDrawText(measure, r, DT_CALCRECT);
    int left = Left();
    // A right-aligned label keeps its right edge: shrinking from width 65 to 40 moves Left 25
    // pixels right.
    if (alignment_ == taRightJustify) left += Width() - r.Width();
    SetBounds(left, Top(), r.Width(), r.Height());
}
