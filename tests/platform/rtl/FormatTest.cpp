/*
 * Tests Format and FormatSafe against tables of patterns with their arguments: each fitting
 * pattern must give the same text from both, and each ill-fitting one must make Format raise
 * EConvertError while FormatSafe returns its fallback. Arguments are TVarRec values built from
 * ints, 64-bit ints, doubles, strings, chars and pointers, and the message tests check that the
 * exception quotes the specifier that failed.
 */
#include "platform/rtl/Format.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Format, FittingPatterns) {
    const std::string name = "Брамвиль"_cp;
    // Worked rules from the table: "%u" reads an int -1 as 32 bits (4294967295) and an int64_t -1
    // as 64 bits; "%f" without precision gives 2 decimals; halves round to even (2.25 to 2.2, 2.5
    // to 2); "%n" groups thousands with spaces; "%05d" pads with spaces; "%1:s %0:s %s" gives "b a
    // b" because a plain "%s" continues after the last index used.
    const struct {
        const char* pattern;
        std::vector<TVarRec> args;
        std::string expected;
    } cases[] = {
        {"%d $", {1500}, "1500 $"},
        {"%d:%d:%d:%d:%d:%d", {1, 2, 3, 4, 5, 6}, "1:2:3:4:5:6"},
        {"%s%s_%d", {"save/", "Ivan", 5}, "save/Ivan_5"},
        {"<%s> %s", {name, "hi"}, "<" + name + "> hi"},
        {"%.2d", {7}, "07"},
        {"%.3d", {-7}, "-007"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%05d", {42}, "   42"},
        {"%*d|%-*d|", {4, 1, 3, 2}, "   1|2  |"},
        {"%.*d", {3, 9}, "009"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%0:s-%0:s", {"x"}, "x-x"},
        {"%u", {-1}, "4294967295"},
        {"%u", {int64_t{-1}}, "18446744073709551615"},
        {"%d", {uint64_t{18446744073709551615ull}}, "18446744073709551615"},
        {"%x %X %.4x", {255, 255, 10}, "FF FF 000A"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%.2x", {0x2C}, "2C"},
        {"%f|%.1f|%.0f", {3.14159, 2.25, 2.5}, "3.14|2.2|2"},
        {"%e", {12345.678}, "1.23456780000000E+004"},
        {"%g|%g", {0.5, 1e20}, "0.5|1E20"},
        {"%n", {1234567.891}, "1 234 567.89"},
        {"%.0n", {-1234.0}, "-1 234"},
        {"%m", {1234.5}, "1 234.50 " + "р."_cp},
        {"%.3s|%-6s|%6s", {"abcdef", "ab", "ab"}, "abc|ab    |    ab"},
        {"%s", {'Z'}, "Z"},
        {"100%% %s", {"ok"}, "100% ok"},
        {"no args", {}, "no args"},
        {"%s", {std::string(300, 'a')}, std::string(300, 'a')},
        {"%p", {reinterpret_cast<const void*>(0xABC)}, "0000000000000ABC"},
    };
    // On a fitting pattern the fallback is never used, so both functions give the same text.
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.pattern, c.args), c.expected) << c.pattern;
        EXPECT_EQ(FormatSafe(c.pattern, "fallback", c.args), c.expected) << c.pattern;
    }
}

TEST(Format, IllFittingPatternsRaiseAndNeverReadPastTheArguments) {
    // "*" takes its value from the next argument, so "%*d" with one argument leaves none for the
    // number; absurd widths and precisions raise instead of producing huge text.
    const struct {
        const char* pattern;
        std::vector<TVarRec> args;
    } cases[] = {
        {"%d", {}},              // missing argument
        {"%s %s", {"one"}},      // one too few
        {"%d", {"text"}},        // text for an integer
        {"%s", {5}},             // integer for text
        {"%f", {5}},             // integer for a real
        {"%d", {2.5}},           // real for an integer
        {"%p", {5}},             // integer for a pointer
        {"%z", {5}},             // unknown type
        {"100%", {}},            // "%" at the end
        {"%5", {5}},             // width without a type
        {"%-", {5}},             // flag without a type
        {"%3:s", {"a", "b"}},    // index past the list
        {"%*d", {"w", 5}},       // "*" from a non-integer
        {"%*d", {5}},            // "*" uses the only argument
        {"%99999999999d", {5}},  // absurd width
        {"%.5000s", {"a"}},      // absurd precision
        {"%*s", {1 << 30, "a"}}, // absurd width from "*"
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Format(c.pattern, c.args), EConvertError) << c.pattern;
        // Any failure returns the fallback text.
        EXPECT_EQ(FormatSafe(c.pattern, "fallback", c.args), "fallback") << c.pattern;
        // With the fallback "bad %p" the result is the raw pattern itself, not the fallback.
        EXPECT_EQ(FormatSafe(c.pattern, "bad %p", c.args), c.pattern) << c.pattern;
    }
}

TEST(Format, ErrorTextNamesTheSpecifier) {
    try {
        // 5 fills "%d", so the message names the next specifier, "%s", which has no argument.
        Format("Year %d of %s", {5});
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "No argument for format '%s'");
    }
    try {
        // The quoted specifier includes its flags, width and precision.
        Format("%-8.3q", {5});
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Format '%-8.3q' invalid or incompatible with argument");
    }
}

TEST(Format, CyrillicPatternBytesPassThrough) {
    // Bytes outside the specifiers are copied unchanged, whatever their encoding.
    const std::string pattern = "Ваши крестьяне вырастили %d тонн зерна, на сумму %d $"_cp;
    EXPECT_EQ(Format(pattern, {100, 250}),
              "Ваши крестьяне вырастили 100 тонн зерна, на сумму 250 $"_cp);
}
