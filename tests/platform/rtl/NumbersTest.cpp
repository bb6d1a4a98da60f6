/*
 * Checks the runtime library's number conversions: long double to int64_t by rounding and by
 * truncation, text to integers with and without a fallback value, and integers and reals to text.
 * Out-of-range and malformed inputs must raise EConvertError instead of wrapping or clamping.
 */
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Halves go to the even neighbour on both signs, so 2.5 gives 2 and 3.5 gives 4, while 2.4999 and
// 2.5001 round the ordinary way.
TEST(Numbers, RoundTakesHalvesToEven) {
    const struct {
        long double x;
        int64_t expected;
    } cases[] = {{0.5L, 0},   {1.5L, 2},   {2.5L, 2},    {3.5L, 4},    {-0.5L, 0},
                 {-1.5L, -2}, {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {-7.6L, -8}};
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.x), c.expected) << static_cast<double>(c.x);
    EXPECT_EQ(Round(9223372036854775807.0L), INT64_MAX);
    EXPECT_EQ(Round(-9223372036854775808.0L), INT64_MIN);
    // Near 2^62 a double's spacing is 1024, so this .5 survives only in long double; half-to-even
    // then keeps the even 2^62.
    EXPECT_EQ(Round(4611686018427387904.5L), 4611686018427387904);
}

TEST(Numbers, TruncGoesTowardZero) {
    EXPECT_EQ(Trunc(-2.7L), -2);
    EXPECT_EQ(Trunc(-0.9L), 0);
    EXPECT_EQ(Trunc(2.7L), 2);
    EXPECT_EQ(Trunc(-9223372036854775808.0L), INT64_MIN);
    EXPECT_EQ(Trunc(9223372036854775807.0L), INT64_MAX);
    EXPECT_EQ(Trunc(-4611686018427387903.75L), -4611686018427387903);
}

TEST(Numbers, RealsOutsideTheIntegerRangeRaise) {
    // 2^63 is one past INT64_MAX, so it already overflows.
    EXPECT_THROW(Trunc(9223372036854775808.0L), EConvertError);
    EXPECT_THROW(Round(-1e30L), EConvertError);
    EXPECT_THROW(Round(std::numeric_limits<long double>::quiet_NaN()), EConvertError);
    EXPECT_THROW(Trunc(std::numeric_limits<long double>::infinity()), EConvertError);
}

// Leading blanks, a sign, and a $ or 0x hex prefix are accepted; a trailing letter spoils the
// whole string, and the message quotes it.
TEST(Numbers, StrToIntReadsDecimalAndHexAndRejectsJunk) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("  -17"), -17);
    EXPECT_EQ(StrToInt("+8"), 8);
    EXPECT_EQ(StrToInt("$ff"), 255);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    try {
        StrToInt("12a");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'12a' is not a valid integer value");
    }
}

TEST(Numbers, StrToIntDefFallsBackOnJunkAndOverflow) {
    // Each entry is either junk or outside the 32-bit range; the Def form must return the fallback
    // exactly where the plain form raises.
    const char* bad[] = {"",
                         " ",
                         "-",
                         "12 ",
                         "1.5",
                         "$",
                         "0x",
                         "$fg",
                         "2147483648",
                         "-2147483649",
                         "99999999999999999999999"};
    for (const char* s : bad) {
        EXPECT_EQ(StrToIntDef(s, -7), -7) << s;
        EXPECT_THROW(StrToInt(s), EConvertError) << s;
    }
    // The 64-bit forms move the limit: 2^63 falls back, INT64_MAX parses, and 2147483648, too big
    // for StrToInt, is accepted.
    EXPECT_EQ(StrToInt64Def("9223372036854775808", 5), 5);
    EXPECT_EQ(StrToInt64Def("9223372036854775807", 5), INT64_MAX);
    EXPECT_EQ(StrToInt64Def("2147483648", 5), 2147483648LL);
}

// IntToHex pads to at least the digit count but never cuts digits, and a negative value shows its
// two's-complement bits at its own width.
TEST(Numbers, IntToStrAndIntToHex) {
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToStr(4000000000u), "4000000000");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x1234, 2), "1234");
    EXPECT_EQ(IntToHex(int32_t{-1}, 1), "FFFFFFFF");
    EXPECT_EQ(IntToHex(int64_t{-1}, 1), "FFFFFFFFFFFFFFFF");
}

// At most 15 significant digits print plainly; a value needing more, like 1e15, or one below
// 0.0001 switches to E with a bare exponent. Negative zero prints as 0.
TEST(Numbers, FloatToStrUsesTheShortestGeneralForm) {
    const struct {
        long double x;
        const char* expected;
    } cases[] = {{0, "0"},
                 {-0.0L, "0"},
                 {0.1L, "0.1"},
                 {1234.5L, "1234.5"},
                 {-2.5L, "-2.5"},
                 {1e20L, "1E20"},
                 {1.5e-7L, "1.5E-7"},
                 {0.0001L, "0.0001"},
                 {1e-5L, "1E-5"},
                 {1.0L / 3, "0.333333333333333"},
                 {123456789012345.0L, "123456789012345"},
                 {1e15L, "1E15"}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.x), c.expected);
    EXPECT_EQ(FloatToStr(std::numeric_limits<long double>::infinity()), "INF");
    EXPECT_EQ(FloatToStr(std::numeric_limits<long double>::quiet_NaN()), "NAN");
}

TEST(Numbers, FloatToStrFFormats) {
    EXPECT_EQ(FloatToStrF(1234567.891L, ffNumber, 18, 2), "1 234 567.89");
    EXPECT_EQ(FloatToStrF(-1234.5L, ffNumber, 18, 0), "-1 234");
    EXPECT_EQ(FloatToStrF(12345.678L, ffExponent, 15, 3), "1.23456780000000E+004");
    EXPECT_EQ(FloatToStrF(-0.001L, ffFixed, 18, 2), "0.00");
    // ffFixed rounds to the precision first: 123.456 at 4 digits becomes 123.5, and three decimals
    // then make 123.500.
    EXPECT_EQ(FloatToStrF(123.456L, ffFixed, 4, 3), "123.500");
    // 1e20 has more integer digits than the precision of 15, so ffFixed falls back to exponent
    // form.
    EXPECT_EQ(FloatToStrF(1e20L, ffFixed, 15, 2), "1.00000000000000E+020");
}
