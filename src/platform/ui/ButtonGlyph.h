#pragma once
// The face of a button with a glyph and a caption, as bitmap buttons and speed buttons lay
// them out: the glyph strip holds NumGlyphs images side by side (up, disabled, down, stays
// down); its bottom-left pixel's colour is transparent. A disabled button without its own
// disabled image shows the glyph and the caption embossed.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

#include <memory>
#include <string>

enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState : uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };

struct TButtonFace {
    const TBitmap* Glyph = nullptr;
    int NumGlyphs = 1;
    std::string Caption;
    TButtonLayout Layout = blGlyphLeft;
    // Pixels from the edge to the glyph; -1 centres glyph and caption together.
    int Margin = -1;
    // Pixels between glyph and caption.
    int Spacing = 4;
};

// The glyph settings that bitmap buttons and speed buttons share. Each setter reports whether
// anything changed, so that the button repaints only then.
struct TButtonGlyphSettings {
    std::unique_ptr<TBitmap> Glyph = std::make_unique<TBitmap>();
    int NumGlyphs = 1;
    TButtonLayout Layout = blGlyphLeft;
    int Margin = -1;
    int Spacing = 4;

    // Clamped to 1..4.
    bool SetNumGlyphs(int Value);
    bool SetLayout(TButtonLayout Value);
    bool SetMargin(int Value);
    bool SetSpacing(int Value);
    TButtonFace Face(const std::string& Caption) const;
};

// Draws the face inside Client (already offset for a pressed look); the canvas font is used.
void DrawButtonGlyph(TCanvas& C, const TRect& Client, const TButtonFace& Face, TButtonState State);
