/*
 * SetChecked keeps at most one checked button among the parent's children by unchecking the
 * others, and moves the tab stop with the check. KeyDown collects the parent's radio buttons in
 * tab order and moves focus and check along them with wrap-around.
 */
#include "platform/ui/RadioButton.h"

#include <vector>

TRadioButton::TRadioButton(TComponent* AOwner) : TCheckControl(AOwner) {
    SetTabStop(false);
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool Value) {
    if (checked_ == Value) return;
    checked_ = Value;
    // Only the checked button is a tab stop, so Tab enters the group on the current choice.
    SetTabStop(Value);
    Invalidate();
    if (!Value) return;
    if (TWinControl* parent = Parent()) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i));
            if (other && other != this) other->SetChecked(false);
        }
    }
    // The click runs only on becoming checked, after the other buttons are cleared.
    TCheckControl::Click();
}

void TRadioButton::Toggle() {
    SetChecked(true);
}

void TRadioButton::DrawMark(TCanvas& C, int X, int Y, bool Pushed) {
    DrawRadioMark(C, X, Y, checked_, EnabledChain(), Pushed);
}

void TRadioButton::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCheckControl::KeyDown(Key, Shift);
    const bool forward = Key == VK_DOWN || Key == VK_RIGHT;
    if ((!forward && Key != VK_UP && Key != VK_LEFT) || !Parent()) return;
    std::vector<TWinControl*> order;
    Parent()->GetTabOrderList(order);
    std::vector<TRadioButton*> group;
    for (TWinControl* c : order)
        if (auto* r = dynamic_cast<TRadioButton*>(c); r && r->Parent() == Parent())
            group.push_back(r);
    const int n = int(group.size());
    int at = 0;
    while (at < n && group[size_t(at)] != this)
        ++at;
    // Tries every other button once, wrapping; ones that cannot take focus are skipped. Example:
    // three buttons, this one at 0, going back one step gives (0 + 3 - 1) % 3 = 2.
    for (int step = 1; step < n; ++step) {
        TRadioButton* next = group[size_t((at + (forward ? step : n - step)) % n)];
        if (next->CanFocus()) {
            next->SetFocus();
            next->SetChecked(true);
            break;
        }
    }
    // The arrow is consumed even when no other button could take the focus.
    Key = 0;
}
