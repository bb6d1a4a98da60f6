// The hall of fame: its table and file without a window, then the window through the test
// driver in a folder of its own, with an image of it.

#include "../game/SaveFixture.h"
#include "common/ForkedChild.h"
#include "common/RepoFiles.h"
#include "common/SmallDisk.h"
#include "common/SpoiledFiles.h"
#include "common/TempDir.h"
#include "common/TestFolder.h"

#include "game/Ustart.h"
#include "platform/media/WebPage.h"
#include "platform/rtl/Bytes.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"
#include "screens/UrecordTable.h"
#include "support/aLanguage.h"
#include "support/aPictures.h"
#include "widgets/KitCtrls.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>

#include <sys/resource.h>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
namespace fs = std::filesystem;

// Builds an entry with only a name and a score, leaving every other field at THallEntry's
// defaults, so ranking cases differ in nothing else.
THallEntry Entry(const std::string& name, int32_t score) {
    THallEntry e;
    e.Name = name;
    e.Score = score;
    return e;
}

// A table whose ranking holds the scores given, entry 8 empty.
THallTable Ranking(std::array<int32_t, 7> scores) {
    THallTable t;
    for (size_t i = 0; i < 7; ++i)
        t[i] = Entry("R" + std::to_string(i + 1), scores[i]);
    return t;
}

// Lists the names in table order, so one expectation can check a whole ranking, including the last
// slot that holds the new game.
std::vector<std::string> Names(const THallTable& t) {
    std::vector<std::string> names;
    for (const THallEntry& e : t)
        names.push_back(e.Name);
    return names;
}

// The scores array has one value per entry, eight in all. Every default entry is an expert game
// (difficulty 2) with no check code, and only the sixth is checked for its 2 saves.
TEST(HallTable, TheDefaultTableScoresByTheScoreRule) {
    const THallTable t = DefaultHallTable();
    const int32_t scores[] = {81070, 77010, 65700, 43850, 18580, 5491, 1543, 0};
    for (int i = 0; i < HallEntries; ++i) {
        EXPECT_EQ(t[size_t(i)].Score, scores[i]) << i;
        EXPECT_EQ(t[size_t(i)].Difficulty, 2);
        EXPECT_EQ(t[size_t(i)].Code, 0);
    }
    EXPECT_EQ(t[5].Saves, 2);
    EXPECT_EQ(t[7].Year, 0);
}

TEST(HallTable, EntriesSitAtTheirOffsets) {
    THallTable t;
    // The aggregate order is Name, Score, Countries, Destroyed, Year, Science, Saves, Difficulty,
    // Code. The offsets below read them back as a length byte and 13 name bytes, then 32-bit
    // values at 16, 20, 24, 28, 32, 36, one byte at 40 and a 32-bit value at 44.
    t[1] = {"Ярослав Мудрый"_cp, 32530, 10, 9, 60, 40, 3, 2, 2144};
    // A 20-character name for the last entry, so the cut to 13 is seen at both ends of the table.
    t[7] = {std::string(20, 'x'), 7, 2, 1, 1, 0, 0, 1, 0};
    std::array<uint8_t, HallTableSize> bytes;
    EncodeHallTable(t, bytes);
    // Entries are 48 bytes each, so entry 1 starts at byte 48 and entry 7 at 7 * 48 = 336.
    const std::span<const uint8_t> e(bytes.data() + 48, 48);
    EXPECT_EQ(GetU8(e, 0), 13); // cut to 13 characters
    EXPECT_EQ(std::string(e.begin() + 1, e.begin() + 14), "Ярослав Мудры"_cp);
    EXPECT_EQ(GetI32(e, 16), 32530);
    EXPECT_EQ(GetI32(e, 20), 10);
    EXPECT_EQ(GetI32(e, 24), 9);
    EXPECT_EQ(GetI32(e, 28), 60);
    EXPECT_EQ(GetI32(e, 32), 40);
    EXPECT_EQ(GetI32(e, 36), 3);
    EXPECT_EQ(GetU8(e, 40), 2);
    EXPECT_EQ(GetI32(e, 44), 2144);
    EXPECT_EQ(GetI32(std::span<const uint8_t>(bytes).subspan(7 * 48), 16), 7);

    THallTable back;
    ASSERT_TRUE(DecodeHallTable(bytes, back));
    // Decoding gives back the cut names, so the expected table takes them before the whole-table
    // comparison.
    t[1].Name = "Ярослав Мудры"_cp;
    t[7].Name = std::string(13, 'x');
    EXPECT_EQ(back, t);
}

// A table is exactly 384 bytes, and each of its entries must be one the game can have
// written; one impossible entry refuses the table.
TEST(HallTable, ATableIsReadOnlyWhenEveryEntryIsPossible) {
    // One byte longer than a table, so the size HallTableSize + 1 can still be spanned. Sizes 0,
    // 47 (one byte short of an entry), 383 and 385 must all be refused without touching t.
    std::array<uint8_t, HallTableSize + 1> zeros{};
    const THallTable before = DefaultHallTable();
    for (size_t size : {size_t(0), size_t(47), HallTableSize - 1, HallTableSize + 1}) {
        THallTable t = before;
        EXPECT_FALSE(DecodeHallTable(std::span<const uint8_t>(zeros.data(), size), t)) << size;
        EXPECT_EQ(t, before);
    }
    THallTable empty;
    EXPECT_TRUE(DecodeHallTable(std::span<const uint8_t>(zeros.data(), HallTableSize), empty));

    struct Case {
        const char* what;
        std::function<void(THallEntry&)> change;
        bool possible;
    };
    // Each case changes entry 5 of the default table. Together they pin the bounds: 2 to 20
    // countries, fewer destroyed than countries, years 0 to 120, difficulty at most 2. A training
    // game must have no saves and no score, a normal game no saves and no code, the saves must fit
    // 16 bits, and codes run from 0 to 4440.
    const Case cases[] = {
        {"an entry of the default table", [](THallEntry&) {}, true},
        {"a negative score", [](THallEntry& e) { e.Score = -1; }, false},
        {"a control character in the name", [](THallEntry& e) { e.Name = "a\x01b"; }, false},
        {"a DEL in the name", [](THallEntry& e) { e.Name = "a\x7F"; }, false},
        {"a letter of the alphabet's upper half", [](THallEntry& e) { e.Name = "Ёж"_cp; }, true},
        {"one country", [](THallEntry& e) { e.Countries = 1; }, false},
        {"21 countries", [](THallEntry& e) { e.Countries = 21; }, false},
        {"every country destroyed", [](THallEntry& e) { e.Destroyed = e.Countries; }, false},
        {"all but one destroyed", [](THallEntry& e) { e.Destroyed = e.Countries - 1; }, true},
        {"fewer than none destroyed", [](THallEntry& e) { e.Destroyed = -1; }, false},
        {"year 120", [](THallEntry& e) { e.Year = 120; }, true},
        {"year 121", [](THallEntry& e) { e.Year = 121; }, false},
        {"a year before the first", [](THallEntry& e) { e.Year = -1; }, false},
        {"a negative science sum", [](THallEntry& e) { e.Science = -1; }, false},
        {"difficulty 3", [](THallEntry& e) { e.Difficulty = 3; }, false},
        {"a training game that scored", [](THallEntry& e) { e.Difficulty = 0, e.Saves = 0; },
         false},
        {"a training game", [](THallEntry& e) { e.Difficulty = 0, e.Saves = 0, e.Score = 0; },
         true},
        {"saves in a normal game", [](THallEntry& e) { e.Difficulty = 1, e.Saves = 1; }, false},
        {"more saves than the counter holds", [](THallEntry& e) { e.Saves = 65536; }, false},
        {"a check code in a normal game",
         [](THallEntry& e) { e.Difficulty = 1, e.Saves = 0, e.Code = 2144; }, false},
        {"the largest check code", [](THallEntry& e) { e.Code = 4440; }, true},
        {"a check code no digits make", [](THallEntry& e) { e.Code = 4441; }, false},
        {"a negative check code", [](THallEntry& e) { e.Code = -66; }, false},
    };
    for (const Case& c : cases) {
        THallTable table = before;
        // The same change must be judged the same way by HallEntryPossible and by a full encode
        // and decode round trip.
        c.change(table[4]);
        EXPECT_EQ(HallEntryPossible(table[4]), c.possible) << c.what;
        std::array<uint8_t, HallTableSize> bytes;
        EncodeHallTable(table, bytes);
        THallTable read = DefaultHallTable();
        // Marks entry 0 so that a refused decode can be seen to have written nothing. An accepted
        // decode must instead overwrite the whole table.
        read[0].Name = "untouched";
        EXPECT_EQ(DecodeHallTable(bytes, read), c.possible) << c.what;
        if (c.possible)
            EXPECT_EQ(read, table) << c.what;
        else
            EXPECT_EQ(read[0].Name, "untouched") << c.what;
    }
    // A name longer than its 13 characters.
    std::array<uint8_t, HallTableSize> bytes;
    EncodeHallTable(before, bytes);
    // Byte 0 is entry 0's name length. 14 exceeds the 13 name bytes an entry holds, so the table
    // is refused even though every value is otherwise possible.
    bytes[0] = 14;
    THallTable t;
    EXPECT_FALSE(DecodeHallTable(bytes, t));
}

TEST(HallTable, TheCheckCodeSumsTheDigitsOfTheMix) {
    // The arguments go score, science, destroyed, countries, saves, year, as the finished-game
    // cases below pass them.
    EXPECT_EQ(HallCheckCode(32530, 40, 9, 10, 0, 60), 2144);
    // The mix below zero reads as an unsigned number: 4294868696.
    EXPECT_EQ(HallCheckCode(5, 1000, 0, 2, 0, 100), 66 * 55 + 434);
    // m = 0 has the one digit 0.
    EXPECT_EQ(HallCheckCode(0, 0, 0, 0, 0, 0), 66);
}

TEST(HallTable, TheLastGameRisesOverEqualAndLowerScores) {
    struct Case {
        int32_t score;
        std::vector<std::string> names;
    };
    // The tie at 500 lets the equal-score swap show. The last slot starts as R7's copy only
    // through Ranking, and each case overwrites it with the new game.
    const std::array<int32_t, 7> scores = {900, 700, 500, 500, 300, 200, 100};
    // A new score must beat the 100 of entry 7 to enter. It then replaces entry 7 and rises past
    // every entry whose score is not above its own: 500 ends above both 500s. The last slot keeps
    // the game in every case.
    const Case cases[] = {
        {0, {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "new"}},
        {100, {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "new"}},
        // The pass runs to the top: entries of equal score change places on the way.
        {101, {"R1", "R2", "R4", "R3", "R5", "R6", "new", "new"}},
        {500, {"R1", "R2", "new", "R3", "R4", "R5", "R6", "new"}},
        {901, {"new", "R1", "R2", "R3", "R4", "R5", "R6", "new"}},
    };
    for (const Case& c : cases) {
        THallTable t = Ranking(scores);
        t[7] = Entry("new", c.score);
        RankLastGame(t);
        EXPECT_EQ(Names(t), c.names) << c.score;
    }
    // A table of zeros keeps a lost game out.
    THallTable zeros = Ranking({});
    zeros[7] = Entry("new", 0);
    RankLastGame(zeros);
    EXPECT_EQ(zeros[6].Name, "R7");
}

// A game of 10 countries at year 60 whose human country Gos destroyed 9 of them and has a
// science sum of 40: the worked example of the check code.
void GameOfTheWorkedExample(uint8_t Gos, const std::string& Ruler) {
    // The first argument gives the 10 countries the entry reports. The other arguments are used as
    // they stand.
    save_fixture::StartLocalGame(10, 50, 5, 2);
    // A non-zero Owner makes this the human country whose ruler and results the entry takes.
    mGos[Gos].Owner = 2;
    mGos[Gos].RulerName = Ruler;
    mGos[Gos].Destroyed = 9;
    // Res at 15 and each other science at 5 give the science sum of 40.
    for (int s = Den; s <= Res; ++s)
        mGos[Gos].Science[s].Level = s == Res ? 15 : 5;
    YearIndex = 60;
}

class FinishedGame : public ::testing::Test {
  protected:
    void SetUp() override {
        GameOfTheWorkedExample(7, "Владимир Красное"_cp);
        // SaveCount is set before each test, because FinishedGameEntry may clear it.
        SaveCount = 4;
    }
};

TEST_F(FinishedGame, TheEntryFollowsTheGamesResultAndDifficulty) {
    struct Case {
        uint8_t diff;
        uint8_t won;
        int32_t score, saves, code;
    };
    // An expert win with 4 saves scores a fifth of the worked example, 32530 / 5 = 6506, and
    // carries a code over those 4 saves. A lost expert game keeps its saves but scores 0 with no
    // code. A normal win scores in full, with saves and code cleared. A training win scores 0.
    const Case cases[] = {
        {2, 1, 32530 / 5, 4, HallCheckCode(32530 / 5, 40, 9, 10, 4, 60)},
        {2, 0, 0, 4, 0},
        {1, 1, 32530, 0, 0},
        {0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DiffLevel = c.diff;
        GameWon = c.won;
        // Reset each time, since a normal or training game leaves SaveCount at 0, as the SaveCount
        // expectation below shows.
        SaveCount = 4;
        THallEntry e;
        ASSERT_TRUE(FinishedGameEntry(e));
        // The 15-character ruler name is cut to the 13 characters an entry holds.
        EXPECT_EQ(e.Name, "Владимир Крас"_cp);
        EXPECT_EQ(e.Countries, 10);
        EXPECT_EQ(e.Destroyed, 9);
        EXPECT_EQ(e.Year, 60);
        EXPECT_EQ(e.Science, 40);
        EXPECT_EQ(e.Difficulty, c.diff);
        EXPECT_EQ(e.Score, c.score) << int(c.diff) << int(c.won);
        EXPECT_EQ(e.Saves, c.saves);
        EXPECT_EQ(SaveCount, c.saves);
        EXPECT_EQ(e.Code, c.code);
    }
    // The worked example: won at expert level without saves.
    DiffLevel = 2;
    GameWon = 1;
    SaveCount = 0;
    THallEntry e;
    ASSERT_TRUE(FinishedGameEntry(e));
    EXPECT_EQ(e.Score, 32530);
    EXPECT_EQ(e.Code, 2144);
}

TEST_F(FinishedGame, WithoutAHumanThereIsNoEntry) {
    for (int a = 1; a <= GosCount; ++a)
        mGos[a].Owner = 0;
    // A refused call must leave its argument exactly as it was given.
    THallEntry e = Entry("kept", 7);
    EXPECT_FALSE(FinishedGameEntry(e));
    EXPECT_EQ(e, Entry("kept", 7));
    mGos[3].Owner = 1;
    // A game ended at year index 0 is entered as year 1, and YearIndex itself is raised to 1.
    YearIndex = 0;
    ASSERT_TRUE(FinishedGameEntry(e));
    EXPECT_EQ(e.Year, 1);
    EXPECT_EQ(YearIndex, 1);
}

// The file's first 384 bytes are its table; whatever else stands at its name is refused with
// what is wrong, at once, and no file changes.
TEST(HallFile, ASpoiledFileIsRefusedWithItsFaultAndNothingChanges) {
    using namespace testing_support;
    TempDir dir;
    const std::string name = dir.file("dim.rec");
    THallTable written = DefaultHallTable();
    written[7] = {"Ольга"_cp, 100, 5, 1, 30, 20, 0, 1, 0};
    // A save writes exactly one table of 384 bytes and nothing after it.
    ASSERT_EQ(SaveHallFile(name, written), TFileFault::None);
    EXPECT_EQ(fs::file_size(name), HallTableSize);
    const std::string good = ReadFile(name);
    THallTable read;
    LoadHallFile(name, read);
    EXPECT_EQ(read, written);

    std::string impossible = good;
    // 3 * 48 + 16 + 3 = 163 is the high byte of entry 4's 32-bit score, so setting it to 0x80
    // makes that score negative.
    impossible[3 * HallEntrySize + 16 + 3] = char(0x80); // entry 4's score below zero
    struct Case {
        std::string what;
        std::function<void()> make;
        TFileFault fault; // None: the table is read
    };
    std::vector<Case> cases = {
        {"one byte short", [&] { WriteFile(name, good.substr(0, 383)); }, TFileFault::Damaged},
        {"one byte more", [&] { WriteFile(name, good + "x"); }, TFileFault::None},
        {"two tables", [&] { WriteFile(name, good + good); }, TFileFault::None},
        {"an impossible entry", [&] { WriteFile(name, impossible); }, TFileFault::Damaged},
    };
    // Each shared kind of spoiled file is tried with the fault it should give. The exception is a
    // too-large file: its first 384 bytes are read as a table.
    for (const TSpoiledFile& spoiled : SpoiledFiles())
        cases.push_back({spoiled.What, [&, spoiled] { spoiled.Make(name, good); },
                         // A huge file's first bytes are zeros: a table of empty entries.
                         spoiled.Fault == TFileFault::TooLarge ? TFileFault::None : spoiled.Fault});
    for (const Case& c : cases) {
        // Clears what the previous case made at the name before this case makes its own.
        RemoveSpoiled(name);
        c.make();
        // The folder is taken after the case has made its file, so any file the load creates,
        // changes or removes shows as a difference.
        const auto before = FolderState(dir.path());
        THallTable t = written;
        TFileFault fault = TFileFault::None;
        const auto load = [&] {
            try {
                LoadHallFile(name, t);
            } catch (const EFileError& e) {
                fault = e.Fault;
                EXPECT_EQ(e.FileName, name) << c.what;
            }
        };
        // The load runs inside ReturnsInTime, so a load that does not return in time fails the
        // case instead of stalling the run.
        EXPECT_TRUE(ReturnsInTime(name, load)) << c.what;
        EXPECT_EQ(fault, c.fault) << c.what;
        // Only a refused load is held to keep the table. Accepted spoiled files hold tables of
        // their own.
        if (c.fault != TFileFault::None) {
            EXPECT_EQ(t, written) << c.what;
        }
        EXPECT_EQ(FolderState(dir.path()), before) << c.what;
    }
}

TEST(HallFile, AFailedWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string name = dir.file("dim.rec");
    ASSERT_EQ(SaveHallFile(name, DefaultHallTable()), TFileFault::None);
    const std::string old = ReadFile(name);
    THallTable changed = DefaultHallTable();
    changed[0].Score = 1;
    // A folder that does not exist gives NotWritten, and the earlier file stays untouched.
    EXPECT_EQ(SaveHallFile(dir.file("no/such/folder/dim.rec"), changed), TFileFault::NotWritten);
    // The name that a writer with a fixed temporary name would take is no hindrance.
    fs::create_directory(name + ".tmp");
    EXPECT_EQ(SaveHallFile(name, changed), TFileFault::None);
    fs::remove(name + ".tmp");
    // Restores the default table before the read-only disk part.
    ASSERT_EQ(SaveHallFile(name, DefaultHallTable()), TFileFault::None);
    // A disk mounted read-only is told as such.
    const fs::path disk = dir.path() / "disk";
    fs::create_directory(disk);
    const std::string onDisk = (disk / "dim.rec").string();
    // Mounts a 64 KiB disk, writes the old file onto it, then (the true argument) remounts it
    // read-only and reports the fault number and whether the file is unchanged. With no mount
    // possible, it returns nothing.
    const auto report = testing_support::OnSmallDisk(
        disk.string(), 64 * 1024, true, [&] { WriteFile(onDisk, old); },
        [&] {
            return std::to_string(int(SaveHallFile(onDisk, changed))) + " " +
                   std::to_string(ReadFile(onDisk) == old);
        });
    if (report)
        EXPECT_EQ(*report, std::to_string(int(TFileFault::ReadOnly)) + " 1");
    else
        std::cout << "this system mounts no file system for a test: no read-only disk tried\n";
}

// Two copies of the program taking results into one hall at once: every save succeeds and
// the file always holds one of the tables whole.
TEST(HallFile, TwoProcessesSavingTheHallAtOnceLoseNothing) {
    TempDir dir;
    const std::string name = dir.file("dim.rec");
    THallTable first = DefaultHallTable(), second = DefaultHallTable();
    first[0].Name = "Первый"_cp;
    second[0].Name = "Второй"_cp;
    // The file exists before the children start, so every load in the loop below has a file to
    // find.
    ASSERT_EQ(SaveHallFile(name, first), TFileFault::None);
    std::vector<std::unique_ptr<testing_support::TForkedChild>> players;
    for (const THallTable* table : {&first, &second})
        players.push_back(std::make_unique<testing_support::TForkedChild>([&, table](std::string&) {
            for (int i = 0; i < 200; ++i)
                if (SaveHallFile(name, *table) != TFileFault::None) return 1;
            return 0;
        }));
    int unread = 0;
    // While the children write, the parent loads 200 times. A refused load, or a table that is
    // neither of the two, counts as unread.
    for (int i = 0; i < 200; ++i) {
        THallTable seen;
        try {
            LoadHallFile(name, seen);
            if (seen != first && seen != second) ++unread;
        } catch (const EFileError&) {
            ++unread;
        }
    }
    for (auto& p : players)
        EXPECT_EQ(p->Wait(), 0);
    EXPECT_EQ(unread, 0);
    // Only dim.rec remains: no save leaves a temporary file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

TEST(HallTable, RowsShowZeroAsADashAndSavesOnlyForExpertGames) {
    using Row = std::array<std::string, 8>;
    // Columns are name, score, countries, destroyed, year, science, saves and code; difficulty has
    // no column. A zero shows as "-". Saves show, even as "0", only at difficulty 2.
    EXPECT_EQ(HallRowTexts({"Ann", 0, 0, 0, 0, 0, 0, 2, 0}),
              (Row{"Ann", "-", "-", "-", "-", "-", "0", "-"}));
    EXPECT_EQ(HallRowTexts({"Bob", 32530, 10, 9, 60, 40, 3, 2, 2144}),
              (Row{"Bob", "32530", "10", "9", "60", "40", "3", "2144"}));
    EXPECT_EQ(HallRowTexts({"", 5, 2, 1, 3, 4, 3, 1, 0}),
              (Row{"", "5", "2", "1", "3", "4", "-", "-"}));
}

// The window in a folder of its own, with a copy of the shipped INI file.
class HallWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The working directory is kept so TearDown can return to it after the test has moved into
        // dir.
        home = fs::current_path();
        // The window reads a copy of the INI file, so the WriteString calls in the web page test
        // change only that copy.
        fs::copy_file("tavrion.INI", dir.file("tavrion.INI"));
        Language = new TLanguageFile(dir.file("tavrion.INI"));
        PictureIcons = new TPictureFragmentList(Language->FileName, "Icons");
        // From here on the bare name "dim.rec" resolves inside dir. The form is created only after
        // Language and PictureIcons exist.
        fs::current_path(dir.path());
        Application->CreateForm(RecordTable);
    }
    void TearDown() override {
        // Undoes SetUp: clears the hook, drops the driver and the form pointer, returns to home,
        // then frees the icons and the language file.
        SetWebPageHook(nullptr);
        driver.reset();
        RecordTable = nullptr;
        fs::current_path(home);
        delete PictureIcons;
        PictureIcons = nullptr;
        delete Language;
        Language = nullptr;
    }

    // Shows the window modally and closes it with its close button after Act.
    void ShowWindow(const std::function<void()>& Act = [] {}) {
        // The action runs once the form is shown modally. Clicking the close button then ends
        // ShowModal with mrCancel.
        driver->WhenModal("RecordTable", [&](TForm*) {
            Act();
            driver->Click("RecordTable.SpeedButton1");
        });
        EXPECT_EQ(RecordTable->ShowModal(), mrCancel);
    }
    std::string Cell(int entry, int column) {
        // Entries are counted from 1 and columns from 0, in HallRowTexts' order.
        return RecordTable->Cells[size_t(entry - 1)][size_t(column)]->Caption();
    }

    TempDir dir;
    fs::path home;
    std::unique_ptr<TTestDriver> driver = std::make_unique<TTestDriver>();
};

TEST_F(HallWindow, AFirstShowingMakesTheDefaultTable) {
    ShowWindow([&] {
        EXPECT_EQ(RecordTable->Caption(), "Зал славы"_cp);
        EXPECT_EQ(RecordTable->KitLabel1->Caption(), "ЗАЛ БОЕВОЙ СЛАВЫ"_cp);
        EXPECT_EQ(Cell(1, 0), "Александр"_cp);
        EXPECT_EQ(Cell(1, 1), "81070");
        // The sixth entry's 2 saves show because the default table holds expert games only.
        EXPECT_EQ(Cell(6, 6), "2");
        EXPECT_EQ(Cell(8, 0), "Новичок"_cp);
        for (int c = 1; c < 8; ++c)
            EXPECT_EQ(Cell(8, c), c == 6 ? "0" : "-") << c;
        const std::string image = testing_support::ImageFile("window_recordtable.png");
        driver->SaveImage(RecordTable, image);
        std::cout << "Hall of fame: " << image << std::endl;
    });
    // With no file in the folder, the first showing writes the default table and raises no
    // message.
    EXPECT_EQ(fs::file_size("dim.rec"), HallTableSize);
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

TEST_F(HallWindow, TheFinishedGameIsEnteredAndShown) {
    GameOfTheWorkedExample(4, "Ольга"_cp);
    SaveCount = 0;
    DiffLevel = 2;
    GameWon = 1;
    // The button enters the finished game as at a game's end. At 32530 it ranks fifth, between
    // 43850 and 18580, and the last slot keeps its copy.
    RecordTable->SpeedButton6->Click();
    THallTable t;
    LoadHallFile("dim.rec", t);
    EXPECT_EQ(t[4].Name, "Ольга"_cp);
    EXPECT_EQ(t[4].Code, 2144);
    EXPECT_EQ(t[7], t[4]);
    EXPECT_EQ(t[6].Name, "Олег Вещий"_cp); // the old entry 7 left the ranking
    ShowWindow([&] {
        EXPECT_EQ(Cell(5, 0), "Ольга"_cp);
        EXPECT_EQ(Cell(5, 1), "32530");
        EXPECT_EQ(Cell(5, 7), "2144");
        EXPECT_EQ(Cell(8, 6), "0");
    });
    // The game globals are put back so later tests start from a lost normal game.
    DiffLevel = 1;
    GameWon = 0;
}

TEST_F(HallWindow, AnUnreadableFileIsReportedAndKept) {
    WriteFile("dim.rec", "short");
    // An in-memory table marked with its own first name, so the window can be seen to keep it when
    // the file is refused.
    HallTable = {};
    HallTable[0].Name = "Прежний"_cp;
    GameWon = 1;
    DiffLevel = 1;
    save_fixture::StartLocalGame(4, 50, 5, 1);
    RecordTable->SpeedButton6->Click(); // as at the end of a game
    EXPECT_EQ(driver->MessageBoxes(),
              std::vector<std::string>{"Таблица рекордов не прочитана; файл оставлен как есть."
                                       "\r\nФайл "_cp +
                                       dir.file("dim.rec") + " испорчен."_cp});
    EXPECT_EQ(ReadFile("dim.rec"), "short");
    ShowWindow([&] { EXPECT_EQ(Cell(1, 0), "Прежний"_cp); });
    // Showing the window reads the file again and reports it a second time. The short file is
    // still not overwritten.
    EXPECT_EQ(driver->MessageBoxes().size(), 2u);
    EXPECT_EQ(ReadFile("dim.rec"), "short");
    GameWon = 0;
}

// The write fails halfway: the system refuses the file's growth (a limit on file sizes, whose
// signal is ignored here).
TEST_F(HallWindow, AFailedWriteIsReportedAndTheOldFileKept) {
    // Showing the window first writes the default table, which the failed write must leave intact.
    ShowWindow();
    const std::string old = ReadFile("dim.rec");
    save_fixture::StartLocalGame(4, 50, 5, 1);
    GameWon = 1;
    DiffLevel = 1;
    // Ignoring SIGXFSZ makes exceeding the limit fail the write instead of ending the process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Half a table is the size limit, so the write fails partway through the file.
    const rlimit small{HallTableSize / 2, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    RecordTable->SpeedButton6->Click();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(driver->MessageBoxes(),
              std::vector<std::string>{
                  "Не удалось записать таблицу рекордов\r\nНе удалось записать файл "_cp +
                  dir.file("dim.rec") + "."});
    EXPECT_EQ(ReadFile("dim.rec"), old);
    // The folder holds only the INI file and dim.rec: the failed write left no partial file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 2) << "the INI file and dim.rec";
    GameWon = 0;
}

TEST_F(HallWindow, ClearingAsksFirst) {
    THallTable mine = DefaultHallTable();
    mine[0].Name = "Мой рекорд"_cp;
    ASSERT_EQ(SaveHallFile("dim.rec", mine), TFileFault::None);
    ShowWindow([&] {
        // The answer is set before each click. No keeps the table, Yes resets it to the default
        // table and saves that to the file.
        driver->AnswerMessageBox(mrNo);
        driver->Click("RecordTable.SpeedButton4");
        EXPECT_EQ(Cell(1, 0), "Мой рекорд"_cp);
        driver->AnswerMessageBox(mrYes);
        driver->Click("RecordTable.SpeedButton4");
        EXPECT_EQ(Cell(1, 0), "Александр"_cp);
    });
    THallTable t;
    LoadHallFile("dim.rec", t);
    EXPECT_EQ(t, DefaultHallTable());
    EXPECT_EQ(driver->MessageBoxes()[0],
              "Вы уверены, что хотите очистить таблицу от своих рекордов ?"_cp);
}

TEST_F(HallWindow, TheWebPageOpensOnlyAWebAddress) {
    std::vector<std::string> opened;
    // The hook records each address instead of opening it and reports success.
    SetWebPageHook([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ShowWindow([&] {
        // With the copied INI file unchanged, the first click opens the local address expected
        // below. The file address is then not opened, and the https address is.
        driver->Click("RecordTable.KitSpeedButton2");
        Language->WriteString("Urls", "HallOfFame", "file:///etc/passwd");
        driver->Click("RecordTable.KitSpeedButton2");
        Language->WriteString("Urls", "HallOfFame", "https://example.org/hall");
        driver->Click("RecordTable.KitSpeedButton2");
        driver->Click("RecordTable.KitSpeedButton1");
    });
    // KitSpeedButton1 adds no address: only these two were opened.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://localhost:8080/halloffame.html",
                                                "https://example.org/hall"}));
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    EXPECT_EQ(driver->MessageBoxes()[0].rfind("В Зал славы попадает"_cp, 0), 0u);
}

} // namespace
