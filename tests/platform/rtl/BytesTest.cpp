/*
 * Tests the little-endian writers and readers that take a span and a byte offset. It checks the
 * bytes each writer lays down, reads them back at the same and other widths, and expects
 * EReadError or EWriteError for any access past the span's end.
 */
#include "platform/rtl/Bytes.h"

#include <gtest/gtest.h>

#include <array>

TEST(Bytes, ValuesAreLittleEndianAtTheirOffsets) {
    std::array<uint8_t, 32> b{};
    PutU16(b, 0, 0x1234);
    // -2 writes FE FF FF FF at bytes 2 to 5. Read as I8, I16 and U32 those bytes give -2, -2 and
    // 0xFFFFFFFE.
    PutI32(b, 2, -2);
    PutU32(b, 6, 1000);
    PutF64(b, 10, 1.5);
    PutF32(b, 18, -0.25f);
    PutI64(b, 22, -3);
    EXPECT_EQ(b[0], 0x34);
    EXPECT_EQ(b[1], 0x12);
    EXPECT_EQ(b[2], 0xFE);
    EXPECT_EQ(b[5], 0xFF);
    EXPECT_EQ(b[6], 0xE8);
    EXPECT_EQ(b[7], 0x03);
    EXPECT_EQ(b[17], 0x3F); // 1.5 = 0x3FF8000000000000
    EXPECT_EQ(b[16], 0xF8);
    EXPECT_EQ(GetU16(b, 0), 0x1234);
    EXPECT_EQ(GetI32(b, 2), -2);
    EXPECT_EQ(GetU32(b, 2), 0xFFFFFFFEu);
    EXPECT_EQ(GetU32(b, 6), 1000u);
    EXPECT_EQ(GetF64(b, 10), 1.5);
    EXPECT_EQ(GetF32(b, 18), -0.25f);
    EXPECT_EQ(GetI64(b, 22), -3);
    EXPECT_EQ(GetI8(b, 2), -2);
    EXPECT_EQ(GetI16(b, 2), -2);
}

TEST(Bytes, AccessOutsideTheSpanRaises) {
    std::array<uint8_t, 4> b{};
    EXPECT_NO_THROW(GetU32(b, 0));
    EXPECT_THROW(GetU32(b, 1), EReadError);
    EXPECT_THROW(GetU8(b, 4), EReadError);
    // An offset of SIZE_MAX is refused even though adding the width to it wraps around.
    EXPECT_THROW(GetU16(b, SIZE_MAX), EReadError);
    EXPECT_THROW(PutU16(b, 3, 1), EWriteError);
    EXPECT_THROW(PutU64(b, 0, 1), EWriteError);
    // Bytes 3 and 4 were needed, so nothing at byte 3 was written either.
    EXPECT_EQ(b, (std::array<uint8_t, 4>{})) << "a refused write changes nothing";
}
