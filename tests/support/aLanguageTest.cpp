/*
 * Tests TLanguageFile: the list of languages, choosing the default, reading texts with '|' turned
 * into line breaks, naming files beside the executable, SetLanguage switching languages and saving
 * the choice, loading intro blocks, and refusing files it cannot use. The fixture writes a
 * three-language file before each test opens it. LanguageFileProblem and the ELanguageFileError
 * thrown by the constructor must carry the same message. CreateLanguage and FreeLanguage manage
 * the global Language.
 */
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "common/SpoiledFiles.h"
#include "common/TempDir.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "platform/rtl/VCLUtilsFiles.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened reads as "".
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An INI file of three languages; the second has no section of its own.
class LanguageFile : public ::testing::Test {
  protected:
    // Intro block 1 is whole (1600-1602). Block 2 claims two lines but only 1700 exists. Block 3
    // has a first number and no count. Block 0 has a count of 0.
    void Write(const std::string& languagesDefault = "0") {
        std::ofstream(path, std::ios::binary)
            << ("[Languages]\r\nCount=3\r\nDefault=" + languagesDefault +
                "\r\n0=Russian\r\n1=Missing\r\n2=English\r\n"
                "[Russian]\r\nTitle=Русский\r\n1000=Таврион\r\n1001=Новая|игра\r\n1002=a||b\r\n"
                "Image=pic\\title.bmp\r\nImage2=logo.bmp\r\ndim.dat=dim.dat\r\n"
                "FirstIDIntro1=1600\r\nCountIntro1=3\r\n1600=Первая\r\n1601=Вторая\r\n1602="
                "Третья\r\n"
                "FirstIDIntro2=1700\r\nCountIntro2=2\r\n1700=Одна\r\n"
                "FirstIDIntro3=1600\r\nCountIntro0=0\r\nFirstIDIntro0=1600\r\n"
                "[English]\r\nTitle=English\r\n1000=Tavrion\r\nhelp=\r\n"_cp);
    }

    testing_support::TempDir dir;
    const std::string path = dir.file("game.INI");
};

} // namespace

TEST_F(LanguageFile, ListsTheLanguagesAndSelectsTheDefault) {
    // Default=2 selects English. Titles[1] stays "" because Missing has no section to hold a
    // Title.
    Write("2");
    const TLanguageFile lang(path);
    EXPECT_EQ(lang.FileName, path);
    ASSERT_EQ(lang.Titles.Count(), 3);
    EXPECT_EQ(lang.Titles[0], "Русский"_cp);
    EXPECT_EQ(lang.Titles[1], "");
    EXPECT_EQ(lang.Sections[2], "English");
    EXPECT_EQ(lang.Index, 2);
    EXPECT_EQ(lang.Section, "English");
    EXPECT_EQ(lang.ReadText(1000, "x"), "Tavrion");
}

TEST_F(LanguageFile, ReadTextGivesTheStoredTextOrTheDefaultWithBarsAsLineBreaks) {
    Write();
    const TLanguageFile lang(path);
    struct Case {
        int id;
        std::string fallback, text, raw;
    };
    // ReadText turns each '|' into CRLF, so "a||b" gives two line breaks. A missing number gets
    // the fallback with the same conversion. ReadTextRaw keeps the bars.
    const Case cases[] = {
        {1000, "Игра"_cp, "Таврион"_cp, "Таврион"_cp},
        {1001, "", "Новая\r\nигра"_cp, "Новая|игра"_cp},
        {1002, "", "a\r\n\r\nb", "a||b"},
        {1003, "Год|Ход"_cp, "Год\r\nХод"_cp, "Год|Ход"_cp},
        {1004, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lang.ReadText(c.id, c.fallback), c.text) << c.id;
        EXPECT_EQ(lang.ReadTextRaw(c.id, c.fallback), c.raw) << c.id;
    }
}

TEST_F(LanguageFile, WithoutASelectedOrExistingSectionEveryTextIsTheDefault) {
    // Default=5 is past the three languages, so no section is selected and Index stays 0.
    Write("5");
    TLanguageFile lang(path);
    EXPECT_EQ(lang.Titles.Count(), 3);
    EXPECT_EQ(lang.Section, "");
    EXPECT_EQ(lang.Index, 0);
    EXPECT_EQ(lang.ReadText(1000, "Игра|1"_cp), "Игра\r\n1"_cp);
    lang.SetLanguage(1); // a listed language without a section
    EXPECT_EQ(lang.Section, "Missing");
    EXPECT_EQ(lang.ReadText(1000, "Игра"_cp), "Игра"_cp);
}

TEST_F(LanguageFile, NamesFilesBesideTheExecutable) {
    Write();
    const TLanguageFile lang(path);
    // Image names index 0 and Image2 names index 2. The value is joined to ExeDir() as written,
    // backslash included, and an absent Image3 gives "".
    EXPECT_EQ(lang.ReadImageFile(0), ExeDir() + "pic\\title.bmp");
    EXPECT_EQ(lang.ReadImageFile(2), ExeDir() + "logo.bmp");
    EXPECT_EQ(lang.ReadImageFile(3), "");
    EXPECT_EQ(lang.ReadDataFileName(), ExeDir() + "dim.dat");
    // With no help key the default tavrion.hlp is used. English's empty help= gives "" instead.
    EXPECT_EQ(lang.ReadHelpFileName(), ExeDir() + "tavrion.hlp");
    TLanguageFile english(path);
    english.SetLanguage(2);
    EXPECT_EQ(english.ReadDataFileName(), "");
    EXPECT_EQ(english.ReadHelpFileName(), ""); // an empty key stays empty
}

TEST_F(LanguageFile, SetLanguageSwitchesAndStoresTheChoice) {
    Write();
    TLanguageFile lang(path);
    const std::string before = ReadFile(path);
    // Indexes outside 0-2 change nothing, not even the file.
    lang.SetLanguage(-1);
    lang.SetLanguage(3);
    EXPECT_EQ(lang.Index, 0);
    EXPECT_EQ(lang.Section, "Russian");
    EXPECT_EQ(ReadFile(path), before);

    lang.SetLanguage(2);
    EXPECT_EQ(lang.Index, 2);
    EXPECT_EQ(lang.ReadText(1000, ""), "Tavrion");
    // A new TLanguageFile on the same file opens with English, so SetLanguage(2) saved the choice
    // to the file.
    const TLanguageFile reopened(path);
    EXPECT_EQ(reopened.Section, "English");
}

TEST_F(LanguageFile, LoadIntroFillsABlockOrKeepsTheLines) {
    Write();
    const TLanguageFile lang(path);
    TStringList lines;
    lines.Add("old");
    // Block 3 lacks a count, so the lines are left as they were.
    lang.LoadIntro(3, lines); // first number without a count
    EXPECT_EQ(lines.Text(), "old\r\n");
    lang.LoadIntro(1, lines);
    EXPECT_EQ(lines.Text(), "Первая\r\nВторая\r\nТретья\r\n"_cp);
    lang.LoadIntro(2, lines); // a line missing inside the block
    // The missing 1701 is filled with the word "Ошибка", and the count of two lines is kept.
    EXPECT_EQ(lines.Text(), "Одна\r\nОшибка\r\n"_cp);
    // A count of 0 clears the list.
    lang.LoadIntro(0, lines);
    EXPECT_EQ(lines.Count(), 0);
}

TEST_F(LanguageFile, ADamagedIntroCountStaysBounded) {
    std::ofstream(path, std::ios::binary)
        << "[Languages]\r\nCount=1\r\n0=L\r\n[L]\r\nFirstIDIntro0=2147483600\r\nCountIntro0="
           "2147483647\r\n";
    const TLanguageFile lang(path);
    TStringList lines;
    lang.LoadIntro(0, lines);
    // 2147483647 - 2147483600 + 1 = 48, so lines stop before the number would overflow.
    EXPECT_EQ(lines.Count(), 48); // up to the largest text number
}

TEST_F(LanguageFile, ADamagedLanguageCountListsNoMoreThanTheKeys) {
    std::ofstream(path, std::ios::binary)
        << "[Languages]\r\nCount=2000000000\r\n0=L\r\n[L]\r\nTitle=T\r\n";
    const TLanguageFile lang(path);
    // Count=2000000000 with only key 0 still yields just two sections, so the list stays bounded
    // by the keys.
    EXPECT_EQ(lang.Sections.Count(), 2);
    EXPECT_EQ(lang.Titles[0], "T");
}

// A file the game cannot use is refused with one message that names it and what is wrong.
TEST_F(LanguageFile, AFileThatCannotServeIsNamedWithItsFault) {
    const std::string missing = dir.file("absent.INI"), folder = dir.file("folder.INI");
    std::filesystem::create_directory(folder);
    struct {
        std::string file, text, fault;
    } cases[] = {
        {path, "", "пуст."},
        {path, "[Other]\r\nx=1\r\n", "не содержит список языков"},
        {path, "[Languages]\r\n0=Russian\r\n", "не содержит ключа Count в разделе [Languages]"},
        {path, "[Languages]\r\nCount=x\r\n", "число языков Count = x;"},
        {path, "[Languages]\r\nCount=0\r\n0=Russian\r\n", "число языков Count = 0;"},
        {path, "[Languages]\r\nCount=9999999999\r\n", "Count = 9999999999;"},
        {missing, "", "не найден."},
        {folder, "", "- не обычный файл, а папка, канал или устройство."},
    };
    for (const auto& c : cases) {
        // Only cases on path rewrite it; the missing file and the folder are judged as they stand.
        if (c.file == path) std::ofstream(path, std::ios::binary) << c.text;
        const std::string problem = Cp1251ToUtf8(LanguageFileProblem(c.file));
        EXPECT_EQ(problem.find("Файл настроек игры " + c.file), 0u) << problem;
        EXPECT_NE(problem.find(c.fault), std::string::npos) << problem;
        try {
            TLanguageFile refused(c.file);
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const ELanguageFileError& e) {
            EXPECT_EQ(Cp1251ToUtf8(e.Message), problem);
        }
    }
    EXPECT_EQ(LanguageFileExitCode, 7);
}

// Whatever stands at the INI file's name is judged at once: a huge file before a byte of it
// is read, a pipe without waiting for a writer; no file changes.
TEST_F(LanguageFile, ASpoiledFileIsRefusedAtOnce) {
    using namespace testing_support;
    const std::string good = "[Languages]\r\nCount=1\r\n0=L\r\n[L]\r\nTitle=T\r\n1=x\r\n";
    const std::map<std::string, std::string> faults = {
        {"missing", "не найден."},
        {"a folder", "- не обычный файл, а папка, канал или устройство."},
        {"a FIFO", "- не обычный файл, а папка, канал или устройство."},
        {"empty", "пуст."},
        {"cut to half", ""}, // the list of languages is still whole
        {"random bytes", "не содержит список языков"},
        {"huge and sparse", "слишком велик: больше 4 МБ; это не файл настроек игры."},
        {"a loop of links", "не читается."},
        {"mode 000", "не читается: нет прав на чтение."},
    };
    // Each spoiled variant is built from the good file. ReturnsInTime checks the check does not
    // block, and FolderState before and after checks nothing changed.
    for (const TSpoiledFile& spoiled : SpoiledFiles()) {
        std::filesystem::remove(path);
        spoiled.Make(path, good);
        const auto before = FolderState(dir.path());
        std::string problem;
        EXPECT_TRUE(ReturnsInTime(path, [&] { problem = Cp1251ToUtf8(LanguageFileProblem(path)); }))
            << spoiled.What;
        const std::string& fault = faults.at(spoiled.What);
        // Cutting the file in half keeps the list of languages whole, so no problem is reported.
        if (fault.empty())
            EXPECT_EQ(problem, "") << spoiled.What;
        else
            EXPECT_EQ(problem.find("Файл настроек игры " + path + " " + fault), 0u)
                << spoiled.What << ": " << problem;
        EXPECT_EQ(FolderState(dir.path()), before) << spoiled.What;
        RemoveSpoiled(path);
    }
}

// An editor may save the file as UTF-8 behind a byte-order mark, and end lines with CR alone.
TEST_F(LanguageFile, AByteOrderMarkAndCrLineEndsAreRead) {
    // UTF-8 behind a byte-order mark, with CR-only line ends; the titles are still compared to
    // their Windows-1251 form.
    std::ofstream(path, std::ios::binary)
        << "\xEF\xBB\xBF[Languages]\rCount=1\r0=Russian\r[Russian]\rTitle=Русский\r1000=Таврион\r";
    EXPECT_EQ(LanguageFileProblem(path), "");
    const TLanguageFile lang(path);
    ASSERT_EQ(lang.Titles.Count(), 1);
    EXPECT_EQ(lang.Titles[0], "Русский"_cp);
    EXPECT_EQ(lang.ReadText(1000, ""), "Таврион"_cp);
}

TEST(CreateLanguage, OpensTheIniNamedAfterTheExecutable) {
    // The file is ExeDir() plus DefaultIniFileName(); it is removed first so CreateLanguage must
    // fail.
    const std::string path = ExeDir() + DefaultIniFileName();
    std::filesystem::remove(path);
    EXPECT_THROW(CreateLanguage(), ELanguageFileError);
    // A failed CreateLanguage leaves Language null.
    EXPECT_EQ(Language, nullptr);
    std::ofstream(path, std::ios::binary) << "[Languages]\r\nCount=1\r\n0=L\r\n[L]\r\n1=x\r\n";
    CreateLanguage();
    EXPECT_EQ(Language->FileName, path);
    EXPECT_EQ(Language->ReadText(1, ""), "x");
    FreeLanguage();
    EXPECT_EQ(Language, nullptr);
    // Calls FreeLanguage again with Language already null.
    FreeLanguage();
    std::filesystem::remove(path);
}
