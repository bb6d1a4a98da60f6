/*
 * Tests TIniFileEx, an INI reader that splits values into comma-separated items. GetElement picks
 * one trimmed item. ReadIntValue and ReadIntValueAt read numbers from the section chosen with
 * SetSection. A value that is not a number raises EConvertError with a message naming the key,
 * item, section and file.
 */
#include "support/aINIFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "common/TempDir.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Binary mode keeps the CRLF line ends exactly as written.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(TIniFileEx, GetElementPicksTrimmedCommaSeparatedItems) {
    testing_support::TempDir dir;
    // The file does not exist; GetElement works on the string alone.
    const TIniFileEx ini(dir.file("none.ini"));
    struct Case {
        std::string text;
        int k;
        std::string item;
    };
    // Items are counted from 1. A k past the end, or a negative k, gives the last item; k = 0
    // gives "". Empty items stay empty, and blanks and tabs are trimmed.
    const std::vector<Case> cases = {
        {"10,20,30,40", 1, "10"},
        {"10,20,30,40", 3, "30"},
        {"10,20,30,40", 4, "40"},
        {"10,20", 4, "20"},
        {"abc", 1, "abc"},
        {"abc", 3, "abc"},
        {" 5 ,\t6 ", 1, "5"},
        {" 5 ,\t6 ", 2, "6"},
        {"a,,b", 2, ""},
        {"10,20", 0, ""},
        {"", 2, ""},
        {",x", 1, ""},
        {"10,20", -1, "20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.GetElement(c.text, c.k), c.item) << c.text << " item " << c.k;
}

TEST(TIniFileEx, ReadsItemsOfTheCurrentSection) {
    testing_support::TempDir dir;
    const std::string path = dir.file("a.ini");
    WriteText(path,
              "[Icons]\r\nCount=2\r\n0=1,2,3,4\r\n1= 5 , 6\r\nbad=x,7\r\n[Other]\r\n0=9,9,9,9\r\n");
    TIniFileEx ini(path);
    EXPECT_EQ(ini.Separator, ",");
    ini.SetSection("Icons");
    EXPECT_EQ(ini.ReadIntValue("Count", 0), 2);
    EXPECT_EQ(ini.ReadValue("0", 0), "1,2,3,4");
    // Item 3 of key "0", whose value is "1,2,3,4".
    EXPECT_EQ(ini.ReadIntValueAt(0, 3), 3);
    // Missing items repeat the last one.
    EXPECT_EQ(ini.ReadIntValueAt(1, 1), 5);
    EXPECT_EQ(ini.ReadIntValueAt(1, 4), 6);
    // Item 2 of "x,7" reads even though item 1 is not a number.
    EXPECT_EQ(ini.ReadIntValue("bad", 2), 7);
    // A number that cannot be read is named with its key, item, section and file.
    try {
        ini.ReadIntValue("bad", 1);
        ADD_FAILURE() << "read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "TIniFileEx.ReadIntValue: \"x\" is not a number: key bad, item 1, "
                             "section [Icons] of " +
                                 path);
    }
    try {
        // Key 5 does not exist, so the value is "". With item 0 the message has no item part.
        ini.ReadIntValueAt(5, 0);
        ADD_FAILURE() << "read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "TIniFileEx.ReadIntValue: \"\" is not a number: key 5, section "
                             "[Icons] of " +
                                 path);
    }
    // With no section selected, every read gives the empty value.
    ini.ClearSection();
    EXPECT_EQ(ini.ReadValue("0", 0), "");
    ini.SetSection("Other");
    EXPECT_EQ(ini.ReadIntValueAt(0, 2), 9);
}
