// Saved games: the header, the body's round trip and the refusal of damaged or foreign
// files without harm to the running game.

#include "game/UstartSave.h"

#include "../common/TempDir.h"
#include "SaveFixture.h"

#include "game/UstartCheck.h"
#include "game/UstartYear.h"

#include "platform/rtl/Bytes.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace save_fixture;

namespace {

std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> Unpack(const std::vector<uint8_t>& file) {
    return UnpackSave(file);
}

std::vector<uint8_t> Pack(std::vector<uint8_t> body) {
    return PackSave(SaveHeader(), std::move(body));
}

// Settles one year of the game.
void PlayYear() {
    StartSettlement();
    SettleYear();
    ++YearIndex;
}

class SavedGame : public ::testing::Test {
  protected:
    void SetUp() override {
        SetGameUi(&Ui);
        InstallTactics();
        StartLocalGame(6, 50, 4242, 2);
        CheckFronts();
    }
    void TearDown() override {
        SetGameUi(nullptr);
        MessageQueue.Clear();
        GameMode = 3;
        LeagueGame = 0;
    }
    // A saved file of the current game, the state as saved, and a live game that differs.
    std::vector<uint8_t> SaveAndMove() {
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
        if (year % 13 == 1) {
            AddMessage(1, 1, 0x0000FF, "year " + std::to_string(year));
            SaveAndMove();
            ASSERT_NE(StateBytes(), Saved);
            ASSERT_TRUE(LoadGameFile(File)) << "year " << year;
            EXPECT_EQ(StateBytes(), Saved) << "year " << year;
        }
        PlayYear();
    }
    EXPECT_TRUE(Ui.Boxes.empty());
}

TEST_F(SavedGame, EachSaveRaisesTheCountAndBothFilesLoad) {
    SaveGame(File);
    const std::string second = Dir.file("second.tav");
    SaveGame(second);
    EXPECT_EQ(SaveCount, 2);
    const auto a = Unpack(ReadFile(File)), b = Unpack(ReadFile(second));
    EXPECT_EQ(GetU16(a, 91158), 1);
    EXPECT_EQ(GetU16(b, 91158), 2);
    EXPECT_NE(GetI64(a, 91161), GetI64(b, 91161));
    EXPECT_TRUE(LoadGameFile(File));
    EXPECT_EQ(SaveCount, 1);
    EXPECT_TRUE(LoadGameFile(second));
    EXPECT_EQ(SaveCount, 2);
}

TEST_F(SavedGame, ReplacingASaveLeavesNoTemporaryFile) {
    SaveGame(File);
    SaveGame(File);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.path()), {}), 1);
    EXPECT_TRUE(LoadGameFile(File));
}

TEST_F(SavedGame, GameLogKeepsItsFirst495Characters) {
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
    ASSERT_EQ(header.size(), 200u);
    EXPECT_EQ(header.substr(0, expected.size()), expected);
    EXPECT_EQ(header.find_first_not_of('\r', expected.size()), std::string::npos);
    GameMode = 1;
    EXPECT_NE(SaveHeader().find(Utf8ToCp1251("Сетевая игра\n\r")), std::string::npos);
}

TEST_F(SavedGame, DamagedOrForeignSavesAreRefusedAndTheGameIsUntouched) {
    const std::string oldVersion = Utf8ToCp1251("Эта сохраненная игра старой версии.\n\r"
                                                "С новой версией она работать не будет.");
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
    for (size_t i = SaveHeaderSize + 8; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 7);
    std::vector<uint8_t> hugeCount = body;
    PutU32(hugeCount, 91169, 0xFFFFFFFF);
    std::vector<uint8_t> shortBody(body.begin(), body.begin() + 91000);

    struct {
        const char* name;
        std::vector<uint8_t> file;
        uint8_t mode, league;
        std::string text;
    } cases[] = {
        {"empty file", {}, 3, 0, oldVersion},
        {"header only", cut(SaveHeaderSize), 3, 0, oldVersion},
        {"truncated stream", cut(good.size() - 10), 3, 0, oldVersion},
        {"garbage stream", garbage, 3, 0, oldVersion},
        {"money changed", edited(521 + 88, uint8_t(body[521 + 88] + 1)), 3, 0, oldVersion},
        {"country count out of range", edited(520, 40), 3, 0, oldVersion},
        {"map size out of range", edited(91152, 200), 3, 0, oldVersion},
        {"message count beyond the body", Pack(hugeCount), 3, 0, oldVersion},
        {"body cut short", Pack(shortBody), 3, 0, oldVersion},
        {"local game in a session", good, 1, 0, local},
        {"local game in a league session", good, 1, 1, local},
    };
    for (const auto& c : cases) {
        GameMode = c.mode;
        LeagueGame = c.league;
        const std::vector<uint8_t> live = StateBytes();
        Ui.Boxes.clear();
        EXPECT_FALSE(LoadGameBytes(c.file)) << c.name;
        EXPECT_EQ(Ui.Boxes, std::vector{c.text}) << c.name;
        EXPECT_EQ(StateBytes(), live) << c.name;
    }

    GameMode = 1;
    SaveGame(File);
    const std::vector<uint8_t> networkSave = ReadFile(File);
    EXPECT_EQ(Unpack(networkSave)[91151], 0);
    GameMode = 3;
    Ui.Boxes.clear();
    EXPECT_FALSE(LoadGameBytes(networkSave));
    EXPECT_EQ(Ui.Boxes, std::vector{network});

    GameMode = 1;
    LeagueGame = 0;
    GameInLeague = 1;
    SaveGame(File);
    const std::vector<uint8_t> leagueSave = ReadFile(File);
    GameInLeague = 0;
    const std::vector<uint8_t> live = StateBytes();
    Ui.Boxes.clear();
    EXPECT_FALSE(LoadGameBytes(leagueSave));
    EXPECT_EQ(Ui.Boxes, std::vector{internet});
    EXPECT_EQ(StateBytes(), live);
    LeagueGame = 1;
    EXPECT_TRUE(LoadGameBytes(leagueSave));
}

TEST_F(SavedGame, AnEditedHeaderIsNotRead) {
    std::vector<uint8_t> file = SaveAndMove();
    for (size_t i = 0; i < SaveHeaderSize; ++i)
        file[i] = 'x';
    EXPECT_TRUE(LoadGameBytes(file));
    EXPECT_EQ(StateBytes(), Saved);
}

TEST_F(SavedGame, AMissingFileIsRefused) {
    const std::vector<uint8_t> live = StateBytes();
    EXPECT_FALSE(LoadGameFile(Dir.file("none.tav")));
    EXPECT_EQ(Ui.Boxes.size(), 1u);
    EXPECT_EQ(StateBytes(), live);
}

TEST(GameChecksum, SumsTheStateAsLaidOut) {
    mGos = {};
    mTavrion = {};
    GosCount = 2;
    GosInPlay = 2;
    SaveCount = 1;
    YearIndex = 3;
    MapSize = 2;
    Squares = std::make_unique<TSquares>(2, 2, 0, 2);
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
    const int64_t wrapped = int32_t(uint32_t(uint64_t(3) * 100000 * 100000));
    EXPECT_EQ(ScienceChecksum(1), 0 + 1 + 7 + wrapped + 2 + 3 + 4 + 5);
    const int64_t expected = ScienceChecksum(1) + ScienceChecksum(2) - 50 + 6 + 20 + 101 + 2 +
                             (1 + 2 + 1 + 30 + 60 + 5 + 6 + 7 + 8) - 7 - (2 + 2 + 1) * 3 * 2 + 16;
    EXPECT_EQ(GameChecksum(), expected);
}
