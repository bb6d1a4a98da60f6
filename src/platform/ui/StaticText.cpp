/*
 * Draws a caption in its own windowed control. While AutoSize is on, the control is resized to the
 * measured one-line caption whenever the text, font, border or accelerator setting changes. The
 * caption's accelerator is passed on to FocusControl.
 */
#include "platform/ui/StaticText.h"

TStaticText::TStaticText(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csReplicatable;
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
}

void TStaticText::SetAlignment(TAlignment Value) {
    if (alignment_ == Value) return;
    alignment_ = Value;
    Invalidate();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle Value) {
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    AdjustBounds();
    Invalidate();
}

void TStaticText::SetAutoSize(bool Value) {
    if (autoSize_ == Value) return;
    autoSize_ = Value;
    AdjustBounds();
}

void TStaticText::SetShowAccelChar(bool Value) {
    if (showAccelChar_ == Value) return;
    showAccelChar_ = Value;
    AdjustBounds();
    Invalidate();
}

void TStaticText::SetFocusControl(TWinControl* Value) {
    if (focusControl_ == Value) return;
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = Value;
    // The free notification lets Notification clear focusControl_ when that control is freed.
    if (Value) Value->FreeNotification(this);
}

void TStaticText::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TStaticText::AdjustBounds() {
    if (!autoSize_ || Loading()) return;
    TCanvas c;
    c.Font.Assign(Font());
    TRect r = Rect(0, 0, 0, 0);
    // An empty caption is measured as a space, so the control keeps the height of one line.
    c.DrawText(Caption().empty() ? std::string(" ") : Caption(), r,
               DT_CALCRECT | DT_SINGLELINE | (showAccelChar_ ? 0 : DT_NOPREFIX));
    const int border = 2 * BorderWidth();
    // The border is added on both sides: a 40 by 13 caption with a sunken border (width 2) gives
    // 44 by 17.
    SetBounds(Left(), Top(), r.Width() + border, r.Height() + border);
}

void TStaticText::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    // Both borders shrink r by their own width before the text is drawn inside; the sunken one
    // does it through BF_ADJUST.
    if (borderStyle_ == sbsSingle) {
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(clWindowFrame);
        c.FrameRect(r);
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    } else if (borderStyle_ == sbsSunken) {
        c.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    c.Font.Assign(Font());
    if (!EnabledChain()) c.Font.SetColor(clGrayText);
    c.Brush.SetStyle(bsClear);
    const uint32_t align = alignment_ == taCenter         ? DT_CENTER
                           : alignment_ == taRightJustify ? DT_RIGHT
                                                          : DT_LEFT;
    c.DrawText(Caption(), r, align | DT_WORDBREAK | (showAccelChar_ ? 0 : DT_NOPREFIX));
}

void TStaticText::TextChanged() {
    AdjustBounds();
    TWinControl::TextChanged();
}

void TStaticText::FontChanged() {
    AdjustBounds();
    TWinControl::FontChanged();
}

bool TStaticText::DialogChar(char Key) {
    // The key is passed on unless accelerators are shown, FocusControl is set and can take focus,
    // and the key matches the caption's accelerator.
    if (!showAccelChar_ || !focusControl_ || !IsAccel(Key, Caption()) || !focusControl_->CanFocus())
        return TWinControl::DialogChar(Key);
    focusControl_->SetFocus();
    return true;
}
