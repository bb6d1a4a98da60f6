// The help file and the help viewer: topics read from the text, damaged files read safely, and
// Application's help calls, F1 and a help button opening the help window at their topic.

#include "platform/media/Help.h"
#include "common/SpoiledFiles.h"
#include "common/TempDir.h"
#include "platform/media/HelpFile.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/HelpForm.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

// Projects each topic to its context and title so a whole parse can be compared in one
// expectation; topic text is checked separately.
std::vector<std::pair<int32_t, std::string>> Contexts(const std::vector<THelpTopic>& topics) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (const THelpTopic& t : topics)
        out.push_back({t.Context, t.Title});
    return out;
}

TEST(HelpFile, ReadsTopicsParagraphsAndListItems) {
    // The line above the first heading, "notes for the editor", belongs to no topic.
    const auto topics = ParseHelpText("notes for the editor\r\n"
                                      "@topic 7 Главное меню\r\n"
                                      "Первая строка\r\n"
                                      "и вторая   \r\n"
                                      "\r\n"
                                      "- пункт один\r\n"
                                      "- пункт\tдва,\r\n"
                                      "  продолжение пункта\r\n"
                                      "\r\n"
                                      "Новый абзац.\r\n"
                                      "@contents\r\n"
                                      "Введение.\r\n"
                                      "@topic 2147483647 Последний\r\n");
    // The contents page sits at index 0 with context 0 even though its heading comes after topic
    // 7. A bare "@contents" takes the title "Содержание", and 2147483647, the largest int32_t, is
    // still accepted.
    EXPECT_EQ(Contexts(topics),
              (std::vector<std::pair<int32_t, std::string>>{
                  {0, "Содержание"_cp}, {7, "Главное меню"_cp}, {2147483647, "Последний"_cp}}));
    EXPECT_EQ(topics[0].Text, "Введение."_cp);
    // Lines of one paragraph are joined by a single space and lose trailing blanks. A blank line
    // becomes "\n\n", each "- " item starts its own line, the tab becomes a space, and the
    // indented line continues its item.
    EXPECT_EQ(topics[1].Text,
              "Первая строка и вторая\n\n- пункт один\n- пункт два, продолжение пункта\n\nНовый "
              "абзац."_cp);
    // A heading with nothing under it gives empty text.
    EXPECT_EQ(topics[2].Text, "");
}

// Each rejected heading is dropped together with the lines under it, up to the next accepted
// heading. The rejected ones are a repeated context, 0, a value past int32_t, a negative value, a
// non-numeric value, a missing title, a second "@contents" and the unknown "@topics". So "лишний
// текст" never joins topic 5.
TEST(HelpFile, ABadTopicLineMakesItsTextCountForNothing) {
    const auto topics = ParseHelpText("@contents Начало\n"
                                      "@topic 5 Пять\nтекст пяти\n"
                                      "@topic 5 Снова пять\nлишний текст\n"
                                      "@topic 0 Ноль\nлишний\n"
                                      "@topic 2147483648 Слишком\nлишний\n"
                                      "@topic -3 Минус\nлишний\n"
                                      "@topic 6\nлишний\n"
                                      "@topic 6x Шесть\nлишний\n"
                                      "@topic 12345678901 Длинный\nлишний\n"
                                      "@contents Ещё\nлишний\n"
                                      "@topics 8 Восемь\n"
                                      "@topic 9 Девять\nтекст девяти\n");
    // Only the first contents heading, the first topic 5 and topic 9 survive, each with just its
    // own text.
    EXPECT_EQ(Contexts(topics), (std::vector<std::pair<int32_t, std::string>>{
                                    {0, "Начало"_cp}, {5, "Пять"_cp}, {9, "Девять"_cp}}));
    EXPECT_EQ(topics[1].Text, "текст пяти"_cp);
    EXPECT_EQ(topics[2].Text, "текст девяти"_cp);
}

TEST(HelpFile, DamagedTextNeverFails) {
    EXPECT_EQ(ParseHelpText("").size(), 1u); // the empty contents page
    // The fixed seed makes every round repeatable.
    std::mt19937 gen(7);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 399 bytes. About one byte in four is drawn from "@topic 1\n-" so
        // that headings, digits, line breaks and list marks appear among the random bytes.
        std::string bytes(gen() % 400, '\0');
        for (char& c : bytes)
            c = char(gen() % 4 == 0 ? "@topic 1\n-"[gen() % 10] : gen());
        const auto topics = ParseHelpText(bytes);
        // Whatever the bytes, the parse yields at least the contents page, and it is first with
        // context 0.
        ASSERT_FALSE(topics.empty());
        EXPECT_EQ(topics[0].Context, 0);
    }
}

// A help file that cannot serve gives no topic, says why, and never holds the program up.
TEST(HelpFile, ASpoiledFileGivesNoTopicAndItsFault) {
    using namespace testing_support;
    TempDir dir;
    const std::string path = dir.file("help.txt");
    const std::string good = "@contents Содержание\nОглавление.\n@topic 11 Экономика\nЗерно.\n"
                             "@topic 29 Главное окно\nХод.\n";
    for (const TSpoiledFile& spoiled : SpoiledFiles()) {
        spoiled.Make(path, good);
        // The topics start non-empty so that a refused read is seen to clear them.
        std::vector<THelpTopic> topics{{1, "x", "y"}};
        TFileFault fault = TFileFault::None;
        bool read = false;
        EXPECT_TRUE(ReturnsInTime(path, [&] { read = ReadHelpFile(path, topics, fault); }))
            << spoiled.What;
        // Cutting the file in half still leaves the contents and topic 11, so only this case
        // reads. Every other case fails with the fault that the damaging case names.
        if (spoiled.What == "cut to half") {
            // What is left still holds the contents and a topic.
            EXPECT_TRUE(read);
            EXPECT_EQ(topics.size(), 2u);
        } else {
            EXPECT_FALSE(read) << spoiled.What;
            EXPECT_TRUE(topics.empty()) << spoiled.What;
            EXPECT_EQ(fault, spoiled.Fault) << spoiled.What;
        }
        // Removes the damaged file so the next case builds from a fresh path.
        RemoveSpoiled(path);
    }
    // One byte over kMaxHelpFileSize is refused as TooLarge. A file of only blanks and line breaks
    // is refused as Empty.
    std::ofstream(path) << std::string(kMaxHelpFileSize + 1, 'a');
    std::vector<THelpTopic> topics;
    TFileFault fault;
    EXPECT_FALSE(ReadHelpFile(path, topics, fault));
    EXPECT_EQ(fault, TFileFault::TooLarge);
    std::ofstream(path) << " \r\n\t\n";
    EXPECT_FALSE(ReadHelpFile(path, topics, fault));
    EXPECT_EQ(fault, TFileFault::Empty);
}

// Each test gets a help file with the contents, topic 11 and topic 29, set as Application's
// HelpFile. It also gets a viewer whose reporter records every failing file and its fault in
// faults.
struct HelpViewerFixture : ::testing::Test {
    TTestDriver driver;
    testing_support::TempDir dir;
    std::vector<std::string> shown;                         // the title of each help window opened
    std::vector<std::pair<std::string, TFileFault>> faults; // each help file that could not serve

    void SetUp() override {
        std::ofstream(dir.file("help.txt")) << "@contents Содержание\nОглавление.\n"
                                               "@topic 11 Экономика\nЗерно.\n"
                                               "@topic 29 Главное окно\nХод.\n";
        Application->HelpFile = dir.file("help.txt");
        InstallHelpViewer([this](const std::string& HelpFile, TFileFault Fault) {
            faults.push_back({HelpFile, Fault});
        });
    }
    // Closes every help window that opens, noting its topic.
    void WatchHelpWindows(int count) {
        for (int i = 0; i < count; ++i)
            driver.WhenModal("HelpWindow", [this](TForm* form) {
                shown.push_back(
                    Cp1251ToUtf8(driver.Find<TLabel>("HelpWindow.TopicTitle")->Caption()));
                EXPECT_NE(dynamic_cast<THelpForm*>(form), nullptr);
                driver.PressKey(VK_ESCAPE);
            });
    }
};

TEST_F(HelpViewerFixture, ApplicationsHelpCallsOpenTheHelpWindowAtTheirTopic) {
    // Four windows for the four calls that open one. HELP_QUIT opens none, so shown ends after
    // four titles.
    WatchHelpWindows(4);
    EXPECT_TRUE(Application->HelpContext(11));
    EXPECT_TRUE(Application->HelpCommand(HELP_FINDER, 0));
    EXPECT_TRUE(Application->HelpContext(29));
    EXPECT_TRUE(Application->HelpContext(12345)); // no such topic: the contents
    EXPECT_TRUE(Application->HelpCommand(HELP_QUIT, 0));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Экономика", "Содержание", "Главное окно", "Содержание"}));
    // No help call ends in a message box.
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(HelpViewerFixture, F1AndAHelpButtonReachTheHelpWindow) {
    auto* form = new TForm(Application);
    form->SetName("Game");
    form->SetClientSize(200, 100);
    // The form's context 29 backs up the button's context 11.
    form->HelpContext = 29;
    auto* help = new TBitBtn(form);
    help->SetParent(form);
    help->SetBounds(10, 10, 75, 25);
    help->SetKind(bkHelp);
    help->HelpContext = 11;
    form->Show();
    help->SetFocus();

    WatchHelpWindows(2);
    driver.PressKey(VK_F1); // the focused button's context
    // With the button's context cleared to 0, its click falls back to the form's 29.
    help->HelpContext = 0;
    driver.Click(help); // the form's context
    EXPECT_EQ(shown, (std::vector<std::string>{"Экономика", "Главное окно"}));
}

// A help file that cannot serve goes to the reporter, and no help window opens.
TEST_F(HelpViewerFixture, AHelpFileThatCannotServeIsReported) {
    // A missing file, a file with no topic and an empty HelpFile each make the call return false.
    // They reach the reporter in that order with the path as set, "" for the last one.
    Application->HelpFile = dir.file("absent.txt");
    EXPECT_FALSE(Application->HelpContext(11));
    std::ofstream(dir.file("noise.txt")) << "\x01\x02 no topic here";
    Application->HelpFile = dir.file("noise.txt");
    EXPECT_FALSE(Application->HelpCommand(HELP_FINDER, 0));
    Application->HelpFile.clear();
    EXPECT_FALSE(Application->HelpCommand(HELP_FINDER, 0));
    EXPECT_EQ(faults, (std::vector<std::pair<std::string, TFileFault>>{
                          {dir.file("absent.txt"), TFileFault::Missing},
                          {dir.file("noise.txt"), TFileFault::Damaged},
                          {"", TFileFault::Missing}}));
    // No window and no message box opens; the reporter gives the only notice.
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

} // namespace
