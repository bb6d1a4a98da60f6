/*
 * Checks the BMP reader and writer against hand-built files and pixel-art strings. Dib assembles
 * the 14-byte file header, an info or core header, masks or colour table, and raw pixel rows.
 * ReadBmp, ReadDib and TBitmap::LoadFromMemory decode them, and Art renders the result as rows of
 * colour letters joined by '|'. Round trips go the other way through SaveToMemory. Malformed input
 * must raise EInvalidGraphic and leave the target bitmap untouched.
 */
#include "PixelArt.h"

#include "platform/gfx/BmpReader.h"
#include "platform/gfx/BmpWriter.h"

#include <gtest/gtest.h>

using gfx_test::Art;
using gfx_test::FromArt;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, least significant first: Le(b, 0x0102, 2) appends 0x02 then 0x01.
void Le(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// The defaults describe a 2×2, 24-bit, uncompressed picture with a 40-byte info header. Header and
// File serialise the fields only when called, so a test changes just what its case needs.
struct Dib {
    int32_t width = 2;
    int32_t height = 2;
    uint16_t bpp = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    uint32_t headerSize = 40;
    Bytes extra; // masks, colour table
    Bytes pixels;

    Bytes Header() const {
        Bytes b;
        Le(b, headerSize, 4);
        // A 12-byte core header holds only 16-bit width and height, planes and depth, with no
        // compression or colour count.
        if (headerSize == 12) {
            Le(b, uint32_t(width), 2);
            Le(b, uint32_t(height), 2);
            Le(b, 1, 2);
            Le(b, bpp, 2);
        } else {
            Le(b, uint32_t(width), 4);
            Le(b, uint32_t(height), 4);
            Le(b, 1, 2);
            Le(b, bpp, 2);
            Le(b, compression, 4);
            Le(b, uint32_t(pixels.size()), 4);
            Le(b, 0, 4);
            Le(b, 0, 4);
            // Colours used sits at file offset 46 (14 + 32), where MalformedFilesAreRefused writes
            // 257.
            Le(b, colorsUsed, 4);
            Le(b, 0, 4);
            // Zero-pads up to headerSize when that exceeds the 40 bytes written so far, which
            // allows longer header variants.
            b.resize(headerSize, 0);
        }
        b.insert(b.end(), extra.begin(), extra.end());
        return b;
    }

    Bytes File() const {
        const Bytes h = Header();
        Bytes b = {'B', 'M'};
        // The file size is 14 file-header bytes plus header, extra and pixels: 14 + 40 + 16 = 70
        // for the default picture with 16 pixel bytes.
        Le(b, uint32_t(14 + h.size() + pixels.size()), 4);
        Le(b, 0, 4);
        // Pixels start straight after the header and its extra bytes, at 54 for a Dib without
        // extra.
        Le(b, uint32_t(14 + h.size()), 4);
        b.insert(b.end(), h.begin(), h.end());
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};

// Palette entries in BGR0 order for the colours red, lime, blue, yellow.
Bytes Palette4() {
    return {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 255, 0};
}

std::string Load(const Bytes& file) {
    TBitmap bmp;
    ReadBmp(file, bmp);
    return Art(bmp);
}

} // namespace

TEST(Bmp, RoundTripsKeepEveryPixel) {
    for (const char* art : {"rgb|y.#", "r", "rgbyr|#....|.#.#.", "rg|by|#.|.#"}) {
        for (TPixelFormat format : {pf24bit, pf32bit}) {
            auto bmp = FromArt(art);
            bmp->SetPixelFormat(format);
            // A colour outside the art alphabet checks that the exact bits survive, not just the
            // letter.
            bmp->ScanLine(0)[0] = 0x123456;
            const Bytes file = bmp->SaveToMemory();
            // Byte 28 is the low byte of the bits-per-pixel field.
            EXPECT_EQ(file[28], format == pf32bit ? 32 : 24);
            TBitmap back;
            back.LoadFromMemory(file);
            EXPECT_EQ(back.PixelFormat(), format);
            EXPECT_EQ(Art(back), Art(*bmp));
            EXPECT_EQ(back.ScanLine(0)[0], 0x123456u);
        }
    }
}

TEST(Bmp, AnEmptyBitmapRoundTrips) {
    TBitmap empty;
    const Bytes file = empty.SaveToMemory();
    auto bmp = FromArt("rg");
    // Loading the empty file must clear a bitmap that held "rg".
    bmp->LoadFromMemory(file);
    EXPECT_TRUE(bmp->Empty());
}

TEST(Bmp, ReadsEveryDepth) {
    struct Case {
        const char* name;
        Dib dib;
        const char* art;
    };
    auto make = [](uint16_t bpp, Bytes extra, Bytes pixels, int32_t height = 2,
                   uint32_t compression = 0, uint32_t header = 40, uint32_t used = 0,
                   int32_t width = 2) {
        Dib d;
        d.bpp = bpp;
        d.extra = std::move(extra);
        d.pixels = std::move(pixels);
        d.height = height;
        d.width = width;
        d.compression = compression;
        d.headerSize = header;
        d.colorsUsed = used;
        return d;
    };
    const Bytes mono = {255, 255, 255, 0, 0, 0, 0, 0}; // white, black
    // Rows are padded to four bytes. In the 1-bit case the first stored row, 0x40, is white then
    // black and lands at the bottom as ".#". For RLE8, {2,1} gives two lime pixels, {0,0} ends the
    // line, {1,3} gives one yellow pixel and {0,1} ends the picture, so the rest of the top row
    // stays red: "yr|gg".
    const Case cases[] = {
        // Rows are stored bottom-up unless the height is negative.
        {"1 bit", make(1, mono, {0x40, 0, 0, 0, 0x80, 0, 0, 0}), "#.|.#"},
        {"1 bit, top-down", make(1, mono, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, -2), ".#|#."},
        {"4 bits", make(4, Palette4(), {0x23, 0, 0, 0, 0x01, 0, 0, 0}, 2, 0, 40, 4), "rg|by"},
        {"8 bits", make(8, Palette4(), {3, 2, 0, 0, 1, 0, 0, 0}, 2, 0, 40, 4), "gr|yb"},
        {"8 bits, index beyond the table",
         make(8, Palette4(), {9, 2, 0, 0, 1, 0, 0, 0}, 2, 0, 40, 4), "gr|#b"},
        {"16 bits, 5-5-5", make(16, {}, {0x1F, 0, 0, 0x7C, 0xE0, 0x03, 0xFF, 0x7F}), "g.|br"},
        {"16 bits, 5-6-5 fields",
         make(16, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
              {0x1F, 0, 0, 0xF8, 0xE0, 0x07, 0xFF, 0xFF}, 2, 3),
         "g.|br"},
        {"24 bits", make(24, {}, {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0}),
         "#.|br"},
        {"32 bits", make(32, {}, {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 0, 255, 255, 9}),
         "by|rg"},
        {"32 bits, fields",
         make(32, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0},
              {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0}, 2, 3),
         "b#|rg"},
        {"core header", make(1, {0, 0, 255, 0, 255, 0}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, 2, 0, 12),
         "gr|rg"},
        // Pixels an RLE picture skips show the first colour of the table.
        {"RLE8: runs, end of line, end of picture",
         make(8, Palette4(), {2, 1, 0, 0, 1, 3, 0, 1}, 2, 1, 40, 4), "yr|gg"},
        {"RLE8: delta and absolute run",
         make(8, Palette4(), {0, 2, 1, 1, 0, 3, 2, 3, 1, 0, 0, 1}, 2, 1, 40, 4, 3), "rby|rrr"},
        {"RLE4: runs and an odd absolute run",
         make(4, Palette4(), {3, 0x12, 0, 0, 0, 3, 0x30, 0x10, 0, 1}, 2, 2, 40, 4, 3), "yrg|gbg"},
        {"RLE8 without an end mark", make(8, Palette4(), {2, 1}, 2, 1, 40, 4), "rr|gg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.dib.File()), c.art) << c.name;
}

// ReadDib takes header, colour table and pixels with no 14-byte file header. The RLE4 pair {4,
// 0x01} is four pixels alternating indices 0 and 1, red and lime.
TEST(Bmp, ReadsADibWithoutFileHeader) {
    Dib d;
    d.bpp = 4;
    d.compression = 2;
    d.width = 4;
    d.height = 1;
    d.colorsUsed = 4;
    d.extra = Palette4();
    d.pixels = {4, 0x01, 0, 1};
    Bytes dib = d.Header();
    dib.insert(dib.end(), d.pixels.begin(), d.pixels.end());
    TBitmap bmp;
    ReadDib(dib, bmp);
    EXPECT_EQ(Art(bmp), "rgrg");
}

TEST(Bmp, MalformedFilesAreRefused) {
    Dib good;
    good.pixels.assign(16, 0);
    const Bytes valid = good.File();
    // Overwrites bytes starting at offset at: 10 is the pixel offset, 14 the header size, 18 the
    // width, 22 the height, 28 the depth, 30 the compression and 46 the colours used.
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = valid;
        size_t i = at;
        for (uint8_t v : bytes)
            b[i++] = v;
        return b;
    };
    auto rle = [](uint16_t bpp, uint32_t compression, int32_t height, Bytes pixels) {
        Dib d;
        d.bpp = bpp;
        d.compression = compression;
        d.height = height;
        d.extra = Palette4();
        d.colorsUsed = 4;
        d.pixels = std::move(pixels);
        return d.File();
    };
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty", {}},
        {"no signature", with(0, {'X', 'M'})},
        {"file header only", Bytes(valid.begin(), valid.begin() + 14)},
        {"header cut short", Bytes(valid.begin(), valid.begin() + 30)},
        {"unknown header size", with(14, {41})},
        {"7 bits per pixel", with(28, {7})},
        {"unknown compression", with(30, {4})},
        {"RLE8 on 24 bits", with(30, {1})},
        {"negative width", with(18, {0xFE, 0xFF, 0xFF, 0xFF})},
        {"huge picture", with(18, {0, 0, 1, 0})},
        {"most negative height", with(22, {0, 0, 0, 0x80})},
        {"pixels beyond the file", with(10, {0xFF, 0xFF, 0, 0})},
        {"pixel data cut short", Bytes(valid.begin(), valid.end() - 4)},
        {"more than 256 colours", with(46, {1, 1})},
        {"colour table beyond the file",
         [] {
             // 200 colours need an 800-byte table, and this file has none.
             Dib d;
             d.bpp = 8;
             d.colorsUsed = 200;
             return d.File();
         }()},
        {"top-down RLE", rle(8, 1, -2, {0, 1})},
        {"RLE absolute run beyond the data", rle(8, 1, 2, {0, 5, 1, 2})},
        {"RLE delta cut short", rle(8, 1, 2, {0, 2, 1})},
        {"RLE pair cut short", rle(4, 2, 2, {2})},
    };
    for (const Case& c : cases) {
        auto bmp = FromArt("rg|by");
        EXPECT_THROW(bmp->LoadFromMemory(c.file), EInvalidGraphic) << c.name;
        // The earlier picture must survive, so the reader may not touch the bitmap before the
        // whole file passes its checks.
        EXPECT_EQ(Art(*bmp), "rg|by") << c.name;
    }
}
