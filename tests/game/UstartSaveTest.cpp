// Saved games: the header, the body's round trip and the refusal of damaged or foreign
// files without harm to the running game.

#include "game/UstartSave.h"
#include "FreshRules.h"

#include "../common/ForkedChild.h"
#include "../common/SmallDisk.h"
#include "../common/SpoiledFiles.h"
#include "../common/TempDir.h"
#include "SaveFixture.h"

#include "game/UstartCheck.h"
#include "game/UstartYear.h"

#include "platform/rtl/Bytes.h"
#include "platform/rtl/Text1251.h"
#include "support/aFileFaults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace save_fixture;

namespace {

// Reads a whole file as bytes; a missing file gives an empty vector.
std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> Unpack(const std::vector<uint8_t>& file) {
    return UnpackSave(file);
}

// Wraps a body with the current header, so an edited body can be loaded as a whole file.
std::vector<uint8_t> Pack(std::vector<uint8_t> body) {
    return PackSave(SaveHeader(), std::move(body));
}

// Settles one year of the game.
void PlayYear() {
    StartSettlement();
    SettleYear();
    ++YearIndex;
}

class SavedGame : public FreshRules {
  protected:
    void SetUp() override {
        SetGameUi(&Ui);
        InstallTactics();
        // Six countries on a 50 by 50 map with two humans, with the fronts checked before any test
        // saves.
        StartLocalGame(6, 50, 4242, 2);
        CheckFronts();
    }
    void TearDown() override {
        // Tests change the mode and the league flag, so both are reset for the next test.
        SetGameUi(nullptr);
        MessageQueue.Clear();
        GameMode = 3;
        LeagueGame = 0;
    }
    // A saved file of the current game, the state as saved, and a live game that differs.
    std::vector<uint8_t> SaveAndMove() {
        // Saved holds the state as written. The year played afterwards makes the live state
        // differ, so a load can be seen to restore it.
        SaveGame(File);
        Saved = StateBytes();
        PlayYear();
        return ReadFile(File);
    }
    testing_support::TempDir Dir;
    std::string File = Dir.file("game.tav");
    TRecordingUi Ui;
    std::vector<uint8_t> Saved;
};

} // namespace

TEST_F(SavedGame, LoadGivesTheSavedStateAtSeveralYears) {
    for (int year = 1; year <= 40; ++year) {
        // Saves at years 1, 14, 27 and 40, each with a fresh message so the queue is part of what
        // must come back.
        if (year % 13 == 1) {
            AddMessage(1, 1, 0x0000FF, "year " + std::to_string(year));
            SaveAndMove();
            // Proves that the year changed the state, so the equality after loading shows the load
            // restored it.
            ASSERT_NE(StateBytes(), Saved);
            ASSERT_TRUE(LoadGameFile(File)) << "year " << year;
            EXPECT_EQ(StateBytes(), Saved) << "year " << year;
        }
        PlayYear();
    }
    // No save or load showed a message box.
    EXPECT_TRUE(Ui.Boxes.empty());
}

TEST_F(SavedGame, EachSaveRaisesTheCountAndBothFilesLoad) {
    SaveGame(File);
    const std::string second = Dir.file("second.tav");
    SaveGame(second);
    EXPECT_EQ(SaveCount, 2);
    const auto a = Unpack(ReadFile(File)), b = Unpack(ReadFile(second));
    // The two-byte value at 91158 follows the save count: 1 in the first file and 2 in the second.
    EXPECT_EQ(GetU16(a, 91158), 1);
    EXPECT_EQ(GetU16(b, 91158), 2);
    EXPECT_NE(GetI64(a, 91161), GetI64(b, 91161));
    EXPECT_TRUE(LoadGameFile(File));
    // Loading takes the count from the file, not from the live game.
    EXPECT_EQ(SaveCount, 1);
    EXPECT_TRUE(LoadGameFile(second));
    EXPECT_EQ(SaveCount, 2);
}

TEST_F(SavedGame, ReplacingASaveLeavesNoTemporaryFile) {
    SaveGame(File);
    SaveGame(File);
    // The directory holds only the save, so replacing the file leaves nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.path()), {}), 1);
    EXPECT_TRUE(LoadGameFile(File));
}

TEST_F(SavedGame, GameLogKeepsItsFirst495Characters) {
    // Lengths on both sides of 495, plus empty. 600 comes back cut to its first 495 characters.
    for (size_t length : {0u, 200u, 245u, 246u, 495u, 600u}) {
        std::string log;
        for (size_t i = 0; i < length; ++i)
            log += char('a' + i % 26);
        GameLog = log;
        SaveGame(File);
        GameLog.clear();
        ASSERT_TRUE(LoadGameFile(File));
        EXPECT_EQ(GameLog, log.substr(0, 495)) << length;
    }
}

TEST_F(SavedGame, HeaderNamesYearDifficultyCountriesAndKind) {
    StartLocalGame(20, 50, 7, 2);
    YearIndex = 5;
    DiffLevel = 1;
    const std::string expected =
        Utf8ToCp1251("Файл содежит сохраненную игру \"Таврион\", версии 4.5h\n\r"
                     "Год 5\n\rУровень сложности 1\n\rСтран 20 людей 2\n\rОдиночная игра\n\r");
    std::string header = SaveHeader();
    // The header is always 200 bytes: the text lines, then carriage returns to the end.
    ASSERT_EQ(header.size(), 200u);
    EXPECT_EQ(header.substr(0, expected.size()), expected);
    EXPECT_EQ(header.find_first_not_of('\r', expected.size()), std::string::npos);
    GameMode = 1;
    // In mode 1 the last line names the network kind instead.
    EXPECT_NE(SaveHeader().find(Utf8ToCp1251("Сетевая игра\n\r")), std::string::npos);
}

TEST_F(SavedGame, DamagedOrForeignSavesAreRefusedAndTheGameIsUntouched) {
    const std::string oldVersion = Utf8ToCp1251("Эта сохраненная игра старой версии.\n\r"
                                                "С новой версией она работать не будет.");
    const std::string damaged = "Сохранённая игра "_cp + File + " испорчена."_cp;
    const std::string foreign = "Файл "_cp + File + " - не сохранённая игра."_cp;
    const std::string empty = "Игра не загружена.\r\nФайл "_cp + File + " пуст."_cp;
    const std::string network = Utf8ToCp1251("Это сетевая игра. Попробуйте загрузить другую игру");
    const std::string local = Utf8ToCp1251("Это одиночная игра. Попробуйте загрузить другую игру");
    const std::string internet =
        Utf8ToCp1251("Это Internet игра. Попробуйте загрузить другую игру");
    const std::vector<uint8_t> good = SaveAndMove();
    const std::vector<uint8_t> body = Unpack(good);
    auto edited = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = body;
        b[at] = value;
        return Pack(b);
    };
    auto cut = [&](size_t size) {
        return std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(size));
    };
    std::vector<uint8_t> garbage = good;
    // Overwrites everything from eight bytes past the header with the pattern i × 7, keeping the
    // header.
    for (size_t i = SaveHeaderSize + 8; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 7);
    std::vector<uint8_t> hugeCount = body;
    // Puts 0xFFFFFFFF at 91169, the offset the case list names as the message count, which is far
    // more records than the body holds.
    PutU32(hugeCount, 91169, 0xFFFFFFFF);
    std::vector<uint8_t> shortBody(body.begin(), body.begin() + 91000);
    std::vector<uint8_t> random(good.size());
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = uint8_t(i * 2654435761u >> 13);
    // A version this program never wrote: only the header tells it from a damaged game.
    std::vector<uint8_t> older = cut(good.size() - 10);
    // Changes the version's last letter in the header of a truncated file. The refusal must name
    // an old version rather than damage.
    older[SaveHeader().find("4.5h") + 3] = 'g';
    std::vector<uint8_t> headless = cut(good.size() - 10);
    // The same truncated file under a header of 'x's is refused only as damaged.
    std::fill(headless.begin(), headless.begin() + SaveHeaderSize, 'x');

    struct {
        const char* name;
        std::vector<uint8_t> file;
        uint8_t mode, league;
        std::string text;
    } cases[] = {
        {"empty file", {}, 3, 0, empty},
        {"random bytes", random, 3, 0, foreign},
        {"a text file", std::vector<uint8_t>(300, 'a'), 3, 0, foreign},
        {"an older version", older, 3, 0, oldVersion},
        {"header only", cut(SaveHeaderSize), 3, 0, damaged},
        {"truncated stream", cut(good.size() - 10), 3, 0, damaged},
        {"truncated stream behind another header", headless, 3, 0, damaged},
        {"garbage stream", garbage, 3, 0, damaged},
        {"money changed", edited(521 + 88, uint8_t(body[521 + 88] + 1)), 3, 0, damaged},
        {"country count out of range", edited(520, 40), 3, 0, damaged},
        {"map size out of range", edited(91152, 200), 3, 0, damaged},
        {"message count beyond the body", Pack(hugeCount), 3, 0, damaged},
        {"body cut short", Pack(shortBody), 3, 0, damaged},
        {"local game in a session", good, 1, 0, local},
        {"local game in a league session", good, 1, 1, local},
    };
    // Each case must fail, show exactly its one message box and leave the live state byte for byte
    // as it was.
    for (const auto& c : cases) {
        GameMode = c.mode;
        LeagueGame = c.league;
        const std::vector<uint8_t> live = StateBytes();
        Ui.Boxes.clear();
        EXPECT_FALSE(LoadGameBytes(c.file, File)) << c.name;
        EXPECT_EQ(Ui.Boxes, std::vector{c.text}) << c.name;
        EXPECT_EQ(StateBytes(), live) << c.name;
    }

    GameMode = 1;
    // A save made in mode 1 is refused when loaded in mode 3, with the network message.
    SaveGame(File);
    const std::vector<uint8_t> networkSave = ReadFile(File);
    EXPECT_EQ(Unpack(networkSave)[91151], 0);
    GameMode = 3;
    Ui.Boxes.clear();
    EXPECT_FALSE(LoadGameBytes(networkSave, File));
    EXPECT_EQ(Ui.Boxes, std::vector{network});

    GameMode = 1;
    LeagueGame = 0;
    // A save made with GameInLeague set is refused while LeagueGame is 0, and the state stays as
    // it was. With LeagueGame 1 the same bytes load.
    GameInLeague = 1;
    SaveGame(File);
    const std::vector<uint8_t> leagueSave = ReadFile(File);
    GameInLeague = 0;
    const std::vector<uint8_t> live = StateBytes();
    Ui.Boxes.clear();
    EXPECT_FALSE(LoadGameBytes(leagueSave, File));
    EXPECT_EQ(Ui.Boxes, std::vector{internet});
    EXPECT_EQ(StateBytes(), live);
    LeagueGame = 1;
    EXPECT_TRUE(LoadGameBytes(leagueSave, File));
}

// The checksum leaves the troops on the fronts, the statistics, the names and the messages
// out, and a damaged file may sum up right: the state itself is checked as well.
TEST_F(SavedGame, DamageThatTheChecksumPassesIsRefusedAndTheGameIsUntouched) {
    const std::string damaged = "Сохранённая игра "_cp + File + " испорчена."_cp;
    PlayYear(); // a year of statistics
    AddMessage(1, 1, 0xFF0000, "a message");
    const std::vector<uint8_t> body = Unpack(SaveAndMove());
    constexpr size_t Gos = 521, Tavrion = 18121, Stat = 23146, Messages = 91173;
    // A body with the checksum its state sums to.
    auto summed = [](std::vector<uint8_t> b) {
        // SaveBodyChecksum may return nothing, and then the body keeps its old checksum.
        const auto sum = SaveBodyChecksum(b);
        if (sum) PutI64(b, SaveChecksumOffset, *sum);
        return Pack(b);
    };
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = body;
        b[at] = value;
        return summed(b);
    };
    std::vector<uint8_t> tooMany = body;
    // One record more than MaxSaveMessages, each with its first two bytes set to 1, so each record
    // passes alone and only the count is too high.
    tooMany.resize(SaveBodyFixedSize + (MaxSaveMessages + 1) * MesRecSize);
    for (size_t i = 0; i <= MaxSaveMessages; ++i) {
        tooMany[Messages + i * MesRecSize] = 1; // to country 1
        tooMany[Messages + i * MesRecSize + 1] = 1;
    }
    PutU32(tooMany, 91169, uint32_t(MaxSaveMessages + 1));
    struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        // Country 1, front 2, troop type 3: 2^24 more soldiers than the country has.
        {"a front's troops",
         [&] {
             std::vector<uint8_t> b = body;
             b[872] ^= 1;
             return Pack(b);
         }()},
        // Country 1, front 2: one soldier less than none of type 1, the rest of type 2.
        {"negative troops that add up",
         [&] {
             std::vector<uint8_t> b = body;
             const size_t type1 = Gos + 308 + 28 + 4, type2 = type1 + 4;
             // Type 2 takes type 1's count plus one, and type 1 goes to -1. The front's total
             // stays the same, so only the check for negative troops catches it.
             PutI32(b, type2, GetI32(b, type2) + GetI32(b, type1) + 1);
             PutI32(b, type1, -1);
             return Pack(b);
         }()},
        {"negative peasants",
         [&] {
             std::vector<uint8_t> b = body;
             // The checksum is recomputed over the new value, so the sum matches and only the
             // state check can refuse it.
             PutI32(b, Gos + 288, -1);
             return summed(b);
         }()},
        {"a relation above 100", changed(Gos + 100 + 2, 101)},
        {"a statistic beyond the map",
         [&] {
             std::vector<uint8_t> b = body;
             // 2501 exceeds the 2500 squares of the 50 by 50 map.
             PutU16(b, Stat + 16, 2501); // country 1, year 1
             return Pack(b);
         }()},
        {"a commander in another country's slot", changed(Tavrion + 16, 2)},
        {"a message for no country of the game", changed(Messages + 1, 7)},
        {"a message of no kind", changed(Messages, 3)},
        {"more messages than a year makes", Pack(tooMany)},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> live = StateBytes();
        Ui.Boxes.clear();
        EXPECT_FALSE(LoadGameBytes(c.file, File)) << c.what;
        EXPECT_EQ(Ui.Boxes, std::vector{damaged}) << c.what;
        EXPECT_EQ(StateBytes(), live) << c.what;
    }
    // The same body, untouched, loads.
    EXPECT_TRUE(LoadGameBytes(Pack(body), File));
    // The untouched body restores the state as it was saved, before the year played.
    EXPECT_EQ(StateBytes(), Saved);
}

// Only a regular file of a save's size is read, at once; the refusal names the file and
// says what is wrong, and neither the game nor any file changes.
TEST_F(SavedGame, ASpoiledFileIsRefusedWithWhatIsWrong) {
    using namespace testing_support;
    const std::vector<uint8_t> good = SaveAndMove();
    const std::vector<uint8_t> live = StateBytes();
    for (const TSpoiledFile& spoiled : SpoiledFiles()) {
        // Clears whatever the previous kind left at the name, which may not be a regular file.
        RemoveSpoiled(File);
        spoiled.Make(File, std::string(good.begin(), good.end()));
        const auto before = FolderState(Dir.path());
        Ui.Boxes.clear();
        bool loaded = true;
        EXPECT_TRUE(ReturnsInTime(File, [&] { loaded = LoadGameFile(File); })) << spoiled.What;
        EXPECT_FALSE(loaded) << spoiled.What;
        // A file cut to half reads as damaged and random bytes as foreign. Every other kind
        // reports its file fault.
        const std::string expected =
            spoiled.What == "cut to half" ? "Сохранённая игра "_cp + File + " испорчена."_cp
            : spoiled.What == "random bytes"
                ? "Файл "_cp + File + " - не сохранённая игра."_cp
                : "Игра не загружена.\r\n"_cp + FileFaultText(File, spoiled.Fault);
        EXPECT_EQ(Ui.Boxes, std::vector{expected}) << spoiled.What;
        EXPECT_EQ(StateBytes(), live) << spoiled.What;
        // The folder's contents are the same as before the load.
        EXPECT_EQ(FolderState(Dir.path()), before) << spoiled.What;
    }
    RemoveSpoiled(File);
    const std::string big = Dir.file("big.tav");
    std::ofstream(big, std::ios::binary).put('x');
    // resize_file makes the file one byte over MaxSaveFileSize, and it is refused by its size.
    std::filesystem::resize_file(big, MaxSaveFileSize + 1);
    Ui.Boxes.clear();
    EXPECT_FALSE(LoadGameFile(big));
    EXPECT_EQ(Ui.Boxes, std::vector{"Игра не загружена.\r\nФайл "_cp + big + " слишком велик."_cp});
}

// A save that cannot be written says which file and why, and the old file stays whole.
TEST_F(SavedGame, AFailedSaveKeepsTheOldFile) {
    SaveGame(File);
    const std::vector<uint8_t> old = ReadFile(File);
    // Each failed save must throw EWriteError, whose message starts with the failure prefix and
    // names the file and the reason. The old file stays byte for byte and remains the folder's
    // only entry.
    auto expectFailure = [&](const char* what, const std::string& reason) {
        try {
            SaveGame(File);
            ADD_FAILURE() << what << ": saved";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message.find("Игра не сохранена.\r\n"_cp), 0u) << what;
            EXPECT_NE(e.Message.find(File), std::string::npos) << what;
            EXPECT_NE(e.Message.find(reason), std::string::npos) << what;
        }
        EXPECT_EQ(ReadFile(File), old) << what;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.path()), {}), 1) << what;
    };

    // A failure in the middle: no file may grow beyond half the save (the signal that tells
    // the process so is ignored here).
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // The file size limit is half the old save, so the write stops midway; the hard limit stays as
    // it was.
    const rlimit small{old.size() / 2, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    expectFailure("a failure in the middle", "слишком велик"_cp);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);

    // A folder in the file's place.
    const std::string folder = Dir.file("folder.tav");
    std::filesystem::create_directory(folder);
    try {
        SaveGame(folder);
        ADD_FAILURE() << "saved in a folder's place";
    } catch (const EWriteError& e) {
        EXPECT_NE(e.Message.find(folder), std::string::npos) << e.Message;
    }
    // The folder must still be a folder after the refused save.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::remove(folder);

    // A folder that cannot be written (the superuser writes anywhere).
    if (::geteuid() != 0) {
        // With owner read and execute only, no file can be created in the folder.
        std::filesystem::permissions(Dir.path(), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
        expectFailure("a read-only folder", "Нет прав"_cp);
        // Restores full rights so the later steps and the temporary folder's removal can write.
        std::filesystem::permissions(Dir.path(), std::filesystem::perms::owner_all);
    }

    // A full disk and a disk mounted read-only, each a small file system of its own that the
    // old file fills to its last page.
    const std::filesystem::path disk = Dir.path() / "disk";
    std::filesystem::create_directory(disk);
    const std::string onDisk = (disk / "game.tav").string();
    const std::string oldBytes(old.begin(), old.end());
    for (const auto& [readOnly, reason] :
         {std::pair{false, "Не удалось записать файл "_cp + onDisk + "."},
          std::pair{true, "Диск с файлом "_cp + onDisk + " доступен только для чтения."_cp}}) {
        // The disk is rounded up to whole 4096-byte pages, so a 5000-byte save gives 8192.
        const auto report = testing_support::OnSmallDisk(
            disk.string(), (old.size() + 4095) / 4096 * 4096, readOnly,
            [&] { std::ofstream(onDisk, std::ios::binary) << oldBytes; },
            [&]() -> std::string {
                std::string told = "saved";
                try {
                    SaveGame(onDisk);
                } catch (const EWriteError& e) {
                    told = e.Message;
                }
                // The report joins the message, whether the old file is unchanged, and the count
                // of entries on the disk. "|1|1" means the file stayed whole and alone.
                return told + "|" + std::to_string(ReadFile(onDisk) == old) + "|" +
                       std::to_string(std::distance(std::filesystem::directory_iterator(disk),
                                                    std::filesystem::directory_iterator()));
            });
        // No report means no file system could be mounted, so both disks are skipped.
        if (!report) {
            std::cout << "this system mounts no file system for a test: disks not tried\n";
            break;
        }
        EXPECT_EQ(*report, "Игра не сохранена.\r\n"_cp + reason + "|1|1") << readOnly;
    }
    std::filesystem::remove(disk);
    // After all the failures the original save still loads.
    EXPECT_TRUE(LoadGameFile(File));
}

// A link at the name is replaced by the saved game, and a link at the name that a writer with
// a fixed temporary name would take is left alone: nothing is written through either.
TEST_F(SavedGame, NothingIsWrittenThroughALink) {
    const std::string target = Dir.file("victim");
    std::ofstream(target, std::ios::binary) << "keep";
    // A link named File + ".tmp" points at another file. The save must leave the link a link and
    // leave the target untouched.
    std::filesystem::create_symlink(target, File + ".tmp");
    SaveGame(File);
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(File + ".tmp")));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(File)));
    const std::string other = Dir.file("other.tav");
    std::filesystem::create_symlink(target, other);
    // The link at other is replaced by a regular file holding the save.
    SaveGame(other);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(other)));
    EXPECT_EQ(ReadFile(target), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(LoadGameFile(other));
}

// Two copies of the program saving the same game under one name at once (players sharing a
// folder): every save succeeds, and the file loads whenever it is read.
TEST_F(SavedGame, TwoProcessesSavingOneGameAtOnceLoseNothing) {
    SaveGame(File);
    std::vector<std::unique_ptr<testing_support::TForkedChild>> players;
    for (int player = 0; player < 2; ++player)
        players.push_back(
            std::make_unique<testing_support::TForkedChild>([&, player](std::string& report) {
                // The second player plays a year first, so the two processes write different
                // games.
                if (player == 1) PlayYear();
                for (int i = 0; i < 60; ++i)
                    try {
                        SaveGame(File);
                    } catch (const EWriteError& e) {
                        report = e.Message;
                        return 1;
                    }
                return 0;
            }));
    int refused = 0;
    // The parent loads while both children save, and each load must find a whole file.
    for (int i = 0; i < 60; ++i)
        if (!LoadGameFile(File)) ++refused;
    for (auto& p : players)
        EXPECT_EQ(p->Wait(), 0) << Cp1251ToUtf8(p->Report());
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(Ui.Boxes.empty());
    EXPECT_TRUE(LoadGameFile(File));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SavedGame, AnEditedHeaderIsNotRead) {
    std::vector<uint8_t> file = SaveAndMove();
    for (size_t i = 0; i < SaveHeaderSize; ++i)
        file[i] = 'x';
    // The header is not read for the body: a header of 'x's over an intact body still loads.
    EXPECT_TRUE(LoadGameBytes(file, File));
    EXPECT_EQ(StateBytes(), Saved);
}

TEST_F(SavedGame, AMissingFileIsRefused) {
    const std::vector<uint8_t> live = StateBytes();
    EXPECT_FALSE(LoadGameFile(Dir.file("none.tav")));
    // A missing file shows one box and changes nothing.
    EXPECT_EQ(Ui.Boxes.size(), 1u);
    EXPECT_EQ(StateBytes(), live);
}

TEST(GameChecksum, SumsTheStateAsLaidOut) {
    // This test runs without the fixture, so the globals are set here by hand.
    mGos = {};
    mTavrion = {};
    GosCount = 2;
    GosInPlay = 2;
    SaveCount = 1;
    YearIndex = 3;
    MapSize = 2;
    Squares = std::make_unique<TSquares>(2, 2, 0, 2);
    // A 2 by 2 map where country 1 holds one square and country 2 holds three.
    Squares->SetOwner(SquarePoint(0, 0), 1);
    Squares->SetOwner(SquarePoint(1, 0), 2);
    Squares->SetOwner(SquarePoint(0, 1), 2);
    Squares->SetOwner(SquarePoint(1, 1), 2);
    TGosRec& g = mGos[1];
    g.Science[Gro] = {3, 0, 0, 100000, 7, 100000}; // level x progress x scientists wraps
    g.Square = 10;
    g.Money = -5;
    g.Destroyed = 2;
    g.TavrionCount = 3;
    g.Sown = 4;
    g.Grain = 5;
    g.Peasants = 100;
    g.FreeSoldiers = 1;
    g.AiType = 2;
    mTavrion[1] = {1, "", 2, 1, 30, 60, 5, 6, 7, 8, 0, 0};
    // 3 × 100000 × 100000 = 30 000 000 000, which is more than 32 bits hold. The expected sum uses
    // its low 32 bits, read as signed.
    const int64_t wrapped = int32_t(uint32_t(uint64_t(3) * 100000 * 100000));
    EXPECT_EQ(ScienceChecksum(1), 0 + 1 + 7 + wrapped + 2 + 3 + 4 + 5);
    const int64_t expected = ScienceChecksum(1) + ScienceChecksum(2) - 50 + 6 + 20 + 101 + 2 +
                             (1 + 2 + 1 + 30 + 60 + 5 + 6 + 7 + 8) - 7 - (2 + 2 + 1) * 3 * 2 + 16;
    EXPECT_EQ(GameChecksum(), expected);
}
