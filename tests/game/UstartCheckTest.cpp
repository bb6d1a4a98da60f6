// The state check: what it reports, what it lets pass, and that a fault ends the program
// at once, whoever called it; the recount of borders and fronts.

#include "game/UstartCheck.h"
#include "FreshRules.h"

#include "BattleFixture.h"

#include "game/UstartYear.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

using namespace battle_fixture;

namespace {

// Prints every message box on stderr, where a death test reads what the program showed.
struct TStderrUi : TGameUi {
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "[%s]\n", Cp1251ToUtf8(text).c_str());
    }
};

const std::string Text3121 = "Блок предупреждения ошибок закрывает программу. Просьба при "
                             "повторении ошибки связаться с разработчиком";

std::string Box(const std::string& utf8) {
    return "[" + utf8 + "]\n";
}

std::string Name(int a) {
    return Cp1251ToUtf8(mGos[a].Name);
}

// Four computer countries on a 50 x 50 map, borders counted, soldiers in balance.
class StateCheck : public FreshRules {
  protected:
    void SetUp() override {
        InstallTactics();
        StartGame(4, 50, 2024);
        SetGameUi(&ui);
        for (int a = 1; a <= GosCount; ++a) {
            mGos[a].Soldiers = 30;
            mGos[a].FreeSoldiers = 10;
            mGos[a].Front[a].Troops[1] = 20;
        }
    }
    void TearDown() override {
        SetGameUi(nullptr);
        MessageQueue.Clear();
        GameMode = 3;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const std::string& b : ui.Boxes)
            out.push_back(Cp1251ToUtf8(b));
        return out;
    }
    // A commander of a posted on front b.
    void Post(uint8_t z, uint8_t a, uint8_t b) {
        mTavrion[z].Owner = a;
        mTavrion[z].Front = b;
        mGos[a].Front[b].Tavrion = z;
    }
    // A country b that has no border with a.
    uint8_t NotANeighbourOf(uint8_t a) const {
        for (int b = 1; b <= GosCount; ++b)
            if (b != a && mGos[a].Front[b].Border == 0) return uint8_t(b);
        return 0;
    }
    TRecordingUi ui;
};

} // namespace

TEST_F(StateCheck, ASoundStatePassesSilently) {
    CheckState("caption");
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_EQ(UnsoundLoadedState(), "");
}

TEST_F(StateCheck, NegativeCountsAreToldButEndNothing) {
    const std::string who = "У гос-ва " + Name(2);
    struct {
        const char* what;
        void (*damage)();
        std::string box;
    } cases[] = {
        {"troops",
         [] {
             mGos[2].Front[3].Troops[2] = -5;
             mGos[2].Front[3].Troops[1] = 5; // the total still adds up
         },
         who + " количество солдат на границе с " + Name(3) + "отрицательное"},
        {"peasants", [] { mGos[2].Peasants = -1; }, who + " количество крестьян отрицательное"},
        {"free scientists", [] { mGos[2].FreeScientists = -1; },
         who + " количество свободных ученых отрицательное"},
    };
    for (const auto& c : cases) {
        const auto saved = mGos[2];
        ui.Boxes.clear();
        c.damage();
        CheckState("caption");
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.what;
        EXPECT_FALSE(FindStateFaults("caption").Fault) << c.what;
        // A loaded game may hold none of them.
        EXPECT_NE(UnsoundLoadedState(), "") << c.what;
        mGos[2] = saved;
    }
}

TEST_F(StateCheck, SoldiersThatDoNotAddUpStopTheCountAtTheFirstCountry) {
    mGos[2].Soldiers = 31;
    mGos[3].Soldiers = 99;
    mGos[4].Front[1].Troops[1] = -1; // after the first bad country: never counted
    const TStateFindings found = FindStateFaults("После боя:"_cp);
    EXPECT_TRUE(found.Fault);
    ASSERT_EQ(found.Reports.size(), 1u);
    EXPECT_EQ(Cp1251ToUtf8(found.Reports[0]),
              "После боя: " + Name(2) + " количество солдат не сходится31 30 20");
}

TEST_F(StateCheck, AFaultShowsItsReportsAndText3121ThenEndsTheProgram) {
    mGos[2].Soldiers = 31;
    mGos[3].Peasants = -4;
    const std::string expected = Box("Ход: " + Name(2) + " количество солдат не сходится31 30 20") +
                                 Box("У гос-ва " + Name(3) + " количество крестьян отрицательное") +
                                 Box(Text3121);
    EXPECT_EXIT(
        {
            TStderrUi out;
            SetGameUi(&out);
            CheckState("Ход:"_cp);
            std::fputs("went on\n", stderr);
        },
        ::testing::ExitedWithCode(StateFaultExitCode), ::testing::Eq(expected));
}

TEST_F(StateCheck, ACommanderWhoseFrontNamesAnotherIsAFault) {
    const uint8_t b = [] {
        for (int b = 2; b <= GosCount; ++b)
            if (mGos[1].Front[b].Border != 0) return uint8_t(b);
        return uint8_t(0);
    }();
    ASSERT_NE(b, 0);
    Post(1, 1, b);
    mTavrion[1].Front = 1; // he thinks he is at home
    const TStateFindings found = FindStateFaults("Бой:"_cp);
    EXPECT_TRUE(found.Fault);
    ASSERT_EQ(found.Reports.size(), 1u);
    EXPECT_EQ(Cp1251ToUtf8(found.Reports[0]),
              "Бой: У гос-ва " + Name(1) + " на границе с" + Name(b) +
                  " таврион стоит, а у тавриона инф. о границе не хватает ! фронт номер 1");
    // A front without a border is not looked at.
    const uint8_t far = NotANeighbourOf(1);
    if (far != 0) {
        mGos[1].Front[b].Tavrion = 0;
        mGos[1].Front[far].Tavrion = 1;
        EXPECT_FALSE(FindStateFaults("").Fault);
    }
}

// A country's record that arrives alone answers for itself and its commanders; a network
// client's game answers for its own country whole and for every record's ranges, since the
// others' troops it holds are older than their people.
TEST_F(StateCheck, ACountryAloneAndAViewedGameAnswerForWhatTheyHoldWhole) {
    ASSERT_EQ(UnsoundCountry(2), "");
    mGos[3].Soldiers += 5;
    EXPECT_NE(UnsoundLoadedState(), "");
    EXPECT_NE(UnsoundCountry(3), "");
    EXPECT_EQ(UnsoundCountry(2), "");
    EXPECT_EQ(UnsoundViewedState(2), "");
    EXPECT_NE(UnsoundViewedState(3), "");

    struct {
        const char* what;
        void (*damage)();
    } ofCountry2[] = {
        {"negative peasants", [] { mGos[2].Peasants = -1; }},
        {"a posting its commander does not know",
         [] {
             mTavrion[2].Owner = 2;
             mTavrion[2].Front = 0;
             mGos[2].Front[2].Tavrion = 2;
         }},
        {"its commander in another country's slot", [] { mTavrion[22].Owner = 3; }},
        {"its commander on a front of no country",
         [] {
             mTavrion[2].Owner = 2;
             mTavrion[2].Front = 5;
             mGos[2].Front[5].Tavrion = 2;
         }},
    };
    for (const auto& c : ofCountry2) {
        const auto gos = mGos;
        const auto tavrion = mTavrion;
        c.damage();
        EXPECT_NE(UnsoundCountry(2), "") << c.what;
        EXPECT_NE(UnsoundViewedState(2), "") << c.what;
        EXPECT_EQ(UnsoundCountry(1), "") << c.what;
        mGos = gos;
        mTavrion = tavrion;
    }
    // Another country's record out of its ranges.
    mGos[4].Alive = 2;
    EXPECT_EQ(UnsoundCountry(2), "");
    EXPECT_NE(UnsoundViewedState(2), "");
}

// A soldier more on any troop type the game uses, on any front of any country, is found;
// one on a type past those is not counted. One soldier moved from an empty front to the
// free ones, or to another type of the front, keeps the total and leaves a negative count,
// which is told. A commander holding another
// front than the one that names him is found on every front with a border and at home.
TEST_F(StateCheck, EveryCountryFrontAndTroopTypeIsLookedAt) {
    // Every soldier free, so that a count left out anywhere would pass unseen.
    for (int a = 1; a <= GosCount; ++a) {
        mGos[a].Front[a].Troops[1] = 0;
        mGos[a].FreeSoldiers = mGos[a].Soldiers;
    }
    for (const int types : {1, 3, 5}) {
        TroopTypeCount = uint8_t(types);
        for (int a = 1; a <= GosCount; ++a)
            for (int b = 1; b <= GosCount; ++b) {
                for (int t = 1; t <= MaxTroopTypes; ++t) {
                    const std::string where = std::to_string(types) + " types, country " +
                                              std::to_string(a) + ", front " + std::to_string(b) +
                                              ", type " + std::to_string(t);
                    const bool counted = t <= types;
                    int32_t& troops = mGos[a].Front[b].Troops[t];
                    const int32_t before = troops;
                    troops = before + 1;
                    EXPECT_EQ(FindStateFaults("").Fault, counted) << where;
                    troops = before - 1;
                    if (counted) ++mGos[a].FreeSoldiers;
                    const TStateFindings moved = FindStateFaults("");
                    EXPECT_FALSE(moved.Fault) << where;
                    EXPECT_EQ(moved.Reports.size(), counted ? 1u : 0u) << where;
                    if (counted) --mGos[a].FreeSoldiers;
                    // The soldier moved to another type of the same front instead.
                    if (counted && types > 1) {
                        int32_t& other = mGos[a].Front[b].Troops[t == 1 ? 2 : 1];
                        ++other;
                        const TStateFindings retyped = FindStateFaults("");
                        EXPECT_FALSE(retyped.Fault) << where;
                        EXPECT_EQ(retyped.Reports.size(), 1u) << where;
                        --other;
                    }
                    troops = before;
                }
                if (b != a && mGos[a].Front[b].Border == 0) continue;
                const TTavrionRec saved = mTavrion[a];
                Post(uint8_t(a), uint8_t(a), uint8_t(b));
                EXPECT_FALSE(FindStateFaults("").Fault) << a << " " << b;
                mTavrion[a].Front = uint8_t(b % GosCount + 1);
                EXPECT_TRUE(FindStateFaults("").Fault) << a << " " << b;
                mGos[a].Front[b].Tavrion = 0;
                mTavrion[a] = saved;
            }
    }
    TroopTypeCount = 3;
    EXPECT_TRUE(ui.Boxes.empty());
}

// Counts whose sum passes 32 bits are added up exactly: a total that would come out right
// once cut to 32 bits is still wrong, and large counts that do add up pass.
TEST_F(StateCheck, LargeCountsAreAddedUpExactly) {
    TGosRec& g = mGos[2];
    g.Front[2].Troops[1] = INT32_MAX;
    g.Front[2].Troops[2] = INT32_MAX;
    g.Front[2].Troops[3] = 2; // 2^32 in all
    g.Soldiers = 0;
    g.FreeSoldiers = 0;
    EXPECT_TRUE(FindStateFaults("").Fault);
    g.Front[2].Troops = {};
    g.Front[2].Troops[1] = 1 << 30;
    g.Front[3].Troops[2] = 1 << 29;
    g.FreeSoldiers = 5;
    g.Soldiers = (1 << 30) + (1 << 29) + 5;
    EXPECT_FALSE(FindStateFaults("").Fault);
    EXPECT_TRUE(FindStateFaults("").Reports.empty());
}

TEST_F(StateCheck, ANetworkClientChecksNothing) {
    mGos[2].Soldiers = 31;
    GameMode = 2;
    CheckState("caption");
    EXPECT_TRUE(ui.Boxes.empty());
}

// The year runs inside the windows' event handlers, which report what escapes them and go
// on: a fault in the middle of a year must end the program there and then.
TEST_F(StateCheck, NoCallerCanCatchAFaultInTheMiddleOfAYear) {
    struct TBreakingFrontEnd : TGameFrontEnd {
        int PlayTurn() override {
            ++mGos[CurrentGos].Soldiers; // a soldier nobody posted
            return TurnNext;
        }
        void EndGame(bool) override { std::fputs("[game ended]\n", stderr); }
    };
    mGos[1].Owner = 1;
    HumanPlayers = 1;
    ResumePlayer = 1;
    EXPECT_EXIT(
        {
            TStderrUi out;
            SetGameUi(&out);
            TBreakingFrontEnd frontEnd;
            SetGameFrontEnd(&frontEnd);
            try {
                RunGame();
            } catch (...) {
                std::fputs("[caught]\n", stderr);
            }
            std::fputs("[went on]\n", stderr);
        },
        ::testing::ExitedWithCode(StateFaultExitCode),
        ::testing::AllOf(::testing::StartsWith(Box("Проверка после хода людей: " + Name(1) +
                                                   " количество солдат не сходится31 30 30")),
                         ::testing::EndsWith(Box(Text3121))));
}

TEST_F(StateCheck, ACommanderOnALostFrontRestsAndItsTroopsComeHome) {
    Language = new TLanguageFile("tavrion.INI");
    const uint8_t far = NotANeighbourOf(1);
    ASSERT_NE(far, 0) << "every country borders every other";
    // Fronts as they stood before the border was lost.
    mGos[1].Front[far].Border = 1;
    Post(1, 1, far);
    mTavrion[1].Order = 1;
    Post(21, 1, 1); // the home defence stays
    mTavrion[21].Order = 0;
    mGos[1].Front[far].Troops[1] = 7;
    mGos[1].Front[far].Troops[2] = 3;
    mGos[1].Soldiers += 10;
    mGos[far].Alive = 0; // a destroyed country keeps what it had on its fronts
    mGos[far].Front[1].Troops[1] = 4;
    mGos[far].Soldiers += 4;
    MessageQueue.Clear();

    CheckFronts();
    EXPECT_EQ(mGos[1].Front[far].Border, 0);
    EXPECT_EQ(mGos[1].Front[far].Tavrion, 0);
    EXPECT_EQ(mTavrion[1].Front, 0);
    EXPECT_EQ(mTavrion[1].Order, 2);
    EXPECT_EQ(mGos[1].Front[1].Tavrion, 21);
    EXPECT_EQ(mTavrion[21].Front, 1);
    EXPECT_EQ(SoldiersOnBorder(1, far), 0);
    EXPECT_EQ(mGos[1].FreeSoldiers, 20);
    EXPECT_EQ(mGos[far].Front[1].Troops[1], 4);
    EXPECT_EQ(GosInPlay, 3);
    ASSERT_EQ(MessageQueue.Count(), 1);
    EXPECT_EQ(MessageQueue[0].Kind, 1);
    EXPECT_EQ(MessageQueue[0].Gos, 1);
    EXPECT_EQ(MessageQueue[0].Color, 0xFF0000u);
    EXPECT_NE(MessageQueue[0].Text.find(mTavrion[1].Name), std::string::npos);
    EXPECT_NE(Cp1251ToUtf8(MessageQueue[0].Text).find("отдых"), std::string::npos);
    FreeLanguage();
}
