#pragma once
// TCheckBox: a box that is checked, unchecked or (with AllowGrayed) grayed. A click or Space
// moves unchecked -> checked -> unchecked, or with AllowGrayed unchecked -> grayed ->
// checked -> unchecked. OnClick runs after every change of State, made by the user or by
// code.

#include "platform/ui/CheckControl.h"

class TCheckBox : public TCheckControl {
  public:
    explicit TCheckBox(TComponent* AOwner);

    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState Value);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
    bool AllowGrayed = false;

  protected:
    void Toggle() override;
    void DrawMark(TCanvas& C, int X, int Y, bool Pushed) override;

  private:
    TCheckBoxState state_ = cbUnchecked;
};
