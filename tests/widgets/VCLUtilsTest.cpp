// The kit utilities: text shortening, grid cells, transparent and embossed drawing, the
// parent's background, cell text, the input queue, the foreground test, the beep and the
// cursors.

#include "widgets/VCLUtils.h"
#include "platform/gfx/PixelArt.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

using gfx_test::Art;
using gfx_test::FromArt;

TEST(VCLUtils, PointInRectIncludesEveryEdge) {
    const TRect r = Rect(10, 20, 30, 40);
    for (const TPoint p : {Point(10, 20), Point(30, 40), Point(30, 20), Point(10, 40)})
        EXPECT_TRUE(PointInRectInclusive(p, r)) << p.X << "," << p.Y;
    for (const TPoint p : {Point(9, 30), Point(31, 30), Point(20, 19), Point(20, 41)})
        EXPECT_FALSE(PointInRectInclusive(p, r)) << p.X << "," << p.Y;
}

TEST(VCLUtils, FitTextToWidthDropsCharactersUntilTheTextFits) {
    TCanvas canvas;
    const int abc = canvas.TextWidth("ABC...");
    EXPECT_EQ(FitTextToWidth("ABCDEFG", canvas, abc), "ABC...");
    EXPECT_EQ(FitTextToWidth("ABCDEFG", canvas, abc + 1), "ABC...");
    EXPECT_EQ(FitTextToWidth("ABCDEFG", canvas, canvas.TextWidth("ABCDEFG")), "ABCDEFG");
    // Never fitting: "..." alone after as many attempts as the text has characters.
    EXPECT_EQ(FitTextToWidth("ABCDEFG", canvas, 0), "...");
    EXPECT_EQ(FitTextToWidth("", canvas, 0), "");
}

// A picture that is no bitmap: its own size, one colour everywhere.
class TPlainGraphic : public TGraphic {
  public:
    int Width() const override { return 6; }
    int Height() const override { return 4; }
    bool Empty() const override { return false; }
    void Draw(TCanvas& canvas, const TRect& rect) const override {
        canvas.Brush.SetColor(clRed);
        canvas.FillRect(rect);
    }
    void LoadFromMemory(std::span<const uint8_t>) override {}
    std::vector<uint8_t> SaveToMemory() const override { return {}; }
    std::unique_ptr<TGraphic> NewEmpty() const override {
        return std::make_unique<TPlainGraphic>();
    }
    const char* ClassName() const override { return "TPlainGraphic"; }
};

TEST(VCLUtils, CopyGridCellCopiesOneCellAndClampsTheIndex) {
    // Three columns and two rows of 2 x 1 cells.
    auto strip = FromArt("rrggbb|yy##..");
    strip->SetTransparentColor(clBlue);
    struct Case {
        int cols, rows, index;
        const char* art;
    } cases[] = {
        {3, 2, 0, "rr"},
        {3, 2, 2, "bb"},
        {3, 2, 4, "##"},
        {3, 2, 5, ".."},
        // Past the last cell: the last one; below 0: the first.
        {3, 2, 6, ".."},
        {3, 2, 100, ".."},
        {3, 2, -3, "rr"},
        // Counts below 1 count as 1: the whole picture is one cell.
        {0, 0, 0, "rrggbb|yy##.."},
    };
    for (const Case& c : cases) {
        TBitmap cell;
        CopyGridCell(strip.get(), cell, c.cols, c.rows, c.index);
        EXPECT_EQ(Art(cell), c.art) << c.index;
        EXPECT_EQ(cell.TransparentColor(), clBlue);
    }
    // Any other picture is drawn over silver, shifted so that the cell lands at (0, 0).
    TPlainGraphic plain;
    TBitmap cell;
    CopyGridCell(&plain, cell, 3, 1, 1);
    EXPECT_EQ(cell.Width(), 2);
    EXPECT_EQ(cell.Height(), 4);
    EXPECT_EQ(Art(cell), "rr|rr|rr|rr");
}

TEST(VCLUtils, StretchTransparentHonoursTheColourSentinels) {
    const std::string source = "rg|#y";
    struct Case {
        TColor colour;
        const char* art;
    } cases[] = {
        {clNone, "rg|#y"},    // no transparency
        {clDefault, "rg|.y"}, // the bottom-left pixel
        {clLime, "r.|#y"},
        {clLime | kPaletteRelative, "r.|#y"},
    };
    for (const Case& c : cases) {
        auto dest = gfx_test::White(2, 2);
        DrawTransparent(*dest->Canvas(), 0, 0, *FromArt(source), c.colour);
        EXPECT_EQ(Art(*dest), c.art) << std::hex << c.colour;
    }
    // A monochrome bitmap's white is transparent whatever the colour asked for.
    auto mono = FromArt("#.|.#");
    mono->SetMonochrome(true);
    auto dest = FromArt("rr|rr");
    DrawTransparent(*dest->Canvas(), 0, 0, *mono, clBlack);
    EXPECT_EQ(Art(*dest), "#r|r#");
    // Stretched to twice the size.
    dest = gfx_test::White(4, 2);
    StretchTransparent(*dest->Canvas(), *FromArt("rg"), 0, 0, 4, 2, 0, 0, 2, 1, clLime);
    EXPECT_EQ(Art(*dest), "rr..|rr..");
}

TEST(VCLUtils, ASourceRectangleOutsideTheBitmapIsCutOff) {
    auto bitmap = FromArt("rg|by");
    auto dest = FromArt("####|####|####");
    // Half the part lies left of and above the bitmap: only its inside is drawn, in place.
    DrawTransparentPart(*dest->Canvas(), 1, 1, Rect(-1, -1, 1, 1), *bitmap, clNone);
    EXPECT_EQ(Art(*dest), "####|####|##r#");
    // Wholly outside: nothing.
    DrawTransparentPart(*dest->Canvas(), 0, 0, Rect(5, 5, 9, 9), *bitmap, clNone);
    EXPECT_EQ(Art(*dest), "####|####|##r#");
    // Stretched: the part outside takes its share of the destination with it.
    dest = FromArt("####|####");
    StretchTransparent(*dest->Canvas(), *bitmap, 0, 0, 4, 2, 1, 0, 2, 1, clNone);
    EXPECT_EQ(Art(*dest), "gg##|gg##");
}

TEST(VCLUtils, EmbossedBitmapShowsTheOutlinePixelsRaised) {
    auto glyph = FromArt("#..|.#r|...");
    auto embossed = MakeEmbossedBitmapEx(*glyph, clBlack, clWhite, true, clBlue, clYellow);
    EXPECT_EQ(Art(*embossed), "b..|.b.|..y");
    embossed = MakeEmbossedBitmapEx(*glyph, clBlack, clWhite, false, clBlue, clYellow);
    EXPECT_EQ(Art(*embossed), "b..|.b.|...");
    // The usual colours: button face, shadow over highlight.
    embossed = MakeEmbossedBitmap(*glyph, clBlack);
    EXPECT_EQ(embossed->ScanLine(0)[1], ColorToRGB(clBtnFace));
    EXPECT_EQ(embossed->ScanLine(0)[0], ColorToRGB(clBtnShadow));
    EXPECT_EQ(embossed->ScanLine(2)[2], ColorToRGB(clBtnHighlight));
}

TEST(VCLUtils, PaintParentBackgroundPaintsTheParentAndTheSiblingsBelow) {
    TTestDriver driver;
    auto* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetClientSize(100, 100);
    form->AfterConstruction();
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clYellow);
    panel->SetBounds(0, 0, 100, 100);
    auto* below = new TShape(form);
    below->SetParent(panel);
    below->SetBounds(10, 10, 10, 10);
    below->Brush.SetColor(clBlue);
    below->Pen.SetStyle(psClear);
    auto* control = new TShape(form);
    control->SetParent(panel);
    control->SetBounds(15, 15, 10, 10);
    auto* above = new TShape(form);
    above->SetParent(panel);
    above->SetBounds(15, 15, 3, 3);
    above->Brush.SetColor(clRed);

    TBitmap copy(10, 10);
    PaintParentBackground(control, *copy.Canvas());
    // The panel's colour, with the shape below the control at the top-left (a shape without
    // a pen fills one pixel short of its right and bottom edges); not the shape above it, nor
    // the control itself.
    EXPECT_EQ(Art(copy).substr(0, 11), "bbbbyyyyyy|");
    EXPECT_EQ(Art(copy).substr(44, 11), "yyyyyyyyyy|");
    EXPECT_FALSE(control->ControlState & csPaintCopy);
    PaintParentBackground(nullptr, *copy.Canvas());
}

TEST(VCLUtils, DrawCellTextKeepsThreePixelsRightOfRightAlignedText) {
    auto cell = gfx_test::White(40, 20);
    TCanvas& c = *cell->Canvas();
    c.Font.SetColor(clBlack);
    c.Brush.SetColor(clWhite);
    DrawCellTextVAligned(c, false, false, vaCenter, taRightJustify, Rect(0, 0, 40, 20), "42");
    const TRect ink = gfx_test::Ink(*cell);
    EXPECT_LE(ink.Right, 40 - 3);
    EXPECT_GE(ink.Right, 40 - 3 - 1); // the last column of the digit may be blank
    // Centred vertically: the text's cell starts (20 - height of "W") / 2 down.
    const int top = std::max(1, (20 - c.TextHeight("W")) / 2);
    EXPECT_GE(ink.Top, top);

    // A line break counts only with word wrap.
    auto wrapped = gfx_test::White(60, 40);
    wrapped->Canvas()->Font.SetColor(clBlack);
    DrawCellTextVAligned(*wrapped->Canvas(), false, true, vaTopJustify, taLeftJustify,
                         Rect(0, 0, 60, 40), "ab\rcd");
    const int lineHeight = wrapped->Canvas()->TextHeight("W");
    EXPECT_GT(gfx_test::Ink(*wrapped).Bottom, 2 + lineHeight);
    auto single = gfx_test::White(60, 40);
    single->Canvas()->Font.SetColor(clBlack);
    DrawCellTextVAligned(*single->Canvas(), false, false, vaTopJustify, taLeftJustify,
                         Rect(0, 0, 60, 40), "ab\rcd");
    EXPECT_LE(gfx_test::Ink(*single).Bottom, 2 + lineHeight);
}

TEST(VCLUtils, DiscardQueuedMessageTakesOutTheQueuedPressOfThatKind) {
    TTestDriver driver;
    TForm* form = new TForm(Application);
    form->AfterConstruction();
    form->Show();
    TForm* other = new TForm(Application);
    other->AfterConstruction();
    int presses = 0;
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };

    driver.QueueMouseDown(form, 5, 5, true);
    DiscardQueuedMessage(form, WM_LBUTTONDOWN);    // not a plain press: stays
    DiscardQueuedMessage(other, WM_LBUTTONDBLCLK); // another form's: stays
    TQueuedMousePress press;
    ASSERT_TRUE(driver.Backend().QueuedMousePress(press, false));
    EXPECT_TRUE(press.Double);
    DiscardQueuedMessage(form, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(driver.Backend().QueuedMousePress(press, false));

    driver.QueueMouseDown(form, 5, 5);
    DiscardQueuedMessage(nullptr, WM_LBUTTONDOWN);
    driver.ProcessMessages();
    EXPECT_EQ(presses, 0);
    driver.QueueMouseDown(form, 5, 5);
    driver.ProcessMessages();
    EXPECT_EQ(presses, 1);
}

TEST(VCLUtils, ForegroundBeepAndCursors) {
    TTestDriver driver;
    EXPECT_TRUE(AppHasActiveWindow());
    driver.Backend().SetFocus(false);
    EXPECT_FALSE(AppHasActiveWindow());

    DefaultBeep();
    DefaultBeep();
    EXPECT_EQ(driver.Backend().Beeps(), 2);

    RegisterKitCursors();
    for (const TCursor id : {crKitHand, crKitDrag}) {
        const auto cursor = Screen->Cursors(id);
        ASSERT_TRUE(cursor) << id;
        EXPECT_TRUE(
            PtInRect(Rect(0, 0, cursor->Image.Width(), cursor->Image.Height()), cursor->HotSpot));
    }
    auto* form = new TForm(Application);
    form->AfterConstruction();
    form->Show();
    auto* shape = new TShape(form);
    shape->SetParent(form);
    shape->SetBounds(10, 10, 20, 20);
    shape->SetCursor(crKitHand);
    driver.MouseMove(shape, 5, 5);
    EXPECT_EQ(driver.Backend().ShownCursor(), crKitHand);
}

} // namespace
