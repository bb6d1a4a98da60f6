/*
 * Checks that font, pen and brush call their OnChange handler once for each setter or Assign that
 * alters something, and never when the new value equals the old one. This holds even when the old
 * state is reached by another route, such as a point size that matches the pixel height or a pen
 * width of zero. Copies leave the handler behind but carry the style and the character set.
 */
#include "platform/gfx/Brush.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Pen.h"

#include <gtest/gtest.h>

TEST(DrawingObjects, ChangesFireOnceAndOnlyWhenSomethingDiffers) {
    TFont font;
    int fontChanges = 0;
    font.OnChange = [&] { ++fontChanges; };
    font.SetName("MS Sans Serif");
    font.SetHeight(-11);
    font.SetColor(clWindowText);
    font.SetStyle(0);
    EXPECT_EQ(fontChanges, 0);
    font.SetSize(8); // the same -11 pixels
    EXPECT_EQ(fontChanges, 0);
    font.SetStyle(fsBold);
    font.SetColor(clRed);
    EXPECT_EQ(fontChanges, 2);
    TFont other(font);
    EXPECT_FALSE(other.OnChange);
    EXPECT_EQ(other.Style(), fsBold);
    font.Assign(other);
    EXPECT_EQ(fontChanges, 2);
    other.SetName("Arial");
    other.SetHeight(-16);
    font.Assign(other);
    EXPECT_EQ(fontChanges, 3);
    // Height -16 reads back as 12 points, the same pairing that SizesAndMetrics in the text tests
    // relies on.
    EXPECT_EQ(font.Size(), 12);
    // The character set travels with copies and assignments.
    EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
    font.SetCharset(DEFAULT_CHARSET);
    EXPECT_EQ(fontChanges, 3);
    other.SetCharset(RUSSIAN_CHARSET);
    font.Assign(other);
    EXPECT_EQ(fontChanges, 4);
    EXPECT_EQ(TFont(font).Charset(), RUSSIAN_CHARSET);

    TPen pen;
    int penChanges = 0;
    pen.OnChange = [&] { ++penChanges; };
    pen.SetWidth(0); // counts as 1, the default
    pen.SetColor(clBlack);
    EXPECT_EQ(penChanges, 0);
    pen.SetMode(pmXor);
    pen.SetStyle(psDot);
    EXPECT_EQ(penChanges, 2);
    EXPECT_EQ(pen.Width(), 1);

    TBrush brush;
    int brushChanges = 0;
    brush.OnChange = [&] { ++brushChanges; };
    brush.SetColor(clWhite);
    EXPECT_EQ(brushChanges, 0);
    brush.SetStyle(bsClear);
    brush.SetColor(clWhite); // choosing a colour makes a clear brush solid again
    EXPECT_EQ(brush.Style(), bsSolid);
    // Two changes fired: one for the switch to clear, one for the colour call that turned the
    // brush solid again.
    EXPECT_EQ(brushChanges, 2);
}
