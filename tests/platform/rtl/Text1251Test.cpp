/*
 * Checks the Windows-1251 helpers: conversion to and from UTF-8, the _cp literal that converts
 * while compiling, the '?' used for unmappable input, Cyrillic-aware case mapping and comparison,
 * and trimming.
 */
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

TEST(Text1251, EveryByteSurvivesARoundTripThroughUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Text1251, LiteralsAreConvertedWhileCompiling) {
    const std::string s = "Таврион ёЁ №"_cp;
    // Each character takes one byte in the code page, so there are 12 bytes, and 8, 9 and 11 are
    // the positions of ё, Ё and №.
    ASSERT_EQ(s.size(), 12u);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 0xD2);
    EXPECT_EQ(static_cast<unsigned char>(s[8]), 0xB8);
    EXPECT_EQ(static_cast<unsigned char>(s[9]), 0xA8);
    EXPECT_EQ(static_cast<unsigned char>(s[11]), 0xB9);
    EXPECT_EQ(Cp1251ToUtf8(s), "Таврион ёЁ №");
}

TEST(Text1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");
    // Each invalid UTF-8 byte becomes its own '?'.
    EXPECT_EQ(Utf8ToCp1251("\xFF\xC3"), "??");
    EXPECT_EQ("日本"_cp, "??");
}

TEST(Text1251, CaseMappingCoversCyrillic) {
    EXPECT_EQ(AnsiUpperCase("абвгдеёжзийклмнопрстуфхцчшщъыьэюя abc"_cp),
              "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ABC"_cp);
    EXPECT_EQ(AnsiLowerCase("ЎЄЇІЃЉ XYZ"_cp), "ўєїіѓљ xyz"_cp);
    EXPECT_TRUE(SameText("Ёлка"_cp, "ЁЛКА"_cp));
    EXPECT_LT(AnsiCompareText("абв"_cp, "АБГ"_cp), 0);
    EXPECT_GT(AnsiCompareText("абвг"_cp, "АБВ"_cp), 0);
}

TEST(Text1251, TrimDropsBlanksAndControlCharacters) {
    EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
    // NUL and other control bytes count as blanks just like space and tab, at either end.
    EXPECT_EQ(Trim(std::string("\0 x\0", 4)), "x");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(("\u00A0"_cp)[0], char(0xA0));
    EXPECT_EQ(Trim("\u00A0я\u00A0"_cp), "\u00A0я\u00A0"_cp) << "a no-break space is text";
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
}
