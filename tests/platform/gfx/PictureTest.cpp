/*
 * Tests TPicture and the graphics behind it. It covers choosing a graphic kind by file extension
 * through a registry, keeping a picture unchanged when a load fails, and deep copies by Assign. It
 * also checks PNG output decoded back with libpng, stream round trips and case-blind file lookup.
 * TTestGraphic is a minimal kind, registered under "tst", whose width is the single byte of its
 * file, so its loads and conversions show through Width.
 */
#include "PixelArt.h"

#include "common/SpoiledFiles.h"
#include "common/TempDir.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/PngWriter.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>
#include <png.h>

using gfx_test::Art;
using gfx_test::FromArt;

namespace {

// A picture kind for the registry tests: it draws nothing and knows its file by one byte.
class TTestGraphic : public TGraphic {
  public:
    // The stored byte doubles as the width, so a successful load is visible through the picture's
    // Width.
    int Width() const override { return value; }
    int Height() const override { return 1; }
    bool Empty() const override { return false; }
    void Draw(TCanvas&, const TRect&) const override {}
    void LoadFromMemory(std::span<const uint8_t> data) override {
        // Any length but one is refused, and the picture test uses this to check that a failed
        // load keeps the old graphic.
        if (data.size() != 1) throw EInvalidGraphic("not a test picture");
        value = data[0];
    }
    std::vector<uint8_t> SaveToMemory() const override { return {uint8_t(value)}; }
    // Converts only into a TBitmap, value pixels wide and one high, and returns false for any
    // other target.
    bool AssignTo(TGraphic& dest) const override {
        if (auto* bmp = dynamic_cast<TBitmap*>(&dest)) {
            bmp->SetSize(value, 1);
            return true;
        }
        return false;
    }
    // Copies only from its own kind; anything else goes to the base class, which the test expects
    // to throw EConvertError for a bitmap.
    void Assign(const TGraphic& source) override {
        if (auto* t = dynamic_cast<const TTestGraphic*>(&source))
            value = t->value;
        else
            TGraphic::Assign(source);
    }
    std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TTestGraphic>(); }
    const char* ClassName() const override { return "TTestGraphic"; }
    int value = 0;
};

} // namespace

// The name mixes case in the extension and holds Cyrillic converted to code page 1251, so the kind
// must be found without regard to case; one load fires OnChange once.
TEST(Picture, PicksTheKindByExtension) {
    testing_support::TempDir dir;
    const std::string bmpName = Utf8ToCp1251(dir.file("Карта.BmP"));
    FromArt("rg|by")->SaveToFile(bmpName);
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    picture.LoadFromFile(bmpName);
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(Art(*picture.Bitmap()), "rg|by");
    EXPECT_EQ(changes, 1);

    TPicture::RegisterFileFormat("tst", "Test pictures",
                                 [] { return std::make_unique<TTestGraphic>(); });
    // The extension lookup ignores case, so "TST" finds the kind registered as "tst".
    EXPECT_EQ(TPicture::FileFormatDescription("TST"), "Test pictures");
    const std::string tstName = dir.file("a.tst");
    // A single byte 7 makes a TTestGraphic seven pixels wide.
    WriteWholeFile(tstName, std::vector<uint8_t>{7});
    picture.LoadFromFile(tstName);
    EXPECT_EQ(picture.Width(), 7);

    // A file that its kind refuses leaves the picture as it was.
    WriteWholeFile(tstName, std::vector<uint8_t>{1, 2});
    EXPECT_THROW(picture.LoadFromFile(tstName), EInvalidGraphic);
    EXPECT_EQ(picture.Width(), 7);
    // a.xyz and noextension do not exist yet raise EInvalidGraphic rather than EFOpenError, so the
    // kind is chosen from the name before any open; only a known kind reaches the file.
    EXPECT_THROW(picture.LoadFromFile(dir.file("a.xyz")), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(dir.file("noextension")), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(dir.file("missing.bmp")), EFOpenError);

    // Another kind converts itself into a bitmap on request; asking the picture for its
    // bitmap replaces the other kind.
    TBitmap converted;
    converted.Assign(*picture.Graphic());
    // The 7 is what TTestGraphic::AssignTo gives a bitmap.
    EXPECT_EQ(converted.Width(), 7);
    EXPECT_THROW(picture.Graphic()->Assign(converted), EConvertError);
    // The replacement bitmap is empty: the test graphic is dropped, not converted.
    EXPECT_TRUE(picture.Bitmap()->Empty());
}

// A picture file that is not there, no file, unreadable, empty or too large raises the file's
// fault; bytes that make no picture raise EInvalidGraphic. Either way at once, with the picture and
// every file as they were.
TEST(Picture, ASpoiledFileLeavesThePictureAsItWas) {
    using namespace testing_support;
    TempDir dir;
    const std::string path = dir.file("title.bmp");
    FromArt("rg")->SaveToFile(path);
    const std::string good = ReadFile(path);
    TPicture picture;
    picture.LoadFromFile(path);
    const int width = picture.Width();
    ASSERT_GT(width, 0);
    // Each spoiled variant is made fresh at the same path after the previous one is removed. The
    // folder listing is taken after it is made, so the load itself must change nothing there.
    for (const TSpoiledFile& spoiled : SpoiledFiles()) {
        RemoveSpoiled(path);
        spoiled.Make(path, good);
        const auto before = FolderState(dir.path());
        TFileFault fault = TFileFault::None;
        const auto load = [&] {
            try {
                picture.LoadFromFile(path);
            } catch (const EFOpenError& e) {
                fault = e.Fault;
            } catch (const EInvalidGraphic&) {
                // Bytes that form no picture are recorded as Damaged, so both exception kinds
                // compare against spoiled.Fault.
                fault = TFileFault::Damaged;
            }
        };
        EXPECT_TRUE(ReturnsInTime(path, load)) << spoiled.What;
        EXPECT_EQ(fault, spoiled.Fault) << spoiled.What;
        EXPECT_EQ(picture.Width(), width) << spoiled.What;
        EXPECT_EQ(FolderState(dir.path()), before) << spoiled.What;
    }
    RemoveSpoiled(path);
    WriteFile(path, "");
    // A file one byte over MaxPictureFileSize must be refused as TooLarge; ADD_FAILURE marks a
    // load that succeeds.
    std::filesystem::resize_file(path, MaxPictureFileSize + 1);
    try {
        picture.LoadFromFile(path);
        ADD_FAILURE() << "read";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Fault, TFileFault::TooLarge);
    }
}

TEST(Picture, AssignCopiesThePicture) {
    TPicture a, b;
    auto bmp = FromArt("rb");
    bmp->SetTransparent(true);
    // SetGraphic stores a copy: blacking a pixel of bmp below leaves a's picture as "rb", and
    // Assign gives b a separate graphic again.
    a.SetGraphic(bmp.get());
    b.Assign(a);
    ASSERT_NE(b.Graphic(), a.Graphic());
    EXPECT_EQ(Art(*b.Bitmap()), "rb");
    EXPECT_TRUE(b.Graphic()->Transparent());
    bmp->ScanLine(0)[0] = 0;
    EXPECT_EQ(Art(*a.Bitmap()), "rb");
    int changes = 0;
    b.OnChange = [&] { ++changes; };
    // Drawing through the picture's bitmap canvas reaches the picture's own OnChange.
    b.Bitmap()->Canvas()->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(changes, 1);
    b.SetGraphic(nullptr);
    EXPECT_EQ(b.Graphic(), nullptr);
    EXPECT_EQ(b.Width(), 0);
    // With no graphic the picture has width 0 and refuses to save.
    EXPECT_THROW(b.SaveToFile("x.bmp"), EInvalidGraphicOperation);
}

TEST(Picture, PngHoldsThePixels) {
    // "rgb|y.#" is three by two: red, lime, blue over yellow, white, black, read back as RGB
    // triples in that order.
    auto bmp = FromArt("rgb|y.#");
    const std::vector<uint8_t> png = EncodePng(*bmp);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // libpng's simplified API decodes the bytes and converts them to 8-bit RGB without alpha for
    // the comparison.
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    const std::vector<uint8_t> expected = {255, 0,   0, 0,   255, 0,   0, 0, 255,
                                           255, 255, 0, 255, 255, 255, 0, 0, 0};
    EXPECT_EQ(rgb, expected);
    testing_support::TempDir dir;
    SavePngToFile(*bmp, dir.file("shot.png"));
    // SavePngToFile writes exactly the bytes that EncodePng returns.
    EXPECT_EQ(ReadWholeFile(dir.file("shot.png")), png);
    EXPECT_THROW(EncodePng(TBitmap()), EInvalidGraphicOperation);
}

TEST(Picture, GraphicsReadAndWriteStreams) {
    auto bmp = FromArt("rg|by");
    TMemoryStream stream;
    // Three leading bytes check that loading starts at the stream's position rather than at zero,
    // and stops at the end of the bitmap data.
    stream.WriteBuffer("xyz", 3);
    bmp->SaveToStream(stream);
    stream.SetPosition(3);
    TBitmap back;
    back.LoadFromStream(stream);
    EXPECT_EQ(Art(back), "rg|by");
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(Picture, FileNamesAreFoundWithoutRegardToCase) {
    testing_support::TempDir dir;
    // The file is saved as Карта.Bmp and opened as карта.BMP through a backslash path, so both the
    // Cyrillic letter and the extension differ only in case.
    FromArt("rg")->SaveToFile(Utf8ToCp1251(dir.file("Карта.Bmp")));
    TPicture picture;
    picture.LoadFromFile(Utf8ToCp1251(dir.path().string()) + "\\карта.BMP"_cp);
    EXPECT_EQ(Art(*picture.Bitmap()), "rg");
}
