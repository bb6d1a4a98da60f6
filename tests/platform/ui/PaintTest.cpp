// Painting: what the basic controls leave in the form's image, and partial repainting.

#include "UiTestForms.h"
#include "common/TempDir.h"
#include "platform/gfx/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

TColor PixelAt(TForm* Form, int X, int Y) {
    return Form->GetFormImage()->Canvas()->Pixels(X, Y);
}

template <class T>
T* Place(TWinControl* Parent, int X, int Y, int W, int H) {
    auto* c = new T(Parent->Owner() ? Parent->Owner() : Parent);
    c->SetParent(Parent);
    c->SetBounds(X, Y, W, H);
    return c;
}

TEST(PaintTest, ControlsPaintInZOrderOverTheFormBackground) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* panel = Place<TPanel>(form, 10, 10, 80, 60);
    panel->SetColor(clRed);
    auto* shape = Place<TShape>(panel, 20, 20, 20, 20);
    shape->Brush.SetColor(clBlue);
    auto* image = Place<TImage>(form, 150, 10, 30, 30);
    image->Canvas()->Brush.SetColor(clLime);
    image->Canvas()->FillRect(Rect(0, 0, 30, 30));
    auto* hidden = Place<TShape>(form, 200, 10, 20, 20);
    hidden->Brush.SetColor(clYellow);
    hidden->Hide();
    form->Show();

    EXPECT_EQ(PixelAt(form, 1, 1), ColorToRGB(clBtnFace));
    EXPECT_EQ(PixelAt(form, 10, 10), ColorToRGB(clBtnHighlight)); // raised bevel
    EXPECT_EQ(PixelAt(form, 89, 69), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelAt(form, 15, 15), ColorToRGB(clRed));
    EXPECT_EQ(PixelAt(form, 30, 30), ColorToRGB(clBlack)); // the shape's pen
    EXPECT_EQ(PixelAt(form, 40, 40), ColorToRGB(clBlue));
    EXPECT_EQ(PixelAt(form, 165, 25), ColorToRGB(clLime));
    EXPECT_EQ(PixelAt(form, 210, 20), ColorToRGB(clBtnFace));

    // The empty image got a bitmap of its own size when its canvas was first asked for.
    EXPECT_EQ(image->Picture.Width(), 30);
}

TEST(PaintTest, TransparentLabelsLetTheParentShowAndOpaqueOnesFill) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    form->SetColor(clWhite);
    auto* opaque = Place<TLabel>(form, 10, 10, 10, 10);
    opaque->SetColor(clAqua);
    opaque->SetCaption("I");
    auto* clear = Place<TLabel>(form, 10, 50, 10, 10);
    clear->SetColor(clAqua);
    clear->SetTransparent(true);
    clear->SetCaption("I");
    form->Show();
    // Auto size made both as tall as a line of text and as wide as the letter.
    EXPECT_GT(opaque->Height(), 8);
    EXPECT_EQ(opaque->Width(), clear->Width());
    EXPECT_EQ(PixelAt(form, 10, 10), ColorToRGB(clAqua));
    EXPECT_EQ(PixelAt(form, 10, 50), ColorToRGB(clWhite));
}

TEST(PaintTest, InvalidatingAControlRepaintsOnlyItsArea) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* box = Place<TPaintBox>(form, 20, 20, 40, 40);
    int paints = 0;
    box->OnPaint = [&](TObject*) {
        ++paints;
        box->Canvas()->Brush.SetColor(paints == 1 ? clRed : clGreen);
        box->Canvas()->FillRect(Rect(-10, -10, 100, 100)); // clipped to the box
    };
    form->Show();
    driver.ProcessMessages();
    EXPECT_EQ(paints, 1);
    // Marks drawn outside painting stay where nothing is repainted.
    TCanvas* canvas = form->BackBuffer()->Canvas();
    canvas->SetPixels(5, 5, clFuchsia);
    canvas->SetPixels(30, 30, clFuchsia);
    box->Invalidate();
    driver.ProcessMessages();
    EXPECT_EQ(paints, 2);
    const std::unique_ptr<TBitmap> image = form->GetFormImage();
    EXPECT_EQ(image->Canvas()->Pixels(5, 5), ColorToRGB(clFuchsia));
    EXPECT_EQ(image->Canvas()->Pixels(30, 30), ColorToRGB(clGreen));
    EXPECT_EQ(image->Canvas()->Pixels(19, 19), ColorToRGB(clBtnFace));
    EXPECT_EQ(image->Canvas()->Pixels(60, 60), ColorToRGB(clBtnFace));
    EXPECT_GT(driver.Backend().Presents(), 0);
}

TEST(PaintTest, AFormIsPaintedBeforeItsWindowAppearsAndUpdateShowsAtOnce) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* box = Place<TPaintBox>(form, 20, 20, 40, 40);
    TColor colour = clRed;
    int paints = 0;
    box->OnPaint = [&](TObject*) {
        ++paints;
        box->Canvas()->Brush.SetColor(colour);
        box->Canvas()->FillRect(Rect(0, 0, 40, 40));
    };
    form->Show();
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(form->HasInvalidArea());
    // Shown again after a change while hidden: the new image is there before the window.
    form->Hide();
    colour = clGreen;
    form->Show();
    EXPECT_EQ(form->BackBuffer()->Canvas()->Pixels(30, 30), ColorToRGB(clGreen));

    // Update paints and shows the image without the message loop, as during long work.
    const int presents = driver.Backend().Presents();
    colour = clBlue;
    box->Invalidate();
    box->Update();
    EXPECT_EQ(driver.Backend().Presents(), presents + 1);
    EXPECT_EQ(form->BackBuffer()->Canvas()->Pixels(30, 30), ColorToRGB(clBlue));
    box->Update(); // nothing new: nothing shown
    EXPECT_EQ(driver.Backend().Presents(), presents + 1);
    // Drawing on the form's canvas outside painting shows at the next idle moment.
    form->Canvas()->Brush.SetColor(clYellow);
    form->Canvas()->FillRect(Rect(0, 0, 5, 5));
    driver.ProcessMessages();
    EXPECT_EQ(driver.Backend().Presents(), presents + 2);
    EXPECT_EQ(PixelAt(form, 2, 2), ColorToRGB(clYellow));
}

// A program keeps sixteen 640 x 480 windows and shows one or two at a time: a hidden form
// holds no image, and it has its whole one again, exact, when shown or copied.
TEST(PaintTest, AHiddenFormHoldsNoImageYetShowsAndCopiesItWhole) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    form->SetClientSize(200, 150);
    auto* panel = Place<TPanel>(form, 10, 10, 80, 60);
    panel->SetColor(clRed);
    Place<TLabel>(form, 100, 20, 80, 20)->SetCaption("Label");
    EXPECT_TRUE(form->BackBuffer()->Empty()); // never shown
    form->Show();
    const std::unique_ptr<TBitmap> shown = form->GetFormImage();
    ASSERT_EQ(Point(shown->Width(), shown->Height()), Point(200, 150));

    form->Hide();
    EXPECT_TRUE(form->BackBuffer()->Empty());
    // Drawing on a hidden form's canvas goes nowhere, as on a window that is not there.
    form->Canvas()->Brush.SetColor(clYellow);
    form->Canvas()->FillRect(Rect(0, 0, 50, 50));
    form->SetClientSize(200, 150);

    auto same = [&](const TBitmap& image) {
        return image.Width() == shown->Width() && image.Height() == shown->Height() &&
               std::equal(image.Pixels(), image.Pixels() + 200 * 150, shown->Pixels());
    };
    EXPECT_TRUE(same(*form->GetFormImage()));
    EXPECT_TRUE(form->BackBuffer()->Empty());
    form->Show();
    EXPECT_TRUE(same(*form->BackBuffer()));
}

TEST(PaintTest, ValidateRectTakesABandOffWhatWaitsToBePainted) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    form->Show();
    auto* top = Place<TPaintBox>(form, 0, 0, 300, 100);
    auto* bottom = Place<TPaintBox>(form, 0, 100, 300, 100);
    int topPaints = 0, bottomPaints = 0;
    top->OnPaint = [&](TObject*) { ++topPaints; };
    bottom->OnPaint = [&](TObject*) { ++bottomPaints; };
    form->UpdateWindow();
    topPaints = bottomPaints = 0;
    form->InvalidateRect(form->ClientRect());
    form->ValidateRect(Rect(0, 0, 300, 100));
    form->UpdateWindow();
    EXPECT_EQ(topPaints, 0);
    EXPECT_EQ(bottomPaints, 1);
    // A hole in the middle cannot come off: everything is painted.
    form->InvalidateRect(form->ClientRect());
    form->ValidateRect(Rect(10, 10, 20, 20));
    form->UpdateWindow();
    EXPECT_EQ(topPaints, 1);
    EXPECT_EQ(bottomPaints, 2);
    form->InvalidateRect(Rect(0, 0, 50, 50));
    form->ValidateRect(Rect(0, 0, 300, 200));
    EXPECT_FALSE(form->HasInvalidArea());
}

TEST(PaintTest, TheDriverSavesTheFormAsPngOrBmp) {
    TTestDriver driver;
    testing_support::TempDir dir;
    TForm* form = MakeForm("Form");
    form->Show();
    driver.SaveImage(form, dir.file("form.png"));
    driver.SaveImage(form, dir.file("form.bmp"));
    const std::vector<uint8_t> png = ReadWholeFile(dir.file("form.png"));
    const std::vector<uint8_t> bmp = ReadWholeFile(dir.file("form.bmp"));
    ASSERT_GT(png.size(), 8u);
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(std::string(bmp.begin(), bmp.begin() + 2), "BM");
    EXPECT_EQ(bmp[18] | (bmp[19] << 8), 300); // width
}

} // namespace
