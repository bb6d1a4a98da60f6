/*
 * Finds a scalable font file for a name and bold/italic style through fontconfig, opens it with
 * FreeType at one pixel size, and derives text metrics and underline and strike-out bands from its
 * tables. Get keeps each face in a map that lasts for the process. One mutex covers FreeType,
 * fontconfig and that map. Glyph calls Render the first time a character is asked for, and
 * Render's release store of the ready flag pairs with Glyph's acquire load.
 */
#include "platform/gfx/FontFace.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace {

// FreeType, fontconfig and the face registry are used under this one lock.
std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

// Created on first call; if FT_Init_FreeType fails, the exception leaves the static uninitialised,
// so the next call tries again.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) throw Exception("The font renderer cannot start");
        return lib;
    }();
    return library;
}

// The families that stand in for the names the program's forms use.
std::string FamilyFor(const std::string& name) {
    static const std::pair<const char*, const char*> kMap[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    // Compared without regard to case; a name not in the table goes on converted from Windows-1251
    // to UTF-8, the encoding fontconfig takes.
    for (const auto& [from, to] : kMap)
        if (SameText(name, from)) return to;
    return Cp1251ToUtf8(name);
}

struct FontFile {
    std::string path;
    int index = 0;
    bool embolden = false;
};

FontFile FindFontFile(const std::string& name, bool bold, bool italic) {
    // The configuration lives until the process ends and is released then.
    static bool ready = [] {
        if (FcInit() != FcTrue) return false;
        std::atexit(FcFini);
        return true;
    }();
    if (!ready) throw Exception("The font configuration cannot be read");
    FcPattern* pattern = FcPatternCreate();
    const std::string family = FamilyFor(name);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Added after the requested family, so it ranks below it in the match.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FontFile file;
    if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file.path = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
            file.embolden = embolden == FcTrue;
        FcPatternDestroy(match);
    }
    if (file.path.empty()) throw Exception("No font found for \"" + name + "\"");
    return file;
}

// Converts font units to pixels at an em of pixels. up rounds upward, less 1e-9 so that an exact
// integer is not pushed one higher; otherwise it rounds to nearest. Example: 1854 units at em 11
// with 2048 per em is 9.958, which gives 10 either way.
int Scale(long units, int pixels, int unitsPerEm, bool up) {
    const double v = static_cast<double>(units) * pixels / unitsPerEm;
    return static_cast<int>(up ? std::ceil(v - 1e-9) : std::lround(v));
}

} // namespace

struct TFontFace::Impl {
    FT_Face face = nullptr;
    bool embolden = false;
};

// Underline and strike-out are masked off, so they share the plain face. The lock is held across
// lookup, file search and construction; if either throws, nothing is stored and the next call
// tries again.
TFontFace& TFontFace::Get(const std::string& name, int height, TFontStyles style) {
    const TFontStyles faceStyle = style & (fsBold | fsItalic);
    using Key = std::tuple<std::string, int, TFontStyles>;
    static std::map<Key, std::unique_ptr<TFontFace>> faces;
    std::lock_guard guard(Lock());
    Key key{AnsiUpperCase(name), height, faceStyle};
    auto it = faces.find(key);
    if (it != faces.end()) return *it->second;
    const FontFile file = FindFontFile(name, faceStyle & fsBold, faceStyle & fsItalic);
    std::unique_ptr<TFontFace> face(new TFontFace(file.path, file.index, file.embolden, height));
    return *faces.emplace(std::move(key), std::move(face)).first->second;
}

TFontFace::TFontFace(const std::string& file, int index, bool embolden, int height)
    : impl_(std::make_unique<Impl>()) {
    impl_->embolden = embolden;
    if (FT_New_Face(Library(), file.c_str(), index, &impl_->face) != 0)
        throw Exception("The font file \"" + file + "\" cannot be read");
    FT_Face face = impl_->face;
    const int upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // The OS/2 Windows ascent and descent replace FreeType's values when the table's version is
    // not 0xFFFF and they are not both zero.
    long winAscent = face->ascender;
    long winDescent = -face->descender;
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    const long cellUnits = std::max(1L, winAscent + winDescent);

    // A negative height is the em size; a positive one the whole cell; 0 the default size.
    int em = height < 0   ? -height
             : height > 0 ? static_cast<int>(height * long(upem) / cellUnits)
                          : 11;
    // Example: height 16, 2048 units per em and a cell of 2400 units give 16 * 2048 / 2400 = 13
    // after truncation; height -13 gives 13 directly.
    em = std::clamp(em, 1, 1000);
    FT_Set_Pixel_Sizes(face, 0, em);

    metrics_.tmAscent = Scale(winAscent, em, upem, true);
    metrics_.tmDescent = Scale(winDescent, em, upem, true);
    metrics_.tmHeight = metrics_.tmAscent + metrics_.tmDescent;
    metrics_.tmInternalLeading = std::max(0, metrics_.tmHeight - em);
    if (hhea) {
        // hhea's Descender is negative, so Ascender - Descender is its line span; whatever the
        // Windows cell adds beyond that span is taken off the line gap.
        const long gap = hhea->Line_Gap - (cellUnits - (hhea->Ascender - hhea->Descender));
        metrics_.tmExternalLeading = std::max(0, Scale(gap, em, upem, false));
    }
    metrics_.tmAveCharWidth = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0
                                  ? Scale(os2->xAvgCharWidth, em, upem, false)
                                  : std::max(1, em / 2);
    metrics_.tmMaxCharWidth = Scale(face->bbox.xMax - face->bbox.xMin, em, upem, false);

    // Offsets count rows below the baseline, so FreeType's position is negated, and half the
    // thickness is taken off to centre the band. Example: em 13, position -150, thickness 100 give
    // thickness 1 and offset 1, which then stays inside a descent of 3.
    underlineThickness_ = std::max(1, Scale(face->underline_thickness, em, upem, false));
    underlineOffset_ =
        std::max(1, Scale(-face->underline_position, em, upem, false) - underlineThickness_ / 2);
    underlineOffset_ =
        std::min(underlineOffset_, std::max(0, metrics_.tmDescent - underlineThickness_));
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        strikeOutThickness_ = std::max(1, Scale(os2->yStrikeoutSize, em, upem, false));
        strikeOutOffset_ = -Scale(os2->yStrikeoutPosition, em, upem, false);
    } else {
        strikeOutThickness_ = underlineThickness_;
        strikeOutOffset_ = -std::max(1, metrics_.tmAscent / 3);
    }
}

TFontFace::~TFontFace() {
    if (impl_->face) FT_Done_Face(impl_->face);
}

void TFontFace::Render(unsigned char c) {
    std::lock_guard guard(Lock());
    // Checked again under the lock: two threads may both have seen false in Glyph, and only the
    // first renders.
    if (ready_[c].load(std::memory_order_relaxed)) return;
    TGlyph& glyph = glyphs_[c];
    FT_Face face = impl_->face;
    // Control characters have no picture and take no room.
    if (c >= 0x20) {
        const FT_UInt index = FT_Get_Char_Index(face, text1251::ToUnicode(c));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
            FT_GlyphSlot slot = face->glyph;
            if (impl_->embolden) FT_GlyphSlot_Embolden(slot);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bitmap = slot->bitmap;
                glyph.Left = slot->bitmap_left;
                glyph.Top = slot->bitmap_top;
                glyph.Width = static_cast<int>(bitmap.width);
                glyph.Height = static_cast<int>(bitmap.rows);
                // Copied row by row because the bitmap's pitch can differ from its width; the
                // store is not touched again once ready, so Coverage stays valid.
                auto& store = coverage_[c];
                store.resize(size_t(glyph.Width) * size_t(glyph.Height));
                for (int y = 0; y < glyph.Height; ++y) {
                    const unsigned char* src = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
                    std::copy(src, src + glyph.Width,
                              store.begin() + std::ptrdiff_t(y) * glyph.Width);
                }
                glyph.Coverage = store.data();
            }
            // The advance is in 26.6 fixed point; adding 32 rounds to the nearest pixel: 460
            // becomes 492 >> 6 = 7.
            glyph.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
        }
    }
    // Set even when loading or rendering failed, so such a character stays an empty glyph and is
    // not retried.
    ready_[c].store(true, std::memory_order_release);
}
