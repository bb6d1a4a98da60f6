/*
 * Tests TIniFile: reading sections and keys without regard to case, every line ending and a UTF-8
 * byte-order mark, integer and boolean parsing, writes that keep the other lines, several objects
 * and threads on one file, and files that are no INI file at all. Each test works on "game.INI" in
 * its own TempDir, with WriteAll and ReadAll going around TIniFile to set up and inspect the raw
 * bytes. The tests expect each write to land on disk at once and each read to see changes others
 * made to the file.
 */
#include "platform/rtl/IniFile.h"

#include "common/SpoiledFiles.h"
#include "common/TempDir.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's bytes as given, with no line-end conversion.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class IniFileTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    std::string path = dir.file("game.INI");
};

TEST_F(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCaseInEitherLineEnding) {
    WriteAll(path, "orphan=1\r\n"
                   "[Languages]\r\n"
                   "Count = 2 \r\n"
                   "; Count=99\r\n"
                   "0=Russian\n"
                   "[" +
                       "Русский"_cp +
                       "]\n"
                       "  Title\t=\t" +
                       "Русский язык"_cp +
                       "  \n"
                       "1002=" +
                       "Таврион|игра"_cp +
                       "\r\n"
                       "Quoted=\"  spaced  \"\n"
                       "Half=\"open\n"
                       "Inner=a \"b\" c\n"
                       "Eq=x=y\n"
                       "Empty=\n"
                       "Dup=first\n"
                       "Dup=second\n"
                       "High=\x98\xFF\xC0\n"
                       "no equals sign here\n"
                       "[Languages]\n"
                       "Default=7\n");
    TIniFile ini(path);
    // Section and key names match in any case, and spaces around "=" and at the line end are
    // trimmed: " Count = 2 " gives 2.
    EXPECT_EQ(ini.ReadInteger("LANGUAGES", "count", 0), 2);
    EXPECT_EQ(ini.ReadString("languages", "0", ""), "Russian");
    const std::string section = "рУССКИЙ"_cp;
    EXPECT_EQ(ini.ReadString(section, "TITLE", ""), "Русский язык"_cp);
    EXPECT_EQ(ini.ReadString(section, "1002", ""), "Таврион|игра"_cp);
    // Quotes come off only when they stand at both ends; "Half" keeps its lone leading quote and
    // "Inner" its inner ones.
    EXPECT_EQ(ini.ReadString(section, "Quoted", ""), "  spaced  ");
    EXPECT_EQ(ini.ReadString(section, "Half", ""), "\"open");
    EXPECT_EQ(ini.ReadString(section, "Inner", ""), "a \"b\" c");
    // The value splits at the first "=" only.
    EXPECT_EQ(ini.ReadString(section, "Eq", ""), "x=y");
    // An empty value exists and comes back as "", not as the default.
    EXPECT_EQ(ini.ReadString(section, "Empty", "default"), "");
    // Of two equal keys, the first answers.
    EXPECT_EQ(ini.ReadString(section, "Dup", ""), "first");
    EXPECT_EQ(ini.ReadString(section, "High", ""), "\x98\xFF\xC0");
    EXPECT_EQ(ini.ReadString(section, "Missing", "default"), "default");
    EXPECT_EQ(ini.ReadString("Nowhere", "Title", "default"), "default");
    // Keys before the first section belong to no section that can be named, not even "".
    EXPECT_EQ(ini.ReadString("", "orphan", "none"), "none");
    // A line without "=" is no key.
    EXPECT_EQ(ini.ReadString(section, "no equals sign here", "none"), "none");
    // A repeated section name: the first one answers.
    EXPECT_EQ(ini.ReadInteger("Languages", "Default", -1), -1);

    // Each section is listed once, in the spelling of its first appearance.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Languages", "Русский"_cp}));
    // The "; Count=99" line is a comment, not a key.
    EXPECT_EQ(ini.ReadSection("languages"), (std::vector<std::string>{"Count", "0"}));
    const auto values = ini.ReadSectionValues(section);
    // Nine keys: Title, 1002, Quoted, Half, Inner, Eq, Empty, Dup and High; the second Dup and the
    // line without "=" are not counted, and values come with their quotes already removed.
    ASSERT_EQ(values.size(), 9u);
    EXPECT_EQ(values[0], "Title=" + "Русский язык"_cp);
    EXPECT_EQ(values[2], "Quoted=  spaced  ");
    EXPECT_EQ(values[7], "Dup=first");
    EXPECT_TRUE(ini.SectionExists("LANGUAGES"));
    EXPECT_FALSE(ini.SectionExists("Nowhere"));
    EXPECT_TRUE(ini.ValueExists(section, "empty"));
    EXPECT_FALSE(ini.ValueExists(section, "Missing"));
}

// An editor may end lines with CR alone, or save the file as UTF-8 behind a byte-order mark;
// the values come out in Windows-1251 all the same.
TEST_F(IniFileTest, EveryLineEndAndAByteOrderMark) {
    // Only the first four cases are turned into Windows-1251 beforehand; the last two stay UTF-8
    // behind the mark, and the reader must convert them.
    const std::string utf8 = "[Section]\nKey=Значение\nOther=2\n\n[Next]\nKey=3";
    auto ends = [&](const std::string& end) {
        std::string out;
        for (const char c : utf8)
            out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR", Utf8ToCp1251(ends("\r"))},
        {"LF", Utf8ToCp1251(ends("\n"))},
        {"CR LF", Utf8ToCp1251(ends("\r\n"))},
        {"LF CR", Utf8ToCp1251(ends("\n\r"))},
        {"byte-order mark, UTF-8, CR LF", "\xEF\xBB\xBF" + ends("\r\n")},
        {"byte-order mark, UTF-8, CR", "\xEF\xBB\xBF" + ends("\r")},
    };
    for (const auto& c : cases) {
        WriteAll(path, c.bytes);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Section", "Key", ""), "Значение"_cp) << c.what;
        EXPECT_EQ(ini.ReadInteger("Section", "Other", 0), 2) << c.what;
        EXPECT_EQ(ini.ReadInteger("Next", "Key", 0), 3) << c.what;
        EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Section", "Next"})) << c.what;
    }
}

TEST_F(IniFileTest, IntegersAndBooleans) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Decimal with an optional sign, and hex after "$" or "0x", are read; a value past 32 signed
    // bits, e.g. 2147483648 or "0XFFFFFFFF", or any other character, gives the default -99.
    const Case cases[] = {
        {"12", 12},
        {"-7", -7},
        {"+5", 5},
        {"$ff", 255},
        {"0x1F", 31},
        {"0XFFFFFFFF", -99},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", -99},
        {"0x100000000", -99},
        {"12a", -99},
        {"", -99},
        {"-", -99},
        {"0x", -99},
        {"1 2", -99},
        {"1.5", -99},
    };
    std::string file = "[N]\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        file += "k" + std::to_string(i) + "=" + cases[i].text + "\n";
    WriteAll(path, file);
    TIniFile ini(path);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInteger("N", "k" + std::to_string(i), -99), cases[i].expected)
            << cases[i].text;

    // The file is rewritten behind the object, and its next read sees the new content. Any nonzero
    // integer is true; a value that is no integer gives the default, so "yes" follows whichever
    // default is passed.
    WriteAll(path, "[B]\none=1\nzero=0\nfive=5\nminus=-1\nword=yes\n");
    EXPECT_TRUE(ini.ReadBool("B", "one", false));
    EXPECT_FALSE(ini.ReadBool("B", "zero", true));
    EXPECT_TRUE(ini.ReadBool("B", "five", false));
    EXPECT_TRUE(ini.ReadBool("B", "minus", false));
    EXPECT_TRUE(ini.ReadBool("B", "word", true));
    EXPECT_FALSE(ini.ReadBool("B", "word", false));
    EXPECT_TRUE(ini.ReadBool("B", "missing", true));

    // Booleans are written as "0" and "1", and INT32_MIN survives the round trip.
    ini.WriteBool("B", "one", false);
    ini.WriteBool("B", "zero", true);
    ini.WriteInteger("B", "five", INT32_MIN);
    EXPECT_EQ(ini.ReadString("B", "one", ""), "0");
    EXPECT_EQ(ini.ReadString("B", "zero", ""), "1");
    EXPECT_EQ(ini.ReadInteger("B", "five", 0), INT32_MIN);
}

TEST_F(IniFileTest, AWriteCreatesTheFileInCrLfAndKeepsEveryOtherLineAsItWas) {
    // The file does not exist yet; the first write creates it with CR LF line ends.
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Preferences", "Music", "none"), "none");
    ini.WriteBool("Preferences", "Music", true);
    EXPECT_EQ(ReadAll(path), "[Preferences]\r\nMusic=1\r\n");
    ini.WriteString("Connections", "0", "Сервер"_cp);
    ini.WriteString("preferences", "PlayerName", "Игрок"_cp);
    // A key matched in another case keeps its stored spelling "Music"; a new key goes to the end
    // of its section, and a new section goes to the end of the file after a blank line.
    ini.WriteInteger("PREFERENCES", "MUSIC", 0);
    EXPECT_EQ(ReadAll(path), "[Preferences]\r\nMusic=0\r\nPlayerName=" + "Игрок"_cp +
                                 "\r\n\r\n[Connections]\r\n0=" + "Сервер"_cp + "\r\n");

    // One changed key rewrites the whole file in CR LF: the key's line is replaced whole, losing
    // its spacing and the text after the value, the other lines stay, and the added key follows "#
    // note" at the section's end.
    WriteAll(path, "; settings\n[A]\n  Key = old  ; not a comment\n# note\n\n[B]\nx=1\n");
    ini.WriteString("a", "KEY", "new");
    ini.WriteString("A", "Added", "v");
    EXPECT_EQ(ReadAll(path),
              "; settings\r\n[A]\r\nKey=new\r\n# note\r\nAdded=v\r\n\r\n[B]\r\nx=1\r\n");
}

TEST_F(IniFileTest, ALineBreakInsideAWrittenValueCannotPlantKeys) {
    TIniFile ini(path);
    // Each CR and each LF in a value becomes a space, so "\r\n" gives two spaces and no new line,
    // and no section, can start.
    ini.WriteString("Preferences", "PlayerName", "bob\r\n[Debug]\r\nReduceCost=1");
    EXPECT_EQ(ini.ReadString("Debug", "ReduceCost", "none"), "none");
    EXPECT_EQ(ini.ReadString("Preferences", "PlayerName", ""), "bob  [Debug]  ReduceCost=1");
    EXPECT_EQ(ReadAll(path), "[Preferences]\r\nPlayerName=bob  [Debug]  ReduceCost=1\r\n");
}

TEST_F(IniFileTest, ObjectsOnOneFileShareEveryWriteAtOnceAndOnDisk) {
    TIniFile first(path);
    first.WriteString("Languages", "Default", "1");
    // Another spelling of the same file: "\" folders, "." and other letter case.
    TIniFile second(dir.path().string() + "\\.\\GAME.ini");
    // The other spelling reaches the same file, so the value written through the first object is
    // read here.
    EXPECT_EQ(second.ReadInteger("Languages", "Default", 0), 1);
    second.WriteInteger("Languages", "Default", 2);
    EXPECT_EQ(first.ReadInteger("Languages", "Default", 0), 2);
    EXPECT_EQ(ReadAll(path), "[Languages]\r\nDefault=2\r\n");
    {
        TIniFile third(path);
        // Deleting a section's only key removes the section as well, as the other objects see at
        // once.
        third.DeleteKey("languages", "DEFAULT");
    }
    EXPECT_FALSE(first.ValueExists("Languages", "Default"));
    EXPECT_FALSE(second.SectionExists("Languages"));

    // Someone else replacing the file is seen on the next read.
    WriteAll(path, "[Languages]\nDefault=5\nCount=3\n");
    EXPECT_EQ(first.ReadInteger("Languages", "Default", 0), 5);
    std::filesystem::remove(path);
    // A removed file reads as empty, so the default comes back.
    EXPECT_EQ(second.ReadInteger("Languages", "Default", 0), 0);
}

// Only a regular file of at most MaxIniFileSize bytes is read; anything else reads as empty
// at once, a pipe without waiting for a writer and a huge file without a byte read.
TEST_F(IniFileTest, WhatIsNoIniFileReadsAsEmptyAtOnce) {
    using namespace testing_support;
    for (const TSpoiledFile& spoiled : SpoiledFiles()) {
        if (spoiled.What == "cut to half") continue;
        spoiled.Make(path, "[S]\r\nkey=value\r\n");
        // The value starts non-empty so that a read which never assigned it fails the emptiness
        // check.
        std::vector<std::string> sections{"none read"};
        EXPECT_TRUE(ReturnsInTime(path, [&] { sections = TIniFile(path).ReadSections(); }))
            << spoiled.What;
        EXPECT_TRUE(sections.empty()) << spoiled.What;
        RemoveSpoiled(path);
    }
    // "[S]\r\nkey=" is 9 bytes and the closing "\r\n" 2, so the file is exactly MaxIniFileSize
    // bytes long.
    WriteAll(path, "[S]\r\nkey=" + std::string(MaxIniFileSize - 11, 'v') + "\r\n");
    EXPECT_EQ(TIniFile(path).ReadString("S", "key", "").size(),
              MaxIniFileSize - 11); // the largest file read
}

// The file's real folder, reached through a link, has a name that Windows-1251 cannot spell;
// the file is read and kept whole all the same.
TEST_F(IniFileTest, AFileWhoseRealPathWindows1251CannotSpellIsReadAndKept) {
    const std::filesystem::path real = dir.path() / "\u674e";
    std::filesystem::create_directory(real);
    std::filesystem::create_directory_symlink(real, dir.path() / "link");
    WriteAll((real / "game.INI").string(), "[S]\r\nKey=kept\r\n");
    // The object is given the path through the link; the write must land in the real file, after
    // the existing "Key=kept".
    TIniFile ini(dir.file("link") + "/game.INI");
    EXPECT_EQ(ini.ReadString("S", "Key", ""), "kept");
    ini.WriteString("S", "Other", "1");
    EXPECT_EQ(ReadAll((real / "game.INI").string()), "[S]\r\nKey=kept\r\nOther=1\r\n");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
    WriteAll(path, "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
    TIniFile ini(path);
    // Deleting a missing key, a key of a missing section, or a missing section changes nothing.
    ini.DeleteKey("A", "missing");
    ini.DeleteKey("missing", "x");
    ini.EraseSection("missing");
    ini.DeleteKey("A", "x");
    EXPECT_EQ(ini.ReadSection("A"), (std::vector<std::string>{"y"}));
    // Erasing matches names without regard to case and removes both "[A]" and "[a]", so "w" from
    // the second one is gone too.
    ini.EraseSection("a");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(ini.ReadString("A", "w", "gone"), "gone");
    EXPECT_EQ(ReadAll(path), "[B]\r\nz=3\r\n");
}

TEST_F(IniFileTest, AFailedWriteRaisesAndLeavesNothingBehind) {
    // The folder does not exist, so the first write must fail.
    TIniFile ini(dir.file("missing-folder/game.INI"));
    try {
        ini.WriteString("A", "x", "1");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message, "Unable to write to " + dir.file("missing-folder/game.INI"));
        EXPECT_EQ(e.FileName, dir.file("missing-folder/game.INI"));
        EXPECT_EQ(e.Fault, TFileFault::Missing);
    }
    // The failed write leaves nothing that the object reads back.
    EXPECT_EQ(ini.ReadString("A", "x", "none"), "none");
}

TEST_F(IniFileTest, ThreadsWritingThroughTheirOwnObjectsLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kKeys = 25;
    std::vector<std::thread> threads;
    // Four threads each write 25 keys into their own section through their own object, reading
    // each one back at once.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            TIniFile ini(path);
            for (int k = 0; k < kKeys; ++k) {
                ini.WriteInteger("T" + std::to_string(t), std::to_string(k), t * 100 + k);
                EXPECT_EQ(ini.ReadInteger("t" + std::to_string(t), std::to_string(k), -1),
                          t * 100 + k);
            }
        });
    for (auto& th : threads)
        th.join();
    TIniFile ini(path);
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(ini.ReadInteger("T" + std::to_string(t), std::to_string(k), -1), t * 100 + k);
    // A fresh object sees all 100 values, and the folder holds only "game.INI", so no temporary
    // file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
