/*
 * TCanvas draws into the 32-bit rows of a TBitmap; when there is no bitmap, drawing calls do
 * nothing and only measurement works. Logical coordinates are shifted by origin_ into device space
 * and cut to DeviceClip, which is the bitmap bounds narrowed by any clip_. Colours pass through
 * DeviceColor, which reduces them to black or white on a monochrome bitmap. Shapes and text break
 * down into horizontal runs: PenSpan paints the pen colour under a pen mode, and BrushSpan paints
 * the brush's pattern bitmap, hatch or solid colour. Lines go to AxisSegment, PenSegment or
 * ThickSegment, text goes through DrawTextLine, and Blit maps each destination pixel to a source
 * pixel under a ternary raster code. SaveState and RestoreState keep a stack of pen, brush, font,
 * copy mode, origin, pen position and clip, and drawing calls report to the bitmap through
 * Changed.
 */
#include "platform/gfx/Canvas.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GlyphBlend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

// One entry of the SaveState stack. RestoreState copies it back with Assign, so the live objects'
// change handlers fire when a value differs.
struct TCanvas::State {
    TPen pen;
    TBrush brush;
    TFont font;
    TCopyMode copyMode;
    TPoint origin;
    TPoint penPos;
    bool clipSet;
    TRect clip;
};

// The source side of a blit: its origin is added to the source rectangle the same way origin_ is
// added to the destination.
struct TCanvas::Surface {
    const TBitmap* bitmap;
    TPoint origin;
    uint32_t background; // the colour that becomes white in a monochrome destination
};

// One laid-out line of DrawText, with its width measured using the same tab rule that is used to
// draw it.
struct TCanvas::TextLine {
    std::string text;
    int underline; // index of the character marked by "&", or -1
    int width;
};

namespace {

// Clamped coordinates stay within ±2^29, so the width or height of a clamped box, at most 2^30,
// still fits in an int.
constexpr int32_t kCoordLimit = 1 << 29;
constexpr uint32_t kWhite = 0xFFFFFF;

// Adding the limit shifts the allowed range to [0, 2^30]; a value below -2^29 wraps to a huge
// unsigned number and fails the test. For example, -2^29 - 1 becomes 2^64 - 1 and clamps to -2^29.
inline int32_t Clamp(int64_t v) {
    // Nearly every coordinate lies within the limits: one unsigned comparison tells.
    if (uint64_t(v + kCoordLimit) <= uint64_t(2 * kCoordLimit)) return static_cast<int32_t>(v);
    return v < 0 ? -kCoordLimit : kCoordLimit;
}

// The box of two corners given in any order.
TRect Ordered(int x0, int y0, int x1, int y1) {
    // For example, corners (5, 9) and (2, 3) give {2, 3, 5, 9}.
    return TRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

inline TRect Intersect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    // Disjoint boxes give a zero-size box instead of an inverted one, so widths computed from the
    // result are never negative.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

inline bool IsEmpty(const TRect& r) {
    // Boxes are half-open, so a box whose Right equals its Left holds no pixels.
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Truth tables of the pen modes, bit (P<<1 | D) giving the result.
constexpr uint8_t kPenModeTable[16] = {0x0, 0xF, 0xA, 0x5, 0xC, 0x3, 0xD, 0x4,
                                       0xB, 0x2, 0xE, 0x1, 0x8, 0x7, 0x6, 0x9};

inline uint32_t Rop2(TPenMode mode, uint32_t p, uint32_t d) {
    // Each set bit of the four-bit table ORs in one combination of p and d, applied to all 24
    // colour bits at once. A table value of 0x8 alone gives p & d.
    const uint8_t t = kPenModeTable[mode];
    uint32_t r = 0;
    if (t & 8) r |= p & d;
    if (t & 4) r |= p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 1) r |= ~p & ~d;
    // The mask drops the high byte that the complements set.
    return r & kWhite;
}

// The codes listed in the switch take a shortcut; every other code is built from its truth table.
inline uint32_t Rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
    switch (rop) {
    case 0xCC:
        return s;
    case 0x33:
        return ~s & kWhite;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0x55:
        return ~d & kWhite;
    case 0xBB:
        return (~s | d) & kWhite;
    case 0xF0:
        return p;
    case 0x5A:
        return p ^ d;
    case 0x00:
        return 0;
    case 0xFF:
        return kWhite;
    default:
        break;
    }
    uint32_t r = 0;
    // Bit i of rop selects the term whose p, s and d come from bits 2, 1 and 0 of i. For 0xCC,
    // bits 2, 3, 6 and 7 are set, and all four of them have s, which sums to s, matching the
    // shortcut.
    for (int i = 0; i < 8; ++i) {
        if (!(rop & (1u << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & kWhite;
}

bool UsesSource(uint8_t rop) {
    // This compares the table bits where s is 1 with the bits where s is 0; if they are equal, the
    // result never depends on the source. For 0xF0, (0xC0 >> 2) and 0x30 are equal, so no source
    // is read.
    return ((rop & 0xCC) >> 2) != (rop & 0x33);
}
bool UsesPattern(uint8_t rop) {
    // The same test for p, which is bit 2 of the index, so the high and low nibbles are compared.
    // For 0xCC both are 0xC, so no pattern is needed.
    return ((rop & 0xF0) >> 4) != (rop & 0x0F);
}

// Hatches repeat every 8 pixels from the bitmap's top-left corner: bit k of a row's mask
// says whether columns k, k + 8, ... of that row get a line pixel.
inline unsigned HatchMask(TBrushStyle style, int y) {
    // Masking with 7 also works for negative coordinates, so the pattern keeps its period across
    // zero.
    const unsigned falling = 1u << (y & 7); // where (x - y) & 7 == 0
    const unsigned rising = 1u << (-y & 7); // where (x + y) & 7 == 0
    // Horizontal lines fall on every eighth row, and vertical lines on columns that are multiples
    // of 8.
    const bool lineRow = (y & 7) == 0;
    switch (style) {
    case bsHorizontal:
        return lineRow ? 0xFF : 0;
    case bsVertical:
        return 1;
    case bsFDiagonal:
        return falling;
    case bsBDiagonal:
        return rising;
    case bsCross:
        return lineRow ? 0xFF : 1;
    case bsDiagCross:
        return falling | rising;
    // Solid and clear brushes give no mask; BrushSpan deals with both before it asks for one.
    default:
        return 0;
    }
}

inline bool HatchAt(TBrushStyle style, int x, int y) {
    // This is the per-pixel form used by Blit, which needs the hatch at one pixel at a time.
    return (HatchMask(style, y) >> (x & 7)) & 1;
}

// Dash patterns of one-pixel pens, one character per pixel.
inline std::string_view StylePattern(TPenStyle style) {
    // '1' paints a pixel and '0' skips it. An empty pattern, returned for every other style, means
    // a continuous line.
    switch (style) {
    case psDash:
        return "11111100";
    case psDot:
        return "10";
    case psDashDot:
        return "11111100100";
    case psDashDotDot:
        return "11111100100100";
    default:
        return {};
    }
}

// Sets n pixels. Cells and lines are a few pixels long and their lengths vary from one to
// the next, which a loop's end mispredicts: runs of up to 8 pixels take two overlapping
// stores instead, longer ones a loop of four-pixel stores ending with an overlapping one.
[[gnu::always_inline]] inline void FillPixels(uint32_t* p, size_t n, uint32_t color) {
    const uint32_t four[4] = {color, color, color, color};
    // n - 4 is unsigned, so n below 4 wraps and fails this test, which catches 4 to 8 pixels. For
    // n = 6 the stores cover pixels 0-3 and 2-5.
    if (n - 4 <= 4) {
        std::memcpy(p, four, sizeof four);
        std::memcpy(p + n - 4, four, sizeof four);
    } else if (n > 8) {
        uint32_t* const last = p + n - 4;
        // For n = 10, last is p + 6: the loop stores at 0 and 4, stops at 8, and the final store
        // covers 6-9.
        for (; p < last; p += 4)
            std::memcpy(p, four, sizeof four);
        std::memcpy(last, four, sizeof four);
    } else if (n >= 2) {
        // n of 2 or 3 takes two overlapping two-pixel stores; n of 0 stores nothing.
        std::memcpy(p, four, 2 * sizeof color);
        std::memcpy(p + n - 2, four, 2 * sizeof color);
    } else if (n == 1) {
        *p = color;
    }
}

// Tab expansion of one text line.
struct TabRule {
    // The stops are measured from origin.
    std::span<const int> stops;
    int origin = 0;
    // The interval used when there are no stops, or when the only stop is not positive.
    int defaultTab = 0;
    // How far a tab advances once no stop or interval applies.
    int spaceWidth = 0;

    int Next(int x) const {
        const int rel = x - origin;
        int step = defaultTab;
        // A single positive stop acts as a regular interval rather than as one position.
        if (stops.size() == 1 && stops[0] > 0) step = stops[0];
        // With several stops, the tab moves to the first one past x. Beyond the last stop it
        // advances one space width.
        if (stops.size() > 1) {
            for (int stop : stops)
                if (stop > rel) return origin + stop;
            return x + spaceWidth;
        }
        if (step <= 0) return x + spaceWidth;
        // The next multiple of step past x. For example, with origin 10, step 32 and x 50: rel 40
        // gives (1 + 1) * 32, so the result is 74.
        return origin + (rel / step + 1) * step;
    }
};

int MeasureLine(TFontFace& face, std::string_view text, const TabRule* tabs, int start = 0) {
    // start matters only for tabs, whose stops are fixed positions. The result is the advance from
    // start, not the end position.
    int x = start;
    // Without a tab rule, a tab is measured by its own glyph advance like any other character.
    for (unsigned char c : text)
        x = (c == '\t' && tabs) ? tabs->Next(x) : x + face.Advance(c);
    return x - start;
}

// Removes the "&" marks: "&&" gives "&", "&x" gives x underlined (the last one counts).
std::string StripPrefix(std::string_view text, int& underline) {
    std::string out;
    out.reserve(text.size());
    // The underline index refers to positions in the returned text. For example, "&File" gives
    // "File" with 0, and "A&&B" gives "A&B" with -1.
    underline = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&') underline = static_cast<int>(out.size());
        } else if (text[i] == '&') {
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Calls line(text) for each paragraph of text, split at line breaks; a final break adds no
// line.
template <typename F>
void ForEachParagraph(std::string_view text, F&& line) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone CR or LF each ends a paragraph, so "a\n\nb" gives "a", "" and "b". Empty text
        // calls line not at all.
        if (text[i] != '\r' && text[i] != '\n') continue;
        line(text.substr(start, i - start));
        // A CR followed by LF counts as one break.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) line(text.substr(start));
}

// Greedy word wrap of a paragraph, calling line(from, to) for each line's part of it: a line
// breaks before a word that would pass maxWidth; the blanks at the break are dropped; a word
// wider than maxWidth keeps a line. An empty paragraph gives one empty line.
template <typename F>
void WrapWords(TFontFace& face, std::string_view text, const TabRule* tabs, int maxWidth,
               F&& line) {
    size_t lineStart = 0;
    size_t pos = 0;
    bool any = false;
    // The !any condition runs the loop once for empty text, which produces the single empty line.
    while (pos < text.size() || !any) {
        // A word here is the blanks before it plus its non-blank run, so the measured width
        // includes the gap.
        size_t wordEnd = pos;
        while (wordEnd < text.size() && text[wordEnd] == ' ')
            ++wordEnd;
        while (wordEnd < text.size() && text[wordEnd] != ' ')
            ++wordEnd;
        // The first word of a line is never tested, so a word wider than maxWidth still gets a
        // line of its own. Example at 10 pixels per character, maxWidth 50, text "ab cd ef": "ab
        // cd" measures 50 and stays; "ab cd ef" measures 80, so line(0, 5) is emitted and "ef"
        // starts the next line.
        if (pos > lineStart &&
            MeasureLine(face, text.substr(lineStart, wordEnd - lineStart), tabs) > maxWidth) {
            size_t end = pos;
            while (end > lineStart && text[end - 1] == ' ')
                --end;
            line(lineStart, end);
            // The next line starts at the word itself rather than at the blanks that preceded it.
            while (pos < text.size() && text[pos] == ' ')
                ++pos;
            lineStart = pos;
            // This is reached only when nothing but blanks followed the break, so trailing blanks
            // add no line.
            if (pos >= text.size()) break;
            continue;
        }
        pos = wordEnd;
        any = true;
        if (pos >= text.size()) {
            line(lineStart, text.size());
            break;
        }
    }
}

// Calls span(y, x0, x1) for the clipped parts of the one-pixel ring just inside d, each
// pixel once.
template <typename F>
void RingSpans(const TRect& d, const TRect& clip, F&& span) {
    // d is not clipped first, because the ring belongs to the whole box; only each run is cut to
    // clip.
    if (IsEmpty(d)) return;
    auto part = [&](int y, int x0, int x1) {
        x0 = std::max(x0, clip.Left);
        x1 = std::min(x1, clip.Right);
        if (x0 < x1) span(y, x0, x1);
    };
    for (int y = std::max(d.Top, clip.Top); y < std::min(d.Bottom, clip.Bottom); ++y) {
        // The top and bottom rows take the full width. If d is one pixel tall, they are the same
        // row and are painted once.
        if (y == d.Top || y == d.Bottom - 1) {
            part(y, d.Left, d.Right);
            continue;
        }
        part(y, d.Left, d.Left + 1);
        // If d is one pixel wide, the right column is the left one and is skipped.
        if (d.Right - 1 > d.Left) part(y, d.Right - 1, d.Right);
    }
}

} // namespace

// The bitmap may be null. Drawing calls then return at once, while text measurement still uses the
// font.
TCanvas::TCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}

TCanvas::~TCanvas() = default;

// The helpers below run for every drawing call: they are inline and read the bitmap's
// fields directly.

inline void TCanvas::Changed() {
    // Every path that writes pixels reports here so the bitmap can react to the change.
    if (bitmap_) bitmap_->PixelsChanged();
}

inline TRect TCanvas::ToDevice(const TRect& r) const {
    // The sums are done in 64 bits, so a large origin cannot overflow before the clamp.
    return TRect{Clamp(int64_t(r.Left) + origin_.X), Clamp(int64_t(r.Top) + origin_.Y),
                 Clamp(int64_t(r.Right) + origin_.X), Clamp(int64_t(r.Bottom) + origin_.Y)};
}

inline TPoint TCanvas::ToDevice(const TPoint& p) const {
    return TPoint{Clamp(int64_t(p.X) + origin_.X), Clamp(int64_t(p.Y) + origin_.Y)};
}

// The sums are taken wide and cut to the clip, which lies within the limits, so that no
// clamping is needed: the same pixels as Intersect(ToDevice(r), DeviceClip()).
inline TRect TCanvas::ClippedToDevice(const TRect& r) const {
    // A box wholly outside the clip collapses onto a clip edge and tests empty. For example, a
    // left of -100 with a clip left of 0 becomes 0.
    const TRect c = DeviceClip();
    auto cut = [](int64_t v, int lo, int hi) { return int(std::clamp<int64_t>(v, lo, hi)); };
    return TRect{cut(int64_t(r.Left) + origin_.X, c.Left, c.Right),
                 cut(int64_t(r.Top) + origin_.Y, c.Top, c.Bottom),
                 cut(int64_t(r.Right) + origin_.X, c.Left, c.Right),
                 cut(int64_t(r.Bottom) + origin_.Y, c.Top, c.Bottom)};
}

inline TRect TCanvas::DeviceClip() const {
    // With no bitmap, the empty box makes every clipped drawing a no-op.
    if (!bitmap_) return TRect{};
    // The bounds are read each time, so the clip follows the bitmap's current size.
    const TRect bounds{0, 0, bitmap_->width_, bitmap_->height_};
    return clipSet_ ? Intersect(clip_, bounds) : bounds;
}

inline uint32_t TCanvas::DeviceColor(TColor color) const {
    // Colours with a non-zero high byte go through ColorToRGB; plain RGB values are used as they
    // are.
    const uint32_t rgb = (color & 0xFF000000u) == 0 ? color : ColorToRGB(color);
    if (!bitmap_ || !bitmap_->Monochrome()) return rgb;
    // The weights sum to 256, so the level stays within 0..255. For example, (200, 100, 0) gives
    // (15400 + 15000) >> 8 = 118, which becomes black.
    const unsigned level =
        (GetRValue(rgb) * 77u + GetGValue(rgb) * 150u + GetBValue(rgb) * 29u) >> 8;
    return level >= 128 ? kWhite : 0;
}

TRect TCanvas::ClipRect() const {
    // With a bitmap, the result is the effective clip in logical coordinates; without one, it is
    // the stored clip or an empty box.
    TRect r = bitmap_ ? DeviceClip() : (clipSet_ ? clip_ : TRect{});
    return TRect{r.Left - origin_.X, r.Top - origin_.Y, r.Right - origin_.X, r.Bottom - origin_.Y};
}

void TCanvas::SetClipRect(const TRect& rect) {
    // The clip is stored in device coordinates, so a later origin change does not move it. It
    // replaces any earlier clip rather than narrowing it.
    clip_ = ToDevice(rect);
    // An empty or inverted box becomes a zero-size box at its top-left, so every later
    // intersection is empty.
    if (IsEmpty(clip_)) clip_ = TRect{clip_.Left, clip_.Top, clip_.Left, clip_.Top};
    clipSet_ = true;
}

void TCanvas::IntersectClipRect(const TRect& rect) {
    const TRect old = clip_;
    const bool wasSet = clipSet_;
    SetClipRect(rect);
    // On the first call, when no clip was set, this is the same as SetClipRect.
    if (wasSet) clip_ = Intersect(clip_, old);
}

void TCanvas::SaveState() {
    // Saves may nest; each RestoreState pops the latest one.
    saved_.push_back(State{Pen, Brush, Font, CopyMode, origin_, penPos_, clipSet_, clip_});
}

void TCanvas::RestoreState() {
    // A restore without a matching save is ignored.
    if (saved_.empty()) return;
    const State& s = saved_.back();
    Pen.Assign(s.pen);
    Brush.Assign(s.brush);
    Font.Assign(s.font);
    CopyMode = s.copyMode;
    origin_ = s.origin;
    penPos_ = s.penPos;
    clipSet_ = s.clipSet;
    clip_ = s.clip;
    saved_.pop_back();
}

// ---- spans --------------------------------------------------------------------------------

[[gnu::always_inline]] inline void TCanvas::PenSpan(int y, int x0, int x1, uint32_t color,
                                                    TPenMode mode) {
    // The caller must give a row inside the bitmap and x0 <= x1 inside the row. An empty run
    // writes nothing.
    uint32_t* row = bitmap_->Row(y);
    if (mode == pmCopy) {
        FillPixels(row + x0, size_t(x1 - x0), color);
        return;
    }
    // Other modes read each destination pixel and combine it with the colour through the pen
    // mode's table.
    for (int x = x0; x < x1; ++x)
        row[x] = Rop2(mode, color, row[x]);
}

void TCanvas::BrushSpan(int y, int x0, int x1, TPenMode mode) {
    if (x0 >= x1) return;
    // A non-empty pattern bitmap wins over the style; then clear, solid and hatch are checked in
    // that order.
    const TBitmap* pattern = Brush.Bitmap();
    if (pattern && !pattern->Empty()) {
        uint32_t* row = bitmap_->Row(y);
        // The pattern tiles from the bitmap's top-left corner, not from the shape's. Clipped y and
        // x are never negative, so the modulo stays in range.
        const uint32_t* pat = pattern->Row(y % pattern->Height());
        const int pw = pattern->Width();
        // Only a colour pattern going onto a monochrome bitmap needs per-pixel reduction.
        const bool toMono = bitmap_->Monochrome() && !pattern->Monochrome();
        for (int x = x0; x < x1; ++x) {
            uint32_t p = pat[x % pw];
            if (toMono) p = DeviceColor(p);
            row[x] = Rop2(mode, p, row[x]);
        }
        return;
    }
    const TBrushStyle style = Brush.Style();
    if (style == bsClear) return;
    const uint32_t color = DeviceColor(Brush.Color());
    if (style == bsSolid) {
        PenSpan(y, x0, x1, color, mode);
        return;
    }
    const unsigned mask = HatchMask(style, y);
    // A hatch row that is entirely line pixels paints like a solid run.
    if (mask == 0xFF) {
        PenSpan(y, x0, x1, color, mode);
        return;
    }
    uint32_t* row = bitmap_->Row(y);
    // The loop visits each set bit of the mask, that is, each column class k modulo 8 that gets a
    // line pixel.
    for (unsigned left = mask; left != 0; left &= left - 1) {
        const int k = std::countr_zero(left);
        // This finds the first x at or after x0 with x mod 8 = k. For x0 = 13 and k = 2, (2 - 13)
        // & 7 is 5, giving 18.
        for (int x = x0 + ((k - x0) & 7); x < x1; x += 8)
            row[x] = mode == pmCopy ? color : Rop2(mode, color, row[x]);
    }
}

void TCanvas::FillRect(const TRect& rect) {
    if (!bitmap_) return;
    // The rectangle is half-open, so its right column and bottom row are not filled.
    const TRect r = ClippedToDevice(rect);
    if (IsEmpty(r)) return;
    // Only a plain solid brush takes the direct stores; everything else goes through BrushSpan
    // with a copy mode, ignoring the pen mode.
    if (!Brush.Bitmap() && Brush.Style() == bsSolid) {
        const uint32_t color = DeviceColor(Brush.Color());
        const size_t stride = size_t(bitmap_->width_), width = size_t(r.Right - r.Left);
        uint32_t* row = bitmap_->Row(r.Top) + r.Left;
        const int rows = r.Bottom - r.Top;
        if (width - 4 <= 4) {
            // 4 to 8 pixels wide, as the map's cells are: two overlapping stores a row, the
            // width tested once for the whole rectangle rather than on every row.
            const uint32_t four[4] = {color, color, color, color};
            // r is not empty, so rows is at least 1 and the count-down loop needs no test before
            // its first row.
            for (int n = rows;; row += stride) {
                std::memcpy(row, four, sizeof four);
                std::memcpy(row + width - 4, four, sizeof four);
                if (--n == 0) break;
            }
        } else {
            for (int n = rows;; row += stride) {
                FillPixels(row, width, color);
                if (--n == 0) break;
            }
        }
    } else {
        for (int y = r.Top; y < r.Bottom; ++y)
            BrushSpan(y, r.Left, r.Right, pmCopy);
    }
    Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
    if (!bitmap_) return;
    // The border is one pixel wide and drawn with the brush, not the pen, over the unclipped box's
    // edge.
    RingSpans(ToDevice(rect), DeviceClip(),
              [&](int y, int x0, int x1) { BrushSpan(y, x0, x1, pmCopy); });
    Changed();
}

// ---- lines --------------------------------------------------------------------------------

// The ends are device coordinates taken wide and unclamped: whatever lies past the limits lies
// outside every bitmap too, and the span is cut to the clip before it is narrowed to an int.
[[gnu::always_inline]] inline bool TCanvas::AxisSegment(int64_t ax, int64_t ay, int64_t bx,
                                                        int64_t by, const TRect& clip,
                                                        uint32_t color) {
    // false means "not handled": slanted, wide or dashed lines go to PenSegment. true means
    // handled, even when nothing was visible.
    if ((ax != bx && ay != by) || Pen.Width() > 1 || !StylePattern(Pen.Style()).empty())
        return false;
    const TPenMode mode = Pen.Mode();
    if (ay == by) {
        if (ay < clip.Top || ay >= clip.Bottom) return true;
        // The end point is excluded and the start included. From 10 to 3 this paints 4..10, and a
        // zero-length line paints nothing.
        const int64_t x0 = std::max<int64_t>(ax < bx ? ax : bx + 1, clip.Left);
        const int64_t x1 = std::min<int64_t>(ax < bx ? bx : ax + 1, clip.Right);
        if (x0 < x1) PenSpan(int(ay), int(x0), int(x1), color, mode);
        return true;
    }
    // A vertical line outside the clip's columns paints nothing.
    if (ax < clip.Left || ax >= clip.Right) return true;
    const int64_t y0 = std::max<int64_t>(ay < by ? ay : by + 1, clip.Top);
    const int64_t y1 = std::min<int64_t>(ay < by ? by : ay + 1, clip.Bottom);
    if (y0 >= y1) return true;
    const size_t stride = size_t(bitmap_->width_);
    uint32_t* p = bitmap_->Row(int(y0)) + ax;
    // Counted, so that the pointer never steps past the last row.
    if (mode == pmCopy) {
        *p = color;
        for (int64_t n = y1 - y0 - 1; n > 0; --n)
            *(p += stride) = color;
    } else {
        *p = Rop2(mode, color, *p);
        for (int64_t n = y1 - y0 - 1; n > 0; --n) {
            p += stride;
            *p = Rop2(mode, color, *p);
        }
    }
    return true;
}

void TCanvas::PenSegment(TPoint a, TPoint b, const TRect& clip, uint32_t color, int& styleStep) {
    // styleStep carries the dash position from one segment to the next, so a dashed polyline
    // continues its pattern across corners.
    if (AxisSegment(a.X, a.Y, b.X, b.Y, clip, color)) return;
    const int64_t dx = int64_t(b.X) - a.X;
    const int64_t dy = int64_t(b.Y) - a.Y;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const int64_t n = std::max(adx, ady);
    // A zero-length segment paints nothing, as AxisSegment would.
    if (n == 0) return;
    if (Pen.Width() > 1) {
        ThickSegment(a, b, clip, color);
        return;
    }
    const TPenMode mode = Pen.Mode();
    const std::string_view pattern = StylePattern(Pen.Style());
    const int start = styleStep;
    // The position advances by the segment's length, whether or not any of it was clipped.
    styleStep = static_cast<int>((styleStep + n) % 1000000007);
    // Step along the major axis; the minor coordinate is the nearest pixel to the exact
    // line, halves rounding away from the start. Only steps inside the clip on the major
    // axis are visited.
    const bool xMajor = adx >= ady;
    const int64_t major0 = xMajor ? a.X : a.Y;
    const int64_t minor0 = xMajor ? a.Y : a.X;
    const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t dMajor = xMajor ? adx : ady;
    const int64_t dMinor = xMajor ? ady : adx;
    const int64_t lo = xMajor ? clip.Left : clip.Top;
    const int64_t hi = xMajor ? clip.Right : clip.Bottom;
    // Steps 0 to n - 1 are visited, so the end point is left to the next segment.
    int64_t i0 = 0, i1 = n;
    if (majorStep > 0) {
        // Only the steps whose major coordinate falls in [lo, hi) are kept. Going backwards,
        // major0 - i must lie in that range, which gives i in (major0 - hi, major0 - lo].
        i0 = std::max(i0, lo - major0);
        i1 = std::min(i1, hi - major0);
    } else {
        i0 = std::max(i0, major0 - hi + 1);
        i1 = std::min(i1, major0 - lo + 1);
    }
    for (int64_t i = i0; i < i1; ++i) {
        // The dash index counts from the unclipped start, so clipping does not shift the pattern.
        if (!pattern.empty() && pattern[size_t((start + i) % int64_t(pattern.size()))] != '1')
            continue;
        const int64_t major = major0 + majorStep * i;
        // This is i * dMinor / dMajor rounded half up. With dMajor 4 and dMinor 1, i = 1 gives 6 /
        // 8 = 0 and i = 2 gives 8 / 8 = 1.
        const int64_t minor = minor0 + minorStep * ((2 * i * dMinor + dMajor) / (2 * dMajor));
        const int64_t x = xMajor ? major : minor;
        const int64_t y = xMajor ? minor : major;
        // The minor coordinate was not clipped on the major axis, so it is checked here.
        if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) continue;
        uint32_t& p = bitmap_->Row(int(y))[x];
        p = mode == pmCopy ? color : Rop2(mode, color, p);
    }
}

// A wide pen covers the pixels whose centres lie within half its width of the segment
// joining the end pixels' centres (round ends); each pixel is painted once.
void TCanvas::ThickSegment(TPoint a, TPoint b, const TRect& clip, uint32_t color) {
    // The caller has ruled out a zero-length segment, so len is never 0. The shape is the two end
    // circles joined by a rectangle whose corners sit half the width out along the normal.
    const double r = Pen.Width() / 2.0;
    const double ax = a.X + 0.5, ay = a.Y + 0.5, bx = b.X + 0.5, by = b.Y + 0.5;
    const double len = std::hypot(bx - ax, by - ay);
    const double nx = -(by - ay) / len * r, ny = (bx - ax) / len * r;
    const double cx[4] = {ax + nx, bx + nx, bx - nx, ax - nx};
    const double cy[4] = {ay + ny, by + ny, by - ny, ay - ny};
    // The rows span from the top of the upper end circle to the bottom of the lower one, with one
    // row of margin.
    const int yTop = std::max<int64_t>(clip.Top, int64_t(std::floor(std::min(ay, by) - r)));
    const int yEnd = std::min<int64_t>(clip.Bottom, int64_t(std::ceil(std::max(ay, by) + r)) + 1);
    const TPenMode mode = Pen.Mode();
    for (int y = yTop; y < yEnd; ++y) {
        const double py = y + 0.5;
        double lo = 1e18, hi = -1e18;
        // The chord of each end circle on this row's centre line widens [lo, hi].
        for (const auto& [ex, ey] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            const double h = py - ey;
            if (h >= -r && h < r) {
                const double w = std::sqrt(r * r - h * h);
                lo = std::min(lo, ex - w);
                hi = std::max(hi, ex + w);
            }
        }
        for (int k = 0; k < 4; ++k) {
            const int j = (k + 1) & 3;
            // Horizontal edges are skipped, as are edges whose ends both lie on the same side of
            // the row, where the product is positive.
            if (cy[k] == cy[j] || (py - cy[k]) * (py - cy[j]) > 0) continue;
            const double x = cx[k] + (py - cy[k]) * (cx[j] - cx[k]) / (cy[j] - cy[k]);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        // The shape is convex, so one run per row covers it and no pixel is painted twice, which
        // matters for non-copy pen modes.
        if (lo > hi) continue;
        // These are the pixels whose centres lie in [lo, hi). For lo 2.3 and hi 5.5 that is
        // columns 2 to 4.
        const int64_t x0 = std::max<int64_t>(clip.Left, int64_t(std::ceil(lo - 0.5)));
        const int64_t x1 = std::min<int64_t>(clip.Right, int64_t(std::ceil(hi - 0.5)));
        if (x0 < x1) PenSpan(y, int(x0), int(x1), color, mode);
    }
}

// Kept out of LineTo, whose common case then needs no stack frame.
[[gnu::noinline]] void TCanvas::SlantedLine(TPoint from, TPoint to, uint32_t color) {
    int step = 0;
    // The device ends are clamped here, unlike in AxisSegment, which took them unclamped.
    PenSegment(ToDevice(from), ToDevice(to), DeviceClip(), color, step);
    Changed();
}

void TCanvas::LineTo(int x, int y) {
    const TPoint from = penPos_;
    // The pen moves to the new point even when nothing is drawn.
    penPos_ = TPoint{x, y};
    if (!bitmap_ || Pen.Style() == psClear) return;
    const uint32_t color = DeviceColor(Pen.Color());
    // The sums are taken wide, as AxisSegment expects, so no clamping is needed on the common
    // path.
    if (!AxisSegment(int64_t(from.X) + origin_.X, int64_t(from.Y) + origin_.Y,
                     int64_t(x) + origin_.X, int64_t(y) + origin_.Y, DeviceClip(), color))
        return SlantedLine(from, penPos_, color);
    Changed();
}

void TCanvas::Polyline(std::span<const TPoint> points) {
    // All segments share one clip, one colour and one dash position.
    if (!bitmap_ || Pen.Style() == psClear || points.size() < 2) return;
    const TRect clip = DeviceClip();
    const uint32_t color = DeviceColor(Pen.Color());
    // Each segment skips its own end, and that end is painted as the start of the next segment, so
    // inner vertices are painted once. The final point is not painted.
    int step = 0;
    for (size_t i = 1; i < points.size(); ++i)
        PenSegment(ToDevice(points[i - 1]), ToDevice(points[i]), clip, color, step);
    Changed();
}

// ---- filled shapes ------------------------------------------------------------------------

void TCanvas::Polygon(std::span<const TPoint> points) {
    // Fewer than two points draw nothing.
    if (!bitmap_ || points.size() < 2) return;
    const TRect clip = DeviceClip();
    std::vector<TPoint> pts(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        pts[i] = ToDevice(points[i]);
    // The fill also uses the pen mode, not a plain copy.
    const TPenMode mode = Pen.Mode();
    // A pattern bitmap fills even when the brush style is clear.
    if (Brush.Style() != bsClear || Brush.Bitmap()) {
        int minY = pts[0].Y, maxY = pts[0].Y;
        for (const TPoint& p : pts) {
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
        }
        std::vector<double> xs;
        // Even-odd rule at pixel centres.
        for (int y = std::max(minY, clip.Top); y < std::min(maxY, clip.Bottom); ++y) {
            const double py = y + 0.5;
            xs.clear();
            for (size_t i = 0; i < pts.size(); ++i) {
                const TPoint& p = pts[i];
                const TPoint& q = pts[(i + 1) % pts.size()];
                if (p.Y == q.Y) continue;
                // Each edge covers [minY, maxY) of its ends, so a vertex shared by two edges is
                // counted once. Horizontal edges are skipped.
                if (py < std::min(p.Y, q.Y) || py >= std::max(p.Y, q.Y)) continue;
                xs.push_back(p.X + (py - p.Y) * double(q.X - p.X) / double(q.Y - p.Y));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Crossings are paired after sorting, and each pair fills the pixels whose centres
                // lie between them. For the square (0,0), (4,0), (4,4), (0,4), row 0 has crossings
                // 0 and 4, which fill columns 0 to 3.
                const int64_t x0 = std::max<int64_t>(clip.Left, int64_t(std::ceil(xs[k] - 0.5)));
                const int64_t x1 =
                    std::min<int64_t>(clip.Right, int64_t(std::ceil(xs[k + 1] - 0.5)));
                if (x0 < x1) BrushSpan(y, int(x0), int(x1), mode);
            }
        }
    }
    if (Pen.Style() != psClear) {
        const uint32_t color = DeviceColor(Pen.Color());
        int step = 0;
        // The outline closes back to the first point, with the dash position running around the
        // whole ring.
        for (size_t i = 0; i < pts.size(); ++i)
            PenSegment(pts[i], pts[(i + 1) % pts.size()], clip, color, step);
    }
    Changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (!bitmap_) return;
    // Corners may come in any order; they are sorted before being moved to device space.
    const TRect box = ToDevice(Ordered(left, top, right, bottom));
    int64_t l = box.Left, r = box.Right, t = box.Top, b = box.Bottom;
    const TRect clip = DeviceClip();
    const TPenMode mode = Pen.Mode();
    auto fill = [&](int64_t fl, int64_t ft, int64_t fr, int64_t fb) {
        const TRect f = Intersect(TRect{Clamp(fl), Clamp(ft), Clamp(fr), Clamp(fb)}, clip);
        for (int y = f.Top; y < f.Bottom; ++y)
            BrushSpan(y, f.Left, f.Right, mode);
    };
    if (Pen.Style() == psClear) {
        // Without a pen the fill stops one pixel short of the right and bottom edges.
        fill(l, t, r - 1, b - 1);
        Changed();
        return;
    }
    const int64_t w = Pen.Width();
    TRect outer, inner;
    // A one-pixel pen, or psInsideFrame, lies inside the box: the frame is the outer w pixels.
    if (w == 1 || Pen.Style() == psInsideFrame) {
        outer = TRect{Clamp(l), Clamp(t), Clamp(r), Clamp(b)};
        inner = TRect{Clamp(l + w), Clamp(t + w), Clamp(r - w), Clamp(b - w)};
    } else {
        // A wider pen is centred on the one-pixel outline. For l = 0, r = 10 and w = 3: a = 1, so
        // outer is [-1, 11) and inner is [2, 8), giving pen columns -1..1 and 8..10 around outline
        // columns 0 and 9.
        const int64_t a = w / 2;
        outer = TRect{Clamp(l - a), Clamp(t - a), Clamp(r - 1 - a + w), Clamp(b - 1 - a + w)};
        inner = TRect{Clamp(l - a + w), Clamp(t - a + w), Clamp(r - 1 - a), Clamp(b - 1 - a)};
    }
    if (IsEmpty(outer)) return;
    const bool hasInner = !IsEmpty(inner);
    // The inside is filled first, with the brush under the pen mode, and the frame is painted
    // around it.
    if (hasInner) fill(inner.Left, inner.Top, inner.Right, inner.Bottom);
    const uint32_t color = DeviceColor(Pen.Color());
    const std::string_view pattern = w == 1 ? StylePattern(Pen.Style()) : std::string_view{};
    // Only a one-pixel frame with an inside is dashed; a frame with no inside is painted solid.
    if (!pattern.empty() && hasInner) {
        // A dashed frame is the closed path through the four corners.
        const TPoint c[4] = {{outer.Left, outer.Top},
                             {outer.Right - 1, outer.Top},
                             {outer.Right - 1, outer.Bottom - 1},
                             {outer.Left, outer.Bottom - 1}};
        int step = 0;
        for (int i = 0; i < 4; ++i)
            PenSegment(c[i], c[(i + 1) & 3], clip, color, step);
    } else {
        for (int y = std::max(outer.Top, clip.Top); y < std::min(outer.Bottom, clip.Bottom); ++y) {
            auto span = [&](int x0, int x1) {
                x0 = std::max(x0, clip.Left);
                x1 = std::min(x1, clip.Right);
                if (x0 < x1) PenSpan(y, x0, x1, color, mode);
            };
            // Rows level with the inside get the two side runs, and the others get a full-width
            // run, so each frame pixel is painted once.
            if (hasInner && y >= inner.Top && y < inner.Bottom) {
                span(outer.Left, inner.Left);
                span(inner.Right, outer.Right);
            } else {
                span(outer.Left, outer.Right);
            }
        }
    }
    Changed();
}

namespace {

// The pixels of the ellipse inscribed in [l, r) x [t, b) on row y, as [x0, x1); empty when
// x0 >= x1. A pixel belongs to the ellipse when its centre does.
std::pair<int64_t, int64_t> EllipseSpan(int64_t l, int64_t t, int64_t r, int64_t b, int64_t y) {
    // Rows or boxes outside the range give the empty span {0, 0}.
    if (r <= l || b <= t || y < t || y >= b) return {0, 0};
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    const double dy = (y + 0.5 - cy) / ry;
    const double half = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    // The epsilon lets a centre lying exactly on the boundary count despite rounding. For the box
    // 0..10 on row 0: half is about 2.18, so x0 = ceil(2.32) = 3 and x1 = floor(6.68) + 1 = 7,
    // giving columns 3 to 6.
    const int64_t x0 = int64_t(std::ceil(cx - half - 0.5 - 1e-9));
    const int64_t x1 = int64_t(std::floor(cx + half - 0.5 + 1e-9)) + 1;
    return {x0, x1};
}

} // namespace

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (!bitmap_) return;
    const TRect box = ToDevice(Ordered(left, top, right, bottom));
    int64_t l = box.Left, r = box.Right, t = box.Top, b = box.Bottom;
    const TRect clip = DeviceClip();
    const TPenMode mode = Pen.Mode();
    auto fillSpan = [&](int64_t y, int64_t x0, int64_t x1) {
        x0 = std::max<int64_t>(x0, clip.Left);
        x1 = std::min<int64_t>(x1, clip.Right);
        if (x0 < x1) BrushSpan(int(y), int(x0), int(x1), mode);
    };
    if (Pen.Style() == psClear) {
        // As with Rectangle, without a pen the fill stops one pixel short of the right and bottom
        // edges.
        --r;
        --b;
        for (int64_t y = std::max<int64_t>(t, clip.Top); y < std::min<int64_t>(b, clip.Bottom);
             ++y) {
            const auto [x0, x1] = EllipseSpan(l, t, r, b, y);
            fillSpan(y, x0, x1);
        }
        Changed();
        return;
    }
    const int64_t w = Pen.Width();
    // A wide pen straddles the thin outline, or lies inside the box for psInsideFrame.
    const int64_t a = Pen.Style() == psInsideFrame ? 0 : w / 2;
    const int64_t grow = Pen.Style() == psInsideFrame ? 0 : w - 1 - a;
    const int64_t ol = l - a, ot = t - a, oR = r + grow, ob = b + grow;
    const uint32_t color = DeviceColor(Pen.Color());
    for (int64_t y = std::max<int64_t>(ot, clip.Top); y < std::min<int64_t>(ob, clip.Bottom); ++y) {
        const auto [x0, x1] = EllipseSpan(ol, ot, oR, ob, y);
        if (x0 >= x1) continue;
        int64_t i0, i1;
        if (w == 1) {
            // The ring is every pixel with a 4-neighbour outside the ellipse.
            const auto [u0, u1] = EllipseSpan(ol, ot, oR, ob, y - 1);
            const auto [d0, d1] = EllipseSpan(ol, ot, oR, ob, y + 1);
            // The inside of a row is the part whose pixels also have their row above and below
            // inside the ellipse, minus the row's own end pixels.
            i0 = std::max({x0 + 1, u0, d0});
            i1 = std::min({x1 - 1, u1, d1});
            // If the row above or below is empty, the whole row is outline.
            if (u0 >= u1 || d0 >= d1) i1 = i0;
        } else {
            // A wide pen's inside is the ellipse inset by w on every side.
            std::tie(i0, i1) = EllipseSpan(ol + w, ot + w, oR - w, ob - w, y);
        }
        auto penSpan = [&](int64_t s0, int64_t s1) {
            s0 = std::max<int64_t>(s0, clip.Left);
            s1 = std::min<int64_t>(s1, clip.Right);
            if (s0 < s1) PenSpan(int(y), int(s0), int(s1), color, mode);
        };
        // The inside is filled with the brush, and the pen covers the rest of the row on either
        // side, so each pixel is painted once.
        if (i0 < i1) {
            fillSpan(y, i0, i1);
            penSpan(x0, i0);
            penSpan(i1, x1);
        } else {
            penSpan(x0, x1);
        }
    }
    Changed();
}

// ---- edges and frames ---------------------------------------------------------------------

void TCanvas::DrawFocusRect(const TRect& rect) {
    if (!bitmap_) return;
    // Each pixel where x + y is even is flipped, so drawing the same box twice restores it.
    RingSpans(ToDevice(rect), DeviceClip(), [&](int y, int x0, int x1) {
        uint32_t* row = bitmap_->Row(y);
        // The start is shifted by one when x0 + y is odd, keeping the checkerboard fixed to the
        // bitmap.
        for (int x = x0 + ((x0 + y) & 1); x < x1; x += 2)
            row[x] ^= kWhite;
    });
    Changed();
}

namespace {

// One 1-pixel frame of a 3-D border on the sides given: the top-left colour on the left
// and top sides, the bottom-right colour on the others, which owns the two far corners.
struct EdgePainter {
    TCanvas& canvas;
    // MoveTo and LineTo leave out the end pixel, so the targets reach one past the last pixel
    // wanted. r shrinks on each side drawn, so the next call nests inside the frame.
    void Frame(TRect& r, TColor topLeft, TColor bottomRight, uint32_t sides) {
        const int l = r.Left, t = r.Top, rr = r.Right - 1, bb = r.Bottom - 1;
        canvas.Pen.SetColor(topLeft);
        if (sides & BF_LEFT) {
            // The left side runs upward and stops above the bottom row when the bottom side is
            // drawn, because that corner belongs to the bottom colour.
            canvas.MoveTo(l, (sides & BF_BOTTOM) ? bb - 1 : bb);
            canvas.LineTo(l, t - 1);
        }
        if (sides & BF_TOP) {
            canvas.MoveTo(l, t);
            // When the right side is drawn, the top stops before the top-right corner, leaving it
            // to the right side.
            canvas.LineTo((sides & BF_RIGHT) ? rr : rr + 1, t);
        }
        canvas.Pen.SetColor(bottomRight);
        if (sides & BF_RIGHT) {
            canvas.MoveTo(rr, t);
            canvas.LineTo(rr, (sides & BF_BOTTOM) ? bb : bb + 1);
        }
        if (sides & BF_BOTTOM) {
            canvas.MoveTo(l, bb);
            // The bottom side reaches rr inclusive, covering both far corners.
            canvas.LineTo(rr + 1, bb);
        }
        if (sides & BF_LEFT) ++r.Left;
        if (sides & BF_TOP) ++r.Top;
        if (sides & BF_RIGHT) --r.Right;
        if (sides & BF_BOTTOM) --r.Bottom;
    }
};

} // namespace

void TCanvas::Frame3D(TRect& rect, TColor topColor, TColor bottomColor, int width) {
    // The pen is forced to a one-pixel solid copy, and RestoreState puts back both it and the
    // colours the frames set.
    SaveState();
    Pen.SetWidth(1);
    Pen.SetStyle(psSolid);
    Pen.SetMode(pmCopy);
    EdgePainter painter{*this};
    // Each frame nests inside the last, so rect comes back shrunk by width on every side drawn.
    for (int i = 0; i < width; ++i)
        painter.Frame(rect, topColor, bottomColor, BF_RECT);
    RestoreState();
}

void TCanvas::DrawEdge(TRect& rect, uint32_t edge, uint32_t flags) {
    SaveState();
    Pen.SetWidth(1);
    Pen.SetStyle(psSolid);
    Pen.SetMode(pmCopy);
    EdgePainter painter{*this};
    TRect r = rect;
    const uint32_t sides = flags & BF_RECT;
    // The outer pair is drawn before the inner; within a pair, raised wins when both bits are set.
    if (edge & BDR_RAISEDOUTER)
        painter.Frame(r, cl3DLight, cl3DDkShadow, sides);
    else if (edge & BDR_SUNKENOUTER)
        painter.Frame(r, clBtnShadow, clBtnHighlight, sides);
    if (edge & BDR_RAISEDINNER)
        painter.Frame(r, clBtnHighlight, clBtnShadow, sides);
    else if (edge & BDR_SUNKENINNER)
        painter.Frame(r, cl3DDkShadow, cl3DLight, sides);
    // The middle is filled inside whatever the frames left, with a solid brush that RestoreState
    // undoes.
    if (flags & BF_MIDDLE) {
        Brush.SetColor(clBtnFace);
        Brush.SetStyle(bsSolid);
        FillRect(r);
    }
    RestoreState();
    // rect is shrunk only when BF_ADJUST is given; otherwise the frames leave it as it was.
    if (flags & BF_ADJUST) rect = r;
}

// ---- pixels -------------------------------------------------------------------------------

TColor TCanvas::Pixels(int x, int y) const {
    if (!bitmap_) return clNone;
    const int64_t dx = int64_t(x) + origin_.X, dy = int64_t(y) + origin_.Y;
    const TRect clip = DeviceClip();
    // Outside the clip, or with no bitmap, the result is clNone. Otherwise the stored device value
    // is returned, without conversion back.
    if (dx < clip.Left || dx >= clip.Right || dy < clip.Top || dy >= clip.Bottom) return clNone;
    return bitmap_->Row(int(dy))[dx];
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    if (!bitmap_) return;
    const int64_t dx = int64_t(x) + origin_.X, dy = int64_t(y) + origin_.Y;
    const TRect clip = DeviceClip();
    if (dx < clip.Left || dx >= clip.Right || dy < clip.Top || dy >= clip.Bottom) return;
    // The colour is reduced the same way as for drawing, so a monochrome bitmap stores black or
    // white.
    bitmap_->Row(int(dy))[dx] = DeviceColor(color);
    Changed();
}

// ---- text ---------------------------------------------------------------------------------

int TCanvas::TextWidth(std::string_view text) const {
    // Tabs count by their glyph advance here.
    return MeasureLine(Font.Face(), text, nullptr);
}

int TCanvas::TextHeight(std::string_view) const {
    // Every call gives the font's line height, whatever the text.
    return Font.Face().Metrics().tmHeight;
}

TSize TCanvas::TextExtent(std::string_view text) const {
    return TSize{TextWidth(text), TextHeight(text)};
}

TTextMetric TCanvas::GetTextMetrics() const {
    return Font.Face().Metrics();
}

int TCanvas::DrawTextLine(TPoint at, std::string_view text, int underlineIndex, const TRect& clip,
                          bool opaque, std::span<const int> tabStops, int tabOrigin,
                          int defaultTab) {
    TFontFace& face = Font.Face();
    const TTextMetric& tm = face.Metrics();
    const int x = at.X, y = at.Y;
    // A tab with no stop or interval past it advances by the width of a space.
    TabRule rule{tabStops, tabOrigin, defaultTab, face.Advance(' ')};
    // Tabs expand only when a default interval or some stops are given; otherwise they draw as
    // glyphs.
    const TabRule* tabs = defaultTab > 0 || !tabStops.empty() ? &rule : nullptr;
    // The width is measured from x so that tab stops fall where they will be drawn.
    const int width = MeasureLine(face, text, tabs, x);
    auto fillBand = [&](int64_t x0, int64_t x1, int64_t y0, int64_t y1, uint32_t color) {
        // Each band is clamped and cut to the line's clip, so a band outside the clip paints
        // nothing.
        const TRect r = Intersect(TRect{Clamp(x0), Clamp(y0), Clamp(x1), Clamp(y1)}, clip);
        for (int row = r.Top; row < r.Bottom; ++row)
            PenSpan(row, r.Left, r.Right, color, pmCopy);
    };
    // Only a solid brush paints the text background; a hatch or pattern brush leaves it as it is.
    if (opaque && Brush.Style() == bsSolid)
        fillBand(x, int64_t(x) + width, y, int64_t(y) + tm.tmHeight, DeviceColor(Brush.Color()));
    const uint32_t color = DeviceColor(Font.Color());
    const bool mono = bitmap_->Monochrome();
    const int64_t baseline = int64_t(y) + tm.tmAscent;
    int64_t penX = x;
    int64_t markX0 = 0, markX1 = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t' && tabs) {
            penX = rule.Next(int(penX));
            continue;
        }
        const TGlyph& g = face.Glyph(c);
        // underlineIndex counts characters of text. The marked character's advance gives the span
        // of the "&" underline.
        if (int(i) == underlineIndex) {
            markX0 = penX;
            markX1 = penX + g.Advance;
        }
        // A glyph's box is placed by its offsets from the pen position and the baseline.
        const int64_t gx = penX + g.Left, gy = baseline - g.Top;
        penX += g.Advance;
        if (!g.Coverage) continue;
        const int64_t cx0 = std::max<int64_t>(gx, clip.Left),
                      cx1 = std::min<int64_t>(gx + g.Width, clip.Right);
        const int64_t cy0 = std::max<int64_t>(gy, clip.Top),
                      cy1 = std::min<int64_t>(gy + g.Height, clip.Bottom);
        for (int64_t py = cy0; py < cy1; ++py) {
            uint32_t* row = bitmap_->Row(int(py));
            // The pointer is offset by -gx, so cov[px] reads the coverage of destination column
            // px.
            const uint8_t* cov = g.Coverage + (py - gy) * g.Width - gx;
            // A monochrome bitmap takes the text colour wherever coverage is at least half, and
            // nothing elsewhere.
            if (mono) {
                for (int64_t px = cx0; px < cx1; ++px)
                    if (cov[px] >= 128) row[px] = color;
                continue;
            }
            int64_t px = cx0;
            // Runs of four go to the block blend, and the remaining pixels go one at a time.
            for (; px + 4 <= cx1; px += 4)
                glyph_blend::BlendFour(row + px, cov + px, color);
            for (; px < cx1; ++px)
                glyph_blend::BlendPixel(row + px, cov[px], color);
        }
    }
    const TFontStyles style = Font.Style();
    if (style & fsUnderline)
        fillBand(x, int64_t(x) + width, baseline + face.UnderlineOffset(),
                 baseline + face.UnderlineOffset() + face.UnderlineThickness(), color);
    if (style & fsStrikeOut)
        fillBand(x, int64_t(x) + width, baseline + face.StrikeOutOffset(),
                 baseline + face.StrikeOutOffset() + face.StrikeOutThickness(), color);
    // The "&" underline is drawn only when the whole line is not already underlined.
    if (markX1 > markX0 && !(style & fsUnderline))
        fillBand(markX0, markX1, baseline + face.UnderlineOffset(),
                 baseline + face.UnderlineOffset() + face.UnderlineThickness(), color);
    // The result is the advance of the line including tabs, not the ink extent.
    return width;
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    int width = 0;
    if (bitmap_) {
        width = DrawTextLine(ToDevice(TPoint{x, y}), text, -1, DeviceClip(), true, {}, 0, 0);
        Changed();
    } else {
        width = TextWidth(text);
    }
    // The pen position moves to the end of the text in logical coordinates, even without a bitmap.
    penPos_ = TPoint{x + width, y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
    if (!bitmap_) return;
    // Both the background and the text are confined to rect within the clip.
    const TRect r = Intersect(ToDevice(rect), DeviceClip());
    if (Brush.Style() != bsClear || Brush.Bitmap())
        for (int row = r.Top; row < r.Bottom; ++row)
            BrushSpan(row, r.Left, r.Right, pmCopy);
    // The background is already painted, so the text is drawn without its own band.
    DrawTextLine(ToDevice(TPoint{x, y}), text, -1, r, false, {}, 0, 0);
    Changed();
}

TSize TCanvas::TabbedTextOut(int x, int y, std::string_view text, std::span<const int> tabStops,
                             int tabOrigin) {
    // The extent is measured with the tab origin at 0.
    const TSize extent{GetTabbedTextExtent(text, tabStops).cx, TextHeight(text)};
    if (!bitmap_) return extent;
    const TTextMetric& tm = Font.Face().Metrics();
    DrawTextLine(ToDevice(TPoint{x, y}), text, -1, DeviceClip(), true, tabStops,
                 ToDevice(TPoint{tabOrigin, 0}).X, 8 * tm.tmAveCharWidth);
    Changed();
    return extent;
}

TSize TCanvas::GetTabbedTextExtent(std::string_view text, std::span<const int> tabStops) const {
    TFontFace& face = Font.Face();
    // Stops and the default interval are measured from the start of the text.
    const TabRule rule{tabStops, 0, 8 * face.Metrics().tmAveCharWidth, face.Advance(' ')};
    return TSize{MeasureLine(face, text, &rule), face.Metrics().tmHeight};
}

int TCanvas::DrawText(std::string_view text, TRect& rect, uint32_t flags) {
    TFontFace& face = Font.Face();
    const TTextMetric& tm = face.Metrics();
    int tabChars = 8;
    // For example, bits 8..15 holding 4 give tabs of four average character widths.
    if (flags & DT_TABSTOP) {
        // The tab width takes the place of the flags in bits 8..15.
        tabChars = int((flags >> 8) & 0xFF);
        // Those bits are cleared so they are not read as other flags.
        flags &= ~0xFF00u;
    }
    const bool single = flags & DT_SINGLELINE;
    const int lineHeight = tm.tmHeight + ((flags & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    // Without DT_EXPANDTABS, tabs are measured and drawn as glyphs.
    const int defaultTab = (flags & DT_EXPANDTABS) ? tabChars * tm.tmAveCharWidth : 0;
    const TabRule rule{{}, 0, defaultTab, face.Advance(' ')};
    const TabRule* tabs = defaultTab > 0 ? &rule : nullptr;
    const int maxWidth = rect.Right - rect.Left;

    std::vector<TextLine> lines;
    auto addParagraph = [&](std::string_view para) {
        int underline = -1;
        const std::string clean =
            (flags & DT_NOPREFIX) ? std::string(para) : StripPrefix(para, underline);
        auto addLine = [&](size_t from, size_t to) {
            TextLine line{clean.substr(from, to - from), -1, 0};
            if (underline >= int(from) && underline < int(to))
                line.underline = underline - int(from);
            line.width = MeasureLine(face, line.text, tabs);
            lines.push_back(std::move(line));
        };
        // Without word breaks, each paragraph is one line, however wide.
        if (single || !(flags & DT_WORDBREAK))
            addLine(0, clean.size());
        else
            WrapWords(face, clean, tabs, maxWidth, addLine);
    };
    // A single line takes the whole text as one paragraph, keeping any line breaks as characters.
    if (single)
        addParagraph(text);
    else
        ForEachParagraph(text, addParagraph);

    const int total = int(lines.size()) * lineHeight;
    // DT_CALCRECT only sets the right and bottom edges to the laid-out size and draws nothing. It
    // wraps against the rect's width as given.
    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, line.width);
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + total;
        return total;
    }
    int y = rect.Top;
    // Vertical placement applies only to a single line. For top 0, bottom 100 and line height 16,
    // DT_VCENTER puts the line at 42.
    if (single && (flags & DT_VCENTER)) y = (rect.Top + rect.Bottom - lineHeight) / 2;
    if (single && (flags & DT_BOTTOM)) y = rect.Bottom - lineHeight;
    if (bitmap_) {
        TRect clip = DeviceClip();
        // Unless DT_NOCLIP is set, the text is also cut to rect.
        if (!(flags & DT_NOCLIP)) clip = Intersect(clip, ToDevice(rect));
        int lineY = y;
        for (const TextLine& line : lines) {
            // Each line is aligned on its own width.
            int x = rect.Left;
            if (flags & DT_CENTER)
                x = (rect.Left + rect.Right - line.width) / 2;
            else if (flags & DT_RIGHT)
                x = rect.Right - line.width;
            const TPoint at = ToDevice(TPoint{x, lineY});
            // Tab stops start at each line's own left edge.
            DrawTextLine(at, line.text, line.underline, clip, true, {}, at.X, defaultTab);
            lineY += lineHeight;
        }
        Changed();
    }
    // The result is the text's height below rect.Top; the example above gives 42 + 16 = 58. The
    // lines are laid out even without a bitmap.
    return y - rect.Top + total;
}

// ---- blits --------------------------------------------------------------------------------

void TCanvas::Blit(const TRect& dest, const Surface& source, const TRect& sourceRect, TCopyMode rop,
                   bool keyed, uint32_t key) {
    if (!bitmap_) return;
    // The low eight bits of the mode select the ternary operation that Rop3 evaluates.
    const uint8_t code = uint8_t(rop);
    // A keyed blit always reads the source, since it must compare each pixel with the key.
    const bool needSource = UsesSource(code) || keyed;
    const int64_t dw = int64_t(dest.Right) - dest.Left, dh = int64_t(dest.Bottom) - dest.Top;
    const int64_t sw = int64_t(sourceRect.Right) - sourceRect.Left,
                  sh = int64_t(sourceRect.Bottom) - sourceRect.Top;
    if (dw <= 0 || dh <= 0) return;
    // A pattern-only code needs neither a source bitmap nor a source size.
    if (needSource && (!source.bitmap || sw <= 0 || sh <= 0)) return;
    // The destination left and top are kept unclamped, so source sampling measures from the true
    // edge even when the box is clipped.
    const int64_t dl = int64_t(dest.Left) + origin_.X, dt = int64_t(dest.Top) + origin_.Y;
    const TRect d =
        Intersect(TRect{Clamp(dl), Clamp(dt), Clamp(dl + dw), Clamp(dt + dh)}, DeviceClip());
    if (IsEmpty(d)) return;

    // Source columns and rows for every destination pixel: the source pixel under the
    // destination pixel's centre; -1 where that lies outside the source bitmap.
    std::vector<int> cols, rows;
    std::vector<uint32_t> snapshot;
    const uint32_t* srcPixels = nullptr;
    int srcStride = 0;
    if (needSource) {
        const int sWidth = source.bitmap->Width(), sHeight = source.bitmap->Height();
        cols.resize(size_t(d.Right - d.Left));
        rows.resize(size_t(d.Bottom - d.Top));
        const int64_t sl = int64_t(sourceRect.Left) + source.origin.X,
                      st = int64_t(sourceRect.Top) + source.origin.Y;
        for (int x = d.Left; x < d.Right; ++x) {
            const int64_t i = x - dl;
            // Each destination pixel takes the source pixel under its centre. For sw = 4 and dw =
            // 8, i = 0, 3 and 7 give 0, 1 and 3.
            const int64_t sx = sl + (sw == dw ? i : (2 * i + 1) * sw / (2 * dw));
            cols[size_t(x - d.Left)] = sx >= 0 && sx < sWidth ? int(sx) : -1;
        }
        for (int y = d.Top; y < d.Bottom; ++y) {
            const int64_t i = y - dt;
            const int64_t sy = st + (sh == dh ? i : (2 * i + 1) * sh / (2 * dh));
            rows[size_t(y - d.Top)] = sy >= 0 && sy < sHeight ? int(sy) : -1;
        }
        srcPixels = source.bitmap->Pixels();
        srcStride = sWidth;
        // When a bitmap blits onto itself, the source is read from a copy, so overlapping areas
        // see the pixels as they were before the blit.
        if (source.bitmap == bitmap_) {
            snapshot.assign(srcPixels, srcPixels + size_t(sWidth) * size_t(sHeight));
            srcPixels = snapshot.data();
        }
    }
    const bool srcMono = needSource && source.bitmap->Monochrome();
    const bool dstMono = bitmap_->Monochrome();
    // A monochrome source going onto a colour bitmap turns white into the brush colour and
    // everything else into the font colour.
    const uint32_t monoBlack = DeviceColor(Font.Color()), monoWhite = DeviceColor(Brush.Color());
    auto convert = [&](uint32_t s) -> uint32_t {
        if (srcMono && !dstMono) return s == kWhite ? monoWhite : monoBlack;
        // A colour source going onto a monochrome bitmap gives white where it matches the source
        // background, and black elsewhere.
        if (!srcMono && dstMono) return s == source.background ? kWhite : 0;
        return s;
    };
    const bool needPattern = UsesPattern(code);
    const TBitmap* pattern = Brush.Bitmap() && !Brush.Bitmap()->Empty() ? Brush.Bitmap() : nullptr;
    const TBrushStyle brushStyle = Brush.Style();
    const uint32_t brushColor = DeviceColor(Brush.Color());
    auto patternAt = [&](int x, int y) -> uint32_t {
        if (pattern) return DeviceColor(pattern->Row(y % pattern->Height())[x % pattern->Width()]);
        if (brushStyle == bsSolid) return brushColor;
        if (brushStyle == bsClear) return 0;
        // In a hatch, line pixels take the brush colour and the gaps take its inverse.
        return HatchAt(brushStyle, x, y) ? brushColor : (~brushColor & kWhite);
    };
    const bool plainCopy = code == 0xCC && !keyed && !srcMono && !dstMono;
    // An unstretched copy whose source columns all exist moves whole rows.
    const bool rowCopy = plainCopy && sw == dw && cols.front() >= 0 && cols.back() >= 0;
    for (int y = d.Top; y < d.Bottom; ++y) {
        uint32_t* row = bitmap_->Row(y);
        const uint32_t* srcRow = nullptr;
        if (needSource) {
            const int sy = rows[size_t(y - d.Top)];
            // Destination rows whose source row is outside the source bitmap are left untouched,
            // as are such columns below.
            if (sy < 0) continue;
            srcRow = srcPixels + size_t(sy) * size_t(srcStride);
            if (rowCopy) {
                std::copy_n(srcRow + cols.front(), d.Right - d.Left, row + d.Left);
                continue;
            }
        }
        for (int x = d.Left; x < d.Right; ++x) {
            uint32_t s = 0;
            if (needSource) {
                const int sx = cols[size_t(x - d.Left)];
                if (sx < 0) continue;
                s = srcRow[sx];
                if (plainCopy) {
                    row[x] = s;
                    continue;
                }
                // Source pixels equal to the key, compared on their low 24 bits, leave the
                // destination as it is.
                if (keyed && (s & kWhite) == key) continue;
                s = convert(s & kWhite);
            }
            const uint32_t p = needPattern ? patternAt(x, y) : 0;
            // Code 0xCC reaches this line too when the blit is keyed or one side is monochrome,
            // because the conversion above is needed.
            row[x] = Rop3(code, p, s, row[x]);
        }
    }
    Changed();
}

void TCanvas::StretchBlt(const TRect& dest, const TCanvas* source, const TRect& sourceRect,
                         TCopyMode rop) {
    // A null source is accepted; it only works for codes that do not read the source.
    const Surface s{source ? source->bitmap_ : nullptr, source ? source->origin_ : TPoint{},
                    source ? ColorToRGB(source->Brush.Color()) : kWhite};
    Blit(dest, s, sourceRect, rop, false, 0);
}

void TCanvas::StretchBlt(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                         TCopyMode rop) {
    // A bitmap source has no origin of its own; its background comes from its own canvas's brush
    // colour.
    const Surface s{&source, TPoint{}, ColorToRGB(source.Canvas()->Brush.Color())};
    Blit(dest, s, sourceRect, rop, false, 0);
}

void TCanvas::BitBlt(int x, int y, int width, int height, const TCanvas* source, int sourceX,
                     int sourceY, TCopyMode rop) {
    // Source and destination are the same size, so no stretching happens.
    StretchBlt(Bounds(x, y, width, height), source, Bounds(sourceX, sourceY, width, height), rop);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
    // The copy uses the canvas's CopyMode, not a fixed code.
    StretchBlt(dest, &source, sourceRect, CopyMode);
}

void TCanvas::TransparentBlt(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                             TColor key) {
    const Surface s{&source, TPoint{}, ColorToRGB(source.Canvas()->Brush.Color())};
    // A keyed source copy: pixels matching the key colour are left out.
    Blit(dest, s, sourceRect, cmSrcCopy, true, ColorToRGB(key));
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
    // The graphic is drawn at its own size with its top-left at (x, y).
    graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
    // The graphic decides how it fills rect.
    graphic.Draw(*this, rect);
}
