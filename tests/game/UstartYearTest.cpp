// The hot-seat year loop driven by a scripted front end: whose turn comes when, passing,
// leaving, resuming, the turn clock, the end of a game and the score.

#include "game/UstartYear.h"
#include "FreshRules.h"

#include "SaveFixture.h"

#include "game/UstartCheck.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <functional>

using namespace save_fixture;

namespace {

// One recorded turn: the country, the player seat and the year as they stood when PlayTurn was
// called. The defaulted == lets EXPECT_EQ compare whole vectors of turns.
struct TTurn {
    uint8_t Gos, Player, Year;
    bool operator==(const TTurn&) const = default;
};

// Lets gtest print a mismatched TTurn. The uint8_t fields are cast to int so they print as numbers
// and not as characters.
std::ostream& operator<<(std::ostream& os, const TTurn& t) {
    return os << "gos " << int(t.Gos) << " player " << int(t.Player) << " year " << int(t.Year);
}

// Plays the scripted results in order; after the script every turn leaves.
class TScriptedFrontEnd : public TGameFrontEnd {
  public:
    // Result for the i-th PlayTurn call, counted over the whole game and not per year. Calls past
    // its end return TurnLeave.
    std::vector<int> Script;
    // Appended before DuringTurn runs, so a turn that leaves is still counted.
    std::vector<TTurn> Turns;
    // Filled in ShowYear, so its length is the number of settlements that began.
    std::vector<uint8_t> PassAtSettlement; // Pass of country 1 as each settlement starts
    // Optional hooks: DuringTurn runs inside each turn, AtSettlement as each settlement starts.
    // Tests use them to read game state at those moments.
    std::function<void()> DuringTurn;
    std::function<void()> AtSettlement;
    std::vector<uint8_t> Victories; // the winners told
    int Charts = 0, HandOvers = 0;
    // Holds the offer flag of each EndGame call. The tests expect exactly one entry per game.
    std::vector<bool> Ends;
    // Readings handed out front first by Clock. Once the queue is empty, Clock falls back to the
    // real time from Now().
    std::vector<TDateTime> Clocks;

    int PlayTurn() override {
        Turns.push_back({CurrentGos, CurrentPlayer, YearIndex});
        if (DuringTurn) DuringTurn();
        // This is the index of the current turn; it is taken after push_back, so the first turn is
        // 0.
        const size_t i = Turns.size() - 1;
        return i < Script.size() ? Script[i] : TurnLeave;
    }
    void HandOver() override { ++HandOvers; }
    // Marks the start of a settlement. Country 1's Pass is recorded before the AtSettlement hook
    // can change anything.
    void ShowYear(const std::string&) override {
        PassAtSettlement.push_back(mGos[1].Pass);
        if (AtSettlement) AtSettlement();
    }
    void ShowVictory(uint8_t gos) override { Victories.push_back(gos); }
    void ShowCharts() override { ++Charts; }
    void EndGame(bool offer) override { Ends.push_back(offer); }
    TDateTime Clock() override {
        if (Clocks.empty()) return Now();
        const TDateTime t = Clocks.front();
        Clocks.erase(Clocks.begin());
        return t;
    }
};

// Each test hands the game the addresses of its own Ui and Front in SetUp. TearDown takes them
// back in reverse order and empties MessageQueue, so no registration or message leaks into the
// next test.
class YearLoop : public FreshRules {
  protected:
    void SetUp() override {
        InstallTactics();
        SetGameUi(&Ui);
        SetGameFrontEnd(&Front);
    }
    void TearDown() override {
        SetGameFrontEnd(nullptr);
        SetGameUi(nullptr);
        MessageQueue.Clear();
    }
    // The seed defaults to 99, so tests that give none start from the same map.
    void Start(uint8_t countries, uint8_t humans, uint32_t seed = 99) {
        StartLocalGame(countries, 30, seed, humans);
        CheckFronts();
    }
    // Ui.Boxes holds code page 1251 text, so the UTF-8 literal is converted first; only an exact
    // match with a whole box counts.
    bool Shown(const char* utf8) const {
        const std::string text = Utf8ToCp1251(utf8);
        for (const std::string& box : Ui.Boxes)
            if (box == text) return true;
        return false;
    }
    TRecordingUi Ui;
    TScriptedFrontEnd Front;
};

// Messages use \r between lines; Shown compares them after conversion.
const char* const TextDraw = "Игра затянулась.\rНичейный результат.\rСпасибо за тормозную игру!";
const char* const TextNoHumans =
    "Все люди погибли\rИгра окончена\rМашина снова одержала победу над человеком!";

} // namespace

// Trace: year 1 is Next by human 1 and Pass by human 2; year 2 is Pass and Next; year 3 leaves on
// the first turn. Two settlements run, with country 1's Pass at 0 and then 1, and Pass is back to
// 0 afterwards.
TEST_F(YearLoop, HumansTakeTurnsInOrderAndPassingHandsTheYearToTheComputer) {
    Start(5, 2);
    Front.Script = {TurnNext, TurnPass, TurnPass, TurnNext};
    RunGame();
    EXPECT_EQ(Front.Turns,
              (std::vector<TTurn>{{1, 1, 1}, {2, 2, 1}, {1, 1, 2}, {2, 2, 2}, {1, 1, 3}}));
    EXPECT_EQ(Front.PassAtSettlement, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(YearIndex, 3);
    EXPECT_EQ(mGos[1].Pass, 0);
    EXPECT_EQ(Front.Ends, std::vector<bool>{false});
    EXPECT_EQ(MessageQueue.Count(), 0);
}

// Leaving on the very first turn ends the game with the offer flag set. No settlement runs and no
// charts are shown.
TEST_F(YearLoop, LeavingSkipsTheYearsSettlement) {
    Start(4, 1);
    const std::vector<uint8_t> before = StateBytes();
    Front.Script = {TurnLeave};
    RunGame();
    EXPECT_EQ(YearIndex, 1);
    EXPECT_TRUE(Front.PassAtSettlement.empty());
    EXPECT_EQ(Front.Ends, std::vector<bool>{true});
    EXPECT_EQ(Front.Charts, 0);
    // The turn clock is the only thing the left turn changed, so it is zeroed before the byte
    // snapshot is compared.
    mGos[1].TimePlayed = 0;
    EXPECT_EQ(StateBytes(), before);
}

// With ResumePlayer 2, year 1 begins at human 2. Year 2 starts again at human 1, and ResumePlayer
// reads 1 afterwards.
TEST_F(YearLoop, AResumedGameSkipsTheEarlierHumansOnlyInItsFirstYear) {
    Start(5, 2);
    ResumePlayer = 2;
    Front.Script = {TurnNext, TurnNext, TurnNext};
    RunGame();
    EXPECT_EQ(Front.Turns, (std::vector<TTurn>{{2, 2, 1}, {1, 1, 2}, {2, 2, 2}, {1, 1, 3}}));
    EXPECT_EQ(ResumePlayer, 1);
}

TEST_F(YearLoop, ASeatedGameStartsWithItsFrontsAndEveryHumanFromTheFirst) {
    // Seats taken, as the new-game window leaves them: no border known yet, and the resume
    // player of a game loaded earlier still set.
    StartLocalGame(5, 30, 99, 2);
    for (TGosRec& g : mGos) {
        g.FrontCount = 0;
        for (TFrontRec& f : g.Front)
            f.Border = 0;
    }
    ResumePlayer = 2;
    std::vector<int> frontsAtTurn;
    // Records the front count of the country whose turn is running. Both first-year counts must be
    // non-zero, so PlaySeatedGame builds the fronts before any turn.
    Front.DuringTurn = [&] { frontsAtTurn.push_back(mGos[CurrentGos].FrontCount); };
    Front.Script = {TurnNext, TurnNext};
    PlaySeatedGame();
    EXPECT_EQ(Front.Turns, (std::vector<TTurn>{{1, 1, 1}, {2, 2, 1}, {1, 1, 2}}));
    // Stops here, before the vector is indexed, if fewer than three turns ran.
    ASSERT_EQ(frontsAtTurn.size(), 3u);
    EXPECT_GT(frontsAtTurn[0], 0);
    EXPECT_GT(frontsAtTurn[1], 0);
}

// The first turn must see 5 + 7 + 11 = 23 troops merged into type 1, leaving none in types 2 and
// 3.
TEST_F(YearLoop, TroopTypesAreMergedBeforeTheTurnAndTheTurnIsTimedAcrossMidnight) {
    Start(4, 1);
    TFrontRec& home = mGos[1].Front[1];
    home.Troops[1] = 5;
    home.Troops[2] = 7;
    home.Troops[3] = 11;
    // The 23 troops placed on the home front come out of FreeSoldiers.
    mGos[1].FreeSoldiers -= 23;
    mGos[1].TimePlayed = 0;
    int32_t seenFirst = -1, seenOthers = -1;
    Front.DuringTurn = [&] {
        seenFirst = home.Troops[1];
        seenOthers = home.Troops[2] + home.Troops[3];
    };
    // The two readings are two minutes apart, across a year change. TimePlayed counts in days, so
    // it must grow by 2 / 1440.
    Front.Clocks = {EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 0, 0),
                    EncodeDate(2027, 1, 1) + EncodeTime(0, 1, 0, 0)};
    Front.Script = {TurnLeave};
    RunGame();
    EXPECT_EQ(seenFirst, 23);
    EXPECT_EQ(seenOthers, 0);
    EXPECT_NEAR(mGos[1].TimePlayed, 2.0 / 1440, 1e-9);
}

// Seven free soldiers and five on front 2 are added. At the first settlement the free soldiers
// must be zero, all of them must be on the home front, and front 2's total must be spread over its
// three types.
TEST_F(YearLoop, AFinishedTurnSendsTheFreeSoldiersHomeAndSpreadsEveryFront) {
    Start(4, 1);
    TGosRec& g = mGos[1];
    const int b = 2;
    g.Soldiers += 12;
    g.FreeSoldiers += 7;
    g.Front[b].Troops[1] += 5;
    const int32_t onHome = g.Front[1].Troops[1] + g.Front[1].Troops[2] + g.Front[1].Troops[3];
    const int32_t onB = g.Front[b].Troops[1] + g.Front[b].Troops[2] + g.Front[b].Troops[3];
    const int32_t expectedHome = onHome + g.FreeSoldiers;
    std::vector<int32_t> seen;
    Front.AtSettlement = [&] {
        // Only the first settlement is captured.
        if (!seen.empty()) return;
        seen = {g.FreeSoldiers, g.Front[1].Troops[1] + g.Front[1].Troops[2] + g.Front[1].Troops[3],
                g.Front[b].Troops[1], g.Front[b].Troops[2], g.Front[b].Troops[3]};
    };
    Front.Script = {TurnNext};
    RunGame();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], expectedHome);
    // Spread one at a time over the three troop types.
    EXPECT_EQ(seen[2] + seen[3] + seen[4], onB);
    // Type 1 may exceed type 3 by at most one.
    EXPECT_LE(seen[2] - seen[4], 1);
    EXPECT_GE(seen[4], seen[2] - 1);
}

// Trace: a pass in year 118 settles to 119, and a pass in 119 settles to 120. The draw then ends
// the game, so only two turns run and the charts show once.
TEST_F(YearLoop, TheDrawComesAfterYear119) {
    Start(4, 1);
    YearIndex = 118;
    Front.Script = {TurnPass, TurnPass, TurnPass};
    RunGame();
    EXPECT_EQ(YearIndex, 120);
    EXPECT_EQ(Front.Turns.size(), 2u);
    EXPECT_TRUE(Shown(TextDraw));
    EXPECT_EQ(Front.Charts, 1);
    EXPECT_EQ(Front.Ends, std::vector<bool>{true});
}

// With no human seat, no turn is played. One settlement moves the year to 2, and the first box
// must be the missing-people message.
TEST_F(YearLoop, AGameWithoutHumansSettlesOneYearAndEnds) {
    Start(4, 0);
    RunGame();
    EXPECT_TRUE(Front.Turns.empty());
    EXPECT_EQ(YearIndex, 2);
    EXPECT_EQ(Ui.Boxes.front(), Utf8ToCp1251("Где люди ?!!!"));
    EXPECT_TRUE(Shown(TextNoHumans));
    EXPECT_FALSE(Shown(TextDraw));
}

// YearIndex 120 shows that a full conquest wins before the draw is checked. GameWon is set, and
// ShowVictory called, only when country 1 wins.
TEST_F(YearLoop, OneOwnerOfEveryCellWinsAndTheDrawDoesNotFollow) {
    Start(3, 1);
    for (uint8_t winner : {uint8_t(1), uint8_t(2)}) {
        for (int y = 0; y < MapSize; ++y)
            for (int x = 0; x < MapSize; ++x)
                Squares->SetOwner(SquarePoint(uint8_t(x), uint8_t(y)), winner);
        YearIndex = 120;
        GameWon = 0;
        Ui.Boxes.clear();
        Front.Victories.clear();
        EXPECT_TRUE(CheckGameOver());
        EXPECT_EQ(Ui.Boxes.front(),
                  Utf8ToCp1251("Игра окончена.\rГосударство ") + mGos[winner].Name +
                      Utf8ToCp1251(" одержало сокрушительную победу над противниками!"));
        EXPECT_FALSE(Shown(TextDraw));
        EXPECT_EQ(GameWon, winner == 1 ? 1 : 0);
        EXPECT_EQ(Front.Victories, winner == 1 ? std::vector<uint8_t>{1} : std::vector<uint8_t>{});
    }
    // In GameMode 1 the victory text goes to the chat and names the ruler instead of the country.
    GameMode = 1;
    Ui.Chat.clear();
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x)
            Squares->SetOwner(SquarePoint(uint8_t(x), uint8_t(y)), 1);
    EXPECT_TRUE(CheckGameOver());
    EXPECT_EQ(Ui.Chat, std::vector<std::string>{
                           Utf8ToCp1251("Игра окончена.\rГосударство ") + mGos[1].RulerName +
                           Utf8ToCp1251(" одержало сокрушительную победу над противниками!")});
    // GameMode is global, so it is set to 3 again for later tests.
    GameMode = 3;
}

// In year 50 with the cells still shared, the game goes on silently. Once country 1 dies, it ends
// with the no-humans text.
TEST_F(YearLoop, TheGameGoesOnWhileAHumanLivesAndCellsAreShared) {
    Start(3, 1);
    YearIndex = 50;
    EXPECT_FALSE(CheckGameOver());
    EXPECT_TRUE(Ui.Boxes.empty());
    mGos[1].Alive = 0;
    EXPECT_TRUE(CheckGameOver());
    EXPECT_TRUE(Shown(TextNoHumans));
}

TEST(GameScore, LevelsDestroyedCountriesYearAndSaves) {
    // Clears every country, so only country 4's fields set here feed the score.
    mGos = {};
    GosCount = 10;
    CurrentGos = 4;
    for (int s = Den; s <= Res; ++s)
        mGos[4].Science[s].Level = 5;
    mGos[4].Destroyed = 3;
    YearIndex = 119;
    SaveCount = 2;
    EXPECT_EQ(GameScore(), 1756);
    SaveCount = 0;
    YearIndex = 0;
    // The expected value is 30 + 25181 = 25211.
    EXPECT_EQ(GameScore(), 30 + 169 * 149);
    // GameScore raises a zero YearIndex to 1 as a side effect.
    EXPECT_EQ(YearIndex, 1);
}

// The numerator wraps as a 32-bit sum would, without overflowing a signed type.
TEST(GameScore, TheNumeratorWrapsInThirtyTwoBits) {
    // INT32_MAX as the first argument must come back as INT32_MIN.
    EXPECT_EQ(ScoreRule(INT32_MAX, 1, 0, 149, 0), INT32_MIN);
    // The result can be negative: these inputs give -4.
    EXPECT_EQ(ScoreRule(0, 2, 0, 151, 0), -4);
    EXPECT_EQ(ScoreRule(40, 10, 9, 60, 0), 32530);
    EXPECT_EQ(ScoreRule(130, 15, 8, 80, 1), 18580);
}
