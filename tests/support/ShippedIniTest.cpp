// The INI file that ships in data/ and its UTF-8 source in tools/.

#include "../common/RepoFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "../../tools/IniSource.h"

using testing_support::kRepo;
using testing_support::ReadFile;

TEST(IniSource, DropsNotesConvertsToWindows1251AndEndsLinesWithCrLf) {
    EXPECT_EQ(IniFromSource("# note\n[Раздел]\r\n1=Год|Ход\n\n"),
              "[Раздел]\r\n1=Год|Ход\r\n\r\n"_cp);
    EXPECT_EQ(IniFromSource("a=b"), "a=b\r\n");
    EXPECT_THROW(IniFromSource("# ok\n1=\xE2\x82\xBD\n"), std::runtime_error); // the rouble sign
}

// The shipped file is made from the source with tools/make_ini; an edit of one without
// the other fails here.
TEST(ShippedIni, IsTheConvertedSource) {
    const std::string source = ReadFile(kRepo / "tools" / "ini" / "tavrion.ini.txt");
    const std::string shipped = ReadFile(kRepo / "data" / "tavrion.INI");
    EXPECT_TRUE(IniFromSource(source) == shipped)
        << "data/tavrion.INI is out of date: run make_ini tools/ini/tavrion.ini.txt "
           "data/tavrion.INI";
}

TEST(ShippedIni, IsCopiedBesideTheExecutablesWithCrLfLines) {
    const std::string ini = ReadFile("tavrion.INI");
    ASSERT_FALSE(ini.empty());
    for (std::size_t i = 0; i < ini.size(); ++i) {
        const bool crlf = i + 1 < ini.size() && ini[i] == '\r' && ini[i + 1] == '\n';
        if (crlf)
            ++i;
        else
            ASSERT_TRUE(ini[i] != '\r' && ini[i] != '\n') << "bare line end at byte " << i;
    }
    EXPECT_EQ(ini.find('\x98'), std::string::npos); // the one byte with no Windows-1251 letter
}
