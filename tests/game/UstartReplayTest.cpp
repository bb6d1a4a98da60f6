// The XML record of a game: written only while exporting, under names no two games
// share, and holding the rules, every human turn and the yearly statistics.

#include "game/UstartReplay.h"
#include "FreshRules.h"

#include "SaveFixture.h"

#include "game/UstartCheck.h"
#include "game/UstartYear.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

using namespace save_fixture;

namespace {

class TPassingFrontEnd : public TGameFrontEnd {
  public:
    int Turns = 3; // turns played before leaving
    // PlayTurn passes while Turns is above zero and leaves after that: with 3, three turns pass
    // and the fourth call leaves.
    int PlayTurn() override { return Turns-- > 0 ? TurnPass : TurnLeave; }
};

class Replay : public FreshRules {
  protected:
    void SetUp() override {
        InstallTactics();
        SetGameUi(&Ui);
        SetGameFrontEnd(&Front);
        // Export is switched on so RunGame writes a record. TearDown switches it off and removes
        // every file that Load saw.
        ReplayExport = true;
    }
    void TearDown() override {
        ReplayExport = false;
        SetGameFrontEnd(nullptr);
        SetGameUi(nullptr);
        for (const std::string& name : Made)
            std::filesystem::remove(OsFileName(name));
    }
    pugi::xml_node Load() {
        const std::string name = GetReplayFileName();
        // The name is kept so TearDown can remove the file even when a check below fails.
        Made.push_back(name);
        std::ifstream in(OsFileName(name), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // The record declares Windows-1251, so it is converted to UTF-8 before pugixml parses it.
        EXPECT_NE(text.find("encoding=\"Windows-1251\""), std::string::npos);
        EXPECT_TRUE(Doc.load_string(Cp1251ToUtf8(text).c_str()));
        return Doc.child("Replay");
    }
    TRecordingUi Ui;
    TPassingFrontEnd Front;
    pugi::xml_document Doc;
    std::vector<std::string> Made;
};

int Count(pugi::xml_node node, const char* child) {
    // Counts the children with the given name; a missing node gives 0.
    return int(std::distance(node.children(child).begin(), node.children(child).end()));
}

} // namespace

TEST_F(Replay, RecordHoldsTheRulesEveryTurnAndTheYearsPlayed) {
    // Three countries on a 30 by 30 map with one human. Three passed turns end the game at year 4.
    StartLocalGame(3, 30, 5, 1);
    CheckFronts();
    mGos[1].Name = "Тавр"_cp;
    RunGame();
    ASSERT_EQ(YearIndex, 4);
    pugi::xml_node root = Load();
    EXPECT_STREQ(root.attribute("GameVersion").value(), "4.5h");
    EXPECT_EQ(root.attribute("Difficulty").as_int(), 1);
    EXPECT_EQ(Utf8ToCp1251(root.attribute("Guid").value()), GUIDToString(GameGuid));
    pugi::xml_node rules = root.child("Rules");
    // The map uses two hex digits per square: 2 × 30 × 30 = 1800 characters.
    EXPECT_EQ(std::string(rules.child("Map").text().get()).size(), 2u * 30 * 30);
    EXPECT_EQ(Count(rules.child("Countries"), "Country"), 3);
    EXPECT_STREQ(rules.child("Countries").child("Country").attribute("Name").value(), "Тавр");

    pugi::xml_node moves = root.child("Moves");
    EXPECT_EQ(moves.attribute("Count").as_int(), 4);
    std::vector<int> years;
    for (pugi::xml_node move : moves.children("Move"))
        years.push_back(move.attribute("Year").as_int());
    // The four PlayTurn calls give four Move entries and the final view a fifth, while the Count
    // attribute says 4.
    EXPECT_EQ(years, (std::vector<int>{1, 2, 3, 4, 4})); // the last turn, then the final view

    pugi::xml_node last = moves.last_child();
    pugi::xml_node own = last.child("Countries").child("Country");
    // Country ids in the record are zero-based, so country 1 appears as Id 0.
    EXPECT_EQ(own.attribute("Id").as_int(), 0);
    EXPECT_STREQ(own.attribute("Alive").value(), "true");
    EXPECT_EQ(own.attribute("Money").as_int(), mGos[1].Money);
    int owned = 0;
    for (int z = 1; z <= TavrionSlots; ++z)
        owned += mTavrion[z].Owner == 1;
    EXPECT_EQ(own.child("Heros").attribute("Count").as_int(), owned);
    EXPECT_EQ(Count(own.child("Heros"), "Hero"), owned);
    for (pugi::xml_node country : last.child("Countries").children("Country")) {
        const uint8_t a = uint8_t(country.attribute("Id").as_int() + 1);
        // Land is shown only for the human's own country and its neighbours, and Player only for
        // the human's own country.
        EXPECT_EQ(bool(country.attribute("Square")), a == 1 || Squares->AreNeighbours(1, a));
        EXPECT_EQ(bool(country.attribute("Player")), a == 1);
    }
    const std::string map = last.child("Map").text().get();
    ASSERT_EQ(map.size(), 2u * 30 * 30);
    for (int i = 0; i < 30 * 30; ++i) {
        // Squares run row by row, so i = 31 is x 1, y 1. A square whose owner is neither the human
        // nor a neighbour shows as 0.
        const uint8_t owner = Squares->GetOwner(SquarePoint(uint8_t(i % 30), uint8_t(i / 30)));
        const int shown = std::stoi(map.substr(size_t(2 * i), 2), nullptr, 16);
        EXPECT_EQ(shown, owner == 1 || Squares->AreNeighbours(1, owner) ? owner : 0) << i;
    }

    pugi::xml_node result = root.child("Result");
    EXPECT_STREQ(result.attribute("Win").value(), "false");
    EXPECT_EQ(result.attribute("Score").as_int(), GameScore());
    pugi::xml_node graphs = result.child("Countries").child("Country").child("Graphs");
    // One graph per settled year: years 1 to 3 before the game left at year 4, so the second graph
    // is year 2.
    EXPECT_EQ(graphs.attribute("Count").as_int(), 3);
    ASSERT_EQ(Count(graphs, "Graph"), 3);
    pugi::xml_node graph = graphs.child("Graph").next_sibling();
    EXPECT_EQ(graph.attribute("Year").as_int(), 2);
    EXPECT_EQ(graph.attribute("Square").as_uint(), mStat[1][2].Square);
    EXPECT_EQ(graph.attribute("Pop").as_uint(),
              mStat[1][2].Peasants + mStat[1][2].Scientists + mStat[1][2].Soldiers);
}

TEST_F(Replay, TrainingShowsEveryOwnerAndLeavingAtOnceHasNoGraphs) {
    StartLocalGame(3, 30, 5, 1);
    CheckFronts();
    // Level 0 is training, where the final map shows every owner, just as the rules' map does.
    DiffLevel = 0;
    // Leaving on the first turn settles no year, so no graphs are written.
    Front.Turns = 0;
    RunGame();
    pugi::xml_node root = Load();
    EXPECT_EQ(std::string(root.child("Moves").last_child().child("Map").text().get()),
              root.child("Rules").child("Map").text().get());
    EXPECT_EQ(root.child("Result")
                  .child("Countries")
                  .child("Country")
                  .child("Graphs")
                  .attribute("Count")
                  .as_int(),
              0);
}

TEST_F(Replay, GamesStartedInTheSameSecondGetTheirOwnFiles) {
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        // Three files prepared in a row, within the same second, must get three names; each goes
        // into Made for removal.
        PrepareReplayFile();
        names.insert(GetReplayFileName());
        Made.push_back(GetReplayFileName());
        EXPECT_TRUE(FileExists(GetReplayFileName()));
    }
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(Replay, NothingIsWrittenWithoutExport) {
    ReplayExport = false;
    StartLocalGame(3, 30, 5, 1);
    CheckFronts();
    RunGame();
    // The replay folder exists even with export off.
    EXPECT_TRUE(DirectoryExists(ReplayFolder()));
    // Other test processes export into the same folder at the same time, so look for this
    // game's GUID rather than for a name.
    const std::string guid = GUIDToString(GameGuid);
    for (const auto& entry : std::filesystem::directory_iterator(OsFileName(ReplayFolder()))) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(text.find(guid), std::string::npos) << entry.path();
    }
}

TEST_F(Replay, AGameWithoutHumansIsRecordedToo) {
    StartLocalGame(3, 30, 5, 0);
    CheckFronts();
    // With no human seated there is one Move, and no country's land is shown in it.
    CurrentGos = 0;
    RunGame();
    pugi::xml_node root = Load();
    EXPECT_EQ(Count(root.child("Moves"), "Move"), 1);
    EXPECT_EQ(
        root.child("Moves").child("Move").child("Countries").child("Country").attribute("Square"),
        pugi::xml_attribute());
    EXPECT_EQ(root.child("Result")
                  .child("Countries")
                  .child("Country")
                  .child("Graphs")
                  .attribute("Count")
                  .as_int(),
              1);
}
