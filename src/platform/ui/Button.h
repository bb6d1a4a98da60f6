#pragma once
// TButton: a push button. It takes the focus when pressed; a click sets the form's
// ModalResult to the button's (0 included) and runs OnClick. Enter clicks the focused
// button, or the Default button while no button has the focus; Escape clicks the Cancel
// button; Space clicks the focused button when released; Alt with the "&"-marked letter of
// the caption clicks it from anywhere on the form. A button that loses the mouse while it is
// pressed (its window hides, a modal window opens) comes up again, without a click.

#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"

class TButton : public TWinControl {
  public:
    explicit TButton(TComponent* AOwner);

    bool Default() const { return default_; }
    void SetDefault(bool Value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool Value) { cancel_ = Value; }
    TModalResult ModalResult = mrNone;

    void Click() override;
    // Drawn as the button Enter would click (focused, or the default one).
    bool IsActive() const { return active_; }
    bool Pressed() const { return pressed_; }

  protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    bool DialogChar(char Key) override;
    bool DialogKey(uint16_t Key, TShiftState Shift) override;
    void FocusChanged(TWinControl* NewFocus) override;
    void DoExit() override;
    void CaptureLost() override;
    void SetPressed(bool Value);

  private:
    bool default_ = false;
    bool cancel_ = false;
    bool active_ = false;
    bool pressed_ = false;
};
