/*
 * Tests the four-pixel glyph blends against hand-worked pixels and against each other: the
 * portable BlendFourPlain, and BlendFourVector where SSE2 is compiled in. Each call takes four
 * 32-bit pixels, four coverage bytes and an RGB colour. Coverage 0 leaves a pixel whole, top byte
 * included; 255 writes the colour with a zero top byte; other values mix each channel apart. The
 * helpers take the pixels by value, so both implementations start from the same input.
 */
#include "platform/gfx/GlyphBlend.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Pixels = std::array<uint32_t, 4>;
using Coverage = std::array<uint8_t, 4>;

// Blends a copy and returns it, so the case data is still unchanged when the second implementation
// runs.
Pixels Plain(Pixels pixels, const Coverage& coverage, uint32_t color) {
    glyph_blend::BlendFourPlain(pixels.data(), coverage.data(), color);
    return pixels;
}

#if defined(__SSE2__)
Pixels Vector(Pixels pixels, const Coverage& coverage, uint32_t color) {
    glyph_blend::BlendFourVector(pixels.data(), coverage.data(), color);
    return pixels;
}
#endif

} // namespace

TEST(GlyphBlend, EachPixelTakesTheColourAMixOrStaysAsItsCoverageSays) {
    struct Case {
        const char* name;
        Coverage coverage;
        uint32_t color;
        Pixels pixels;
        Pixels expected;
    };
    // The mixed values follow weight w = a + (a >> 7) and channel = (c*w + d*(256-w)) >> 8. For
    // white over black: a=1 gives 255*1>>8 = 0; a=128 gives w=129 and 0x80; a=254 gives 0xFE;
    // a=127 gives 0x7E.
    const Case cases[] = {
        {"no coverage keeps every pixel with its fourth byte",
         {0, 0, 0, 0},
         0xFFFFFF,
         {0xFF000000, 0x12345678, 0x00FFFFFF, 0x80808080},
         {0xFF000000, 0x12345678, 0x00FFFFFF, 0x80808080}},
        {"full coverage sets the colour and clears the fourth byte",
         {255, 255, 255, 255},
         0x123456,
         {0xFF000000, 0xFFFFFFFF, 0x00000000, 0xAB654321},
         {0x123456, 0x123456, 0x123456, 0x123456}},
        {"white over black: nothing at 1, half at 128, nearly all at 254",
         {1, 128, 254, 127},
         0xFFFFFF,
         {0xFF000000, 0xFF000000, 0x00000000, 0x00000000},
         {0x000000, 0x808080, 0xFEFEFE, 0x7E7E7E}},
        {"black over white",
         {1, 128, 254, 127},
         0x000000,
         {0x00FFFFFF, 0x00FFFFFF, 0xFFFFFFFF, 0x00FFFFFF},
         {0xFEFEFE, 0x7E7E7E, 0x000000, 0x808080}},
        {"channels mix apart: red over blue and green",
         {128, 128, 0, 255},
         0xFF0000,
         {0x0000FF, 0x00FF00, 0x0000FF, 0x00FF00},
         {0x80007E, 0x807E00, 0x0000FF, 0xFF0000}},
        {"mixed coverage across the four",
         {0, 255, 128, 1},
         0xFFFFFF,
         {0xFF000000, 0xFF123456, 0xFF000000, 0x00000000},
         {0xFF000000, 0xFFFFFF, 0x808080, 0x000000}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case name to any failure inside the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Plain(c.pixels, c.coverage, c.color), c.expected);
#if defined(__SSE2__)
        EXPECT_EQ(Vector(c.pixels, c.coverage, c.color), c.expected);
#endif
    }
}

#if defined(__SSE2__)
// Exhaustive cross-check: every coverage 0..255 in each of the four lanes, over seven colours and
// three pixel sets with varied top bytes. A lane mix-up or a rounding difference between the two
// versions would therefore show.
TEST(GlyphBlend, VectorAndPlainAgreeOnEveryCoverageInEveryPlace) {
    const uint32_t colors[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                               0x0000FF, 0x123456, 0x01FE80};
    const Pixels pixelSets[] = {
        {0x00000000, 0x00FFFFFF, 0xFF000000, 0xFFFFFFFF},
        {0x00FF00FF, 0x0000FF00, 0x80FF0001, 0x7F00FF7F},
        {0xA5C3E1F0, 0x01020304, 0xFEDCBA98, 0x10204080},
    };
    for (const uint32_t color : colors) {
        for (const Pixels& pixels : pixelSets) {
            for (unsigned a = 0; a < 256; ++a) {
                // The coverage under test in each place, beside none, full and its complement.
                const uint8_t others[3] = {0, 255, uint8_t(255 - a)};
                for (unsigned place = 0; place < 4; ++place) {
                    Coverage coverage;
                    // (k + place) % 3 rotates none, full and the complement through the other
                    // lanes. With place 1 the lanes hold 255, a, 0 and 255.
                    for (unsigned k = 0; k < 4; ++k)
                        coverage[k] = k == place ? uint8_t(a) : others[(k + place) % 3];
                    // ASSERT stops at the first mismatch instead of reporting up to 7*3*256*4 =
                    // 21504 failures.
                    ASSERT_EQ(Vector(pixels, coverage, color), Plain(pixels, coverage, color))
                        << "colour " << std::hex << color << " coverage " << std::dec << a
                        << " in place " << place;
                }
            }
        }
    }
}
#endif
