/*
 * Tests text drawing on TCanvas. It checks that ink stays inside the box TextWidth and TextHeight
 * report, that code-page-1251 Cyrillic letters get their own glyphs, and how font names are
 * substituted. It covers size and metric relations, background boxes, underlines, DrawText's
 * wrapping, prefix, tab, alignment and clipping rules, TextRect and tabbed extents. It also checks
 * a glyph cache shared across threads and the exact per-pixel blend of glyph coverage. Sheet gives
 * a white bitmap with black text and a clear brush, so only glyph pixels change, and Ink measures
 * their bounds.
 */
#include "PixelArt.h"

#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>
#include <thread>

using gfx_test::Ink;

namespace {

std::unique_ptr<TBitmap> Sheet(int w = 200, int h = 40) {
    auto bmp = std::make_unique<TBitmap>(w, h);
    bmp->Canvas()->Font.SetColor(clBlack);
    // A clear brush makes TextOut paint glyph pixels only, with no background cell.
    bmp->Canvas()->Brush.SetStyle(bsClear);
    return bmp;
}

std::vector<uint32_t> PixelsOf(const TBitmap& bmp) {
    // One flat vector of Width*Height values read from Pixels(), so two renderings can be compared
    // whole.
    return std::vector<uint32_t>(bmp.Pixels(), bmp.Pixels() + bmp.Width() * bmp.Height());
}

} // namespace

TEST(Text, DrawingStaysInsideTheMeasuredBox) {
    for (const std::string& text :
         {std::string("Hello"), "Таврион ёЁ"_cp, std::string("WWW"), "Щука, ЖЮЯ"_cp}) {
        for (TFontStyles style : {TFontStyles(0), TFontStyles(fsBold)}) {
            auto bmp = Sheet();
            TCanvas& c = *bmp->Canvas();
            c.Font.SetStyle(style);
            c.TextOut(10, 5, text);
            const TRect ink = Ink(*bmp);
            const int w = c.TextWidth(text), h = c.TextHeight(text);
            EXPECT_LT(ink.Left, ink.Right) << Cp1251ToUtf8(text);
            // One pixel of slack on either side allows for glyphs that overhang their advance.
            EXPECT_GE(ink.Left, 10 - 1) << Cp1251ToUtf8(text);
            EXPECT_LE(ink.Right, 10 + w + 1) << Cp1251ToUtf8(text);
            EXPECT_GE(ink.Top, 5);
            EXPECT_LE(ink.Bottom, 5 + h);
            // At least three quarters of the measured width must carry ink; TextOut then leaves
            // the pen at the end of the text on the same y.
            EXPECT_GT(ink.Right - ink.Left, w * 3 / 4) << Cp1251ToUtf8(text);
            EXPECT_EQ(c.PenPos(), Point(10 + w, 5));
        }
    }
}

TEST(Text, CyrillicLettersHaveTheirOwnGlyphs) {
    std::vector<std::vector<uint32_t>> seen;
    // '?' is in the set so that a Cyrillic letter drawn as a substitute question mark would match
    // it and fail.
    for (const std::string& letter : {"Ж"_cp, "Д"_cp, "я"_cp, std::string("?")}) {
        auto bmp = Sheet(30, 30);
        bmp->Canvas()->TextOut(2, 2, letter);
        seen.push_back(PixelsOf(*bmp));
        EXPECT_GT(bmp->Canvas()->TextWidth(letter), 0);
    }
    // Whole bitmaps are compared pairwise, so any two letters that render alike fail with their
    // indices.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_NE(seen[i], seen[j]) << i << " " << j;
}

TEST(Text, FontNamesMapToTheirStandIns) {
    TCanvas c;
    const std::string sample = "Таврион: карта мира"_cp;
    c.Font.SetName("MS Sans Serif");
    const int sans = c.TextWidth(sample);
    c.Font.SetName("Arial");
    // MS Sans Serif and Arial must measure alike; Arial Narrow must be at least 10% narrower, and
    // Times must differ.
    EXPECT_EQ(c.TextWidth(sample), sans);
    c.Font.SetName("Arial Narrow");
    EXPECT_LT(c.TextWidth(sample), sans * 9 / 10);
    c.Font.SetName("Times New Roman");
    EXPECT_NE(c.TextWidth(sample), sans);
    c.Font.SetName("Courier New");
    // Courier New must be fixed-pitch, so four i's and four W's measure alike; an unknown family
    // must still render with some width.
    EXPECT_EQ(c.TextWidth("iiii"), c.TextWidth("WWWW"));
    c.Font.SetName("No Such Family Anywhere");
    EXPECT_GT(c.TextWidth(sample), 0);
}

TEST(Text, SizesAndMetrics) {
    TCanvas c;
    c.Font.SetHeight(-11);
    const TTextMetric small = c.GetTextMetrics();
    // A negative height is the character height without internal leading, so -11 gives tmHeight =
    // 11 + tmInternalLeading.
    EXPECT_EQ(small.tmHeight, small.tmAscent + small.tmDescent);
    EXPECT_EQ(small.tmInternalLeading, small.tmHeight - 11);
    EXPECT_EQ(c.TextHeight("x"), small.tmHeight);
    EXPECT_EQ(c.Font.Size(), 8);
    c.Font.SetSize(12);
    // The pairs 8 ↔ -11 and 12 ↔ -16 match points × 96 / 72 rounded: 10.67 rounds to 11, and 16
    // stays 16.
    EXPECT_EQ(c.Font.Height(), -16);
    EXPECT_GT(c.TextHeight("x"), small.tmHeight);
    c.Font.SetHeight(20);
    // A positive height is the whole cell, so 20 must come out within one pixel of 20.
    EXPECT_NEAR(c.TextHeight("x"), 20, 1);
    c.Font.SetHeight(-11);
    const int regular = c.TextWidth("Таврион"_cp);
    c.Font.SetStyle(fsBold);
    EXPECT_GT(c.TextWidth("Таврион"_cp), regular);
    EXPECT_EQ(c.TextWidth(""), 0);
}

TEST(Text, SolidBrushGivesTextABackgroundBox) {
    auto bmp = Sheet(60, 30);
    TCanvas& c = *bmp->Canvas();
    // Setting a colour turns Sheet's clear brush solid again, so the text gets a red background
    // cell.
    c.Brush.SetColor(clRed);
    c.TextOut(3, 4, "ab");
    const int w = c.TextWidth("ab"), h = c.TextHeight("ab");
    // The filled cell must match the measured box exactly, with its corner at the TextOut origin
    // in brush red.
    EXPECT_EQ(Ink(*bmp), Rect(3, 4, 3 + w, 4 + h));
    EXPECT_EQ(bmp->ScanLine(4)[3], ColorToRGB(clRed));
}

TEST(Text, UnderlineRunsUnderTheWholeText) {
    auto bmp = Sheet(80, 30);
    TCanvas& c = *bmp->Canvas();
    c.Font.SetStyle(fsUnderline);
    c.TextOut(5, 5, "a b");
    const TRect ink = Ink(*bmp);
    EXPECT_EQ(ink.Left, 5);
    // The underline spans the whole advance of "a b", space included.
    EXPECT_EQ(ink.Right, 5 + c.TextWidth("a b"));
    const int row = ink.Bottom - 1;
    // The lowest inked row must be at or below y + tmAscent, below the letters' baseline.
    EXPECT_GT(row, 5 + c.GetTextMetrics().tmAscent - 1);
    for (int x = ink.Left; x < ink.Right; ++x)
        EXPECT_EQ(bmp->ScanLine(row)[x], 0u) << x;
}

TEST(Text, DrawTextMeasuresLinesAndWraps) {
    TCanvas c;
    const int h = c.TextHeight("W");
    const std::string words = "один два три"_cp;
    struct Case {
        std::string text;
        int width;
        uint32_t flags;
        int lines;
    };
    const int twoWords = c.TextWidth("один два"_cp);
    // Each case gives DrawText's returned height and Bottom as lines × h. \r\n, \n and \r each
    // break a line, and a trailing break adds none. Empty text is zero lines unless DT_SINGLELINE,
    // and width 5 forces one word per line.
    const Case cases[] = {
        {words, 1000, 0, 1},
        {words, twoWords, DT_WORDBREAK, 2},
        {words, twoWords - 1, DT_WORDBREAK, 2}, // "один" / "два три"
        {words, 5, DT_WORDBREAK, 3},
        {"a\r\nb\nc\rd", 1000, 0, 4},
        {"a\r\nb\r\n", 1000, 0, 2},
        {"a\r\nb", 1000, DT_SINGLELINE, 1},
        {"", 1000, 0, 0},
        {"", 1000, DT_SINGLELINE, 1},
    };
    for (const Case& k : cases) {
        TRect r = Rect(10, 20, 10 + k.width, 20);
        // DT_CALCRECT only measures, and moves Bottom below the given top of 20.
        EXPECT_EQ(c.DrawText(k.text, r, k.flags | DT_CALCRECT), k.lines * h)
            << Cp1251ToUtf8(k.text);
        EXPECT_EQ(r.Bottom, 20 + k.lines * h) << Cp1251ToUtf8(k.text);
    }
    TRect single = Rect(0, 0, 1, 0);
    c.DrawText(words, single, DT_CALCRECT | DT_SINGLELINE);
    // A single line widens the rect to its full text width.
    EXPECT_EQ(single.Right, c.TextWidth(words));
    TRect wrapped = Rect(0, 0, twoWords, 0);
    c.DrawText(words, wrapped, DT_CALCRECT | DT_WORDBREAK);
    // Right equals twoWords, which here is both the given width and the widest wrapped line, "один
    // два".
    EXPECT_EQ(wrapped.Right, twoWords);
}

TEST(Text, DrawTextPrefixesAndTabs) {
    TCanvas c;
    TRect r{};
    c.DrawText("&Файл"_cp, r, DT_CALCRECT | DT_SINGLELINE);
    // '&' marks the next letter and takes no width; DT_NOPREFIX measures it as text, and "&&"
    // stands for one ampersand.
    EXPECT_EQ(r.Right, c.TextWidth("Файл"_cp));
    r = TRect{};
    c.DrawText("&Файл"_cp, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.Right, c.TextWidth("&Файл"_cp));
    r = TRect{};
    c.DrawText("a&&b", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Right, c.TextWidth("a&b"));
    r = TRect{};
    const int tab = 8 * c.GetTextMetrics().tmAveCharWidth;
    c.DrawText("a\tb", r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    // DT_EXPANDTABS alone uses stops every 8 average character widths, so "a" plus the tab
    // advances to the first stop.
    EXPECT_EQ(r.Right, tab + c.TextWidth("b"));
    // With DT_TABSTOP bits 8..15 are the tab width (here 2 characters), not DT_EXTERNALLEADING.
    auto tabbed = Sheet(100, 30);
    TRect box = Rect(0, 0, 100, 30);
    tabbed->Canvas()->DrawText("\tb", box, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (2 << 8));
    // Drawing without DT_CALCRECT leaves the rect as given.
    EXPECT_EQ(box, Rect(0, 0, 100, 30));
    const TRect tabInk = Ink(*tabbed);
    // A 2-character tab puts "b" at 2 average widths, within a pixel either way.
    EXPECT_GE(tabInk.Left, 2 * c.GetTextMetrics().tmAveCharWidth - 1);
    EXPECT_LE(tabInk.Right, 2 * c.GetTextMetrics().tmAveCharWidth + c.TextWidth("b") + 1);

    // The marked letter is underlined: an inked row below the letters' own bottom.
    auto plain = Sheet(60, 30), marked = Sheet(60, 30);
    TRect a = Rect(0, 0, 60, 30), b = Rect(0, 0, 60, 30);
    plain->Canvas()->DrawText("Файл"_cp, a, DT_SINGLELINE);
    marked->Canvas()->DrawText("&Файл"_cp, b, DT_SINGLELINE);
    const TRect pi = Ink(*plain), mi = Ink(*marked);
    EXPECT_GT(mi.Bottom, pi.Bottom);
    const uint32_t* mark = marked->ScanLine(mi.Bottom - 1);
    int markEnd = 0;
    for (int x = 0; x < 60; ++x)
        if (mark[x] != 0xFFFFFF) markEnd = x + 1;
    // The mark underlines Ф alone: its last inked pixel ends at that letter's width, and the
    // prefix shifts nothing left.
    EXPECT_EQ(markEnd, plain->Canvas()->TextWidth("Ф"_cp));
    EXPECT_EQ(mi.Left, pi.Left);
}

TEST(Text, DrawTextAlignsAndClips) {
    const std::string text = "Жук";
    auto left = Sheet(100, 40), right = Sheet(100, 40), centre = Sheet(100, 40);
    TRect r = Rect(0, 0, 100, 40);
    left->Canvas()->DrawText(text, r, DT_SINGLELINE | DT_VCENTER);
    right->Canvas()->DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    centre->Canvas()->DrawText(text, r, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
    const int w = left->Canvas()->TextWidth(text), h = left->Canvas()->TextHeight(text);
    const TRect li = Ink(*left), ri = Ink(*right), ci = Ink(*centre);
    // Offsets compare the ink of the same text in three sheets, so overhang cancels: right-aligned
    // starts 100 - w further right, centred (100 - w) / 2.
    EXPECT_EQ(ri.Left - li.Left, 100 - w);
    EXPECT_EQ(ci.Left - li.Left, (100 - w) / 2);
    // DT_VCENTER puts the cell at (40 - h) / 2; DT_BOTTOM sets it against the bottom edge.
    EXPECT_GE(li.Top, (40 - h) / 2);
    EXPECT_LE(li.Bottom, (40 - h) / 2 + h);
    EXPECT_LE(ci.Bottom, 40);
    EXPECT_GE(ci.Top, 40 - h);

    auto clipped = Sheet(100, 40), loose = Sheet(100, 40);
    TRect small = Rect(10, 10, 20, 14);
    // The text is much wider than the 10 by 4 rect; flags 0 clips to it, while DT_NOCLIP lets ink
    // pass x = 20.
    clipped->Canvas()->DrawText("Широкий текст"_cp, small, 0);
    loose->Canvas()->DrawText("Широкий текст"_cp, small, DT_NOCLIP);
    const TRect in = Ink(*clipped);
    EXPECT_GE(in.Left, 10);
    EXPECT_LE(in.Right, 20);
    EXPECT_LE(in.Bottom, 14);
    EXPECT_GT(Ink(*loose).Right, 20);
}

TEST(Text, TextRectFillsAndClips) {
    auto bmp = Sheet(60, 30);
    TCanvas& c = *bmp->Canvas();
    c.Brush.SetColor(clYellow);
    // The text starts at (2, 0), left of and above the rect. Ink equal to the rect shows the brush
    // fills all of it and the text is clipped to it; the inside corner at (14, 11) keeps brush
    // yellow.
    c.TextRect(Rect(5, 5, 15, 12), 2, 0, "Широкий"_cp);
    EXPECT_EQ(Ink(*bmp), Rect(5, 5, 15, 12));
    EXPECT_EQ(bmp->ScanLine(11)[14], ColorToRGB(clYellow));
}

TEST(Text, TabbedTextAdvancesToTheStops) {
    TCanvas c;
    const int one[] = {50};
    EXPECT_EQ(c.GetTabbedTextExtent("a\tb", one).cx, 50 + c.TextWidth("b"));
    // A single stop of 50 repeats every 50, so the second tab reaches 100.
    EXPECT_EQ(c.GetTabbedTextExtent("a\tb\tc", one).cx, 100 + c.TextWidth("c"));
    const int many[] = {30, 70};
    // With stops 30 and 70, "a" goes to 30 and "b" to 70.
    EXPECT_EQ(c.GetTabbedTextExtent("a\tb\tc", many).cx, 70 + c.TextWidth("c"));
    // No stops falls back to every 8 average character widths, as in DrawText.
    EXPECT_EQ(c.GetTabbedTextExtent("a\tb", {}).cx,
              8 * c.GetTextMetrics().tmAveCharWidth + c.TextWidth("b"));
    auto bmp = Sheet(200, 30);
    const TSize drawn = bmp->Canvas()->TabbedTextOut(0, 0, "a\tb", one, 0);
    // TabbedTextOut returns the same extent it draws, and its ink reaches the stop at 50.
    EXPECT_EQ(drawn.cx, 50 + c.TextWidth("b"));
    EXPECT_GE(Ink(*bmp).Right, 50);
}

TEST(Text, ThreadsShareTheGlyphCache) {
    // Several threads render the same new face at once; each must see what one thread alone
    // draws.
    const std::string text = "Съешь же ещё этих мягких булок"_cp;
    auto draw = [&] {
        auto bmp = Sheet(300, 30);
        bmp->Canvas()->Font.SetHeight(-17);
        bmp->Canvas()->Font.SetStyle(fsItalic);
        bmp->Canvas()->TextOut(1, 1, text);
        return PixelsOf(*bmp);
    };
    // Each thread writes only its own slot; results is sized before any thread starts, so those
    // references stay valid until join.
    std::vector<std::vector<uint32_t>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&r, &draw] { r = draw(); });
    for (auto& t : threads)
        t.join();
    // The reference rendering is made after the threads, with the face already cached by them.
    const std::vector<uint32_t> alone = draw();
    for (const auto& r : results)
        EXPECT_EQ(r, alone);
}

// Each pixel under a glyph mixes the font colour into what is there by the glyph's coverage,
// channel by channel; full ink gives the colour, none leaves the pixel whole, its fourth byte
// included, and partial ink clears that byte.
TEST(Text, GlyphPixelsMixTheColourByTheirCoverage) {
    const uint32_t color = 0x5A1EC8;
    for (TFontStyles style : {TFontStyles(0), TFontStyles(fsBold)}) {
        for (const char c : "Wg"_cp + "ЖЁщ"_cp) {
            auto bmp = Sheet(40, 30);
            // A 0x7F top byte and a colour that changes with position make pixels differ from
            // their neighbours, so a mix with the wrong background pixel or a kept top byte would
            // show.
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    bmp->ScanLine(y)[x] =
                        0x7F000000u | ((uint32_t(x) * 0x1F3B5u + uint32_t(y) * 0x2C9u) & 0xFFFFFF);
            const auto before = PixelsOf(*bmp);
            TCanvas& canvas = *bmp->Canvas();
            canvas.Font.SetStyle(style);
            canvas.Font.SetColor(TColor(color));
            canvas.TextOut(3, 2, std::string(1, c));
            // Expected pixels come from the canvas's own cached glyph. Left and Top place its
            // coverage grid from the pen x and from the baseline at y + tmAscent.
            TFontFace& face = canvas.Font.Face();
            const TGlyph& g = face.Glyph(static_cast<unsigned char>(c));
            const int gx = 3 + g.Left, gy = 2 + face.Metrics().tmAscent - g.Top;
            // The whole glyph must land inside the sheet, or the index into before would leave the
            // bitmap.
            ASSERT_TRUE(gx >= 0 && gy >= 0 && gx + g.Width <= 40 && gy + g.Height <= 30);
            int partial = 0;
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 40; ++x) {
                    const uint32_t d = before[size_t(y * 40 + x)];
                    const bool inside = x >= gx && x < gx + g.Width && y >= gy && y < gy + g.Height;
                    const unsigned a = inside ? g.Coverage[(y - gy) * g.Width + (x - gx)] : 0;
                    uint32_t want = d;
                    if (a == 255) {
                        want = color;
                    } else if (a != 0) {
                        ++partial;
                        // a + (a >> 7) maps 0..255 onto a weight 0..256, so >> 8 needs no
                        // division. For a = 200, w = 201; the red byte 0xC8 over 0x10 gives
                        // (200*201 + 16*55) >> 8 = 160. want starts at 0, so partial ink clears
                        // the top byte.
                        const unsigned w = a + (a >> 7);
                        want = 0;
                        for (int shift : {0, 8, 16}) {
                            const unsigned mixed = (((color >> shift) & 0xFF) * w +
                                                    ((d >> shift) & 0xFF) * (256 - w)) >>
                                                   8;
                            want |= mixed << shift;
                        }
                    }
                    ASSERT_EQ(bmp->ScanLine(y)[x], want) << x << "," << y << " " << int(uint8_t(c));
                }
            }
            // Every glyph must have antialiased edges, so the mixing branch really is exercised.
            EXPECT_GT(partial, 0);
        }
    }
}
