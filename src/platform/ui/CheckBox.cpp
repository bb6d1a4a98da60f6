/*
 * Holds a check box's three-way state and draws its mark through DrawCheckBoxMark. Only SetState
 * writes state_, so Toggle and SetChecked repaint and fire the inherited click only on a real
 * change.
 */
#include "platform/ui/CheckBox.h"

TCheckBox::TCheckBox(TComponent* AOwner) : TCheckControl(AOwner) {}

void TCheckBox::SetState(TCheckBoxState Value) {
    if (state_ == Value) return;
    state_ = Value;
    Invalidate();
    TCheckControl::Click();
}

void TCheckBox::Toggle() {
    switch (state_) {
    case cbUnchecked:
        SetState(AllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

void TCheckBox::DrawMark(TCanvas& C, int X, int Y, bool Pushed) {
    DrawCheckBoxMark(C, X, Y, state_, EnabledChain(), Pushed);
}
