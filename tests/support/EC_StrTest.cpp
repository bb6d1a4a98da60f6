/*
 * Checks the string helpers: fields split by any one of a set of separator bytes, counted and
 * found by index or by byte offset; lenient number parsing; and trimming.
 */
#include "support/EC_Str.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(EC_Str, FieldsBetweenAnyOfTheSeparators) {
    EXPECT_EQ(GetParEC("a~b~c", 0, "~"), "a");
    EXPECT_EQ(GetParEC("a~b~c", 1, "~"), "b");
    EXPECT_EQ(GetParEC("a~b~c", 2, "~"), "c");
    try {
        GetParEC("a~b~c", 3, "~");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // An index past the last field raises, while a negative index gives field 0, as the row
        // below shows.
        EXPECT_EQ(e.Message, "GetSmeParEC. Str=a~b~c np=3 raz=~");
    }
    EXPECT_EQ(GetCountParEC("a;b,c", ";,"), 3);
    EXPECT_EQ(GetCountParEC("", ";,"), 0);
    EXPECT_EQ(GetCountParEC("abc", ";,"), 1);

    // Empty fields, a trailing separator, and Windows-1251 text.
    const std::string row = "Игра;;Москва;"_cp;
    EXPECT_EQ(GetCountParEC(row, ";"), 4);
    EXPECT_EQ(GetParEC(row, 0, ";"), "Игра"_cp);
    EXPECT_EQ(GetParEC(row, 1, ";"), "");
    EXPECT_EQ(GetParEC(row, 2, ";"), "Москва"_cp);
    EXPECT_EQ(GetParEC(row, 3, ";"), "");
    EXPECT_EQ(GetParEC(row, -5, ";"), "Игра"_cp);
    // Offsets are 1-based. Игра and the two separators take 6 single-byte characters, so field 2
    // starts at offset 7 and is the 6 bytes of Москва. Offsets 0 and 100 give length 0.
    EXPECT_EQ(GetSmeParEC(row, 2, ";"), 7);
    EXPECT_EQ(GetLenParEC(row, 7, ";"), 6);
    EXPECT_EQ(GetLenParEC(row, 0, ";"), 0);
    EXPECT_EQ(GetLenParEC(row, 100, ";"), 0);
    EXPECT_EQ(GetParEC("", 0, "~"), "");
}

TEST(EC_Str, LenientNumbers) {
    // Every non-digit byte is skipped, including the minus sign, and the value wraps at 32 bits.
    EXPECT_EQ(StrToIntEC("-12a3"), 123);
    EXPECT_EQ(StrToIntEC(""), 0);
    EXPECT_EQ(StrToIntEC(" 2026 "), 2026);
    EXPECT_EQ(StrToIntEC("4294967295"), -1); // wraps in 32 bits
    EXPECT_EQ(StrToIntEC("99999999999999999999"), static_cast<int32_t>(1661992959u));

    EXPECT_FLOAT_EQ(StrToFloatEC("-1.25"), -1.25f);
    // Commas are skipped, only the first point starts the fraction, and a minus sign anywhere
    // makes the value negative.
    EXPECT_FLOAT_EQ(StrToFloatEC("3,5"), 35.0f);
    EXPECT_FLOAT_EQ(StrToFloatEC(""), 0.0f);
    EXPECT_FLOAT_EQ(StrToFloatEC("1523.5"), 1523.5f);
    EXPECT_FLOAT_EQ(StrToFloatEC("1.2.3"), 1.23f);
    EXPECT_FLOAT_EQ(StrToFloatEC("5-"), -5.0f);
    EXPECT_FLOAT_EQ(StrToFloatEC("0." + std::string(500, '3')), 1.0f / 3.0f);
    EXPECT_TRUE(std::isinf(StrToFloatEC(std::string(5000, '9') + "." + std::string(5000, '9'))));
    EXPECT_EQ(StrToFloatEC("-" + std::string(50, '9')), -INFINITY);
}

TEST(EC_Str, BooleansAndTrimming) {
    EXPECT_EQ(BoolToStrEC(true), "True");
    EXPECT_EQ(BoolToStrEC(false), "False");
    EXPECT_EQ(TrimEC(" \t \t"), "");
    // The explicit length 11 keeps the NUL bytes in the string. NUL, CR, LF, space and tab are
    // trimmed from both ends.
    EXPECT_EQ(TrimEC(std::string("\0\r\n a b \t\0", 11)), "a b");
    EXPECT_EQ(TrimEC("x"), "x");
}

} // namespace
