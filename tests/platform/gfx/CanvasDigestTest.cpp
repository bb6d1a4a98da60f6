// Pictures pinned by their digests: the drawing operations' results may not change by a
// single pixel when their insides do. Each scene draws a few hundred operations of every
// kind with drawn parameters (several reaching past the bitmap), under a plain canvas, a
// moved origin, a clip rectangle and both, on a colour and on a monochrome bitmap.

#include "common/PixelDigest.h"
#include "common/RepaintScene.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>

using testing_support::PixelDigest;

namespace {

// Draws a random mix of canvas operations from a seeded mt19937, whose output sequence the
// standard fixes, so a seed always yields the same scene. Each Draw consumes one number. Adding,
// removing or reordering a call shifts every later draw and changes every digest.
class TScene {
  public:
    TScene(TCanvas& canvas, uint32_t seed) : c(canvas), random(seed) {}

    void Paint(int count) {
        auto pattern = AllocPatternBitmap(clRed, clNavy);
        for (int i = 0; i < count; ++i) {
            c.Pen.SetColor(Color());
            c.Pen.SetStyle(Pick(kPenStyles));
            // The pen width is 1 to 4 one time in six, otherwise 1.
            c.Pen.SetWidth(Draw(6) == 0 ? 1 + Draw(4) : 1);
            // One time in four the pen mode is a number below 16 cast to TPenMode; otherwise it is
            // pmCopy.
            c.Pen.SetMode(Draw(4) == 0 ? TPenMode(Draw(16)) : pmCopy);
            c.Brush.SetBitmap(Draw(12) == 0 ? pattern.get() : nullptr);
            c.Brush.SetColor(Color());
            c.Brush.SetStyle(Pick(kBrushStyles));
            // All four coordinates are drawn in declaration order before the operation is chosen,
            // whichever operation follows.
            const int x0 = Coord(), y0 = Coord(), x1 = Coord(), y1 = Coord();
            switch (Draw(11)) {
            case 0:
                c.FillRect(Rect(x0, y0, x1, y1));
                break;
            case 1:
                c.FrameRect(Rect(x0, y0, x1, y1));
                break;
            case 2:
                // Mostly short horizontal and vertical lines, as the map draws them.
                c.MoveTo(x0, y0);
                // A nonzero Draw keeps x0 or y0, giving a vertical or horizontal line; keeping
                // both gives a zero-length one.
                c.LineTo(Draw(2) ? x0 : x1, Draw(2) ? y0 : y1);
                break;
            case 3:
                c.MoveTo(x0, y0);
                c.LineTo(x1, y1);
                break;
            case 4:
                c.Rectangle(x0, y0, x1, y1);
                break;
            case 5:
                c.Ellipse(x0, y0, x1, y1);
                break;
            case 6: {
                const std::array<TPoint, 4> points{
                    {{x0, y0}, {x1, y0}, {x1, y1}, {Coord(), Coord()}}};
                if (Draw(2))
                    c.Polygon(points);
                else
                    c.Polyline(points);
                break;
            }
            case 7:
                c.Font.SetStyle(TFontStyles(Draw(16)));
                c.Font.SetColor(Color());
                c.TextOut(x0, y0, Draw(2) ? "Map of Tavria" : "Карта Таврии"_cp);
                break;
            case 8:
                c.TextRect(Rect(x0, y0, x1, y1), x0 + 2, y0 + 1, "Боспор"_cp);
                break;
            case 9:
                c.SetPixels(x0, y0, Color());
                break;
            default:
                c.DrawFocusRect(Rect(x0, y0, x1, y1));
                break;
            }
        }
        // Leaves the canvas no pointer into pattern, which goes out of scope when Paint returns.
        c.Brush.SetBitmap(nullptr);
    }

  private:
    // Solid appears three times, so three draws in eight give a solid pen, and likewise three in
    // ten for the brush.
    static constexpr std::array<TPenStyle, 8> kPenStyles{
        psSolid, psSolid, psSolid, psDash, psDot, psDashDotDot, psClear, psInsideFrame};
    static constexpr std::array<TBrushStyle, 10> kBrushStyles{
        bsSolid,    bsSolid,     bsSolid, bsClear,     bsHorizontal,
        bsVertical, bsFDiagonal, bsCross, bsBDiagonal, bsDiagCross};

    // Reduces one 32-bit draw modulo n into 0..n-1.
    int Draw(int n) { return int(random() % uint32_t(n)); }
    template <typename T, size_t N>
    T Pick(const std::array<T, N>& from) {
        return from[size_t(Draw(int(N)))];
    }
    // Coordinates run from -20 to 169, past every edge of the 150×120 bitmap.
    int Coord() { return Draw(190) - 20; }
    TColor Color() {
        // One time in eight the colour is clBtnFace; otherwise three more draws give the colour's
        // bytes.
        if (Draw(8) == 0) return clBtnFace;
        return RGB(uint8_t(random()), uint8_t(random()), uint8_t(random()));
    }

    TCanvas& c;
    std::mt19937 random;
};

struct TSetup {
    bool Mono;
    TPoint Origin;
    bool Clip;
};

uint64_t SceneDigest(const TSetup& setup, uint32_t seed) {
    TBitmap bitmap(150, 120);
    // Monochrome is set before the canvas is taken and anything is drawn.
    if (setup.Mono) bitmap.SetMonochrome(true);
    TCanvas& c = *bitmap.Canvas();
    c.SetOrigin(setup.Origin.X, setup.Origin.Y);
    if (setup.Clip) c.SetClipRect(Rect(11, 7, 131, 97));
    TScene(c, seed).Paint(400);
    return PixelDigest(bitmap);
}

TEST(CanvasDigest, DrawnScenesKeepTheirPixels) {
    struct {
        TSetup Setup;
        uint64_t Digest;
    } const cases[] = {
        {{false, {0, 0}, false}, 0x4864AEC8FB7DE53Eull},
        {{false, {7, -3}, false}, 0xFA70FAB191955B36ull},
        {{false, {0, 0}, true}, 0x1BB74814A7841495ull},
        {{false, {-5, 4}, true}, 0xDAADE163A3001AB9ull},
        {{true, {0, 0}, false}, 0xFF2F68DDAF944CBBull},
        {{true, {3, 2}, true}, 0x884F1FA5692466A6ull},
    };
    // Each case takes the next seed, 1 to 6 in table order, so moving a case changes the scene its
    // digest must match.
    uint32_t seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(SceneDigest(c.Setup, seed), c.Digest);
        ++seed;
    }
}

TEST(CanvasDigest, TheRepaintBenchmarksWindowKeepsItsPixels) {
    TBitmap bitmap(640, 480);
    testing_support::PaintRepaintScene(*bitmap.Canvas());
    EXPECT_EQ(PixelDigest(bitmap), 0x793167184DDD97EDull);
}

} // namespace
