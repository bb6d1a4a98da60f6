/*
 * Builds small fixed-border forms, owned by Application unless given another owner, and buttons
 * that line up in one row low on a 200-pixel-high client area.
 */
#pragma once
// Small forms for the window layer's tests.

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

#include <string>

inline TForm* MakeForm(const std::string& Name, TComponent* Owner = Application) {
    auto* form = new TForm(Owner);
    form->SetName(Name);
    form->SetBorderStyle(bsSingle);
    form->SetClientSize(300, 200);
    form->AfterConstruction();
    return form;
}

inline TButton* AddButton(TWinControl* Parent, const std::string& Name,
                          TModalResult Result = mrNone) {
    auto* b = new TButton(Parent->Owner() ? Parent->Owner() : Parent);
    b->SetName(Name);
    b->SetParent(Parent);
    b->SetCaption(Name);
    b->ModalResult = Result;
    // ControlCount already counts this button after SetParent, so with no other controls the first
    // button sits at x 5 and the second at 85.
    b->SetBounds(5 + 80 * (Parent->ControlCount() - 1), 150, 75, 25);
    return b;
}
