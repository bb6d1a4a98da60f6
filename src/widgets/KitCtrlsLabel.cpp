// TKitLabel: the shadowed caption, its size, the mouse and the accelerator.

#include "platform/ui/Application.h"
#include "widgets/KitCtrls.h"
#include "widgets/VCLUtils.h"

void TKitLabel::SetShadowColor(TColor Value) {
    if (shadowColor_ == Value) return;
    shadowColor_ = Value;
    Invalidate();
}

void TKitLabel::SetShadowPos(TShadowPosition Value) {
    if (shadowPos_ == Value) return;
    shadowPos_ = Value;
    Invalidate();
}

// The measured size includes the shadow, so an auto-sized label is resized as well.
void TKitLabel::SetShadowSize(uint8_t Value) {
    if (shadowSize_ == Value) return;
    shadowSize_ = Value;
    Invalidate();
    AdjustBounds();
}

void TKitLabel::SetShowFocus(bool Value) {
    if (showFocus_ == Value) return;
    showFocus_ = Value;
    Invalidate();
}

// Only a label that shows focus has anything to repaint.
void TKitLabel::SetFocusControl(TWinControl* Value) {
    if (FocusControl() == Value) return;
    TLabel::SetFocusControl(Value);
    if (showFocus_) Invalidate();
}

void TKitLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TLabel::Notification(AComponent, Operation);
    // Once no focus control is left, no focus rectangle is shown.
    if (!FocusControl()) focused_ = false;
}

void TKitLabel::DoDrawText(TCanvas& Canvas, TRect& Rect, uint32_t Flags) {
    std::string text = Caption();
    const bool measuring = (Flags & DT_CALCRECT) != 0;
    // An empty caption still measures one line high.
    if (measuring && (text.empty() || (ShowAccelChar() && text == "&"))) text.assign(1, ' ');
    if (!ShowAccelChar()) Flags |= DT_NOPREFIX;
    Canvas.Font.Assign(Font());
    TShadowPosition position = shadowPos_;
    int size = shadowSize_;
    TColor shadowColour = shadowColor_;
    TColor textColour = Font().Color();
    if (!Enabled()) {
        // A disabled label with no shadow still gets a one-pixel highlight shadow to the lower
        // right when new-style controls are on, giving an engraved look.
        if (size == 0 && NewStyleControls) {
            position = spRightBottom;
            size = 1;
        }
        textColour = clGrayText;
        shadowColour = clBtnHighlight;
    }
    // Left positions shift the shadow left and top positions shift it up: spLeftTop with size 2
    // gives (-2, -2).
    const int dx = position == spLeftTop || position == spLeftBottom ? -size : size;
    const int dy = position == spLeftTop || position == spRightTop ? -size : size;
    TRect shadow = OffsetRect(Rect, dx, dy);
    if (measuring) {
        Canvas.DrawText(text, shadow, Flags);
        Canvas.DrawText(text, Rect, Flags);
        // The union makes the measured size cover both the text and its shadow.
        Rect = UnionRect(Rect, shadow);
        return;
    }
    Canvas.Brush.SetStyle(bsClear);
    Canvas.Font.SetColor(shadowColour);
    Canvas.DrawText(text, shadow, Flags);
    Canvas.Font.SetColor(textColour);
    Canvas.DrawText(text, Rect, Flags);
}

void TKitLabel::Paint() {
    // A disabled label cannot stay pressed, or MouseLeave would keep ignoring the leave.
    if (!Enabled()) pressed_ = false;
    TCanvas& c = *Canvas();
    const TRect client = ClientRect();
    if (!Transparent()) {
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(Color());
        c.FillRect(client);
    }
    TRect text = TRect{client.Left + LeftMargin + 1, client.Top, client.Right - RightMargin - 1,
                       client.Bottom};
    uint32_t flags = DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0);
    flags |= Alignment() == taRightJustify ? DT_RIGHT
             : Alignment() == taCenter     ? DT_CENTER
                                           : DT_LEFT;
    if (Layout() != tlTop) {
        TRect measured = text;
        DoDrawText(c, measured, flags | DT_CALCRECT);
        measured.Left = text.Left;
        measured.Right = text.Right;
        const int space = client.Height() - measured.Bottom;
        // The text is measured first and moved down by the free space: client height 40 and
        // measured bottom 16 give an offset of 24 at the bottom or 12 centred.
        text = OffsetRect(measured, 0, Layout() == tlCenter ? space / 2 : space);
    }
    DoDrawText(c, text, flags);
    if (showFocus_ && focused_) {
        c.Brush.SetStyle(bsSolid);
        c.DrawFocusRect(TRect{text.Left - 1, text.Top - 1, text.Right + 1, text.Bottom + 1});
    }
}

void TKitLabel::AdjustBounds() {
    if (!AutoSize() || Loading()) return;
    TCanvas screen;
    TRect r = ClientRect();
    r = TRect{r.Left + LeftMargin + 1, r.Top, r.Right - RightMargin - 1, r.Bottom};
    DoDrawText(screen, r, DT_EXPANDTABS | DT_CALCRECT | (WordWrap() ? DT_WORDBREAK : 0));
    r.Right += RightMargin + 1;
    int left = Left();
    // A right-justified label keeps its right edge: Left 10, Width 100 and a new width 60 give
    // Left 50, still ending at 110.
    if (Alignment() == taRightJustify) left += Width() - r.Right;
    SetBounds(left, Top(), r.Right, r.Bottom);
}

// Enter and leave events fire only on a real change.
void TKitLabel::SetMouseInControl(bool Value) {
    if (mouseInControl_ == Value) return;
    mouseInControl_ = Value;
    if (Value && OnMouseEnter) OnMouseEnter(this);
    if (!Value && OnMouseLeave) OnMouseLeave(this);
}

void TKitLabel::UpdateTracking() {
    // The mouse counts as inside only while enabled, over this control and with the application
    // active.
    SetMouseInControl(Enabled() && Application->MouseControl() == this && AppHasActiveWindow());
}

void TKitLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && Enabled()) pressed_ = true;
    TLabel::MouseDown(Button, Shift, X, Y);
    // A right click re-checks the mouse state without pressing the label.
    if (Button == mbRight) UpdateTracking();
}

void TKitLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TLabel::MouseUp(Button, Shift, X, Y);
    // Ending a left press checks the mouse again, reporting the leave that MouseLeave held back.
    if (Button == mbLeft && pressed_) {
        pressed_ = false;
        UpdateTracking();
    } else if (Button == mbRight) {
        UpdateTracking();
    }
}

void TKitLabel::MouseEnter() {
    SetMouseInControl(true);
}

void TKitLabel::MouseLeave() {
    // While pressed the leave is ignored; MouseUp reports it once the button is released.
    if (!pressed_) SetMouseInControl(false);
}

void TKitLabel::EnabledChanged() {
    TLabel::EnabledChanged();
    UpdateTracking();
}

void TKitLabel::VisibleChanged() {
    UpdateTracking();
}

void TKitLabel::FocusChanged(TWinControl* NewFocus) {
    // The label counts as focused only while its own focus control holds focus.
    const bool focused = FocusControl() && NewFocus == FocusControl();
    if (focused == focused_) return;
    focused_ = focused;
    if (showFocus_) Invalidate();
}
