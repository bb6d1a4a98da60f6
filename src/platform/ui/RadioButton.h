#pragma once
// TRadioButton: one choice of the radio buttons that share a parent. Checking one unchecks
// the others; only the checked one is a tab stop; the arrow keys move the choice to the
// next or previous radio button of the parent. OnClick runs when the button becomes
// checked, by the user or by code.

#include "platform/ui/CheckControl.h"

class TRadioButton : public TCheckControl {
  public:
    explicit TRadioButton(TComponent* AOwner);

    bool Checked() const { return checked_; }
    void SetChecked(bool Value);

  protected:
    void Toggle() override;
    void DrawMark(TCanvas& C, int X, int Y, bool Pushed) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    uint32_t DialogCode() const override { return DLGC_WANTARROWS; }

  private:
    bool checked_ = false;
};
