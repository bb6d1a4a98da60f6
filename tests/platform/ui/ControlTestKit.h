#pragma once
// Placing controls of any kind on the test forms, and reading colours off a form's image.

#include "UiTestForms.h"

#include <algorithm>
#include <cstdlib>
#include <string>

template <class T>
T* AddControl(TWinControl* Parent, const std::string& Name, int X, int Y, int W, int H) {
    auto* c = new T(Parent);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(X, Y, W, H);
    return c;
}

// Pixels of the form's image in R (form client coordinates) within Tolerance of Colour in
// every channel (glyph edges are blended with what lies under them).
inline int CountColour(TForm* Form, const TRect& R, TColor Colour, int Tolerance = 0) {
    const TColor want = ColorToRGB(Colour);
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
            const TColor p = Form->BackBuffer()->Canvas()->Pixels(x, y);
            int far = 0;
            for (int shift = 0; shift < 24; shift += 8)
                far =
                    std::max(far, std::abs(int((p >> shift) & 0xFF) - int((want >> shift) & 0xFF)));
            n += far <= Tolerance;
        }
    return n;
}

// A control's rectangle in its form's client coordinates.
inline TRect FormRect(TControl* Control) {
    const TPoint p = Control->FormOffset();
    return Bounds(p.X, p.Y, Control->Width(), Control->Height());
}
