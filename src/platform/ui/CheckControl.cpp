/*
 * Draws and drives a control made of a mark and a caption, with the mark's look and the toggle
 * action left to the derived class. Painting puts the mark at one side and centres the caption
 * text beside it. Presses with the left mouse button or Space set pushed_ through SetPushed, which
 * repaints only on a change. mouseDown_ and spaceDown_ record which input started the press, so
 * only the matching release calls Toggle. Losing focus clears both presses without toggling.
 */
#include "platform/ui/CheckControl.h"

TCheckControl::TCheckControl(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csCaptureMouse | csSetCaption | csDoubleClicks;
    SetTabStop(true);
    SetParentColor(true);
    SetBounds(0, 0, 97, 17);
}

void TCheckControl::SetAlignment(TAlignment Value) {
    if (alignment_ == Value) return;
    alignment_ = Value;
    Invalidate();
}

void TCheckControl::SetPushed(bool Value) {
    if (pushed_ == Value) return;
    pushed_ = Value;
    Invalidate();
}

void TCheckControl::Paint() {
    TCanvas& c = *Canvas();
    // Every value except taLeftJustify, including the default taRightJustify, puts the mark at the
    // left.
    const bool markLeft = alignment_ != taLeftJustify;
    const int markX = markLeft ? 0 : Width() - MarkSize;
    // The mark is centred vertically: at the default height 17, (17 - 13) / 2 = 2.
    DrawMark(c, markX, (Height() - MarkSize) / 2, pushed_);

    c.Font.Assign(Font());
    if (!EnabledChain()) c.Font.SetColor(clGrayText);
    c.Brush.SetStyle(bsClear);
    TRect text = markLeft ? Rect(MarkSize + 4, 0, Width(), Height())
                          : Rect(0, 0, Width() - MarkSize - 4, Height());
    TRect measured = text;
    // DT_CALCRECT only measures, so measured gets the caption's height and width. The second
    // DrawText then uses that height to centre the caption: a 13-pixel line in a 17-pixel control
    // starts at Top 2.
    c.DrawText(Caption(), measured, DT_CALCRECT | DT_SINGLELINE);
    const int h = measured.Height();
    text.Top = (Height() - h) / 2;
    text.Bottom = text.Top + h;
    c.DrawText(Caption(), text, DT_SINGLELINE | DT_LEFT);
    if (Focused()) {
        // The focus rectangle fits the measured caption plus one pixel on each side, but never
        // extends past the text area's right edge.
        TRect focus = Rect(text.Left - 1, text.Top - 1,
                           std::min(text.Right, text.Left + measured.Width() + 1), text.Bottom + 1);
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(Color());
        c.Font.SetColor(clWindowText);
        c.DrawFocusRect(focus);
    }
}

void TCheckControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // The control takes focus on a press, so that Space and the focus rectangle apply to it.
        if (CanFocus() && !Focused()) SetFocus();
        mouseDown_ = true;
        SetPushed(true);
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCheckControl::MouseMove(TShiftState Shift, int X, int Y) {
    // While the button is held the pushed look follows the pointer, going off when the pointer
    // leaves the client area and back on when it returns.
    if (mouseDown_) SetPushed(PtInRect(ClientRect(), Point(X, Y)));
    TWinControl::MouseMove(Shift, X, Y);
}

void TCheckControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && mouseDown_) {
        mouseDown_ = false;
        SetPushed(false);
        // A release outside the client area cancels the press without toggling.
        if (PtInRect(ClientRect(), Point(X, Y))) Toggle();
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TCheckControl::KeyDown(uint16_t& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    // Only Space with no modifier starts a press. Setting Key to 0 after the base class has run
    // stops further handling of the key.
    if (Key == VK_SPACE && Shift == 0) {
        spaceDown_ = true;
        SetPushed(true);
        Key = 0;
    }
}

void TCheckControl::KeyPress(char& Key) {
    TWinControl::KeyPress(Key);
    // The Space character is consumed because KeyDown and KeyUp already act on Space.
    if (Key == ' ') Key = 0;
}

void TCheckControl::KeyUp(uint16_t& Key, TShiftState Shift) {
    TWinControl::KeyUp(Key, Shift);
    // Toggle runs only when this control saw the Space press, not for a Space released after focus
    // arrived.
    if (Key == VK_SPACE && spaceDown_) {
        spaceDown_ = false;
        SetPushed(false);
        Toggle();
        Key = 0;
    }
}

void TCheckControl::DoExit() {
    mouseDown_ = false;
    spaceDown_ = false;
    SetPushed(false);
    TWinControl::DoExit();
}

void TCheckControl::FocusChanged(TWinControl* NewFocus) {
    TWinControl::FocusChanged(NewFocus);
    // Repaints to draw or remove the focus rectangle.
    Invalidate();
}

bool TCheckControl::DialogChar(char Key) {
    // Keys that do not match the caption's accelerator, or arrive while the control cannot take
    // focus, go to the base class. A match focuses the control, toggles it and reports the key as
    // used.
    if (!IsAccel(Key, Caption()) || !CanFocus()) return TWinControl::DialogChar(Key);
    SetFocus();
    Toggle();
    return true;
}
