#pragma once
// Button glyphs out of the icon strip.

#include "platform/gfx/Bitmap.h"
#include "support/aPictures.h"

#include <algorithm>

// Fragment Index of the icon strip as the button's glyph. A button that is told how many
// images its glyph holds side by side gets as many as fit the fragment's width at its height.
// Without a strip, or for an index the strip does not have, the button keeps its glyph.
template <class Button>
void LoadGlyph(Button& B, int Index) {
    if (!PictureIcons || Index < 0 || Index >= PictureIcons->Count()) return;
    TBitmap glyph;
    PictureIcons->AssignFragment(glyph, Index);
    B.SetGlyph(glyph);
    if constexpr (requires { B.SetNumGlyphs(1); })
        B.SetNumGlyphs(std::max(1, glyph.Width() / std::max(1, glyph.Height())));
}
