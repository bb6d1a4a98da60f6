// Draws the pictures that ship in data/: the icon strip, the title pictures, the window
// backgrounds and the picture of the connection wizard (16 colours, RLE4).
//   make_pictures <data folder>
// The fragments of the icon strip must match the [Icons] section of tools/ini/tavrion.ini.txt.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Text1251.h"
#include "platform/rtl/Types.h"

namespace {

// The transparent colour of every picture drawn transparently: the games reads it from the
// bottom-left pixel, so no drawing may touch that pixel.
constexpr TColor kKey = clFuchsia;

// kDark serves as the common outline and ink; each bright colour below has a darker partner used
// as its outline, as in Pen(kDarkRed).Fill(kRed).
constexpr TColor kDark = RGB(40, 30, 20);
constexpr TColor kGold = RGB(230, 180, 40);
constexpr TColor kDarkGold = RGB(140, 95, 10);
constexpr TColor kGreen = RGB(40, 170, 40);
constexpr TColor kDarkGreen = RGB(0, 90, 0);
constexpr TColor kRed = RGB(215, 30, 30);
constexpr TColor kDarkRed = RGB(110, 0, 0);
constexpr TColor kBlue = RGB(40, 90, 200);
constexpr TColor kDarkBlue = RGB(10, 30, 100);

// TColor keeps red in the lowest byte, green in the next and blue in the third, as RGB packs them;
// these three split it back.
uint8_t R(TColor c) {
    return c & 0xFF;
}
uint8_t G(TColor c) {
    return (c >> 8) & 0xFF;
}
uint8_t B(TColor c) {
    return (c >> 16) & 0xFF;
}

TColor Mix(TColor a, TColor b, double t) {
    auto channel = [t](int x, int y) { return static_cast<uint8_t>(x + (y - x) * t + 0.5); };
    return RGB(channel(R(a), R(b)), channel(G(a), G(b)), channel(B(a), B(b)));
}

// A small generator of its own, so that the pictures come out the same on every run.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    // Linear congruential step; the result comes from the upper bits, since the low bits of such a
    // generator cycle with short periods, and lies in 0..range-1, so range must be positive.
    int Next(int range) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(range));
    }

  private:
    uint32_t state_;
};

// Drawing with an offset, so that each picture is written in its own coordinates.
class Painter {
  public:
    // The canvas is held by reference, so a Painter must not outlive it; x and y are added to
    // every coordinate it draws.
    Painter(TCanvas& canvas, int x, int y) : c_(canvas), x_(x), y_(y) {}

    // Pen and brush settings stay on the shared canvas until changed, so later shapes inherit
    // them; each setter returns the Painter so calls can be chained.
    Painter& Pen(TColor color, int width = 1) {
        c_.Pen.SetStyle(psSolid);
        c_.Pen.SetColor(color);
        c_.Pen.SetWidth(width);
        return *this;
    }
    Painter& NoPen() {
        c_.Pen.SetStyle(psClear);
        return *this;
    }
    Painter& Fill(TColor color) {
        c_.Brush.SetStyle(bsSolid);
        c_.Brush.SetColor(color);
        return *this;
    }
    Painter& NoFill() {
        c_.Brush.SetStyle(bsClear);
        return *this;
    }
    void Box(int l, int t, int r, int b) { c_.Rectangle(x_ + l, y_ + t, x_ + r, y_ + b); }
    void Oval(int l, int t, int r, int b) { c_.Ellipse(x_ + l, y_ + t, x_ + r, y_ + b); }
    void Poly(std::initializer_list<TPoint> points) { c_.Polygon(Shift(points)); }
    void Lines(std::initializer_list<TPoint> points) { c_.Polyline(Shift(points)); }
    void Line(int x0, int y0, int x1, int y1) {
        c_.MoveTo(x_ + x0, y_ + y0);
        c_.LineTo(x_ + x1, y_ + y1);
    }
    void Dot(int x, int y, TColor color) { c_.SetPixels(x_ + x, y_ + y, color); }
    // Text centred on (cx, cy).
    void Text(int cx, int cy, const std::string& text, const char* font, int height, TColor color) {
        // Text leaves the brush clear and the font bold, so a filled shape drawn after it needs
        // Fill again.
        c_.Font.SetName(font);
        c_.Font.SetHeight(-height);
        c_.Font.SetStyle(fsBold);
        c_.Font.SetColor(color);
        c_.Brush.SetStyle(bsClear);
        // The extent is halved with integer division, so text of odd size sits half a pixel up or
        // left of the centre.
        const TSize size = c_.TextExtent(text);
        c_.TextOut(x_ + cx - size.cx / 2, y_ + cy - size.cy / 2, text);
    }

  private:
    // Copies the points with the offset added, because the canvas takes absolute coordinates.
    std::vector<TPoint> Shift(std::initializer_list<TPoint> points) const {
        std::vector<TPoint> out;
        for (const TPoint& p : points)
            out.push_back(Point(x_ + p.X, y_ + p.Y));
        return out;
    }

    TCanvas& c_;
    int x_;
    int y_;
};

// ---------------------------------------------------------------------------------------
// Icon strip

// How a country regards the player, from friendly (0) to hostile (4): a coloured face.
void DrawRelation(Painter& p, int level) {
    // level indexes this table directly, so it must lie in 0..4; the colours run from green for
    // friendly to red for hostile.
    static const TColor colors[] = {RGB(0, 170, 0), RGB(150, 200, 0), RGB(235, 205, 0),
                                    RGB(245, 130, 0), RGB(215, 0, 0)};
    p.Pen(kDark).Fill(colors[level]).Oval(1, 1, 15, 15);
    p.Pen(kDark).Fill(kDark).Box(5, 5, 7, 7);
    p.Box(9, 5, 11, 7);
    // The mouth curves up for 0 and 1, is straight for 2 and curves down for 3; any other level
    // also gets frowning brows.
    switch (level) {
    case 0:
        p.Lines({{4, 9}, {6, 11}, {9, 11}, {11, 9}, {12, 8}});
        break;
    case 1:
        p.Lines({{5, 10}, {7, 11}, {9, 11}, {11, 10}});
        break;
    case 2:
        p.Line(5, 10, 11, 10);
        break;
    case 3:
        p.Lines({{5, 11}, {7, 10}, {9, 10}, {11, 11}});
        break;
    default:
        p.Lines({{4, 12}, {6, 10}, {9, 10}, {11, 12}, {12, 13}});
        p.Line(4, 3, 7, 5);
        p.Line(12, 3, 9, 5);
        break;
    }
}

void DrawQuestion(Painter& p) {
    p.Pen(kDarkBlue).Fill(kBlue).Oval(1, 1, 19, 19);
    p.Text(10, 10, "?", "Arial", 15, clWhite);
}

void DrawCross(Painter& p) {
    // Each stroke is drawn twice, wide in the dark colour and then narrow in the bright one,
    // leaving a dark border around a bright line; DrawCheck does the same.
    p.Pen(kDarkRed, 4);
    p.Line(5, 5, 15, 15);
    p.Line(15, 5, 5, 15);
    p.Pen(kRed, 2);
    p.Line(5, 5, 15, 15);
    p.Line(15, 5, 5, 15);
}

void DrawCheck(Painter& p) {
    p.Pen(kDarkGreen, 4).Lines({{3, 10}, {8, 15}, {17, 4}});
    p.Pen(kGreen, 2).Lines({{3, 10}, {8, 15}, {17, 4}});
}

// The two arrows mirror each other about x = 10.
void DrawArrow(Painter& p, bool right) {
    p.Pen(right ? kDarkGreen : kDarkBlue).Fill(right ? kGreen : kBlue);
    if (right)
        p.Poly({{2, 7}, {10, 7}, {10, 3}, {18, 10}, {10, 17}, {10, 13}, {2, 13}});
    else
        p.Poly({{18, 7}, {10, 7}, {10, 3}, {2, 10}, {10, 17}, {10, 13}, {18, 13}});
}

void DrawGlobe(Painter& p) {
    p.Pen(kDarkBlue).Fill(kBlue).Oval(2, 2, 18, 18);
    p.NoPen().Fill(kGreen).Poly({{5, 6}, {9, 4}, {10, 8}, {7, 11}, {5, 10}});
    p.Poly({{11, 10}, {15, 9}, {15, 14}, {12, 15}});
    // The meridian oval and the equator are drawn last, so they lie over the land.
    p.Pen(RGB(200, 220, 255)).NoFill().Oval(7, 2, 13, 18);
    p.Line(2, 10, 18, 10);
}

void DrawFlag(Painter& p, TColor cloth, TColor edge) {
    p.Pen(RGB(100, 60, 20), 2).Line(5, 2, 5, 18);
    p.Pen(edge).Fill(cloth).Poly({{6, 3}, {17, 6}, {6, 10}});
}

// number is the fragment number in the strip, 5..34; a number without a case leaves its fragment
// in the key colour, so it stays transparent.
void DrawButtonIcon(Painter& p, int number) {
    switch (number) {
    case 5: // internet game
        DrawGlobe(p);
        break;
    case 6: // network game: two linked screens
        // The red cable is drawn first so that the two screens cover its ends.
        p.Pen(kRed, 2).Lines({{7, 5}, {14, 5}, {14, 11}});
        p.Pen(kDark).Fill(RGB(160, 210, 255)).Box(1, 2, 9, 8);
        p.Fill(kDark).Box(3, 8, 7, 10);
        p.Fill(RGB(160, 210, 255)).Box(11, 10, 19, 16);
        p.Fill(kDark).Box(13, 16, 17, 18);
        break;
    case 7: // new game: a flag planted
        DrawFlag(p, kRed, kDarkRed);
        p.Pen(kDarkGreen).Fill(kGreen).Oval(1, 15, 11, 19);
        break;
    case 8: // load game: a folder
        p.Pen(RGB(120, 80, 0))
            .Fill(RGB(200, 150, 30))
            .Poly({{2, 4}, {7, 4}, {9, 6}, {17, 6}, {17, 16}, {2, 16}});
        // The lighter front flap is drawn over the back of the folder.
        p.Fill(RGB(250, 210, 80)).Poly({{2, 16}, {4, 9}, {19, 9}, {17, 16}});
        break;
    case 9: // hall of fame: a cup
        p.Pen(kDarkGold).NoFill().Oval(2, 4, 7, 10);
        p.Oval(13, 4, 18, 10);
        // The two unfilled ovals are the handles; the bowl drawn after covers their inner halves,
        // and the stem and base keep its gold fill.
        p.Fill(kGold).Poly({{5, 2}, {15, 2}, {14, 9}, {11, 11}, {9, 11}, {6, 9}});
        p.Box(9, 11, 11, 15);
        p.Box(5, 15, 15, 18);
        break;
    case 10: // preferences: a gear
        // Four teeth are boxes and four are tilted squares; the body oval and the light hub then
        // cover their inner ends.
        p.Pen(RGB(60, 60, 60)).Fill(RGB(150, 150, 150));
        p.Box(8, 1, 12, 5);
        p.Box(8, 15, 12, 19);
        p.Box(1, 8, 5, 12);
        p.Box(15, 8, 19, 12);
        p.Poly({{3, 5}, {5, 3}, {8, 6}, {6, 8}});
        p.Poly({{15, 3}, {17, 5}, {14, 8}, {12, 6}});
        p.Poly({{3, 15}, {6, 12}, {8, 14}, {5, 17}});
        p.Poly({{12, 14}, {14, 12}, {17, 15}, {15, 17}});
        p.Oval(4, 4, 16, 16);
        p.Fill(RGB(235, 235, 235)).Oval(8, 8, 12, 12);
        break;
    case 11: // help
    case 15:
    case 21:
        DrawQuestion(p);
        break;
    case 12: // about the authors
        p.Pen(RGB(0, 80, 80)).Fill(RGB(0, 140, 140)).Oval(1, 1, 19, 19);
        p.Text(10, 10, "i", "Times New Roman", 15, clWhite);
        break;
    case 13: // exit, close
    case 23: // refuse
        DrawCross(p);
        break;
    case 14: // next
        DrawArrow(p, true);
        break;
    case 16: // pass: the computer plays
        p.Pen(kDark).Fill(RGB(90, 90, 90)).Box(2, 2, 18, 14);
        p.Fill(RGB(120, 230, 230)).Box(4, 4, 16, 12);
        p.Fill(RGB(90, 90, 90)).Box(8, 14, 12, 16);
        p.Box(5, 16, 15, 18);
        break;
    case 17: // save: a diskette
        p.Pen(kDarkBlue).Fill(RGB(40, 70, 170)).Poly({{2, 2}, {16, 2}, {18, 4}, {18, 18}, {2, 18}});
        p.Fill(clWhite).Box(5, 3, 15, 9);
        p.Fill(RGB(190, 190, 190)).Box(6, 12, 14, 18);
        p.Fill(kDarkBlue).Box(11, 13, 13, 17);
        break;
    case 18: // generate a map
        p.Pen(RGB(120, 80, 30)).Fill(RGB(240, 225, 180)).Box(2, 3, 18, 17);
        // With no pen the four coloured regions meet without lines; they share the corner points
        // around (8, 10).
        p.NoPen().Fill(RGB(90, 180, 70)).Poly({{3, 4}, {10, 4}, {8, 10}, {3, 9}});
        p.Fill(RGB(230, 120, 90)).Poly({{10, 4}, {17, 4}, {17, 9}, {8, 10}});
        p.Fill(RGB(120, 150, 230)).Poly({{3, 9}, {8, 10}, {10, 16}, {3, 16}});
        p.Fill(RGB(230, 210, 80)).Poly({{8, 10}, {17, 9}, {17, 16}, {10, 16}});
        break;
    case 19: // choose a territory
        p.Pen(kRed, 2).Fill(clWhite).Oval(3, 3, 17, 17);
        p.Pen(kDarkRed).Fill(kRed).Oval(7, 7, 13, 13);
        p.Pen(kDark).Line(10, 1, 10, 6);
        p.Line(10, 14, 10, 19);
        p.Line(1, 10, 6, 10);
        p.Line(14, 10, 19, 10);
        break;
    case 20: // back to the title menu
        DrawArrow(p, false);
        break;
    case 22: // confirm
    case 30: // apply
        DrawCheck(p);
        break;
    case 24: // free every scientist: a flask emptied
        p.Pen(kDarkBlue)
            .Fill(RGB(210, 240, 250))
            .Poly({{6, 3}, {10, 3}, {10, 8}, {15, 17}, {1, 17}, {6, 8}});
        p.NoPen().Fill(RGB(60, 190, 90)).Poly({{3, 14}, {13, 14}, {14, 16}, {2, 16}});
        p.Pen(kDarkRed).Fill(kRed).Box(12, 4, 19, 7);
        break;
    case 25: // charts
        p.Pen(kDark).Line(2, 2, 2, 17);
        p.Line(2, 17, 18, 17);
        p.Fill(kRed).Box(4, 10, 8, 17);
        p.Fill(kGreen).Box(8, 6, 12, 17);
        p.Fill(kBlue).Box(12, 3, 16, 17);
        break;
    case 26: // all rest: a tent
        p.Pen(RGB(80, 50, 10)).Fill(RGB(200, 170, 100)).Poly({{10, 2}, {18, 17}, {2, 17}});
        p.Fill(RGB(90, 60, 20)).Poly({{10, 8}, {13, 17}, {7, 17}});
        break;
    case 27: // buy a commander: coins
        p.Pen(kDarkGold).Fill(kGold);
        p.Oval(2, 12, 12, 17);
        p.Oval(2, 9, 12, 14);
        p.Oval(2, 6, 12, 11);
        p.Oval(10, 10, 18, 18);
        p.Text(14, 14, "$", "Arial", 7, kDarkGold);
        break;
    case 28: // victory: a crown
        p.Pen(kDarkGold).Fill(kGold).Poly(
            {{2, 15}, {2, 5}, {6, 10}, {10, 3}, {14, 10}, {18, 5}, {18, 15}});
        p.Box(2, 14, 18, 17);
        p.Pen(kDarkRed).Fill(kRed).Box(9, 14, 12, 17);
        break;
    case 29: // defeat: a white flag
        DrawFlag(p, clWhite, RGB(120, 120, 120));
        break;
    case 31: // how to enter the hall: a key
        p.Pen(kDarkGold).Fill(kGold).Box(8, 6, 18, 9);
        p.Box(13, 9, 15, 12);
        p.Box(16, 9, 18, 13);
        p.Oval(2, 3, 10, 12);
        p.Fill(kDark).Oval(4, 6, 7, 9);
        break;
    case 32: // records on the internet: a globe with a star
        DrawGlobe(p);
        p.Pen(kDarkGold).Fill(kGold).Poly({{15, 1},
                                           {16, 4},
                                           {19, 4},
                                           {17, 6},
                                           {18, 9},
                                           {15, 7},
                                           {12, 9},
                                           {13, 6},
                                           {11, 4},
                                           {14, 4}});
        break;
    case 33: // add a server
        p.Pen(kDarkGreen)
            .Fill(kGreen)
            .Poly({{8, 3},
                   {12, 3},
                   {12, 8},
                   {17, 8},
                   {17, 12},
                   {12, 12},
                   {12, 17},
                   {8, 17},
                   {8, 12},
                   {3, 12},
                   {3, 8},
                   {8, 8}});
        break;
    case 34: // delete a server
        p.Pen(kDarkRed).Fill(kRed).Box(3, 8, 17, 12);
        break;
    default:
        break;
    }
}

// Button glyphs are 20 pixels square and relation faces 16. The strip holds a top row of five
// faces, then eight glyph pairs per row: 8 × 2 × 20 = 320 wide and 16 + 4 × 20 = 96 high for the
// thirty numbers 5..34.
constexpr int kGlyph = 20;
constexpr int kStripWidth = 320;
constexpr int kStripHeight = 96;

// Numbers 0..4 are the faces, side by side at the top; from 5 on each fragment is two glyphs wide,
// the normal image on the left and the disabled one on the right. Number 14 gives j = 9, column 1,
// row 1, so its fragment starts at (40, 36); number 34 falls in column 5, row 3, ending at y = 96.
TRect FragmentRect(int number) {
    if (number < 5) return Bounds(16 * number, 0, 16, 16);
    const int j = number - 5;
    return Bounds((j % 8) * 2 * kGlyph, 16 + (j / 8) * kGlyph, 2 * kGlyph, kGlyph);
}

// The second image of a button glyph: the first one greyed and faded, as a disabled button shows
// it.
void MakeDisabledImage(TBitmap& strip, const TRect& fragment) {
    // Only the left half is read; its greyed copy goes kGlyph pixels to the right, and key pixels
    // stay key so the copy keeps its transparency.
    for (int y = fragment.Top; y < fragment.Bottom; ++y) {
        uint32_t* row = strip.ScanLine(y);
        for (int x = fragment.Left; x < fragment.Left + kGlyph; ++x) {
            const TColor c = row[x];
            TColor out = kKey;
            if (c != kKey) {
                // The weights 77, 150 and 29 sum to 256, so the shift gives a brightness of
                // 0..255; halving it and adding 128 keeps the image pale. For kRed the sum is
                // 21925, grey = 85 and the level is 128 + 42 = 170.
                const int grey = (77 * R(c) + 150 * G(c) + 29 * B(c)) >> 8;
                const auto level = static_cast<uint8_t>(128 + grey / 2);
                out = RGB(level, level, level);
            }
            row[x + kGlyph] = out;
        }
    }
}

std::unique_ptr<TBitmap> MakeIconStrip() {
    auto strip = std::make_unique<TBitmap>(kStripWidth, kStripHeight);
    TCanvas& canvas = *strip->Canvas();
    // The whole strip starts in the key colour, so everything no icon touches, the bottom-left
    // pixel included, reads as transparent.
    canvas.Brush.SetColor(kKey);
    canvas.FillRect(Rect(0, 0, kStripWidth, kStripHeight));
    for (int number = 0; number < 35; ++number) {
        const TRect r = FragmentRect(number);
        Painter p(canvas, r.Left, r.Top);
        if (number < 5) {
            DrawRelation(p, number);
        } else {
            DrawButtonIcon(p, number);
            // The disabled copy must follow the drawing, since it copies whatever the left half
            // holds at that moment.
            MakeDisabledImage(*strip, r);
        }
    }
    return strip;
}

// ---------------------------------------------------------------------------------------
// Title pictures and backgrounds

void VerticalGradient(TBitmap& bmp, int top, int bottom, TColor from, TColor to) {
    // Rows outside the bitmap are skipped, but t is still measured from top, so clipping never
    // stretches the gradient; the last row, bottom − 1, gets exactly to: for 0..300, row 299 gives
    // t = 299/299 = 1. std::max(1, …) keeps a one-row band from dividing by zero.
    for (int y = std::max(top, 0); y < std::min(bottom, bmp.Height()); ++y) {
        const TColor c = Mix(from, to, double(y - top) / std::max(1, bottom - top - 1));
        uint32_t* row = bmp.ScanLine(y);
        std::fill(row, row + bmp.Width(), c);
    }
}

// Slight, even speckle so that large areas do not look flat.
void Speckle(TBitmap& bmp, const TRect& area, int strength, uint32_t seed) {
    // Each pixel gets one offset d in −strength..strength added to all three channels, so only its
    // brightness changes, clamped to 0..255; strength 6 draws from 13 values, −6..6. The area must
    // lie inside the bitmap, since rows and columns are indexed directly.
    Noise noise(seed);
    for (int y = area.Top; y < area.Bottom; ++y) {
        uint32_t* row = bmp.ScanLine(y);
        for (int x = area.Left; x < area.Right; ++x) {
            const int d = noise.Next(2 * strength + 1) - strength;
            auto shift = [d](int v) { return static_cast<uint8_t>(std::clamp(v + d, 0, 255)); };
            row[x] = RGB(shift(R(row[x])), shift(G(row[x])), shift(B(row[x])));
        }
    }
}

// Two adjacent frames in the outer colour make a line two pixels wide, and the inner one sits four
// pixels in; FrameRect draws with the brush colour, which is why the brush is set.
void DoubleFrame(TCanvas& canvas, const TRect& r, TColor outer, TColor inner) {
    canvas.Brush.SetStyle(bsSolid);
    canvas.Brush.SetColor(outer);
    canvas.FrameRect(r);
    canvas.FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
    canvas.Brush.SetColor(inner);
    canvas.FrameRect(Rect(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4));
}

// Later shapes cover earlier ones, so the keep lies over the curtain wall and the gate and windows
// over both; the flag pole reaches y = −14, above the painter's origin.
void DrawCastle(Painter& p, TColor wall, TColor shade) {
    p.Pen(shade).Fill(wall);
    p.Box(30, 60, 170, 110); // curtain wall
    for (int x = 30; x < 170; x += 14)
        p.Box(x, 52, x + 8, 61); // battlements
    p.Box(10, 30, 42, 110);      // left tower
    p.Box(158, 30, 190, 110);    // right tower
    p.Box(80, 10, 120, 110);     // keep
    for (int x : {10, 26, 158, 174})
        p.Box(x, 22, x + 8, 31);
    for (int x : {80, 96, 112})
        p.Box(x, 2, x + 8, 11);
    // Fill switches to the shade while the pen keeps it, so gate and windows come out solid dark.
    p.Fill(shade).Poly({{88, 110}, {88, 88}, {100, 78}, {112, 88}, {112, 110}}); // gate
    for (int x : {22, 170, 96})
        p.Box(x, 50, x + 8, 62); // windows
    p.Pen(RGB(90, 60, 20), 2).Line(100, 10, 100, -14);
    p.Pen(kDarkRed).Fill(kRed).Poly({{101, -14}, {122, -9}, {101, -4}});
}

std::unique_ptr<TBitmap> MakeTitle() {
    auto bmp = std::make_unique<TBitmap>(640, 480);
    TCanvas& canvas = *bmp->Canvas();
    // The sky fills the top 300 rows; the mountains and hills drawn next cover everything below
    // them.
    VerticalGradient(*bmp, 0, 300, RGB(20, 35, 90), RGB(245, 175, 95));
    Painter p(canvas, 0, 0);
    // The sun is drawn before the mountains, whose ridge covers its lower part.
    p.NoPen().Fill(RGB(255, 225, 150)).Oval(250, 230, 330, 310);
    // Far mountains, near hills, fields.
    p.Fill(RGB(95, 95, 140))
        .Poly({{0, 290},
               {60, 230},
               {120, 265},
               {200, 215},
               {290, 270},
               {380, 225},
               {470, 275},
               {560, 230},
               {640, 270},
               {640, 320},
               {0, 320}});
    p.Fill(RGB(70, 110, 60))
        .Poly({{0, 300},
               {90, 280},
               {200, 300},
               {330, 285},
               {460, 305},
               {640, 290},
               {640, 480},
               {0, 480}});
    static const TColor fieldColors[] = {RGB(120, 160, 60), RGB(200, 180, 80), RGB(90, 140, 50),
                                         RGB(170, 150, 70), RGB(140, 170, 80)};
    int k = 0;
    for (int row = 0; row < 4; ++row) {
        const int y0 = 320 + row * 40;
        for (int col = 0; col < 8; ++col) {
            // Each row of fields shifts 14 pixels left; the colour index runs on across rows, so
            // with eight fields per row and five colours, each row starts three colours further on
            // (8 mod 5 = 3).
            const int x0 = col * 80 - row * 14;
            p.Pen(RGB(60, 90, 40)).Fill(fieldColors[k++ % 5]);
            p.Poly({{x0, y0}, {x0 + 80, y0 + 4}, {x0 + 74, y0 + 44}, {x0 - 8, y0 + 40}});
        }
    }
    // A river from the hills to the foreground.
    p.NoPen()
        .Fill(RGB(70, 120, 200))
        .Poly({{300, 300},
               {318, 300},
               {300, 360},
               {350, 420},
               {330, 480},
               {290, 480},
               {315, 420},
               {270, 360}});
    // Speckle comes after the fields and river and before the fortress and panel, so only the
    // landscape is grainy.
    Speckle(*bmp, Rect(0, 290, 640, 480), 6, 7);
    // The fortress on its hill.
    p.Pen(RGB(60, 80, 40)).Fill(RGB(85, 115, 60)).Oval(-60, 245, 330, 345);
    // With its origin at (40, 180) the castle stands on the hill oval drawn just before it.
    Painter castle(canvas, 40, 180);
    DrawCastle(castle, RGB(150, 140, 130), RGB(60, 50, 50));
    // The dark panel behind the menu buttons.
    p.Pen(kDarkGold).Fill(RGB(35, 30, 45)).Box(449, 210, 624, 462);
    DoubleFrame(canvas, Rect(449, 210, 624, 462), kDarkGold, kGold);
    return bmp;
}

// Replaces the soft edge between the key colour and the outline by one or the other, so that
// transparent drawing leaves no pink fringe.
void HardenEdges(TBitmap& bmp, TColor outline) {
    // Every pixel that is not exactly the key colour becomes either the key or the outline,
    // whichever is nearer by the sum of channel differences; a tie goes to the outline.
    for (int y = 0; y < bmp.Height(); ++y) {
        uint32_t* row = bmp.ScanLine(y);
        for (int x = 0; x < bmp.Width(); ++x) {
            if (row[x] == kKey) continue;
            auto distance = [&](TColor c) {
                return std::abs(R(row[x]) - R(c)) + std::abs(G(row[x]) - G(c)) +
                       std::abs(B(row[x]) - B(c));
            };
            row[x] = distance(kKey) < distance(outline) ? kKey : outline;
        }
    }
}

std::unique_ptr<TBitmap> MakeLogo() {
    auto bmp = std::make_unique<TBitmap>(236, 72);
    TCanvas& canvas = *bmp->Canvas();
    canvas.Brush.SetColor(kKey);
    canvas.FillRect(Rect(0, 0, bmp->Width(), bmp->Height()));
    Painter p(canvas, 0, 0);
    const std::string name = "ТАВРИОН"_cp;
    // The largest letters that leave room for the outline.
    int height = 56;
    canvas.Font.SetName("Times New Roman");
    canvas.Font.SetStyle(fsBold);
    // Tries heights from 56 down and stops at the first at which the name fits in the width less 8
    // pixels, leaving 4 on each side for the outline; if none fits, height ends at 12.
    for (; height > 12; --height) {
        canvas.Font.SetHeight(-height);
        if (canvas.TextWidth(name) <= bmp->Width() - 8) break;
    }
    // The dark text drawn at all 25 offsets within two pixels forms an outline two pixels wide.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            p.Text(118 + dx, 36 + dy, name, "Times New Roman", height, kDark);
    // Hardening the edges first means the gold letters drawn next blend only into the dark
    // outline, never into the key colour.
    HardenEdges(*bmp, kDark);
    p.Text(118, 36, name, "Times New Roman", height, kGold);
    return bmp;
}

std::unique_ptr<TBitmap> MakeEmblem() {
    auto bmp = std::make_unique<TBitmap>(100, 112);
    TCanvas& canvas = *bmp->Canvas();
    canvas.Brush.SetColor(kKey);
    canvas.FillRect(Rect(0, 0, bmp->Width(), bmp->Height()));
    Painter p(canvas, 0, 0);
    // Crossed swords behind the shield.
    for (int side = 0; side < 2; ++side) {
        // Side 0 runs from top left to bottom right and side 1 the other way; the wide grey line
        // under the narrower light one gives each blade a dark edge, and the short gold line near
        // its lower end crosses it as a guard.
        const int x0 = side ? 94 : 6;
        const int x1 = side ? 8 : 92;
        p.Pen(RGB(90, 90, 100), 5).Line(x0, 4, x1, 92);
        p.Pen(RGB(215, 215, 225), 3).Line(x0, 4, x1, 92);
        p.Pen(kDarkGold, 6).Line(side ? 20 : 80, 88, side ? 4 : 96, 80);
    }
    // The shield covers the middle of both blades, leaving their ends visible.
    p.Pen(kGold, 3)
        .Fill(RGB(150, 20, 25))
        .Poly({{14, 14}, {86, 14}, {86, 58}, {50, 104}, {14, 58}});
    // A tower on the shield.
    p.Pen(kDarkGold).Fill(kGold);
    p.Box(38, 40, 62, 76);
    for (int x : {36, 46, 56})
        p.Box(x, 32, x + 8, 41);
    // The gate takes the shield's red, so it reads as an opening in the tower.
    p.Fill(RGB(150, 20, 25)).Poly({{46, 76}, {46, 64}, {50, 60}, {54, 64}, {54, 76}});
    return bmp;
}

std::unique_ptr<TBitmap> MakeParchment(int width, int height, TColor base, int speckle,
                                       uint32_t seed) {
    auto bmp = std::make_unique<TBitmap>(width, height);
    // The top row is the base moved a quarter of the way to white: for RGB(215, 190, 140) that is
    // 215 + 40 × 0.25 = 225, then 206 and 169.
    VerticalGradient(*bmp, 0, height, Mix(base, clWhite, 0.25), base);
    Speckle(*bmp, Rect(0, 0, width, height), speckle, seed);
    return bmp;
}

void DrawCompassRose(Painter& p, int cx, int cy, int size, TColor ink, TColor light) {
    p.Pen(ink).NoFill().Oval(cx - size, cy - size, cx + size + 1, cy + size + 1);
    // s is the arm length and w the half width of each arm, 54 and 10 for size 60; the two ink
    // diamonds form a four-pointed star, and the four light triangles shade half of each arm.
    const int s = size - 6;
    const int w = size / 6;
    p.Pen(ink).Fill(ink);
    p.Poly({{cx, cy - s}, {cx + w, cy}, {cx, cy + s}, {cx - w, cy}});
    p.Poly({{cx - s, cy}, {cx, cy - w}, {cx + s, cy}, {cx, cy + w}});
    p.Fill(light);
    p.Poly({{cx, cy - s}, {cx + w, cy}, {cx, cy}});
    p.Poly({{cx + s, cy}, {cx, cy + w}, {cx, cy}});
    p.Poly({{cx, cy + s}, {cx - w, cy}, {cx, cy}});
    p.Poly({{cx - s, cy}, {cx, cy - w}, {cx, cy}});
}

// The screen behind the progress of a year in play: an old map on the commander's table.
std::unique_ptr<TBitmap> MakeWaitScreen() {
    auto bmp = MakeParchment(640, 480, RGB(215, 190, 140), 7, 11);
    TCanvas& canvas = *bmp->Canvas();
    Painter p(canvas, 0, 0);
    p.Pen(RGB(200, 175, 125));
    // A 40-pixel grid kept 8 pixels off the border, drawn before the routes and the compass so
    // that they lie on top.
    for (int x = 40; x < 640; x += 40)
        p.Line(x, 8, x, 472);
    for (int y = 40; y < 480; y += 40)
        p.Line(8, y, 632, y);
    p.Pen(RGB(150, 120, 80), 2).NoFill();
    p.Lines({{60, 420}, {120, 380}, {170, 400}, {230, 350}, {300, 370}, {340, 330}});
    p.Lines({{420, 90}, {470, 140}, {450, 200}, {520, 240}, {590, 230}});
    DrawCompassRose(p, 540, 380, 60, RGB(110, 80, 40), RGB(240, 225, 190));
    // The frame is drawn last so that nothing covers it.
    DoubleFrame(canvas, Rect(0, 0, 640, 480), RGB(110, 80, 40), RGB(160, 130, 80));
    return bmp;
}

// The quiet background of the settings and of the pages of the game window.
std::unique_ptr<TBitmap> MakeField() {
    auto bmp = MakeParchment(640, 480, RGB(232, 222, 195), 3, 23);
    // The same recipe as the wait screen, with a paler base, weaker speckle, its own seed and
    // nothing drawn but the frame.
    DoubleFrame(*bmp->Canvas(), Rect(0, 0, 640, 480), RGB(150, 120, 80), RGB(200, 180, 140));
    return bmp;
}

// The notice that calls the next player: banners of the countries on a field.
std::unique_ptr<TBitmap> MakePlayers() {
    auto bmp = std::make_unique<TBitmap>(320, 240);
    TCanvas& canvas = *bmp->Canvas();
    VerticalGradient(*bmp, 0, 170, RGB(120, 170, 230), RGB(220, 235, 250));
    VerticalGradient(*bmp, 170, 240, RGB(90, 150, 60), RGB(60, 110, 40));
    Speckle(*bmp, Rect(0, 170, 320, 240), 6, 31);
    Painter p(canvas, 0, 0);
    static const TColor banners[] = {RGB(255, 0, 0), RGB(0, 0, 128), RGB(0, 128, 0),
                                     RGB(255, 255, 0), RGB(128, 0, 128)};
    // Five banners 60 pixels apart from x = 30 to 270; every other one stands 20 pixels higher,
    // and each has a gold knob at the top of its pole.
    for (int i = 0; i < 5; ++i) {
        const int x = 30 + i * 60;
        const int top = 40 + (i % 2) * 20;
        p.Pen(RGB(90, 60, 20), 3).Line(x, top, x, 200);
        p.Pen(kDark)
            .Fill(banners[i])
            .Poly({{x + 2, top + 2},
                   {x + 40, top + 8},
                   {x + 34, top + 24},
                   {x + 40, top + 40},
                   {x + 2, top + 36}});
        p.Pen(kDarkGold).Fill(kGold).Oval(x - 4, top - 6, x + 5, top + 3);
    }
    return bmp;
}

// The picture of the connection wizard, in the sixteen standard colours: a signal tower
// under the night sky.
std::unique_ptr<TBitmap> MakeWizardPicture() {
    // Every colour used here is an entry of VgaColours, so NearestVga finds each at distance zero
    // when SaveRle4 writes the picture.
    constexpr TColor navy = RGB(0, 0, 128), green = RGB(0, 128, 0), grey = RGB(128, 128, 128),
                     silver = RGB(192, 192, 192), black = RGB(0, 0, 0), yellow = RGB(255, 255, 0),
                     red = RGB(255, 0, 0), aqua = RGB(0, 255, 255), white = RGB(255, 255, 255);
    auto bmp = std::make_unique<TBitmap>(138, 208);
    TCanvas& canvas = *bmp->Canvas();
    canvas.Brush.SetColor(navy);
    canvas.FillRect(Rect(0, 0, 138, 208));
    Painter p(canvas, 0, 0);
    // The fixed seed places the 40 stars the same way on every run, all within the top 120 rows.
    Noise noise(5);
    for (int i = 0; i < 40; ++i)
        p.Dot(noise.Next(138), noise.Next(120), white);
    p.NoPen().Fill(green).Poly({{0, 170}, {40, 150}, {90, 165}, {138, 145}, {138, 208}, {0, 208}});
    p.Pen(black).Fill(grey).Poly({{54, 180}, {60, 80}, {78, 80}, {84, 180}});
    for (int x : {56, 66, 76})
        p.Box(x, 72, x + 6, 81);
    p.Fill(black);
    for (int y : {100, 130, 155})
        p.Box(66, y, 72, y + 10);
    p.Pen(red).Fill(red).Poly({{62, 72}, {69, 50}, {76, 72}});
    p.Pen(yellow).Fill(yellow).Poly({{65, 72}, {69, 58}, {73, 72}});
    p.Pen(aqua).NoFill();
    // Three pairs of chevrons, one on each side of the beacon at (69, 62); for r = 22 the left one
    // runs through (47, 51), (42, 62) and (47, 73).
    for (int r : {22, 36, 50}) {
        p.Lines({{69 - r, 62 - r / 2}, {69 - r - r / 4, 62}, {69 - r, 62 + r / 2}});
        p.Lines({{69 + r, 62 - r / 2}, {69 + r + r / 4, 62}, {69 + r, 62 + r / 2}});
    }
    p.Pen(silver).Line(0, 207, 138, 207);
    return bmp;
}

void Save(const std::unique_ptr<TBitmap>& bmp, const std::string& folder, const char* name) {
    bmp->SaveToFile(folder + "/" + name);
    std::printf("%s/%s %d x %d\n", folder.c_str(), name, bmp->Width(), bmp->Height());
}

// The sixteen standard colours, in the order of their colour table.
const TColor VgaColours[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// Picks the entry nearest by squared distance over the three channels; a tie keeps the lower
// index. RGB(200, 200, 200) lies 3 × 8² = 192 from silver and 3 × 55² = 9075 from white, so it
// becomes 7.
uint8_t NearestVga(TColor c) {
    int best = 0, bestFar = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = R(c) - R(VgaColours[i]), dg = G(c) - G(VgaColours[i]),
                  db = B(c) - B(VgaColours[i]);
        const int far = dr * dr + dg * dg + db * db;
        if (far < bestFar) best = i, bestFar = far;
    }
    return uint8_t(best);
}

// Little-endian, low byte first, as BMP headers store their numbers.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF), Put16(b, v >> 16);
}

// A BMP file of 4 bits per pixel in the standard colours, RLE4: each row, bottom first, as
// runs of one colour of at most 255 pixels, then the end of the line; the end of the
// picture after the last.
void SaveRle4(const std::unique_ptr<TBitmap>& bmp, const std::string& folder, const char* name) {
    // Rows are encoded bottom first, because the height written to the header is positive.
    std::vector<uint8_t> pixels;
    for (int y = bmp->Height() - 1; y >= 0; --y) {
        const uint32_t* row = bmp->ScanLine(y);
        for (int x = 0; x < bmp->Width();) {
            const uint8_t index = NearestVga(row[x]);
            // A run ends at the row's end, at 255 pixels or where the index changes; both nibbles
            // of the second byte hold the same index, so each run is one colour. A 138-pixel row
            // of navy becomes the single pair 138, 0x44.
            int n = 1;
            while (x + n < bmp->Width() && n < 255 && NearestVga(row[x + n]) == index)
                ++n;
            pixels.push_back(uint8_t(n));
            pixels.push_back(uint8_t(index << 4 | index));
            x += n;
        }
        // Each row ends with 0, 0, except the top row, written last, whose 0, 1 ends the picture
        // instead.
        pixels.push_back(0), pixels.push_back(y == 0 ? 1 : 0);
    }
    // 14 bytes of file header, 40 of info header and 16 four-byte palette entries make 118 bytes
    // before the pixels, which is also the offset written two fields later.
    constexpr uint32_t headers = 14 + 40 + 16 * 4;
    std::vector<uint8_t> file = {'B', 'M'};
    Put32(file, headers + uint32_t(pixels.size()));
    Put32(file, 0);
    Put32(file, headers);
    Put32(file, 40);
    Put32(file, uint32_t(bmp->Width()));
    Put32(file, uint32_t(bmp->Height()));
    Put16(file, 1);
    Put16(file, 4);
    Put32(file, 2); // RLE4
    // The image size field holds the length of the RLE data, not width × height.
    Put32(file, uint32_t(pixels.size()));
    // Equal horizontal and vertical resolution in pixels per metre, then 16 colours used and 16
    // important.
    Put32(file, 3780), Put32(file, 3780);
    Put32(file, 16), Put32(file, 16);
    for (TColor c : VgaColours)
        file.insert(file.end(), {B(c), G(c), R(c), 0});
    file.insert(file.end(), pixels.begin(), pixels.end());
    const std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // Checking after the write catches a failed open as well as a failed write.
    if (!out) throw std::runtime_error("cannot write " + path);
    std::printf("%s %d x %d, %zu bytes of RLE4\n", path.c_str(), bmp->Width(), bmp->Height(),
                pixels.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        // Pictures are written in this order and the first exception stops the rest, leaving those
        // already saved; only the wizard picture goes through the 16-colour RLE4 writer.
        Save(MakeIconStrip(), folder, "icons.bmp");
        Save(MakeTitle(), folder, "title.bmp");
        Save(MakeLogo(), folder, "logo.bmp");
        Save(MakeEmblem(), folder, "emblem.bmp");
        Save(MakeWaitScreen(), folder, "wait.bmp");
        Save(MakeField(), folder, "field.bmp");
        Save(MakePlayers(), folder, "players.bmp");
        SaveRle4(MakeWizardPicture(), folder, "wizard.bmp");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
