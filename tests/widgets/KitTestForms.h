#pragma once
// A shown form for the kit's controls, and the placing and pixel helpers of the window
// layer's tests.

#include "platform/ui/ControlTestKit.h"

inline TForm* MakeKitForm() {
    TForm* form = MakeForm("Form");
    form->Show();
    return form;
}
