#pragma once
// Pieces shared by the main window's sources: the row styles more than one page uses and
// the lookup of a built control by name.

#include "forms/FormLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/KitCtrls.h"

namespace main_window {

inline void HiddenButton(TButton& b) {
    b.SetVisible(false);
}

// The picture behind a page, stretched over the whole page (the new-game window's backdrop).
inline void PageBackground(TImage& i) {
    i.SetAlign(alClient);
    i.SetStretch(true);
}
// Where a page's background lies before it fills the page.
inline const TRect PageArea = Bounds(0, 0, 632, 430);

inline void Heading(TLabel& l) {
    l.Font().SetStyle(fsBold);
}

// A glyph button whose caption stands right of its glyph.
inline void GlyphLeft(TKitSpeedButton& b) {
    b.SetLayout(blGlyphLeft);
}

// The scrolling help of a page: it starts over at the end of its text for as long as it runs.
inline void ScrollHelp(TSecretPanel& p) {
    p.Cycled = true;
    p.SetInterval(70);
}
// The purchase page's panel is tall: its text goes round faster.
inline void TallScrollHelp(TSecretPanel& p) {
    p.Cycled = true;
    p.SetInterval(30);
}

// The control of that name and kind on the form; nullptr for "" or another kind.
template <class T>
T* Named(TForm& Form, const char* Name) {
    return *Name ? dynamic_cast<T*>(FindFormControl(Form, Name)) : nullptr;
}

} // namespace main_window
