/*
 * Tests TGUID conversions: StringToGUID parses the braced text into the D1 to D4 fields,
 * GUIDToBytes and GUIDFromBytes follow the Windows in-memory byte layout, GUIDToString and
 * GUIDToPlainString print upper-case hex with and without braces, and CreateGUID gives random
 * version-4 values.
 */
#include "platform/rtl/Guid.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <set>

TEST(Guid, KnownGuidHasTheWindowsByteLayout) {
    const TGUID g = StringToGUID("{00000000-0000-0000-0000-123000000000}");
    EXPECT_EQ(g.D1, 0u);
    EXPECT_EQ(g.D4[2], 0x12);
    EXPECT_EQ(g.D4[3], 0x30);
    const std::array<uint8_t, 16> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x30, 0, 0, 0, 0};
    EXPECT_EQ(GUIDToBytes(g), expected);
    static_assert(sizeof(TGUID) == 16);
}

TEST(Guid, FieldsAreLittleEndianInBytes) {
    // Lower-case hex is accepted and printed back in upper case.
    const TGUID g = StringToGUID("{01234567-89ab-CDEF-0011-223344556677}");
    EXPECT_EQ(g.D1, 0x01234567u);
    EXPECT_EQ(g.D2, 0x89AB);
    EXPECT_EQ(g.D3, 0xCDEF);
    // D1, D2 and D3 are stored least significant byte first (0x01234567 as 67 45 23 01), while the
    // eight D4 bytes keep their text order.
    const std::array<uint8_t, 16> expected = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                                              0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    EXPECT_EQ(GUIDToBytes(g), expected);
    EXPECT_EQ(GUIDFromBytes(expected), g);
    EXPECT_EQ(GUIDToString(g), "{01234567-89AB-CDEF-0011-223344556677}");
    EXPECT_EQ(GUIDToPlainString(g), "01234567-89AB-CDEF-0011-223344556677");
    // Fewer than 16 bytes, or an offset that leaves fewer (1 leaves 15; SIZE_MAX must not wrap
    // around), raise EReadError.
    EXPECT_THROW(GUIDFromBytes(std::span(expected).first(15)), EReadError);
    EXPECT_THROW(GUIDFromBytes(expected, 1), EReadError);
    EXPECT_THROW(GUIDFromBytes(expected, SIZE_MAX), EReadError);
}

TEST(Guid, NewGuidsAreVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const TGUID g = CreateGUID();
        // The top four bits of D3 hold version 4, and the top two bits of D4[0] are 10, the
        // standard variant.
        EXPECT_EQ(g.D3 >> 12, 4);
        EXPECT_EQ(g.D4[0] & 0xC0, 0x80);
        const std::string s = GUIDToString(g);
        // 38 characters: 32 hex digits, four dashes and two braces.
        EXPECT_EQ(s.size(), 38u);
        EXPECT_EQ(StringToGUID(s), g);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Guid, BadTextIsRefused) {
    // Each entry breaks one rule: braces missing or mismatched, a last group one digit short or
    // long, a wrong separator, a non-hex digit, or dashes in the wrong places.
    const char* bad[] = {"",
                         "00000000-0000-0000-0000-123000000000",
                         "{00000000-0000-0000-0000-12300000000}",
                         "{00000000-0000-0000-0000-1230000000000}",
                         "{00000000-0000-0000-0000_123000000000}",
                         "{0000000G-0000-0000-0000-123000000000}",
                         "{00000000-0000-0000-0000-123000000000",
                         "(00000000-0000-0000-0000-123000000000)",
                         "{000000000000-0000-0000-0123000000000}"};
    for (const char* s : bad)
        EXPECT_THROW(StringToGUID(s), EConvertError) << s;
}
