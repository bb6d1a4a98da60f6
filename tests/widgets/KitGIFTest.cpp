/*
 * Tests TGIFImage's decoder and the way it copies. Files are built with
 * testing_support::GifBuilder, assembled from raw bytes, or packed by hand with HandCodes, then
 * loaded from memory. Each frame's bitmap is read back as palette digits through Indices and
 * compared with the expected strings. The cases cover the header, colour tables, code widths,
 * interlacing, extensions, transparency, size limits and truncated or damaged data. They also
 * cover Assign and TPicture, and GifDigest pins every decoded pixel of a set of generated files to
 * hashes.
 */
#include "widgets/KitGIF.h"

#include "common/GifBuilder.h"
#include "common/Landscape.h"
#include "common/PixelDigest.h"
#include "common/TempDir.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

using testing_support::GifBuilder;

namespace {

// Pixel value k is drawn as kFour[k] or kTwo[k], so Indices turns a decoded picture back into the
// values that were written.
const std::vector<uint32_t> kFour = {clWhite, clRed, clBlue, clBlack};
const std::vector<uint32_t> kTwo = {clBlack, clWhite};
// Decoded pixels whose value lies past a short colour table come out in this grey.
constexpr TColor kGrey = 0x808080;

// The picture as digits: pixel k of the palette shows as k, any other colour as '?'; rows
// separated by '|'.
std::string Indices(const TBitmap& bitmap, const std::vector<uint32_t>& palette) {
    // For example, a 2 x 2 bitmap of white and red above blue and black reads as "01|23" against
    // kFour.
    std::string out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        if (y) out += '|';
        for (int x = 0; x < bitmap.Width(); ++x) {
            const auto it = std::find(palette.begin(), palette.end(), bitmap.ScanLine(y)[x]);
            out += it == palette.end() ? '?' : char('0' + (it - palette.begin()));
        }
    }
    return out;
}

// Pixels is the inverse of Indices: "12|21" gives {1, 2, 2, 1}.
std::vector<uint8_t> Pixels(const std::string& digits) {
    std::vector<uint8_t> out;
    for (char c : digits)
        if (c != '|') out.push_back(uint8_t(c - '0'));
    return out;
}

std::unique_ptr<TGIFImage> Load(const std::vector<uint8_t>& bytes) {
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromMemory(bytes);
    return gif;
}

// LoadError returns "loaded" or the message of EInvalidGraphicOperation; any other exception
// escapes and fails the test.
std::string LoadError(const std::vector<uint8_t>& bytes) {
    try {
        Load(bytes);
    } catch (const EInvalidGraphicOperation& e) {
        return e.Message;
    }
    return "loaded";
}

// kSquares is a 10 x 10 picture of quadrants of 1 and 2 around a central block of 0.
const std::string kSquares = "1111122222|"
                             "1111122222|"
                             "1111122222|"
                             "1110000222|"
                             "1110000222|"
                             "2220000111|"
                             "2220000111|"
                             "2222211111|"
                             "2222211111|"
                             "2222211111";

TEST(KitGIF, DecodesCodesThatWidenAndRepeatTheStringBeingMade) {
    // Written out by hand: a 10 x 10 picture whose codes widen from 3 to 5 bits and name the
    // entry being made several times.
    const std::vector<uint8_t> file = {
        'G',  'I',  'F',  '8',  '9',  'a',  10,   0,    10,   0,    0x91, 0,    0,    0xFF,
        0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0xFF, 0,    0,    0,    0x21, 0xF9, 4,
        0,    0,    0,    0,    0,    0x2C, 0,    0,    0,    0,    10,   0,    10,   0,
        0,    2,    0x16, 0x8C, 0x2D, 0x99, 0x87, 0x2A, 0x1C, 0xDC, 0x33, 0xA0, 0x02, 0x75,
        0xEC, 0x95, 0xFA, 0xA8, 0xDE, 0x60, 0x8C, 0x04, 0x91, 0x4C, 0x01, 0,    0x3B};
    const auto gif = Load(file);
    ASSERT_EQ(gif->Count(), 1);
    EXPECT_EQ(gif->Version(), gv89a);
    EXPECT_EQ(gif->Width(), 10);
    EXPECT_EQ(gif->Height(), 10);
    EXPECT_FALSE(gif->Frames(0).Corrupted());
    EXPECT_EQ(Indices(*gif->Frames(0).Bitmap(), kFour), kSquares);
    // The screen's background index picks white, entry 0 of the global table.
    EXPECT_EQ(gif->BackgroundColor(), clWhite);

    // The test's own encoder gives the same picture back.
    const auto again = Load(
        GifBuilder().Header(10, 10, kFour).Frame(0, 0, 10, 10, Pixels(kSquares)).Trailer().bytes);
    EXPECT_EQ(Indices(*again->Frames(0).Bitmap(), kFour), kSquares);
}

TEST(KitGIF, LargePicturesFillTheCodeTableAndClearIt) {
    // 256 colours of noise fill the 12-bit table many times over.
    std::vector<uint32_t> colors(256);
    for (int i = 0; i < 256; ++i)
        colors[size_t(i)] = RGB(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
    std::vector<uint8_t> pixels(200 * 150);
    uint32_t state = 1;
    for (auto& p : pixels) {
        // The state advances and the value is its top byte. When bit 20 of the state is set the
        // whole byte is kept; otherwise only its low two bits survive. That mixes full-range noise
        // with stretches of four values.
        state = state * 134775813 + 1;
        p = uint8_t(state >> 24 & (state & 0x100000 ? 0xFF : 0x03));
    }
    const auto gif =
        Load(GifBuilder().Header(200, 150, colors).Frame(0, 0, 200, 150, pixels).Trailer().bytes);
    const TBitmap& bitmap = *gif->Frames(0).Bitmap();
    EXPECT_FALSE(gif->Frames(0).Corrupted());
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(bitmap.ScanLine(y)[x], colors[pixels[size_t(y * 200 + x)]]) << x << "," << y;
}

TEST(KitGIF, SignatureAndVersion) {
    const struct {
        const char* signature;
        std::string result;
        TGIFVersion version;
    } cases[] = {
        {"GIF89a", "loaded", gv89a},
        {"gif89A", "loaded", gv89a},
        {"GiF87a", "loaded", gv87a},
        {"GIF88a", "Unknown GIF version", gvUnknown},
        {"GIT89a", "Unknown GIF version", gvUnknown},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file =
            GifBuilder().Header(2, 1, kTwo, c.signature).Frame(0, 0, 2, 1, {0, 1}).Trailer().bytes;
        EXPECT_EQ(LoadError(file), c.result) << c.signature;
        if (c.result == "loaded") {
            // The version is read only from files that loaded.
            EXPECT_EQ(Load(file)->Version(), c.version);
        }
    }
}

TEST(KitGIF, FrameOfWidthOrHeightZeroTakesTheScreens) {
    const auto gif =
        Load(GifBuilder().Header(3, 2, kTwo).Frame(0, 0, 0, 0, Pixels("010|101")).Trailer().bytes);
    // A frame declared 0 x 0 takes the screen's 3 x 2, so the six values fill two rows of three.
    EXPECT_EQ(Indices(*gif->Frames(0).Bitmap(), kTwo), "010|101");
}

TEST(KitGIF, TwoFramesShowTheFirst) {
    const auto gif = Load(GifBuilder()
                              .Header(4, 4, kFour)
                              .Frame(1, 1, 2, 1, Pixels("12"))
                              .Frame(0, 0, 4, 2, Pixels("3333|3333"))
                              .Trailer()
                              .bytes);
    ASSERT_EQ(gif->Count(), 2);
    EXPECT_EQ(gif->FrameIndex(), 0);
    // The image reports its first frame's 2 x 1, not the 4 x 4 screen.
    EXPECT_EQ(gif->Width(), 2);
    EXPECT_EQ(gif->Height(), 1);
    // The second frame is never decoded into a bitmap.
    EXPECT_FALSE(gif->Frames(1).HasBitmap());
    TBitmap canvas(4, 2);
    // Each of the frame's two pixels is stretched over 2 x 2 of the canvas.
    gif->Draw(*canvas.Canvas(), Rect(0, 0, 4, 2));
    // Stretched over the rectangle, the origin on the screen left out.
    EXPECT_EQ(Indices(canvas, kFour), "1122|1122");
}

TEST(KitGIF, CodeSizeOutsideTwoToNineIsClampedAndMarked) {
    // The byte says 12; the codes are those of size 9.
    std::vector<uint8_t> file =
        GifBuilder().Header(4, 1, kFour).Frame(0, 0, 4, 1, Pixels("0123"), {}, false, 9).bytes;
    // No trailer follows, so the image data is the file's tail and its length locates the first
    // byte, the code size.
    const size_t codeSizeAt = file.size() - testing_support::LzwImageData(Pixels("0123"), 9).size();
    ASSERT_EQ(file[codeSizeAt], 9);
    file[codeSizeAt] = 12;
    const auto gif = Load(file);
    // The frame still decodes as code size 9, but it is flagged as corrupted.
    EXPECT_TRUE(gif->Frames(0).Corrupted());
    EXPECT_EQ(Indices(*gif->Frames(0).Bitmap(), kFour), "0123");
}

TEST(KitGIF, NoColourTableAtAllIsRefused) {
    // With neither a global nor a local table, loading fails with a message about the number of
    // colours.
    EXPECT_EQ(LoadError(GifBuilder().Header(2, 1).Frame(0, 0, 2, 1, {0, 1}).Trailer().bytes),
              "Wrong number of colors; must be a power of 2");
    // A local table is enough.
    const auto gif =
        Load(GifBuilder().Header(2, 1).Frame(0, 0, 2, 1, {0, 1}, kTwo).Trailer().bytes);
    EXPECT_TRUE(gif->Frames(0).LocalColorTable());
    EXPECT_EQ(Indices(*gif->Frames(0).Bitmap(), kTwo), "01");
}

TEST(KitGIF, InterlacedRowsLandInTheirPlaces) {
    // Rows stored in the four passes: 0, 8 | 4 | 2, 6 | 1, 3, 5, 7, 9.
    for (int height : {1, 2, 3, 5, 10}) {
        std::vector<int> order;
        for (int start : {0, 4, 2, 1})
            for (int y = start; y < height; y += start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2)
                order.push_back(y);
        std::vector<uint8_t> stored;
        std::string expected;
        for (int y : order)
            stored.insert(stored.end(), {uint8_t(y % 4), uint8_t(3 - y % 4)});
        for (int y = 0; y < height; ++y)
            expected += std::string(y ? "|" : "") + char('0' + y % 4) + char('0' + 3 - y % 4);
        const auto gif = Load(GifBuilder()
                                  .Header(2, height, kFour)
                                  .Frame(0, 0, 2, height, stored, {}, true)
                                  .Trailer()
                                  .bytes);
        EXPECT_TRUE(gif->Frames(0).Interlaced());
        EXPECT_EQ(Indices(*gif->Frames(0).Bitmap(), kFour), expected) << height;
    }
}

TEST(KitGIF, GraphicControlGivesTransparentColourDelayAndDisposal) {
    const struct {
        int index;
        TColor expected;
    } cases[] = {{2, clBlue}, {-1, clNone}, {7, clNone}};
    for (const auto& c : cases) {
        const auto gif = Load(GifBuilder()
                                  .Header(2, 1, kFour)
                                  .GraphicControl(c.index, 25, 2)
                                  .Frame(0, 0, 2, 1, Pixels("21"))
                                  .Trailer()
                                  .bytes);
        EXPECT_EQ(gif->Frames(0).TransparentColor(), c.expected) << c.index;
        EXPECT_EQ(gif->Transparent(), c.expected != clNone);
        // A delay of 25 hundredths of a second is reported as 250 milliseconds.
        EXPECT_EQ(gif->Frames(0).Delay(), 250);
        EXPECT_EQ(gif->Frames(0).Disposal(), 2);
    }
}

TEST(KitGIF, TransparentPixelsAreLeftOutOfDrawingAndConversion) {
    const auto gif = Load(GifBuilder()
                              .Header(3, 1, kFour)
                              .GraphicControl(2)
                              .Frame(0, 0, 3, 1, Pixels("123"))
                              .Trailer()
                              .bytes);
    TBitmap canvas(3, 1);
    gif->Draw(*canvas.Canvas(), Rect(0, 0, 3, 1));
    // The transparent blue pixel is skipped, so the canvas keeps the white it started with, entry
    // 0.
    EXPECT_EQ(Indices(canvas, kFour), "103");

    TBitmap bitmap;
    bitmap.Assign(*gif);
    // Conversion to a bitmap keeps the blue pixel and marks blue as the bitmap's transparent
    // colour.
    EXPECT_EQ(Indices(bitmap, kFour), "123");
    EXPECT_TRUE(bitmap.Transparent());
    EXPECT_EQ(bitmap.TransparentColor(), clBlue);

    // Switched off, the whole frame is drawn.
    gif->SetTransparent(false);
    EXPECT_FALSE(gif->Transparent());
    gif->Draw(*canvas.Canvas(), Rect(0, 0, 3, 1));
    // Drawn again over the same canvas, the blue pixel now covers the white.
    EXPECT_EQ(Indices(canvas, kFour), "123");
}

TEST(KitGIF, DataEndingInsideAFixedBlockIsAReadError) {
    const std::vector<uint8_t> whole = GifBuilder()
                                           .Header(2, 1, kTwo)
                                           .GraphicControl(1)
                                           .Frame(0, 0, 2, 1, {0, 1}, kFour)
                                           .Trailer()
                                           .bytes;
    // Cut inside the signature, the screen descriptor, the global table, the graphic control
    // block (after its label and inside), the image descriptor and the local table.
    for (size_t length : {0, 5, 12, 15, 21, 23, 30, 40})
        EXPECT_EQ(LoadError({whole.begin(), whole.begin() + ptrdiff_t(length)}),
                  "Stream read error")
            << length;
    // Every shorter file either loads or is refused; none reads past its end.
    for (size_t length = 0; length < whole.size(); ++length) {
        // LoadError lets any exception other than EInvalidGraphicOperation escape, so such an
        // exception at any cut fails the test.
        const std::string result = LoadError({whole.begin(), whole.begin() + ptrdiff_t(length)});
        EXPECT_TRUE(result == "loaded" || result == "Stream read error") << length << result;
    }
}

TEST(KitGIF, ImageDataEndingEarlyMarksTheFrameAndKeepsWhatWasDecoded) {
    std::vector<uint8_t> pixels(64 * 8);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 % 4);
    const std::vector<uint8_t> whole =
        GifBuilder().Header(64, 8, kFour).Frame(0, 0, 64, 8, pixels).bytes;
    // With no trailer, the 20 bytes cut come from the end of the image data.
    const auto gif = Load({whole.begin(), whole.end() - 20});
    EXPECT_TRUE(gif->Frames(0).Corrupted());
    const TBitmap& bitmap = *gif->Frames(0).Bitmap();
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(bitmap.ScanLine(0)[x], kFour[pixels[size_t(x)]]);
    // Past the cut the pixels keep entry 0.
    EXPECT_EQ(bitmap.ScanLine(7)[63], kFour[0]);
}

// Codes of one width packed by hand, in a single sub-block.
std::vector<uint8_t> HandCodes(int codeSize, std::initializer_list<int> codes) {
    std::vector<uint8_t> packed;
    uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= uint32_t(code) << count;
        count += codeSize + 1;
        for (; count >= 8; count -= 8, bits >>= 8)
            packed.push_back(uint8_t(bits));
    }
    if (count) packed.push_back(uint8_t(bits));
    // The code size and the sub-block length go in front once the length is known; the zero byte
    // then ends the data.
    packed.insert(packed.begin(), {uint8_t(codeSize), uint8_t(packed.size())});
    packed.push_back(0);
    return packed;
}

TEST(KitGIF, CodeBeyondTheNextFreeCodeStopsTheFrame) {
    // Clear, 1, then 7 where 6 is the next free code.
    const auto gif = Load(GifBuilder()
                              .Header(4, 1, kFour)
                              .Raw({',', 0, 0, 0, 0, 4, 0, 1, 0, 0})
                              .Raw(HandCodes(2, {4, 1, 7, 2, 2, 5}))
                              .Trailer()
                              .bytes);
    // With code size 2, clear is 4. Code 1 decodes, and 7 is past the next free code, so decoding
    // stops there.
    EXPECT_TRUE(gif->Frames(0).Corrupted());
    // The decoded 1 is kept, and the three pixels the codes never reached show entry 0.
    EXPECT_EQ(Indices(*gif->Frames(0).Bitmap(), kFour), "1000");
}

// A file of a few bytes that declares the largest frame: the values its codes give land in
// their rows, interlaced or not, and every other pixel shows entry 0.
TEST(KitGIF, AFrameLargerThanItsDataShowsEntryZeroPastWhatItsCodesReach) {
    // Clear, 1, 2, 3, then 10 (1 2), 11 (2 3) and 1: eight values, and the end code.
    const std::vector<uint8_t> codes = HandCodes(3, {8, 1, 2, 3, 10, 11, 1, 9});
    for (const bool interlaced : {false, true}) {
        const auto gif =
            Load(GifBuilder()
                     .Header(2, 16384, kFour)
                     .Raw({',', 0, 0, 0, 0, 2, 0, 0, 0x40, uint8_t(interlaced ? 0x40 : 0)})
                     .Raw(codes)
                     .Trailer()
                     .bytes);
        ASSERT_EQ(gif->Width(), 2);
        ASSERT_EQ(gif->Height(), 16384);
        const TBitmap& bitmap = *gif->Frames(0).Bitmap();
        // The rows the values fill: 0 to 3, or every eighth from 0 when interlaced.
        const int step = interlaced ? 8 : 1;
        const uint8_t values[] = {1, 2, 3, 1, 2, 2, 3, 1};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(bitmap.ScanLine(i / 2 * step)[i % 2], kFour[values[i]]) << interlaced << i;
        int others = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < 2; ++x)
                others += (y % step != 0 || y / step >= 4) && bitmap.ScanLine(y)[x] != kFour[0];
        EXPECT_EQ(others, 0) << interlaced;
        // Reaching the end code before the frame is full is not taken as corruption.
        EXPECT_FALSE(gif->Frames(0).Corrupted());
    }
}

TEST(KitGIF, PixelValuesWiderThanTheDepthAreMasked) {
    // Two colours: a 1-bit picture. Values 3, 2 and 17 keep their lowest bit.
    const auto mono = Load(GifBuilder()
                               .Header(3, 1, kTwo)
                               .Frame(0, 0, 3, 1, {3, 2, 17}, {}, false, 5)
                               .Trailer()
                               .bytes);
    // Only the lowest bit is kept: 3 gives 1, 2 gives 0 and 17 gives 1.
    EXPECT_EQ(Indices(*mono->Frames(0).Bitmap(), kTwo), "101");
    // Four colours: a 4-bit picture whose entries past the table are grey; 17 keeps 4 bits.
    const auto four = Load(GifBuilder()
                               .Header(3, 1, kFour)
                               .Frame(0, 0, 3, 1, {5, 17, 15}, {}, false, 5)
                               .Trailer()
                               .bytes);
    std::vector<uint32_t> palette = kFour;
    palette.push_back(kGrey);
    // With four bits kept, 5 lies past the table and shows grey, 17 gives 1, and 15 is grey again,
    // which reads as "414".
    EXPECT_EQ(Indices(*four->Frames(0).Bitmap(), palette), "414");
}

TEST(KitGIF, BlocksThatAreNotGifAreRefused) {
    const std::vector<uint8_t> head = GifBuilder().Header(2, 1, kTwo).bytes;
    // with places the given bytes between the header and a valid frame.
    auto with = [&](std::initializer_list<uint8_t> tail) {
        return LoadError(GifBuilder()
                             .Raw(head)
                             .Raw(tail)
                             .Raw(GifBuilder().Frame(0, 0, 2, 1, {0, 1}).Trailer().bytes)
                             .bytes);
    };
    EXPECT_EQ(with({'!', 0x3A, 0}), "Unrecognized extension block: 3A");
    // A byte that starts no block ends the read as a read error, whether it stands alone or
    // follows a complete extension.
    EXPECT_EQ(with({'X'}), "Stream read error");
    EXPECT_EQ(with({'!', 0xFE, 1, 'a', 0, 'X'}), "Stream read error");
    // Zero bytes between blocks are skipped.
    EXPECT_EQ(with({0, 0}), "loaded");
}

TEST(KitGIF, ExtensionsOtherThanGraphicControlAndComment) {
    // A plain-text extension drops the graphic control before it.
    const auto plain = Load(GifBuilder()
                                .Header(2, 1, kTwo)
                                .GraphicControl(1)
                                .Raw({'!', 0x01, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                                .Raw({2, 'h', 'i', 0})
                                .Frame(0, 0, 2, 1, {0, 1})
                                .Trailer()
                                .bytes);
    EXPECT_EQ(plain->Frames(0).TransparentColor(), clNone);
    // The plain-text block is not kept among the frame's extensions either.
    EXPECT_TRUE(plain->Frames(0).Extensions().empty());

    // A looping application extension sets the repeat count, at most 30000.
    for (const auto& [low, high, expected] : {std::tuple{0x10, 0x27, 10000}, {0xFF, 0xFF, 30000}}) {
        const auto looping = Load(GifBuilder()
                                      .Header(2, 1, kTwo)
                                      .Raw({'!', 0xFF, 11})
                                      .Text("NETSCAPE2.0")
                                      .Raw({3, 1, uint8_t(low), uint8_t(high), 0})
                                      .Frame(0, 0, 2, 1, {0, 1})
                                      .Trailer()
                                      .bytes);
        // The count is read low byte first: 0x2710 is 10000, and 0xFFFF is capped at 30000.
        EXPECT_EQ(looping->RepeatCount(), expected);
    }

    // A comment before a frame belongs to it; one after the last frame to the image.
    const auto commented = Load(GifBuilder()
                                    .Header(2, 1, kTwo)
                                    .Comment({"frame"})
                                    .Frame(0, 0, 2, 1, {0, 1})
                                    .Comment({"image", "end"})
                                    .Trailer()
                                    .bytes);
    ASSERT_EQ(commented->Frames(0).Extensions().size(), 1u);
    EXPECT_EQ(commented->Frames(0).Extensions()[0].Data, std::vector<std::string>{"frame"});
    // A comment after the last frame goes to the image's Data, not to a frame.
    EXPECT_EQ(commented->Data()->Comment, (std::vector<std::string>{"image", "end"}));
}

TEST(KitGIF, PicturesBeyondTheBmpReadersLimitAreRefused) {
    const struct {
        int screenWidth, screenHeight, width, height;
        std::string result;
    } cases[] = {
        {16384, 1, 16384, 1, "loaded"},
        {1, 1, 16385, 1, "GIF image is too large"},
        {1, 1, 4097, 4096, "GIF image is too large"},
        {60000, 60000, 0, 0, "GIF image is too large"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadError(GifBuilder()
                                .Header(c.screenWidth, c.screenHeight, kTwo)
                                .Frame(0, 0, c.width, c.height, {1})
                                .Trailer()
                                .bytes),
                  c.result)
            << c.width << "x" << c.height;
}

TEST(KitGIF, AnImageWithoutFramesIsEmpty) {
    const auto gif = Load(GifBuilder().Header(5, 5, kTwo).Trailer().bytes);
    EXPECT_TRUE(gif->Empty());
    // With no frames, FrameIndex is -1 and the size is 0.
    EXPECT_EQ(gif->FrameIndex(), -1);
    EXPECT_EQ(gif->Width(), 0);
    TBitmap bitmap(2, 2);
    bitmap.Assign(*gif);
    EXPECT_TRUE(bitmap.Empty());
    TBitmap canvas(2, 2);
    gif->Draw(*canvas.Canvas(), Rect(0, 0, 2, 2));
    // Drawing an empty image paints nothing, so the canvas keeps its white.
    EXPECT_EQ(Indices(canvas, {clWhite}), "00|00");
}

TEST(KitGIF, CopySharesDataAndKeepsTheSourcesScreenAndFrame) {
    const auto source = Load(GifBuilder()
                                 .Header(20, 10, kFour)
                                 .Frame(3, 2, 2, 2, Pixels("12|21"))
                                 .Frame(15, 8, 4, 1, Pixels("3333"))
                                 .Trailer()
                                 .bytes);
    TGIFImage copy;
    copy.Assign(*source);
    EXPECT_EQ(copy.ScreenWidth(), 20);
    EXPECT_EQ(copy.ScreenHeight(), 10);
    EXPECT_EQ(copy.FrameIndex(), 0);
    // The copy shares the source's data and frame items, but decodes a bitmap of its own.
    EXPECT_EQ(copy.Data(), source->Data());
    ASSERT_EQ(copy.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copy.Frames(i).Item(), source->Frames(i).Item());
        EXPECT_EQ(copy.Frames(i).Origin(), source->Frames(i).Origin());
    }
    EXPECT_NE(copy.Frames(0).Bitmap(), source->Frames(0).Bitmap());
    EXPECT_EQ(Indices(*copy.Frames(0).Bitmap(), kFour), "12|21");
    // As in the source, the second frame has no bitmap after copying.
    EXPECT_FALSE(copy.Frames(1).HasBitmap());

    // The picture container copies a GIF it is given.
    TPicture picture;
    picture.SetGraphic(source.get());
    auto* held = dynamic_cast<TGIFImage*>(picture.Graphic());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Data(), source->Data());
    // TPicture takes a copy that shares the same data; its width is the first frame's 2.
    EXPECT_EQ(picture.Width(), 2);
}

TEST(KitGIF, CopyCarriesOnlyTheLastComment) {
    const struct {
        std::vector<std::string> second;
        std::vector<std::vector<std::string>> copied;
    } cases[] = {{{"b", "c"}, {{"b", "c"}}}, {{}, {}}};
    for (const auto& c : cases) {
        const auto source = Load(GifBuilder()
                                     .Header(2, 1, kTwo)
                                     .Comment({"a"})
                                     .GraphicControl(1)
                                     .Comment(c.second)
                                     .Frame(0, 0, 2, 1, {0, 1})
                                     .Trailer()
                                     .bytes);
        // The frame holds comment "a", the graphic control, and the second comment, even when that
        // comment is empty.
        ASSERT_EQ(source->Frames(0).Extensions().size(), 3u);
        TGIFImage copy;
        copy.Assign(*source);
        std::vector<std::vector<std::string>> copied;
        for (const TExtension& e : copy.Frames(0).Extensions()) {
            EXPECT_EQ(e.Kind, etComment);
            copied.push_back(e.Data);
        }
        // Only the last comment travels; when it is empty, the copy carries none, not even "a".
        EXPECT_EQ(copied, c.copied);
        // The graphic control's index 1 gives white in kTwo, and it survives the copy.
        EXPECT_EQ(copy.Frames(0).TransparentColor(), clWhite);
    }
}

TEST(KitGIF, CopyFailsOnAnEarlierFrameWithoutColours) {
    // No global table; the first frame has a local one, the second none.
    auto build = [](int frames) {
        GifBuilder b;
        b.Header(4, 1).Frame(0, 0, 2, 1, {0, 1}, kTwo).Frame(2, 0, 2, 1, {1, 0});
        if (frames == 3) b.Frame(0, 0, 4, 1, {0, 1, 1, 0}, kTwo);
        return Load(b.Trailer().bytes);
    };
    TGIFImage two;
    // With two frames, the colourless frame is last, and the copy succeeds.
    EXPECT_NO_THROW(two.Assign(*build(2)));
    EXPECT_EQ(two.Count(), 2);

    const auto three = build(3);
    TPicture picture;
    picture.SetGraphic(build(2).get());
    try {
        // A third frame after the colourless one makes the copy fail.
        picture.SetGraphic(three.get());
        FAIL() << "copied";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message, "Wrong number of colors; must be a power of 2");
    }
    // After the failed copy, the picture still holds the earlier two-frame image.
    EXPECT_EQ(dynamic_cast<TGIFImage*>(picture.Graphic())->Count(), 2);
}

TEST(KitGIF, PicturesLoadedByNameMayBeGif) {
    testing_support::TempDir dir;
    const std::vector<uint8_t> file =
        GifBuilder().Header(2, 2, kFour).Frame(0, 0, 2, 2, Pixels("12|30")).Trailer().bytes;
    WriteWholeFile(dir.file("a.GIF"), file);
    TPicture picture;
    // The file is recognised by its extension, here in upper case.
    picture.LoadFromFile(dir.file("a.GIF"));
    ASSERT_NE(dynamic_cast<TGIFImage*>(picture.Graphic()), nullptr);
    // The icon strip takes its picture as a bitmap this way.
    TBitmap strip;
    strip.Assign(*picture.Graphic());
    EXPECT_EQ(Indices(strip, kFour), "12|30");

    // A damaged file is refused, and the picture stays as it was.
    WriteWholeFile(dir.file("b.gif"), {file.begin(), file.begin() + 10});
    EXPECT_THROW(picture.LoadFromFile(dir.file("b.gif")), EInvalidGraphicOperation);
    // The 10-byte file is refused, and the picture keeps its 2 x 2 image.
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_FALSE(TPicture::FileFormatDescription("gif").empty());
}

// Decoded pictures pinned by their digests: the decoder may get faster but not change a
// pixel, nor what it makes of damaged data. Pictures of every depth, odd sizes, interlaced
// rows, colour tables shorter than the depth, and a large picture of 256 colours; then the
// same pictures with bytes of their compressed data changed or cut short.
class GifDigest : public ::testing::Test {
  protected:
    struct TFile {
        std::vector<uint8_t> Bytes;
        // DataStart is the 13-byte header, plus 3 bytes per colour of any table, plus the 10-byte
        // image descriptor. For example, 8 global colours give 13 + 24 + 10 = 47.
        size_t DataStart; // where the compressed data begins
    };

    static std::vector<TFile> Pictures() {
        std::vector<TFile> files;
        // std::mt19937 gives the same sequence for a given seed everywhere, so the fixed seed
        // makes the files, and hence the pinned digest, reproducible.
        std::mt19937 random(5);
        for (int bits = 1; bits <= 8; ++bits) {
            // Widths run from 3 to 72 and heights from 1 to 50.
            const int width = 3 + int(random() % 70), height = 1 + int(random() % 50);
            std::vector<uint32_t> colors(size_t(1) << bits);
            for (uint32_t& c : colors)
                c = random() & 0xFFFFFF;
            // Runs of a few lengths, so that codes of every length turn up.
            std::vector<uint8_t> pixels(size_t(width * height));
            for (size_t i = 0; i < pixels.size();) {
                const uint8_t value = uint8_t(random() % colors.size());
                for (size_t n = 1 + random() % 9; n > 0 && i < pixels.size(); --n)
                    pixels[i++] = value;
            }
            // The picture is interlaced for 3 and 6 bits, and the second file of each pair takes
            // the opposite setting.
            const bool interlaced = bits % 3 == 0;
            files.push_back({GifBuilder()
                                 .Header(width, height, colors)
                                 .Frame(0, 0, width, height, pixels, {}, interlaced)
                                 .Trailer()
                                 .bytes,
                             13 + 3 * colors.size() + 10});
            // A local table of fewer colours than the values in the data.
            files.push_back({GifBuilder()
                                 .Header(width, height)
                                 .Frame(0, 0, width, height, pixels, kFour, !interlaced, 8)
                                 .Trailer()
                                 .bytes,
                             13 + 10 + 3 * kFour.size()});
        }
        files.push_back({GifBuilder()
                             .Header(640, 480, testing_support::LandscapePalette())
                             .Frame(0, 0, 640, 480, testing_support::LandscapeIndices(640, 480))
                             .Trailer()
                             .bytes,
                         13 + 3 * 256 + 10});
        return files;
    }

    // The pixels and the corrupted flag of each frame, or the error of each file.
    static uint64_t DigestOf(const std::vector<TFile>& files) {
        testing_support::TPixelDigest digest;
        for (const TFile& file : files) {
            TGIFImage gif;
            try {
                gif.LoadFromMemory(file.Bytes);
            } catch (const EInvalidGraphicOperation& e) {
                // A refused file adds only the length of its error message.
                digest.Add(uint32_t(e.Message.size()));
                continue;
            }
            for (int i = 0; i < gif.Count(); ++i) {
                const TBitmap* bitmap = gif.Frames(i).Bitmap();
                // A frame without a bitmap adds only its corrupted flag.
                if (bitmap) digest.Add(*bitmap);
                digest.Add(gif.Frames(i).Corrupted());
            }
        }
        return digest.Value();
    }
};

TEST_F(GifDigest, DecodedPicturesKeepTheirPixels) {
    EXPECT_EQ(DigestOf(Pictures()), 0xB55E63C5FE639FCEull);
}

TEST_F(GifDigest, DamagedPicturesKeepTheirPixels) {
    std::vector<TFile> damaged;
    std::mt19937 random(9);
    const std::vector<TFile> files = Pictures();
    for (int round = 0; round < 40; ++round)
        for (const TFile& file : files) {
            // Files over 20000 bytes, here the landscape, run only in rounds 0, 8, 16, 24 and 32.
            // All of these are 0 mod 4, so that file only ever gets changed bytes.
            if (file.Bytes.size() > 20000 && round % 8 != 0) continue;
            std::vector<uint8_t> bytes = file.Bytes;
            // span covers the data through the trailer, so start + random() % span always falls
            // inside the file.
            const size_t start = file.DataStart, span = bytes.size() - start;
            switch (round % 4) {
            case 0: // a few bytes of the data changed
                for (int k = 0; k < 3; ++k)
                    bytes[start + random() % span] = uint8_t(random());
                break;
            case 1: // cut short
                // Between 0 and span - 1 bytes of the data survive; at 0 even the code-size byte
                // is gone.
                bytes.resize(start + random() % span);
                break;
            case 2: // the code size changed
                // Values from 0 to 15 include code sizes outside 2..9, which the decoder clamps
                // and marks.
                bytes[start] = uint8_t(random() % 16);
                break;
            default: // the data after some point replaced by noise
                for (size_t i = start + random() % span; i < bytes.size(); ++i)
                    bytes[i] = uint8_t(random());
                break;
            }
            damaged.push_back({std::move(bytes), start});
        }
    EXPECT_EQ(DigestOf(damaged), 0xCA3DD4FC48BF7D0Cull);
}

} // namespace
