/*
 * Lays out and draws a button's glyph and caption. Face copies the settings into a TButtonFace.
 * DrawButtonGlyph measures the caption and places glyph and caption by Layout and Margin.
 * DrawGlyph then cuts the image for the button state out of the strip. The setters go through
 * Store, which writes only a differing value and reports whether it did.
 */
#include "platform/ui/ButtonGlyph.h"

#include <algorithm>

namespace {

int GlyphIndex(const TButtonFace& Face, TButtonState State) {
    // The states map to up 0, disabled 1, down 2 and exclusive 3; an index beyond the strip falls
    // back to 0. With NumGlyphs = 2, disabled gets image 1 and down gets image 0.
    const int index = State == bsDisabled ? 1 : State == bsDown ? 2 : State == bsExclusive ? 3 : 0;
    return index < Face.NumGlyphs ? index : 0;
}

void DrawGlyph(TCanvas& C, int X, int Y, const TButtonFace& Face, TButtonState State) {
    const TBitmap& g = *Face.Glyph;
    const int count = std::clamp(Face.NumGlyphs, 1, 4);
    // Each image's width is the strip width divided by the clamped count: a 64-pixel strip with 4
    // glyphs gives 16.
    const int w = g.Width() / count;
    const int h = g.Height();
    const int index = GlyphIndex(Face, State);
    const TColor key = g.TransparentColor();
    // Disabled with no image of its own is drawn as an emboss. Each pixel of the first image whose
    // raw value differs from the bottom-left pixel is painted in a flat colour. The shadow pass
    // comes second, so it covers the light copy wherever the two overlap.
    if (State == bsDisabled && index == 0) {
        // Embossed: a light copy one pixel down-right, then a shadow copy.
        const uint32_t keyPixel = g.ScanLine(h - 1)[0];
        for (int pass = 0; pass < 2; ++pass) {
            const TColor color = pass == 0 ? clBtnHighlight : clBtnShadow;
            const int o = pass == 0 ? 1 : 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (g.ScanLine(y)[x] != keyPixel) C.SetPixels(X + x + o, Y + y + o, color);
        }
        return;
    }
    // The source cell starts at column index * w of the strip.
    C.TransparentBlt(Bounds(X, Y, w, h), g, Bounds(index * w, 0, w, h), key);
}

} // namespace

void DrawButtonGlyph(TCanvas& C, const TRect& Client, const TButtonFace& Face, TButtonState State) {
    // A null or empty glyph is laid out as caption only, with gw = gh = 0.
    const bool hasGlyph = Face.Glyph && !Face.Glyph->Empty();
    const int count = std::clamp(Face.NumGlyphs, 1, 4);
    const int gw = hasGlyph ? Face.Glyph->Width() / count : 0;
    const int gh = hasGlyph ? Face.Glyph->Height() : 0;
    TRect textSize = Rect(0, 0, Client.Width(), 0);
    if (!Face.Caption.empty()) C.DrawText(Face.Caption, textSize, DT_CALCRECT | DT_SINGLELINE);
    const int tw = Face.Caption.empty() ? 0 : textSize.Width();
    const int th = Face.Caption.empty() ? 0 : textSize.Height();
    // Spacing applies only when both a glyph and a caption are present.
    const int spacing = hasGlyph && tw > 0 ? Face.Spacing : 0;
    const bool horizontal = Face.Layout == blGlyphLeft || Face.Layout == blGlyphRight;
    const int total = horizontal ? gw + spacing + tw : gh + spacing + th;
    const int room = horizontal ? Client.Width() : Client.Height();
    // A negative margin centres the whole group. Example: a horizontal layout with room 75, a
    // 16-pixel glyph, spacing 4 and a caption 30 wide gives total 50 and margin 12. The glyph then
    // sits at Left + 12 and the caption at Left + 32.
    const int margin = Face.Margin < 0 ? (room - total) / 2 : Face.Margin;

    int gx, gy, tx, ty;
    const int cx = Client.Left + Client.Width() / 2;
    const int cy = Client.Top + Client.Height() / 2;
    switch (Face.Layout) {
    case blGlyphLeft:
        gx = Client.Left + margin;
        tx = gx + gw + spacing;
        gy = cy - gh / 2;
        ty = cy - th / 2;
        break;
    case blGlyphRight:
        // Measured from the right edge, with the caption placed before the glyph.
        gx = Client.Right - margin - gw;
        tx = gx - spacing - tw;
        gy = cy - gh / 2;
        ty = cy - th / 2;
        break;
    case blGlyphTop:
        gy = Client.Top + margin;
        ty = gy + gh + spacing;
        gx = cx - gw / 2;
        tx = cx - tw / 2;
        break;
    case blGlyphBottom:
    // Any other layout value is treated as glyph-bottom.
    default:
        gy = Client.Bottom - margin - gh;
        ty = gy - spacing - th;
        gx = cx - gw / 2;
        tx = cx - tw / 2;
        break;
    }
    if (hasGlyph) DrawGlyph(C, gx, gy, Face, State);
    // With no caption, there is nothing more to draw.
    if (tw == 0) return;
    C.Brush.SetStyle(bsClear);
    TRect text = Rect(tx, ty, tx + tw, ty + th);
    if (State == bsDisabled) {
        const TColor color = C.Font.Color();
        TRect light = Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
        C.Font.SetColor(clBtnHighlight);
        C.DrawText(Face.Caption, light, DT_SINGLELINE | DT_CENTER);
        C.Font.SetColor(clBtnShadow);
        C.DrawText(Face.Caption, text, DT_SINGLELINE | DT_CENTER);
        // The canvas font colour goes back to what the caller set.
        C.Font.SetColor(color);
        return;
    }
    C.DrawText(Face.Caption, text, DT_SINGLELINE | DT_CENTER);
}

namespace {
template <typename T>
bool Store(T& Field, T Value) {
    if (Field == Value) return false;
    Field = Value;
    return true;
}
} // namespace

bool TButtonGlyphSettings::SetNumGlyphs(int Value) {
    // The value is clamped before the comparison, so setting 7 while NumGlyphs is already 4
    // reports no change.
    return Store(NumGlyphs, std::clamp(Value, 1, 4));
}
bool TButtonGlyphSettings::SetLayout(TButtonLayout Value) {
    return Store(Layout, Value);
}
bool TButtonGlyphSettings::SetMargin(int Value) {
    return Store(Margin, Value);
}
bool TButtonGlyphSettings::SetSpacing(int Value) {
    return Store(Spacing, Value);
}

TButtonFace TButtonGlyphSettings::Face(const std::string& Caption) const {
    TButtonFace face;
    face.Glyph = Glyph.get();
    face.NumGlyphs = NumGlyphs;
    face.Caption = Caption;
    face.Layout = Layout;
    face.Margin = Margin;
    face.Spacing = Spacing;
    return face;
}
