/*
 * These tests check how TDIB loads 4-bit pictures, both from the wizard picture in the repository
 * and from small byte images that Dib builds in memory. They cover plain rows, RLE4 runs and the
 * 12-byte core header. A failed load must raise an error and leave the earlier picture in place.
 * The last test checks how TDibPaintBox draws the picture. Dib and Colour are a pair: pixel value
 * i in a picture from Dib should read back as Colour(i).
 */
#include "common/RepoFiles.h"
#include "common/SpoiledFiles.h"
#include "common/TempDir.h"

#include "net/DIB.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/Bytes.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using testing_support::kRepo;
using testing_support::ReadFile;

// A 4-bit picture of width x 2 with a 16-entry table of colour i = RGB(i, 2i, 3i): either
// plain rows or the RLE4 bytes given.
std::vector<uint8_t> Dib(int width, uint32_t compression, std::vector<uint8_t> pixels,
                         uint32_t colours = 16) {
    // The buffer holds a 40-byte header and a 16-entry table of four bytes each, all zero, so any
    // field not set below stays zero.
    std::vector<uint8_t> d(40 + 64);
    PutU32(d, 0, 40);
    PutU32(d, 4, uint32_t(width));
    // The height is always 2, so the pixel bytes given must cover two rows.
    PutU32(d, 8, 2);
    PutU16(d, 12, 1);
    PutU16(d, 14, 4);
    PutU32(d, 16, compression);
    PutU32(d, 20, uint32_t(pixels.size()));
    // The colours-used field is a parameter so that a test can claim more colours than the
    // 16-entry table holds.
    PutU32(d, 32, colours);
    for (int i = 0; i < 16; ++i) {
        // Table entries are stored blue, green, red, so the bytes 3i, 2i, i give RGB(i, 2i, 3i),
        // which is Colour(i).
        d[40 + 4 * i] = uint8_t(3 * i);
        d[41 + 4 * i] = uint8_t(2 * i);
        d[42 + 4 * i] = uint8_t(i);
    }
    d.insert(d.end(), pixels.begin(), pixels.end());
    return d;
}

TColor Colour(int i) {
    return RGB(i, 2 * i, 3 * i);
}

TEST(DIB, TheWizardPictureIsA16ColourRle4Picture) {
    const std::string file = ReadFile(kRepo / "data" / "wizard.bmp");
    const std::span<const uint8_t> b(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    ASSERT_GT(b.size(), 14u + 40);
    // Each offset is counted after the 14-byte file header: width at +4, height at +8, bit count
    // at +14, compression at +16 and colours used at +32.
    EXPECT_EQ(GetU32(b, 14 + 4), 138u);
    EXPECT_EQ(GetU32(b, 14 + 8), 208u);
    EXPECT_EQ(GetU16(b, 14 + 14), 4u);
    EXPECT_EQ(GetU32(b, 14 + 16), 2u); // RLE4
    EXPECT_EQ(GetU32(b, 14 + 32), 16u);

    TDIB dib;
    dib.LoadFromFile((kRepo / "data" / "wizard.bmp").string());
    ASSERT_EQ(dib.Width(), 138);
    ASSERT_EQ(dib.Height(), 208);
    std::set<uint32_t> colours;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            colours.insert(dib.Bitmap().ScanLine(y)[x]);
    // With a 16-entry table there can be at most 16 distinct colours; the lower bound only checks
    // that the picture was decoded and not left blank.
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 6u);
    EXPECT_TRUE(colours.count(RGB(0, 0, 128))); // the night sky
}

// The wizard's picture opens as every picture does: whatever stands at its name, the load
// ends at once and the picture stays as it was.
TEST(DIB, ASpoiledFileLeavesThePictureAsItWas) {
    using namespace testing_support;
    TempDir dir;
    const std::string path = dir.file("wizard.bmp");
    const std::string good = ReadFile(kRepo / "data" / "wizard.bmp");
    TDIB dib;
    dib.LoadFromFile((kRepo / "data" / "wizard.bmp").string());
    // Every spoiled file is loaded into the same TDIB, which still holds the 138-wide picture
    // loaded just before.
    for (const TSpoiledFile& spoiled : SpoiledFiles()) {
        RemoveSpoiled(path);
        spoiled.Make(path, good);
        bool refused = false;
        const auto load = [&] {
            try {
                dib.LoadFromFile(path);
            } catch (const EFOpenError& e) {
                refused = true;
                EXPECT_EQ(e.Fault, spoiled.Fault) << spoiled.What;
            } catch (const EInvalidGraphic&) {
                refused = true;
                EXPECT_TRUE(spoiled.Fault == TFileFault::Empty ||
                            spoiled.Fault == TFileFault::Damaged)
                    << spoiled.What;
            }
        };
        EXPECT_TRUE(ReturnsInTime(path, load)) << spoiled.What;
        // Run-length pixels cut short end the picture where they end: what is there shows.
        EXPECT_TRUE(refused || spoiled.What == "cut to half") << spoiled.What;
        EXPECT_EQ(dib.Width(), 138) << spoiled.What;
    }
}

TEST(DIB, PlainAndRunLengthPicturesRead) {
    TDIB dib;
    // Plain rows, bottom-up, padded to four bytes: the top row 1 2 3, the bottom one 4 5 6.
    dib.LoadFromData(Dib(3, 0, {0x45, 0x60, 0, 0, 0x12, 0x30, 0, 0}));
    ASSERT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.Bitmap().ScanLine(0)[0], Colour(1));
    EXPECT_EQ(dib.Bitmap().ScanLine(0)[2], Colour(3));
    EXPECT_EQ(dib.Bitmap().ScanLine(1)[1], Colour(5));

    // RLE4: a run of 4 alternating 7 and 8, the end of the line, then an absolute stretch
    // of 3 pixels 9 10 11, the end of the picture.
    dib.LoadFromData(Dib(4, 2, {4, 0x78, 0, 0, 0, 3, 0x9A, 0xB0, 0, 1}));
    EXPECT_EQ(dib.Bitmap().ScanLine(1)[0], Colour(7));
    EXPECT_EQ(dib.Bitmap().ScanLine(1)[1], Colour(8));
    EXPECT_EQ(dib.Bitmap().ScanLine(1)[3], Colour(8));
    EXPECT_EQ(dib.Bitmap().ScanLine(0)[2], Colour(11));

    // A core header of 12 bytes with 3-byte table entries.
    std::vector<uint8_t> core(12 + 48);
    PutU32(core, 0, 12);
    PutU16(core, 4, 2);
    PutU16(core, 6, 1);
    PutU16(core, 8, 1);
    PutU16(core, 10, 4);
    core[12 + 3 * 5 + 2] = 200; // colour 5 is red 200
    // The single row 0x50 gives pixels 5 and 0, padded to four bytes.
    core.insert(core.end(), {0x50, 0, 0, 0});
    dib.LoadFromData(core);
    EXPECT_EQ(dib.Bitmap().ScanLine(0)[0], RGB(200, 0, 0));
}

TEST(DIB, BrokenDataIsRefusedAndKeepsThePicture) {
    TDIB dib;
    // The top row of this picture comes from 0x34, so ScanLine(0)[1] is Colour(4). Every refused
    // case below must leave that pixel unchanged.
    dib.LoadFromData(Dib(2, 0, {0x12, 0, 0, 0, 0x34, 0, 0, 0}));
    auto header = Dib(2, 0, {0x12, 0, 0, 0, 0x34, 0, 0, 0});
    PutU32(header, 0, 24);
    auto tooManyColours = Dib(2, 2, {2, 0x11, 0, 1}, 300);
    // Cut to 70 bytes, the table keeps only 30 of its 64 bytes, and no pixel data follows.
    auto shortTable = Dib(2, 2, {});
    shortTable.resize(40 + 30);
    const struct {
        const char* Label;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"header of 24 bytes", header},
        {"compression 4", Dib(2, 4, {0, 1})},
        {"RLE4 at 8 bits",
         [] {
             auto d = Dib(2, 2, {0, 1});
             PutU16(d, 14, 8);
             return d;
         }()},
        {"300 colours", tooManyColours},
        {"table cut", shortTable},
        {"three bytes", {40, 0, 0}},
        {"absolute stretch past the data", Dib(4, 2, {0, 8, 0x12})},
    };
    for (const auto& c : cases) {
        try {
            dib.LoadFromData(c.Bytes);
            ADD_FAILURE() << c.Label << " was read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, "DIB is invalid") << c.Label;
        }
        EXPECT_EQ(dib.Width(), 2) << c.Label;
        EXPECT_EQ(dib.Bitmap().ScanLine(0)[1], Colour(4)) << c.Label;
    }
    // Runs that leave the picture are cut at its edges.
    dib.LoadFromData(Dib(2, 2, {200, 0x55, 2, 0x66, 0, 2, 100, 100, 9, 0x77, 0, 1}));
    EXPECT_EQ(dib.Width(), 2);
    EXPECT_EQ(dib.Bitmap().ScanLine(1)[1], Colour(5));
}

TEST(DIB, ThePaintBoxShowsThePictureAtItsOwnSizeFromItsCorner) {
    TTestDriver driver;
    auto* form = new TForm(Application);
    form->SetName("Form");
    form->SetClientSize(200, 100);
    form->SetColor(clWhite);
    form->AfterConstruction();
    auto* box = new TDibPaintBox(form);
    // A new box is 105 by 105 before its bounds are set.
    EXPECT_EQ(box->Width(), 105);
    EXPECT_EQ(box->Height(), 105);
    box->SetParent(form);
    box->SetBounds(10, 20, 50, 50);
    box->DIB().LoadFromData(Dib(3, 0, {0x45, 0x60, 0, 0, 0x12, 0x30, 0, 0}));
    box->PictureChanged();
    form->Show();
    driver.ProcessMessages();
    TCanvas& c = *form->BackBuffer()->Canvas();
    // The box is 50 by 50 at (10, 20), but the picture is drawn at its own 3 by 2 size. So (12,
    // 21) is the bottom-right pixel 6, while (13, 20) and (10, 22) show the white form.
    EXPECT_EQ(c.Pixels(10, 20), Colour(1));
    EXPECT_EQ(c.Pixels(12, 21), Colour(6));
    EXPECT_EQ(c.Pixels(13, 20), clWhite);
    EXPECT_EQ(c.Pixels(10, 22), clWhite);
}

} // namespace
