// The kit's window-free helpers: the INI file's name, the command-line split and the
// file-name tests.

#include "platform/rtl/VCLUtilsFiles.h"
#include "common/TempDir.h"
#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(VCLUtilsFiles, DefaultIniFileNameIsTheExecutablesNameWithIni) {
    // The suite's executable is test_platform_rtl, without an extension or a folder.
    EXPECT_EQ(DefaultIniFileName(), "test_platform_rtl.INI");
}

TEST(VCLUtilsFiles, SplitProgramAndParamsReadsACommandLine) {
    struct Case {
        const char* text;
        const char* program;
        const char* params;
    } cases[] = {
        {"notepad.exe chat.txt", "notepad.exe", "chat.txt"},
        {"  \"\"notepad   a\tb  ", "notepad", "a b"},
        {"\"C:\\Program Files\\x.exe\" \"a b\" c", "C:\\Program Files\\x.exe", "\"a b\" c"},
        {"x a\"b c\"d", "x", "\"ab cd\""},
        {"x \"\" y", "x", "y"},
        {"x \"open", "x", "open"},
        {"", "", ""},
        {"   ", "", ""},
    };
    for (const Case& c : cases) {
        std::string program = "old", params = "old";
        SplitProgramAndParams(c.text, program, params);
        EXPECT_EQ(program, c.program) << c.text;
        EXPECT_EQ(params, c.params) << c.text;
    }
}

TEST(VCLUtilsFiles, FileNameTests) {
    const std::string longName(255, 'n'), longCyrillic = std::string(128, '\xC6');
    for (const std::string& name :
         {std::string("chat.txt"), std::string("/home/u/chat log [1] <a|b>.txt"),
          "/tmp/" + longName + "/x", std::string(4095, '/')})
        EXPECT_TRUE(IsValidFileName(name)) << name;
    // Empty, a NUL character, a double quote (the file-name edit would keep a"b c.txt quoted
    // and read it back as ab), a part over 255 bytes (128 Cyrillic letters are 256 in UTF-8),
    // a path over 4095 bytes.
    for (const std::string& name :
         {std::string(), std::string("a\0b", 3), std::string("a\"b c.txt"), std::string("\"a\""),
          longName + "n", "/tmp/" + longCyrillic, std::string(4096, '/')})
        EXPECT_FALSE(IsValidFileName(name)) << name.size();

    testing_support::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    std::ofstream(folder + "Chat.TXT") << "x";
    std::ofstream(folder + "b.txt") << "x";
    ForceDirectories(folder + "sub");
    EXPECT_TRUE(IsDirectory(folder + "sub"));
    EXPECT_FALSE(IsDirectory(folder + "b.txt"));
    EXPECT_FALSE(IsDirectory(""));
    EXPECT_EQ(GetLongFileName(folder + "chat.txt"), "Chat.TXT");
    EXPECT_EQ(GetLongFileName(folder + "*.txt"), "Chat.TXT");
    EXPECT_EQ(GetLongFileName(folder + "?.TXT"), "b.txt");
    EXPECT_EQ(GetLongFileName(folder + "none.txt"), "");
    EXPECT_EQ(GetShortFileName(folder + "B.TXT"), "b.txt");
}

} // namespace
