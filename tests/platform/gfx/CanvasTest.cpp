/*
 * Checks TCanvas drawing on small bitmaps by comparing whole pictures as pixel-art strings: one
 * letter per pixel, rows joined by '|', '.' for white and '#' for black. Each test creates a
 * bitmap with White or FromArt, draws through its canvas, then compares Art output, ScanLine
 * values or Pixels results. Together the tests pin down end points and right and bottom edges left
 * out, pen widths and modes, raster operations, clipping under an origin, blits, transparency and
 * change notification.
 */
#include "PixelArt.h"

#include <gtest/gtest.h>

#include <limits>

using gfx_test::Art;
using gfx_test::FromArt;
using gfx_test::White;

// A line paints from its start up to but not including its end: (0,1) to (5,1) paints x 0..4. A
// zero-length line paints nothing, and the pen is left at the end point either way.
TEST(Canvas, LinesLeaveOutTheirEndPixel) {
    struct Case {
        int w, h;
        TPoint from, to;
        const char* art;
    };
    const Case cases[] = {
        {6, 3, {0, 1}, {5, 1}, "......|#####.|......"},
        {6, 3, {5, 1}, {0, 1}, "......|.#####|......"},
        {3, 4, {1, 0}, {1, 3}, ".#.|.#.|.#.|..."},
        {3, 4, {1, 3}, {1, 0}, "...|.#.|.#.|.#."},
        {4, 4, {0, 0}, {3, 3}, "#...|.#..|..#.|...."},
        {5, 3, {0, 0}, {4, 2}, "#....|.##..|...#."},
        {3, 3, {1, 1}, {1, 1}, "...|...|..."},
        {4, 2, {-10, 0}, {2, 0}, "##..|...."},
    };
    for (const Case& c : cases) {
        auto bmp = White(c.w, c.h);
        bmp->Canvas()->MoveTo(c.from.X, c.from.Y);
        bmp->Canvas()->LineTo(c.to.X, c.to.Y);
        EXPECT_EQ(Art(*bmp), c.art)
            << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
        EXPECT_EQ(bmp->Canvas()->PenPos(), c.to);
    }
}

// Coordinates and origins at the ends of the int range: the parts inside the bitmap are
// painted as for near ends, and nothing wraps around.
TEST(Canvas, LinesAndFillsFromTheEndsOfTheRangeReachTheEdges) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    struct Case {
        TPoint origin, from, to;
        bool fill; // FillRect of the box from..to instead of a line
        const char* art;
    };
    // Device position is logical position plus origin, worked out without wrapping. With origin
    // kMax, x = kMin maps to -1 and kMin + 2 maps to 1, so that line paints only pixel 0.
    const Case cases[] = {
        {{0, 0}, {kMin, 1}, {kMax, 1}, false, "....|####|...."},
        {{0, 0}, {2, kMax}, {2, kMin}, false, "..#.|..#.|..#."},
        {{kMax, 0}, {kMin, 0}, {kMin + 2, 0}, false, "#...|....|...."},
        {{kMin, kMin}, {kMax, kMax}, {kMax, kMin}, false, "....|....|...."},
        {{kMin, 0}, {kMin, 2}, {kMax, 2}, false, "....|....|...."},
        {{0, 0}, {kMin, kMin}, {kMax, kMax}, false, "#...|.#..|..#."},
        {{kMax, 0}, {kMin, 1}, {kMax, 2}, true, "....|####|...."},
        {{-5, kMax}, {kMin, kMin}, {6, kMin + 2}, true, "#...|....|...."},
        {{0, 0}, {kMax, kMin}, {kMin, kMax}, true, "....|....|...."},
    };
    for (const Case& c : cases) {
        auto bmp = White(4, 3);
        TCanvas& canvas = *bmp->Canvas();
        canvas.Brush.SetColor(clBlack);
        canvas.SetOrigin(c.origin.X, c.origin.Y);
        if (c.fill) {
            canvas.FillRect(Rect(c.from.X, c.from.Y, c.to.X, c.to.Y));
        } else {
            canvas.MoveTo(c.from.X, c.from.Y);
            canvas.LineTo(c.to.X, c.to.Y);
        }
        EXPECT_EQ(Art(*bmp), c.art) << c.origin.X << "," << c.origin.Y << ": " << c.from.X << ","
                                    << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
    }
}

TEST(Canvas, DottedAndClearPens) {
    auto bmp = White(9, 1);
    TCanvas& c = *bmp->Canvas();
    c.Pen.SetStyle(psDot);
    c.MoveTo(0, 0);
    // psDot paints every other pixel, and the end at x = 8 is left out as for solid lines.
    c.LineTo(8, 0);
    EXPECT_EQ(Art(*bmp), "#.#.#.#..");
    c.Pen.SetStyle(psClear);
    c.MoveTo(0, 0);
    c.LineTo(8, 0);
    EXPECT_EQ(Art(*bmp), "#.#.#.#..");
}

TEST(Canvas, ShapesExcludeTheirRightAndBottomEdges) {
    struct Case {
        const char* name;
        void (*draw)(TCanvas&);
        const char* art;
    };
    // With a pen, the black outline covers x1..x2-1 and y1..y2-1, with the red brush inside.
    // Without a pen, the fill loses one more column and row. FrameRect outlines in the brush
    // colour.
    const Case cases[] = {
        {"Rectangle", [](TCanvas& c) { c.Rectangle(1, 1, 5, 4); },
         "......|.####.|.#rr#.|.####.|......"},
        {"Rectangle, swapped corners", [](TCanvas& c) { c.Rectangle(5, 4, 1, 1); },
         "......|.####.|.#rr#.|.####.|......"},
        {"Rectangle without pen stops one short",
         [](TCanvas& c) {
             c.Pen.SetStyle(psClear);
             c.Rectangle(1, 1, 5, 4);
         },
         "......|.rrr..|.rrr..|......|......"},
        {"FillRect", [](TCanvas& c) { c.FillRect(Rect(1, 1, 5, 4)); },
         "......|.rrrr.|.rrrr.|.rrrr.|......"},
        {"FillRect, clear brush",
         [](TCanvas& c) {
             c.Brush.SetStyle(bsClear);
             c.FillRect(Rect(1, 1, 5, 4));
         },
         "......|......|......|......|......"},
        {"FrameRect", [](TCanvas& c) { c.FrameRect(Rect(1, 1, 5, 4)); },
         "......|.rrrr.|.r..r.|.rrrr.|......"},
        {
            "Ellipse",
            [](TCanvas& c) { c.Ellipse(0, 0, 5, 5); },
            ".###..|#rrr#.|#rrr#.|#rrr#.|.###..",
        },
        {"Ellipse, even size", [](TCanvas& c) { c.Ellipse(0, 0, 4, 4); },
         ".##...|#rr#..|#rr#..|.##...|......"},
        {"Ellipse without pen stops one short",
         [](TCanvas& c) {
             c.Pen.SetStyle(psClear);
             c.Ellipse(0, 0, 5, 5);
         },
         ".rr...|rrrr..|rrrr..|.rr...|......"},
        {"Polyline",
         [](TCanvas& c) {
             const TPoint p[] = {{0, 0}, {4, 0}, {4, 2}};
             c.Polyline(p);
         },
         "#####.|....#.|......|......|......"},
        {"Polygon",
         [](TCanvas& c) {
             const TPoint p[] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
             c.Polygon(p);
         },
         "#####.|#rrr#.|#####.|......|......"},
        {"Polygon without pen",
         [](TCanvas& c) {
             c.Pen.SetStyle(psClear);
             const TPoint p[] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
             c.Polygon(p);
         },
         "rrrr..|rrrr..|......|......|......"},
    };
    for (const Case& c : cases) {
        auto bmp = White(6, 5);
        bmp->Canvas()->Brush.SetColor(clRed);
        c.draw(*bmp->Canvas());
        EXPECT_EQ(Art(*bmp), c.art) << c.name;
    }
}

TEST(Canvas, WidePenPaintsEachPixelOnce) {
    auto bmp = White(12, 7);
    TCanvas& c = *bmp->Canvas();
    c.Pen.SetColor(clWhite);
    c.Pen.SetMode(pmXor);
    c.Pen.SetWidth(3);
    // Under XOR a pixel painted twice flips back. One pass blackens all of columns 0..10, a
    // width-3 pen reaching one pixel past each end point, and a second pass restores white, so
    // each pixel is painted once.
    c.MoveTo(1, 3);
    c.LineTo(9, 3);
    EXPECT_EQ(Art(*bmp), "............|............|###########.|###########.|###########.|"
                         "............|............");
    c.MoveTo(1, 3);
    c.LineTo(9, 3);
    EXPECT_EQ(Art(*bmp), Art(*White(12, 7)));
}

TEST(Canvas, WidePenOutlinesAreCentredOnTheThinOutline) {
    auto bmp = White(11, 11);
    TCanvas& c = *bmp->Canvas();
    c.Brush.SetColor(clRed);
    c.Pen.SetWidth(3);
    // The thin outline would run on 2..8. Width 3 spreads it one pixel each way, to 1..9, leaving
    // red only at 4..6.
    c.Rectangle(2, 2, 9, 9);
    EXPECT_EQ(Art(*bmp), "...........|.#########.|.#########.|.#########.|.###rrr###.|.###rrr###.|"
                         ".###rrr###.|.#########.|.#########.|.#########.|...........");
    auto inside = White(8, 8);
    inside->Canvas()->Pen.SetWidth(2);
    // psInsideFrame keeps the whole pen inside the box: width 2 in (1,1)-(7,7) covers 1..6.
    inside->Canvas()->Pen.SetStyle(psInsideFrame);
    inside->Canvas()->Rectangle(1, 1, 7, 7);
    EXPECT_EQ(Art(*inside),
              "........|.######.|.######.|.##..##.|.##..##.|.######.|.######.|........");
    auto round = White(8, 8);
    round->Canvas()->Pen.SetWidth(3);
    round->Canvas()->Pen.SetStyle(psInsideFrame);
    round->Canvas()->Ellipse(1, 1, 7, 7);
    EXPECT_EQ(gfx_test::Ink(*round), Rect(1, 1, 7, 7));
    // An XOR ellipse of a wide pen touches each pixel once: drawing it twice leaves nothing.
    auto ring = White(20, 20);
    ring->Canvas()->Pen.SetWidth(4);
    ring->Canvas()->Pen.SetMode(pmNot);
    ring->Canvas()->Brush.SetStyle(bsClear);
    ring->Canvas()->Ellipse(2, 2, 18, 18);
    EXPECT_NE(Art(*ring), Art(*White(20, 20)));
    EXPECT_EQ(ring->ScanLine(10)[10], 0xFFFFFFu);
    ring->Canvas()->Ellipse(2, 2, 18, 18);
    EXPECT_EQ(Art(*ring), Art(*White(20, 20)));
}

TEST(Canvas, PenModesCombineWithWhatIsThere) {
    auto bmp = White(4, 1);
    TCanvas& c = *bmp->Canvas();
    c.Pen.SetMode(pmNot);
    c.MoveTo(0, 0);
    c.LineTo(2, 0);
    EXPECT_EQ(Art(*bmp), "##..");
    c.Pen.SetMode(pmXor);
    c.Pen.SetColor(clBlue);
    c.MoveTo(0, 0);
    c.LineTo(4, 0);
    // Pixel 0, black after pmNot, takes the blue unchanged; pixel 3, still white, becomes white
    // XOR blue.
    EXPECT_EQ(bmp->ScanLine(0)[0], 0xFF0000u);
    EXPECT_EQ(bmp->ScanLine(0)[3], 0x00FFFFu);
    c.MoveTo(0, 0);
    c.LineTo(4, 0);
    EXPECT_EQ(Art(*bmp), "##..");
    // The pen mode also governs the brush inside a rectangle.
    auto fill = White(3, 3);
    fill->Canvas()->Pen.SetMode(pmXor);
    fill->Canvas()->Pen.SetColor(clBlack);
    fill->Canvas()->Brush.SetColor(clWhite);
    fill->Canvas()->Rectangle(0, 0, 3, 3);
    // A black XOR pen leaves the white outline unchanged, while the white brush XOR white blackens
    // the one inner pixel.
    EXPECT_EQ(Art(*fill), "...|.#.|...");
}

TEST(Canvas, EveryRasterOperationFollowsItsTruthTable) {
    // With pattern F0, source CC and destination AA in every byte, the result byte of an
    // operation is its own code.
    TBitmap source(1, 1);
    source.ScanLine(0)[0] = 0xCCCCCC;
    TBitmap dest(1, 1);
    for (uint32_t rop = 0; rop < 256; ++rop) {
        // dest is reset each time so every operation starts from AA, and ASSERT stops at the first
        // wrong code.
        dest.ScanLine(0)[0] = 0xAAAAAA;
        dest.Canvas()->Brush.SetColor(0xF0F0F0);
        dest.Canvas()->BitBlt(0, 0, 1, 1, source.Canvas(), 0, 0, rop);
        ASSERT_EQ(dest.ScanLine(0)[0], rop * 0x010101u) << "operation " << rop;
    }
}

TEST(Canvas, ClippingOriginAndSavedState) {
    auto bmp = White(6, 6);
    TCanvas& c = *bmp->Canvas();
    c.Brush.SetColor(clRed);
    c.SaveState();
    c.SetOrigin(1, 1);
    c.IntersectClipRect(Rect(0, 0, 3, 3));
    c.IntersectClipRect(Rect(1, 1, 5, 5));
    // Intersecting (0,0,3,3) with (1,1,5,5) leaves (1,1,3,3), in logical coordinates.
    EXPECT_EQ(c.ClipRect(), Rect(1, 1, 3, 3));
    c.Brush.SetColor(clBlue);
    c.FillRect(Rect(-100, -100, 100, 100));
    c.MoveTo(-5, 2);
    c.Pen.SetColor(clLime);
    c.LineTo(50, 2);
    // Pixels answers clNone outside the clip: logical (0,0) is device (1,1), while the clip starts
    // at device (2,2).
    EXPECT_EQ(c.Pixels(0, 0), clNone);
    EXPECT_EQ(c.Pixels(1, 1), clBlue);
    // RestoreState brings back origin, clip, brush and pen as saved, including the black pen
    // colour from before lime was set.
    c.RestoreState();
    EXPECT_EQ(c.Origin(), Point(0, 0));
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 6, 6));
    EXPECT_EQ(c.Brush.Color(), clRed);
    EXPECT_EQ(c.Pen.Color(), clBlack);
    // The blue fill and the lime line appear only inside device (2,2)-(4,4), the clip shifted by
    // the origin.
    EXPECT_EQ(Art(*bmp), "......|......|..bb..|..gg..|......|......");
    c.SetPixels(0, 0, clBlue);
    // Writes outside the bitmap are dropped, and reads there answer clNone.
    c.SetPixels(-1, 0, clBlue);
    EXPECT_EQ(c.Pixels(0, 0), clBlue);
    EXPECT_EQ(c.Pixels(6, 0), clNone);
}

TEST(Canvas, HatchesPaintOnlyTheirLines) {
    auto bmp = White(8, 8);
    TCanvas& c = *bmp->Canvas();
    c.Brush.SetColor(clRed);
    c.FillRect(Rect(0, 0, 8, 8));
    c.Brush.SetColor(clBlue);
    c.Brush.SetStyle(bsHorizontal);
    // A hatch brush paints only its lines, here row 0 of the eight-row band, and leaves the red
    // beneath.
    c.FillRect(Rect(0, 0, 8, 8));
    EXPECT_EQ(Art(*bmp), "bbbbbbbb|rrrrrrrr|rrrrrrrr|rrrrrrrr|rrrrrrrr|rrrrrrrr|rrrrrrrr|rrrrrrrr");

    auto cross = White(8, 3);
    cross->Canvas()->Brush.SetColor(clBlack);
    cross->Canvas()->Brush.SetStyle(bsDiagCross);
    cross->Canvas()->Pen.SetStyle(psClear);
    // The rectangle reaches past the bitmap, so the clear-pen fill, one short of 9 and 4, still
    // covers all of it.
    cross->Canvas()->Rectangle(0, 0, 9, 4);
    EXPECT_EQ(Art(*cross), "#.......|.#.....#|..#...#.");
    auto back = White(8, 2);
    back->Canvas()->Brush.SetColor(clBlack);
    back->Canvas()->Brush.SetStyle(bsBDiagonal);
    back->Canvas()->FillRect(Rect(0, 0, 8, 2));
    EXPECT_EQ(Art(*back), "#.......|.......#");
}

TEST(Canvas, PatternBrushTilesFromTheBitmapCorner) {
    auto pattern = AllocPatternBitmap(clRed, clBlue);
    auto bmp = White(4, 2);
    bmp->Canvas()->Brush.SetBitmap(pattern.get());
    // The pattern is anchored at bitmap (0,0), not at the rectangle. Red falls where x + y is
    // even, so the fill from x = 1 starts blue.
    bmp->Canvas()->FillRect(Rect(1, 0, 4, 2));
    EXPECT_EQ(Art(*bmp), ".brb|.rbr");
}

TEST(Canvas, TransparentDrawLeavesKeyPixels) {
    auto src = FromArt("rb|gr");
    src->SetTransparent(true);
    EXPECT_EQ(src->TransparentColor(), clLime); // bottom-left
    auto bmp = White(4, 4);
    bmp->Canvas()->Draw(1, 1, *src);
    EXPECT_EQ(Art(*bmp), "....|.rb.|..r.|....");
    src->SetTransparentColor(clRed);
    // With red as the key, src's red pixels at (0,0) and (1,1) are skipped, leaving b at (3,0) and
    // g at (2,1).
    bmp->Canvas()->Draw(2, 0, *src);
    EXPECT_EQ(Art(*bmp), "...b|.rg.|..r.|....");
    src->SetTransparent(false);
    // Drawn opaque at x = -1, the left column falls outside and only b over r lands in column 0.
    bmp->Canvas()->Draw(-1, 2, *src);
    EXPECT_EQ(Art(*bmp), "...b|.rg.|b.r.|r...");
}

TEST(Canvas, StretchingRepeatsOrDropsWholePixels) {
    auto src = FromArt("rb|gy");
    auto big = White(4, 4);
    big->Canvas()->StretchDraw(Rect(0, 0, 4, 4), *src);
    EXPECT_EQ(Art(*big), "rrbb|rrbb|ggyy|ggyy");
    auto wide = White(3, 1);
    wide->Canvas()->StretchDraw(Rect(0, 0, 3, 1), *src);
    // Going from 2×2 to 3×1, the single row takes source row 1 and columns 0, 1, 1. Shrinking 4×4
    // to 2×2 below keeps the odd rows and columns.
    EXPECT_EQ(Art(*wide), "gyy");
    auto four = FromArt("####|#r#b|####|#g#y");
    auto small = White(2, 2);
    small->Canvas()->CopyRect(Rect(0, 0, 2, 2), *four->Canvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(Art(*small), "rb|gy");
    // Destination pixels whose source lies outside the source bitmap are left alone.
    auto beyond = White(4, 1);
    beyond->Canvas()->BitBlt(0, 0, 4, 1, src->Canvas(), -1, 0, cmSrcCopy);
    EXPECT_EQ(Art(*beyond), ".rb.");
    auto keyed = White(4, 2);
    // Red is stretched to two columns and two rows, while the key-coloured blue is skipped.
    keyed->Canvas()->TransparentBlt(Rect(0, 0, 4, 2), *src, Rect(0, 0, 2, 1), clBlue);
    EXPECT_EQ(Art(*keyed), "rr..|rr..");
}

TEST(Canvas, BlitsOverlappingTheirOwnSource) {
    auto bmp = FromArt("rgby..");
    // A plain left-to-right copy would reread pixels it had already written and give "rgrgrg". The
    // source must be read as it was before the copy.
    bmp->Canvas()->CopyRect(Rect(2, 0, 6, 1), *bmp->Canvas(), Rect(0, 0, 4, 1));
    EXPECT_EQ(Art(*bmp), "rgrgby");
}

TEST(Canvas, MonochromeConversionsUseTextAndBackgroundColours) {
    auto src = FromArt("rb|gr");
    // The mask shows the key colour red as white and every other colour as black.
    auto mask = src->CreateMask(clRed);
    EXPECT_TRUE(mask->Monochrome());
    EXPECT_EQ(Art(*mask), ".#|#.");
    auto colour = White(2, 2);
    colour->Canvas()->Font.SetColor(clBlue);
    colour->Canvas()->Brush.SetColor(clYellow);
    // Drawing a monochrome bitmap onto colour turns white into the brush colour and black into the
    // font colour.
    colour->Canvas()->Draw(0, 0, *mask);
    EXPECT_EQ(Art(*colour), "yb|by");
    TBitmap mono(2, 2);
    mono.SetMonochrome(true);
    src->Canvas()->Brush.SetColor(clLime);
    // Going from colour to monochrome, pixels equal to the source's brush colour, lime here,
    // become white and the rest black.
    mono.Canvas()->CopyRect(Rect(0, 0, 2, 2), *src->Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Art(mono), "##|.#");
    mono.Canvas()->Brush.SetColor(clYellow);
    mono.Canvas()->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(Art(mono), ".#|.#");
}

TEST(Canvas, FocusRectangleInvertsEveryOtherPixelAndUndoesItself) {
    auto bmp = White(4, 4);
    bmp->Canvas()->DrawFocusRect(Rect(0, 0, 4, 4));
    // Alternate pixels around the border are inverted, and a second call inverts the same ones
    // back.
    EXPECT_EQ(Art(*bmp), "#.#.|...#|#...|.#.#");
    bmp->Canvas()->DrawFocusRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(Art(*bmp), "....|....|....|....");
}

TEST(Canvas, ThreeDFramesGiveTheFarCornersToTheBottomRightColour) {
    auto bmp = White(5, 5);
    TRect r = Rect(0, 0, 4, 4);
    bmp->Canvas()->Frame3D(r, clRed, clBlue, 1);
    // Frame3D shrinks r by the frame width and leaves the pen colour as it found it. The top-right
    // and bottom-left corners take the bottom-right colour.
    EXPECT_EQ(r, Rect(1, 1, 3, 3));
    EXPECT_EQ(Art(*bmp), "rrrb.|r..b.|r..b.|bbbb.|.....");
    EXPECT_EQ(bmp->Canvas()->Pen.Color(), clBlack);

    auto two = White(4, 4);
    TRect all = Rect(0, 0, 4, 4);
    two->Canvas()->Frame3D(all, clRed, clBlue, 2);
    EXPECT_EQ(Art(*two), "rrrb|rrbb|rbbb|bbbb");

    auto edge = White(4, 4);
    TRect e = Rect(0, 0, 4, 4);
    edge->Canvas()->DrawEdge(e, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    // BF_ADJUST shrinks the rectangle by the edge; without it, part stays as passed.
    EXPECT_EQ(e, Rect(1, 1, 3, 3));
    EXPECT_EQ(edge->ScanLine(0)[0], ColorToRGB(clBtnShadow));
    EXPECT_EQ(edge->ScanLine(3)[0], ColorToRGB(clBtnHighlight));
    TRect part = Rect(0, 0, 4, 4);
    auto side = White(4, 4);
    side->Canvas()->DrawEdge(part, BDR_RAISEDINNER, BF_BOTTOM);
    EXPECT_EQ(part, Rect(0, 0, 4, 4));
    // Only the bottom row is painted, so the first three rows stay white.
    EXPECT_EQ(Art(*side).substr(0, 15), "....|....|....|");
}

TEST(Canvas, BitmapChangeNotification) {
    TBitmap bmp(3, 3);
    int changes = 0;
    bmp.OnChange = [&] { ++changes; };
    bmp.Canvas()->FillRect(Rect(0, 0, 1, 1));
    // MoveTo paints nothing and does not count, while FillRect and LineTo each notify once.
    bmp.Canvas()->MoveTo(0, 0);
    bmp.Canvas()->LineTo(2, 2);
    EXPECT_EQ(changes, 2);
    bmp.SetSize(3, 3);
    // Setting the current size again is not a change.
    EXPECT_EQ(changes, 2);
    bmp.SetSize(4, 2);
    EXPECT_EQ(changes, 3);
}

TEST(Canvas, ResizingKeepsPixelsAndPaintsNewAreaWhite) {
    auto bmp = FromArt("rb|gy");
    bmp->SetSize(3, 1);
    EXPECT_EQ(Art(*bmp), "rb.");
    EXPECT_THROW(bmp->ScanLine(1), EInvalidGraphicOperation);
    EXPECT_THROW(bmp->SetSize(1 << 20, 1 << 20), EOutOfMemory);
}
