/*
 * Push-button behaviour. pressed_ follows the left mouse button and Space and is cleared when
 * focus or capture is lost. A click sets the parent form's ModalResult and then runs the inherited
 * click. DialogKey answers Enter and Escape, and DialogChar answers the button's accelerator.
 * FocusChanged keeps active_, which marks the button Enter would click, in step with the form's
 * focus. Paint draws the frame, the face and the caption from pressed_, active_ and the enabled
 * chain.
 */
#include "platform/ui/Button.h"

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    // Assigned outright, so this replaces any style flags the base constructor set.
    ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csOpaque;
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool Value) {
    if (default_ == Value) return;
    default_ = Value;
    TForm* form = GetParentForm(this);
    // Recomputes active_ against the current focus, so a new default button is drawn active only
    // while no button has the focus. Without a form, active_ simply follows default_.
    FocusChanged(form ? form->ActiveControl() : nullptr);
}

void TButton::Click() {
    if (TForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
    TWinControl::Click();
}

void TButton::SetPressed(bool Value) {
    if (pressed_ == Value) return;
    pressed_ = Value;
    Invalidate();
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // The button takes the focus before it looks pressed.
        if (CanFocus() && !Focused()) SetFocus();
        SetPressed(true);
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, int X, int Y) {
    // While the left button is held, the pressed look follows the pointer. Dragging out of the
    // client area raises the button, and coming back presses it again.
    if (ControlState & csLButtonDown) SetPressed(PtInRect(ClientRect(), TPoint{X, Y}));
    TWinControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) SetPressed(false);
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TButton::KeyDown(uint16_t& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    // Key is tested after the inherited call, which takes it by reference.
    if (Key == VK_SPACE) SetPressed(true);
}

void TButton::KeyUp(uint16_t& Key, TShiftState Shift) {
    TWinControl::KeyUp(Key, Shift);
    // Clicks only if the press is still in effect. A press already cleared by DoExit or
    // CaptureLost, or a Space released without a press here, does not click.
    if (Key == VK_SPACE && pressed_) {
        SetPressed(false);
        Click();
    }
}

void TButton::DoExit() {
    SetPressed(false);
    TWinControl::DoExit();
}

void TButton::CaptureLost() {
    SetPressed(false);
    TWinControl::CaptureLost();
}

bool TButton::DialogChar(char Key) {
    if (!IsAccel(Key, Caption()) || !CanFocus()) return false;
    Click();
    return true;
}

bool TButton::DialogKey(uint16_t Key, TShiftState Shift) {
    // Only unshifted keys count. Enter needs active_, Escape needs cancel_, and the button must be
    // able to take the focus.
    if (Shift != 0 || !((Key == VK_RETURN && active_) || (Key == VK_ESCAPE && cancel_)) ||
        !CanFocus())
        return false;
    Click();
    return true;
}

void TButton::FocusChanged(TWinControl* NewFocus) {
    // If the focus moves to a button, only that button is active. If it moves to anything else, or
    // to nothing, the default button is active. For example, focus in an edit box makes the
    // default button active; focus on another button makes it inactive.
    const bool active = dynamic_cast<TButton*>(NewFocus) ? NewFocus == this : default_;
    if (active == active_) return;
    active_ = active;
    Invalidate();
}

void TButton::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    if (active_) {
        c->Brush.SetColor(clWindowFrame);
        c->FrameRect(r);
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    // Pressed draws a flat face inside a shadow frame instead of the raised edge.
    if (pressed_) {
        c->Brush.SetColor(clBtnShadow);
        c->FrameRect(r);
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        c->Brush.SetColor(clBtnFace);
        c->FillRect(r);
    } else {
        c->DrawEdge(r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
    c->Font.Assign(Font());
    c->Brush.SetStyle(bsClear);
    TRect text = r;
    if (pressed_) text = OffsetRect(text, 1, 1);
    const uint32_t flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // A disabled caption is drawn twice: a highlight copy one pixel down-right, then the
    // shadow-coloured text over it.
    if (!EnabledChain()) {
        TRect shadow = OffsetRect(text, 1, 1);
        c->Font.SetColor(clBtnHighlight);
        c->DrawText(Caption(), shadow, flags);
        c->Font.SetColor(clBtnShadow);
    }
    c->DrawText(Caption(), text, flags);
    if (Focused()) {
        c->Brush.SetStyle(bsSolid);
        c->DrawFocusRect(TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2});
    }
}
