/*
 * Exercises TPictureFragmentList, which reads an INI section that names a bitmap strip and gives a
 * Count and numbered entries of left, top, width and height. It then hands out, copies or draws
 * those rectangles of the strip. The fixture writes a 64 x 48 strip whose colours are computed
 * from each position, so any copied or drawn pixel can be checked against StripPixel. WriteIni
 * then writes a section that points at the strip. The tests go through construction, the fragment
 * accessors, plain and transparent drawing, reloading through LoadStrip, and refusal of damaged
 * sections.
 */
#include "support/aPictures.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempDir.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Every pixel of the strip has a colour of its own, except a magenta block at 32..47 x 16..47.
TColor StripPixel(int x, int y) {
    // The transparent-drawing test relies on this block: the key-colour pixels it holds are left
    // out of drawing.
    if (x >= 32 && x < 48 && y >= 16) return clFuchsia;
    // For the 64 x 48 strip, x * 4 stays at most 252 and y * 5 at most 235, so neither byte wraps.
    return RGB(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), 100);
}

class IconStrip : public ::testing::Test {
  protected:
    IconStrip() {
        TBitmap strip(64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                strip.ScanLine(y)[x] = StripPixel(x, y);
        // The strip is written once per test, before any INI names it, so every section written
        // later can point at the same file.
        strip.SaveToFile(dir.file("strip.bmp"));
    }

    std::string WriteIni(const std::string& entries) {
        const std::string path = dir.file("game.INI");
        // Writing in binary mode keeps the CRLF line ends exactly as given.
        std::ofstream(path, std::ios::binary)
            << "[Icons]\r\nIcons=" + dir.file("strip.bmp") + "\r\n" + entries;
        return path;
    }

    testing_support::TempDir dir;
};

void PaintBlack(TBitmap& bitmap) {
    bitmap.Canvas()->Brush.SetColor(clBlack);
    bitmap.Canvas()->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

void ExpectFragment(const TPictureFragment* f, int left, int top, int width, int height) {
    EXPECT_EQ(f->Left, left);
    EXPECT_EQ(f->Top, top);
    EXPECT_EQ(f->Width, width);
    EXPECT_EQ(f->Height, height);
}

} // namespace

TEST_F(IconStrip, ReadsTheFragmentsOfTheSection) {
    // Entry 1 pads its numbers with spaces and a tab, which are skipped; entries 2 and 3 give only
    // two numbers and one number.
    const TPictureFragmentList icons(
        WriteIni("Count=4\r\n0=0,0,16,32\r\n1= 16 ,\t0 , 8 ,8 \r\n2=5,6\r\n3=2\r\n"), "Icons");
    EXPECT_EQ(icons.Section, "Icons");
    ASSERT_EQ(icons.Count(), 4);
    ExpectFragment(icons.GetFragment(0), 0, 0, 16, 32);
    ExpectFragment(icons.GetFragment(1), 16, 0, 8, 8);
    ExpectFragment(icons.GetFragment(2), 5, 6, 6, 6); // missing items repeat the last one
    ExpectFragment(icons.GetFragment(3), 2, 2, 2, 2);
    // GetRect turns position and size into edges: right is 16 + 8 = 24 and bottom is 0 + 8 = 8.
    EXPECT_EQ(icons.GetFragment(1)->GetRect(), Rect(16, 0, 24, 8));
    ASSERT_TRUE(icons.StripImage);
    EXPECT_TRUE(icons.StripImage->Transparent());
    EXPECT_EQ(icons.StripImage->Width(), 64);
}

TEST_F(IconStrip, AssignFragmentSizesTheGlyphAndCopiesExactlyTheFragment) {
    const TPictureFragmentList icons(WriteIni("Count=2\r\n0=1,2,3,4\r\n1=20,10,16,32\r\n"),
                                     "Icons");
    TBitmap glyph(8, 8);
    // The 8 x 8 glyph is resized to fragment 1's 16 x 32, and each of its pixels must equal the
    // strip pixel offset by the fragment's origin 20,10.
    icons.AssignFragment(glyph, 1);
    ASSERT_EQ(glyph.Width(), 16);
    ASSERT_EQ(glyph.Height(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(glyph.ScanLine(y)[x], StripPixel(20 + x, 10 + y)) << x << "," << y;

    TBitmap target(10, 10);
    PaintBlack(target);
    // Fragment 0 is 3 x 4 at 1,2, so drawn at 5,5 it covers 5..7 x 5..8. Target 7,8 shows strip 1
    // + 2, 2 + 3 = 3,5, while the columns just left and right of it stay black.
    icons.DrawFragment(5, 5, *target.Canvas(), 0);
    EXPECT_EQ(target.Canvas()->Pixels(5, 5), StripPixel(1, 2));
    EXPECT_EQ(target.Canvas()->Pixels(7, 8), StripPixel(3, 5));
    EXPECT_EQ(target.Canvas()->Pixels(8, 5), clBlack);
    EXPECT_EQ(target.Canvas()->Pixels(4, 5), clBlack);
}

TEST_F(IconStrip, TransparentDrawingLeavesTheFragmentsKeyColourOut) {
    // Its bottom-left pixel lies in the magenta block; so does its lower right quarter.
    const TPictureFragmentList icons(WriteIni("Count=1\r\n0=32,8,16,16\r\n"), "Icons");
    TBitmap target(20, 20);
    PaintBlack(target);
    // Target x,y shows strip x + 30, y + 6. So 17,9 is strip 47,15, the last row above the magenta
    // block, while 2,10 and 17,17 land on strip 32,16 and 47,23 inside it and stay black.
    icons.DrawFragmentTransparent(2, 2, *target.Canvas(), 0);
    EXPECT_EQ(target.Canvas()->Pixels(2, 2), StripPixel(32, 8));
    EXPECT_EQ(target.Canvas()->Pixels(17, 9), StripPixel(47, 15));
    EXPECT_EQ(target.Canvas()->Pixels(2, 10), clBlack);
    EXPECT_EQ(target.Canvas()->Pixels(17, 17), clBlack);
}

TEST_F(IconStrip, BadIndexesRaiseTheListError) {
    // Count=0 is an accepted section with no fragments, so every index is refused, including -1
    // when drawing.
    const TPictureFragmentList icons(WriteIni("Count=0\r\n"), "Icons");
    EXPECT_EQ(icons.Count(), 0);
    TBitmap glyph;
    EXPECT_THROW(icons.GetFragment(0), EListError);
    EXPECT_THROW(icons.AssignFragment(glyph, 0), EListError);
    EXPECT_THROW(icons.DrawFragment(0, 0, *glyph.Canvas(), -1), EListError);
}

// Each case breaks the section in one way. Fragment 60,0,8,8 ends at column 68 of a strip only 64
// wide.
TEST_F(IconStrip, RefusesADamagedSection) {
    const struct {
        std::string entries;
        const char* what;
    } cases[] = {
        {"0=0,0,1,1\r\n", "no count"},
        {"Count=x\r\n", "a count that is no number"},
        {"Count=2\r\n0=0,0,1,1\r\n", "a missing entry"},
        {"Count=1\r\n0=0,a,1,1\r\n", "an item that is no number"},
        {"Count=1\r\n0=60,0,8,8\r\n", "a fragment beyond the strip's right edge"},
        {"Count=1\r\n0=0,0,100000,100000\r\n", "a huge fragment"},
        {"Count=1\r\n0=-1,0,8,8\r\n", "a negative position"},
        {"Count=1\r\n0=0,0,8,-8\r\n", "a negative size"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteIni(c.entries);
        // Any Exception will do here; each case rewrites the same game.INI before constructing.
        EXPECT_THROW(TPictureFragmentList(path, "Icons"), Exception) << c.what;
    }
    // A strip file that does not exist must raise EFOpenError specifically, not just some
    // Exception.
    const std::string missing = dir.file("missing.INI");
    std::ofstream(missing, std::ios::binary)
        << "[Icons]\r\nIcons=" + dir.file("none.bmp") + "\r\nCount=0\r\n";
    EXPECT_THROW(TPictureFragmentList(missing, "Icons"), EFOpenError);
}

TEST_F(IconStrip, ReloadingReplacesTheFragmentsAndAFailedReloadLeavesNoStrip) {
    const std::string path = WriteIni("Count=2\r\n0=0,0,4,4\r\n1=4,0,4,4\r\n");
    TPictureFragmentList icons(path, "Icons");
    // LoadStrip rereads the INI and the strip; with the file unchanged the two fragments come
    // back.
    icons.LoadStrip();
    EXPECT_EQ(icons.Count(), 2);

    // The section is rewritten to name a missing bitmap and to carry no Count.
    std::ofstream(path, std::ios::binary) << "[Icons]\r\nIcons=" + dir.file("none.bmp") + "\r\n";
    EXPECT_THROW(icons.LoadStrip(), EFOpenError);
    // A failed reload drops both the strip and the fragments instead of keeping the old ones.
    EXPECT_FALSE(icons.StripImage);
    EXPECT_EQ(icons.Count(), 0);
    TBitmap target(4, 4);
    PaintBlack(target);
    // With no strip, the draw calls raise nothing even for index 0, which the emptied list no
    // longer has; a bad index with a strip present does throw.
    icons.DrawFragment(0, 0, *target.Canvas(), 0); // nothing to draw from, silently
    icons.DrawFragmentTransparent(0, 0, *target.Canvas(), 0);
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clBlack);
}
