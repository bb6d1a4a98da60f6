#include "platform/ui/ImageList.h"
#include "platform/gfx/PixelArt.h"

#include <gtest/gtest.h>

using gfx_test::Art;
using gfx_test::FromArt;

namespace {

// A canvas of the given size filled with yellow, so that transparent pixels show.
std::unique_ptr<TBitmap> Yellow(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    bitmap->Canvas()->Brush.SetColor(clYellow);
    bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
    return bitmap;
}

std::string Drawn(const TImageList& list, int index, int width = 3, int height = 2, int x = 0,
                  int y = 0) {
    auto target = Yellow(width, height);
    list.Draw(*target->Canvas(), x, y, index);
    return Art(*target);
}

} // namespace

TEST(ImageList, StripIsCutIntoImagesAndMaskColourIsTransparent) {
    TImageList list(3, 2);
    // Two 3 x 2 images side by side; white is the mask colour.
    auto strip = FromArt("r.#bgb|.r#..b");
    EXPECT_EQ(list.AddMasked(*strip, clWhite), 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(Drawn(list, 0), "ry#|yr#");
    EXPECT_EQ(Drawn(list, 1), "bgb|yyb");
    // The same strip added again goes after the first two.
    EXPECT_EQ(list.AddMasked(*strip, clDefault), 2);
    // clDefault takes the bottom-left pixel, white here as well.
    EXPECT_EQ(Drawn(list, 2), "ry#|yr#");
}

TEST(ImageList, MaskBitmapSmallImagesAndEmptyImages) {
    TImageList list(3, 2);
    auto image = FromArt("rgb|#r#");
    auto mask = FromArt(".##|#..");
    mask->SetMonochrome(true);
    EXPECT_EQ(list.Add(image.get(), mask.get()), 0);
    EXPECT_EQ(Drawn(list, 0), "ygb|#yy");
    // Without a mask every pixel is drawn, white included.
    auto white = FromArt("..r");
    EXPECT_EQ(list.Add(white.get(), nullptr), 1);
    EXPECT_EQ(Drawn(list, 1), "..r|yyy");
    // An image narrower than the list fills the top-left corner only.
    auto narrow = FromArt("b|g");
    EXPECT_EQ(list.AddMasked(*narrow, clNone), 2);
    EXPECT_EQ(Drawn(list, 2), "byy|gyy");
    // No image at all: a slot that draws nothing.
    EXPECT_EQ(list.Add(nullptr, nullptr), 3);
    EXPECT_EQ(Drawn(list, 3), "yyy|yyy");
    EXPECT_EQ(list.Count(), 4);
}

TEST(ImageList, ReplaceDeleteAndBadIndexes) {
    TImageList list(1, 1);
    auto strip = FromArt("rgb");
    list.AddMasked(*strip, clNone);
    auto blue = FromArt("#");
    list.ReplaceMasked(0, *blue, clNone);
    EXPECT_EQ(Drawn(list, 0, 1, 1), "#");
    list.Replace(2, strip.get(), nullptr);
    EXPECT_EQ(Drawn(list, 2, 1, 1), "r");
    list.Delete(1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(Drawn(list, 1, 1, 1), "r");

    EXPECT_THROW(list.Delete(2), EInvalidOperation);
    EXPECT_THROW(list.Replace(-1, blue.get(), nullptr), EInvalidOperation);
    EXPECT_THROW(list.ReplaceMasked(5, *blue, clNone), EInvalidOperation);
    // Drawing a missing image, or partly outside the canvas, is harmless.
    EXPECT_EQ(Drawn(list, 7, 1, 1), "y");
    EXPECT_EQ(Drawn(list, -1, 1, 1), "y");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, DrawsClippedAndKeepsTheCanvasState) {
    TImageList list(2, 2);
    auto image = FromArt("rg|b#");
    list.AddMasked(*image, clNone);
    auto target = Yellow(3, 3);
    TCanvas& canvas = *target->Canvas();
    canvas.Font.SetColor(clRed);
    canvas.Brush.SetColor(clBlue);
    list.Draw(canvas, -1, 2, 0);
    list.Draw(canvas, 2, -1, 0);
    EXPECT_EQ(Art(*target), "yyb|yyy|gyy");
    EXPECT_EQ(canvas.Font.Color(), clRed);
    EXPECT_EQ(canvas.Brush.Color(), clBlue);
}
