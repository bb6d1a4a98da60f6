#pragma once
// The layer's own windows (file dialog, help) build their controls with one call each.

#include "platform/ui/Form.h"

#include <string>

// A new control of kind T owned by the form and placed on it, named and at the given bounds.
template <class T>
T* PlaceControl(TForm* Form, const std::string& Name, int X, int Y, int W, int H) {
    auto* control = new T(Form);
    control->SetName(Name);
    control->SetParent(Form);
    control->SetBounds(X, Y, W, H);
    return control;
}
