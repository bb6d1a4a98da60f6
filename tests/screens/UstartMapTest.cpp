// The map painters on a 3 x 3 map of cells 10 pixels wide drawn at (5, 5):
//   1 1 1
//   2 2 2
//   3 3 3
// Country 1 borders 2 only; 3 borders 2 only.

#include "screens/UstartMap.h"
#include "common/PixelDigest.h"
#include "game/Ustart.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Random.h"
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

constexpr TRect MapRect{5, 5, 35, 35};

class MapPainting : public ::testing::Test {
  protected:
    void SetUp() override {
        SavedSquares = std::move(Squares);
        SavedView = MapView;
        SavedNames = MapNames;
        SavedGos = CurrentGos;
        MakeMap(3);
        MapNames = false;
        CurrentGos = 1;
        Bitmap.SetSize(40, 40);
        Clear();
    }
    void TearDown() override {
        Squares = std::move(SavedSquares);
        MapView = SavedView;
        MapNames = SavedNames;
        CurrentGos = SavedGos;
    }

    // Rows of owners: row y is owned by region y + 1, unless regions asks for more.
    void MakeMap(uint8_t regions) {
        Squares = std::make_unique<TSquares>(3, 3, 0, regions);
        for (uint8_t y = 0; y < 3; ++y)
            for (uint8_t x = 0; x < 3; ++x)
                Squares->SetOwner(SquarePoint(x, y), uint8_t(y + 1));
        Squares->Recount();
        Squares->RememberOwners();
    }

    void Clear() {
        Bitmap.Canvas()->Brush.SetColor(clWhite);
        Bitmap.Canvas()->FillRect({0, 0, 40, 40});
    }
    TColor At(int x, int y) const { return Bitmap.Canvas()->Pixels(x, y); }
    // Pixels of the inside of cell (x, y), leaving out its edge lines.
    int CountInCell(int x, int y, TColor color) const {
        int n = 0;
        for (int py = 6 + 10 * y; py < 14 + 10 * y; ++py)
            for (int px = 6 + 10 * x; px < 14 + 10 * x; ++px)
                if (At(px, py) == color) ++n;
        return n;
    }
    void Paint(uint8_t view) {
        MapView = view;
        Clear();
        PaintMap(*Bitmap.Canvas(), MapRect);
    }

    TBitmap Bitmap;
    std::unique_ptr<TSquares> SavedSquares;
    uint8_t SavedView = 0;
    bool SavedNames = false;
    uint8_t SavedGos = 0;
};

TEST_F(MapPainting, CellsFillWithTheOwnersColoursInsideTwoFrames) {
    Paint(4);
    EXPECT_EQ(At(10, 10), GosColors[0]);
    EXPECT_EQ(At(20, 20), GosColors[1]);
    EXPECT_EQ(At(30, 30), GosColors[2]);
    // The border of rows 0 and 1 is the bottom line of row 0 and the top line of row 1.
    EXPECT_EQ(At(20, 14), MapLineColor);
    EXPECT_EQ(At(20, 15), MapLineColor);
    EXPECT_EQ(At(20, 16), GosColors[1]);
    for (TColor frame : {At(4, 20), At(3, 20), At(35, 20), At(36, 20), At(20, 3), At(20, 36)})
        EXPECT_EQ(frame, MapLineColor);
    EXPECT_EQ(At(2, 20), clWhite);
    EXPECT_EQ(At(37, 20), clWhite);
}

TEST_F(MapPainting, CellsAreSquareAndTheMapKeepsToTheTopLeft) {
    // 60 x 30 pixels for 3 x 3 cells: cells of 10, the map 30 wide.
    Bitmap.SetSize(80, 40);
    Clear();
    PaintMapMode4(*Bitmap.Canvas(), {5, 5, 65, 35}, 0);
    EXPECT_EQ(At(30, 10), GosColors[0]);
    EXPECT_EQ(At(45, 10), clWhite); // beyond the map, inside the rectangle
    EXPECT_EQ(At(65, 10), MapLineColor);
}

TEST_F(MapPainting, ChangedSquaresAreHatchedOnlyWhereTheViewShowsChanges) {
    // Country 1 took the middle square from 2 this year.
    Squares->SetOwner(SquarePoint(1, 1), 1);
    struct {
        uint8_t View;
        bool Hatched;
    } const cases[] = {{3, true}, {4, false}, {2, true}, {1, false}};
    for (const auto& c : cases) {
        Paint(c.View);
        SCOPED_TRACE(int(c.View));
        EXPECT_GT(CountInCell(1, 1, GosColors[0]), 0);
        EXPECT_EQ(CountInCell(1, 1, GosColors[1]) > 0, c.Hatched);
    }
    // Changes are outlined: the right edge of the middle square against (2, 1).
    Paint(3);
    EXPECT_EQ(At(24, 20), MapLineColor);
    Paint(4);
    EXPECT_EQ(At(24, 20), MapLineColor); // there is a border as well
    EXPECT_EQ(At(20, 24), MapLineColor);
}

TEST_F(MapPainting, NeighbourhoodViewsHideCountriesThatShareNoBorder) {
    Paint(1);
    EXPECT_EQ(At(10, 10), GosColors[0]);
    EXPECT_EQ(At(20, 20), GosColors[1]);
    EXPECT_EQ(CountInCell(1, 2, GosColors[2]), 0);
    const int grey = CountInCell(1, 2, MapBackColor), hatch = CountInCell(1, 2, MapHatchColor);
    EXPECT_GT(grey, 0);
    EXPECT_GT(hatch, 0);
    EXPECT_EQ(grey + hatch, 64);
    // The edge towards the hidden country is two pixels wide; inside, one line each side.
    EXPECT_EQ(At(20, 24), MapLineColor);
    EXPECT_EQ(At(20, 25), MapLineColor);
    EXPECT_EQ(At(20, 23), GosColors[1]);
    // The world views show it.
    Paint(4);
    EXPECT_EQ(CountInCell(1, 2, GosColors[2]), 64);
}

TEST_F(MapPainting, TheChangeViewShowsSquaresANeighbourLost) {
    // Country 3, not a neighbour of 1 at the start of the year, took the middle square.
    Squares->SetOwner(SquarePoint(1, 1), 3);
    CurrentGos = 1;
    Paint(2);
    // Its owner's mark (2) is a neighbour of 1: the square is filled and hatched.
    EXPECT_GT(CountInCell(1, 1, GosColors[2]), 0);
    EXPECT_GT(CountInCell(1, 1, GosColors[1]), 0);
    Paint(1);
    // Without changes the square shows in its owner's colour only because 3 now borders 1.
    EXPECT_TRUE(Squares->AreNeighbours(1, 3));
    EXPECT_EQ(CountInCell(1, 1, GosColors[1]), 0);
}

TEST_F(MapPainting, OwnersOutsideTheColourTablePaintNeutral) {
    // 25 regions: 21..25 have no colour. Nobody (0) has none either.
    Squares = std::make_unique<TSquares>(3, 3, 0, 25);
    for (uint8_t y = 0; y < 3; ++y)
        for (uint8_t x = 0; x < 3; ++x)
            Squares->SetOwner(SquarePoint(x, y), y == 0 ? 1 : y == 1 ? 25 : 0);
    Squares->RememberOwners();
    for (uint8_t view : {1, 2, 3, 4}) {
        SCOPED_TRACE(int(view));
        CurrentGos = 25;
        Paint(view);
        if (view >= 3) {
            EXPECT_EQ(CountInCell(1, 1, MapNeutralColor), 64);
            EXPECT_EQ(CountInCell(1, 2, MapNeutralColor), 64);
        }
        EXPECT_EQ(CountInCell(1, 0, GosColors[0]), view >= 3 ? 64 : 0);
    }
    // Neither is a neighbour: with c = 1 the neighbourhood is country 1 alone.
    CurrentGos = 1;
    Paint(1);
    EXPECT_EQ(CountInCell(1, 0, GosColors[0]), 64);
    EXPECT_EQ(CountInCell(1, 1, MapNeutralColor), 0);
    EXPECT_EQ(CountInCell(1, 2, MapNeutralColor), 0);
}

TEST_F(MapPainting, NamesAreHaloedInBlackAndKeptInsideTheMap) {
    const auto blackColumns = [&](std::function<void(int)> each) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (At(x, y) == clBlack) each(x);
    };
    Paint(4);
    int black = 0;
    blackColumns([&](int) { ++black; });
    EXPECT_EQ(black, 0);

    MapNames = true;
    Paint(4);
    // Each name is the built-in "Ошибка", wider than the 30-pixel map: it starts 2 pixels
    // inside the map's left edge, its black copy 1 pixel further.
    int left = 40;
    blackColumns([&](int x) { left = std::min(left, x); });
    EXPECT_LT(left, 40);
    EXPECT_GE(left, MapRect.Left + 3);
    EXPECT_EQ(Bitmap.Canvas()->Font.Style(), 0) << "the canvas font is left as it was";
}

TEST_F(MapPainting, OverviewPaintsTheWorldWithChangesWhateverTheView) {
    Squares->SetOwner(SquarePoint(1, 1), 1);
    MapView = 1;
    Clear();
    PaintMapOverview(*Bitmap.Canvas(), MapRect);
    EXPECT_GT(CountInCell(1, 1, GosColors[1]), 0);
    EXPECT_EQ(CountInCell(1, 2, GosColors[2]), 64);
}

// Generated maps painted in every view, pinned by the digests of the whole bitmap: the
// painters may get faster but not change a pixel. The maps have this year's changes (every
// odd country took up to 100 squares from the next one), the rectangles give whole and
// fractional cells, cells under a pixel, a map wider than high, one that wraps round, a
// moved origin and a clip rectangle.
TEST_F(MapPainting, PaintedMapsKeepTheirPixels) {
    struct TScene {
        uint8_t Width, Height, Wrap, Regions;
        uint32_t Seed;
        TSize Bitmap;
        TRect Rect;
        TPoint Origin;
        TRect Clip; // empty: none
        uint8_t Gos;
        bool Names;
    };
    const TScene scenes[] = {
        {100, 100, 0, 20, 7, {404, 404}, {2, 2, 402, 402}, {}, {}, 1, true},
        {100, 100, 0, 20, 7, {404, 404}, {2, 2, 402, 402}, {}, {}, 6, false},
        {60, 45, 0, 7, 11, {202, 202}, {1, 1, 200, 200}, {}, {}, 3, true},
        {100, 100, 0, 12, 8, {90, 90}, {3, 3, 80, 80}, {}, {}, 2, true},
        {40, 30, 1, 5, 3, {130, 100}, {2, 2, 123, 95}, {}, {}, 1, false},
        {50, 50, 0, 9, 21, {302, 302}, {1, 1, 300, 300}, {-9, 5}, {40, 20, 250, 280}, 2, true},
    };
    // Views 1 to 4 of each scene.
    const std::array<uint64_t, 4> digests[] = {
        {0xE28665357444BB13ull, 0x4EC0FBC1198D7ED6ull, 0xE5CA3DF1F2D88E84ull,
         0x7352A7CDD2D437ABull},
        {0xF8B93F515A0357D4ull, 0x5ED6A412A09FA052ull, 0x1F9D999B0183FF72ull,
         0xAE5B06FBD3F8E331ull},
        {0x70B660B04B1AC622ull, 0x6E626063A21615D9ull, 0xAB96FF4ADED4EDB1ull,
         0xB42B9E6D92F0A85Aull},
        {0xDFAA2D3A751DBAD4ull, 0x114138BCECD09E0Cull, 0x9502184D495D2AD2ull,
         0x1C2F26B57D4B3ED3ull},
        {0x866DC9C296F45C59ull, 0xC21D53317A718472ull, 0x98E654126528F620ull,
         0xDF2F3030A4EB0518ull},
        {0x7F9AB71BEEA69DEDull, 0x2D7FD6A0A822FE75ull, 0xE940D1D61C95699Full,
         0x22307EA934A12A6Full},
    };
    TLanguageFile* const savedLanguage = Language;
    Language = nullptr; // every name is the built-in one
    for (size_t i = 0; i < std::size(scenes); ++i) {
        const TScene& c = scenes[i];
        RandSeed = c.Seed;
        Squares = std::make_unique<TSquares>(c.Width, c.Height, c.Wrap, c.Regions);
        Squares->Generate();
        Squares->RememberOwners();
        for (uint8_t a = 1; a < c.Regions; a += 2)
            if (Squares->AreNeighbours(a, uint8_t(a + 1)))
                Squares->TransferSquares(uint8_t(a + 1), a, 100);
        CurrentGos = c.Gos;
        MapNames = c.Names;
        Bitmap.SetSize(c.Bitmap.cx, c.Bitmap.cy);
        for (uint8_t view = 1; view <= 4; ++view) {
            SCOPED_TRACE(testing::Message() << "scene " << i << " view " << int(view));
            TCanvas& canvas = *Bitmap.Canvas();
            canvas.Brush.SetColor(clWhite);
            canvas.FillRect({0, 0, c.Bitmap.cx, c.Bitmap.cy});
            canvas.SetOrigin(c.Origin.X, c.Origin.Y);
            if (c.Clip.Right > c.Clip.Left) canvas.SetClipRect(c.Clip);
            MapView = view;
            PaintMap(canvas, c.Rect);
            canvas.SetOrigin(0, 0);
            canvas.SetClipRect({0, 0, c.Bitmap.cx, c.Bitmap.cy});
            EXPECT_EQ(testing_support::PixelDigest(Bitmap), digests[i][view - 1]);
        }
    }
    Language = savedLanguage;
}

} // namespace
