// The yearly economy of a country, its statistics and the shared rule helpers.

#include "game/Uproc.h"
#include "FreshRules.h"

#include "../common/TempDir.h"

#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Used to fill fields to their limit in the saturation test.
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// Holds one queued message in comparable form. The defaulted == lets whole vectors be compared in
// EXPECT_EQ.
struct TMessage {
    uint8_t Gos;
    uint32_t Color;
    std::string Text;
    bool operator==(const TMessage&) const = default;
};

// Prints the colour in hex, then switches back to decimal, and shows the text in UTF-8 so that
// failure output is readable.
std::ostream& operator<<(std::ostream& os, const TMessage& m) {
    return os << int(m.Gos) << " " << std::hex << m.Color << std::dec << " "
              << Cp1251ToUtf8(m.Text);
}

// Copies the queue into a vector. Every message these tests expect is of kind 1, so any other kind
// is reported as a failure.
std::vector<TMessage> Messages() {
    std::vector<TMessage> out;
    for (int i = 0; i < MessageQueue.Count(); ++i) {
        EXPECT_EQ(MessageQueue[i].Kind, 1);
        out.push_back({MessageQueue[i].Gos, MessageQueue[i].Color, MessageQueue[i].Text});
    }
    return out;
}

// The expected text is converted to code page 1251 so that it matches the queue's bytes.
TMessage Msg(uint8_t gos, uint32_t color, const char* utf8) {
    return {gos, color, Utf8ToCp1251(utf8)};
}

// Country 1 of a two-country game, with the shipped language file open.
class Economy : public FreshRules {
  protected:
    // The global tables and the queue are reset so that each test starts from zeroes. The effects
    // set here fix the worked numbers: Agr 1 and Fin 10 make 200 tons worth 2000 $, and Gro 3 sets
    // the growth percent. Year 7 is the mStat column the tests read.
    void SetUp() override {
        Language = new TLanguageFile("tavrion.INI");
        mGos = {};
        mTavrion = {};
        mStat = {};
        MessageQueue.Clear();
        GosCount = 2;
        YearIndex = 7;
        TroopTypeCount = 3;
        ScienceCostStep = 5.0f;
        TGosRec& g = mGos[1];
        g.Alive = 1;
        g.Square = 100;
        g.Science[Den].Effect = 1.0f;
        g.Science[Gro].Effect = 3.0f;
        g.Science[Agr].Effect = 1.0f;
        g.Science[Fin].Effect = 10.0f;
        g.Science[Mil].Effect = 100.0f;
        g.Science[Res].Effect = 1.0f;
    }
    void TearDown() override {
        FreeLanguage();
        MessageQueue.Clear();
    }
    // The reference stays valid across SetUp, because mGos is assigned to there, not replaced.
    TGosRec& g = mGos[1];
};

} // namespace

// The results are truncated toward zero: 10^1.6 ≈ 39.8 gives 39, 100^1.6 ≈ 1584.9 gives 1584, and
// 0.5^1.15 gives 0. 0^0 gives 0.
TEST(PowerInt, WorkedValuesAndWholePowers) {
    struct {
        long double base, exponent;
        int64_t result;
    } cases[] = {
        {10, 1.6L, 39}, {10, 1.8L, 63},    {0, 1.6L, 0},     {0, 0, 0},     {1, 1.8L, 1},
        {1, 0.3L, 1},   {100, 1.6L, 1584}, {100, 0.5L, 10},  {4, 1.5L, 8},  {1e6L, 0.5L, 1000},
        {2, 10, 1024},  {27, 1.0L / 3, 3}, {0.5L, 1.15L, 0}, {3, 1.15L, 3}, {16, 0.25L, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PowerInt(c.base, c.exponent), c.result) << c.base << "^" << c.exponent;
}

// A power asked for again, after others of every base and exponent in another order, is
// the power it was: whole bases up to the largest head counts, between exponents that
// differ only in the last place, and bases that are not whole.
TEST(PowerInt, AskedAgainInAnyOrderItIsThePowerItWas) {
    // The last-place neighbour of 1.6 must not be confused with 1.6 itself. Bases run one by one
    // up to 5000, then in steps of 97 up to 70000.
    const long double exponents[] = {1.6L, 1.8L, 3.0L, 1.15L, 1.6L + LDBL_EPSILON, 0.5L};
    std::map<std::pair<int, int>, int64_t> first;
    for (int e = 0; e < 6; ++e)
        for (int base = 1; base <= 70000; base += base < 5000 ? 1 : 97)
            first[{base, e}] = PowerInt(base, exponents[e]);
    // The second pass runs in reverse order of both base and exponent, so a result that depended
    // on earlier calls would differ. find skips the bases that the first pass stepped over.
    for (int base = 70000; base >= 1; --base)
        for (int e = 5; e >= 0; --e)
            if (const auto it = first.find({base, e}); it != first.end()) {
                ASSERT_EQ(PowerInt(base, exponents[e]), it->second) << base << " " << e;
            }
    EXPECT_EQ(PowerInt(100, 1.6L), 1584);
    EXPECT_EQ(PowerInt(100, 1.8L), 3981);
    // A base that is not whole still gives a truncated whole result, 100 rather than 100.5.
    EXPECT_EQ(PowerInt(100.5L, 1.0L), 100);
    EXPECT_EQ(PowerInt(100, 1.0L), 100);
    EXPECT_EQ(PowerInt(3, 3.0L), 27);
}

// INT32_MAX^1.8 is about 6.3e16, which still fits, while 1e30^1.8 = 1e54 saturates to the int64
// maximum.
TEST(PowerInt, SaturatesBeyondSixtyFourBits) {
    EXPECT_GT(PowerInt(kInt32Max, 1.8L), 60'000'000'000'000'000LL);
    EXPECT_EQ(PowerInt(1e30L, 1.8L), std::numeric_limits<int64_t>::max());
}

// The expected values fit: sown is cut from 120 to the square of 100, the grain gained is 2 ×
// Trunc(100 × Agr 1) = 200, and its value is 200 × Fin 10 = 2000. The statistic records the
// harvest, not the stock.
TEST_F(Economy, HarvestCutsSownToTerritoryAndRecordsTheGrain) {
    g.Sown = 120;
    g.Grain = 50;
    Harvest(1);
    EXPECT_EQ(g.Grain, 250);
    EXPECT_EQ(g.Sown, 0);
    EXPECT_EQ(mStat[1][7].Grain, 200u);
    EXPECT_EQ(Messages(),
              (std::vector{
                  Msg(1, 0x008000, "Ваши крестьяне вырастили 200 тонн зерна, на сумму 2000 $")}));
}

// Without a language file the built-in text is used, and it reads the same as the shipped one.
// Here 33 × 1.5 = 49.5 truncates to 49, doubled to 98 tons, worth 98 × 0.5 = 49 $.
TEST_F(Economy, HarvestTruncatesTheYieldAndUsesTheDefaultWithoutLanguage) {
    FreeLanguage();
    g.Sown = 33;
    g.Science[Agr].Effect = 1.5f; // 49.5 -> 49
    g.Science[Fin].Effect = 0.5f;
    Harvest(1);
    EXPECT_EQ(g.Grain, 98);
    EXPECT_EQ(
        Messages(),
        (std::vector{Msg(1, 0x008000, "Ваши крестьяне вырастили 98 тонн зерна, на сумму 49 $")}));
}

// Language texts are patterns from a file: one that does not fit its arguments falls back
// to the built-in text, which for most messages is empty.
TEST_F(Economy, APatternThatDoesNotFitFallsBack) {
    FreeLanguage();
    testing_support::TempDir dir;
    const std::string ini = dir.file("bad.INI");
    // The two entries have format patterns that do not fit their messages. The harvest message
    // falls back to its non-empty built-in text, while the growth message falls back to empty
    // text, yet the growth itself still happens.
    std::ofstream(ini) << "[Languages]\nCount=1\n0=Test\n[Test]\n3202=%s %s %s\n3203=%d %s %d\n";
    Language = new TLanguageFile(ini);
    g.Sown = 10;
    g.Peasants = 100;
    g.Square = 1000;
    Harvest(1);
    PopulationGrowth(1);
    EXPECT_EQ(
        Messages(),
        (std::vector{Msg(1, 0x008000, "Ваши крестьяне вырастили 20 тонн зерна, на сумму 200 $"),
                     Msg(1, 0xFF0000, "")}));
    EXPECT_EQ(g.Peasants, 104);
}

// The expected values fit Round(everyone × Gro / 100 + 1), rounding half to even. For example,
// (1000 + 100 + 50) × 3% + 1 = 35.5 rounds to 36, and 1180 × 2.5% + 1 = 30.5 rounds to 30.
// Peasants are capped at the square less scientists and soldiers, so 900 + 31 is cut to 1020 - 100
// = 920. A case that reaches the cap exactly still counts as growth.
TEST_F(Economy, PopulationGrowsByRoundedPercentUpToTheCap) {
    struct {
        int32_t peasants, scientists, soldiers;
        float growth;
        uint16_t square;
        int32_t after;
        bool full;
    } cases[] = {
        {1000, 0, 0, 3.0f, 2000, 1031, false}, // Round(31.0)
        {1180, 0, 0, 2.5f, 2000, 1210, false}, // Round(30.5) = 30, half to even
        {1000, 100, 50, 3.0f, 2000, 1036, false},
        {1000, 0, 0, 3.0f, 1031, 1031, false}, // exactly to the cap
        {1000, 0, 0, 3.0f, 1020, 1020, true},  // filled to the cap
        {900, 60, 40, 3.0f, 1020, 920, true},  // the cap less scientists and soldiers
        {1000, 0, 0, 3.0f, 1000, 1000, true},  // at the cap: unchanged
        {1200, 0, 0, 3.0f, 1000, 1200, true},  // above it: unchanged
    };
    for (const auto& c : cases) {
        MessageQueue.Clear();
        g.Peasants = c.peasants;
        g.Scientists = c.scientists;
        g.Soldiers = c.soldiers;
        g.Science[Gro].Effect = c.growth;
        g.Square = c.square;
        PopulationGrowth(1);
        EXPECT_EQ(g.Peasants, c.after) << c.peasants << " on " << c.square;
        // A capped year yields only the land-shortage message, while any other year yields only
        // the grown-by message.
        const auto expected =
            c.full ? Msg(1, 0x0000FF,
                         "Земли больше не хватает: население достигло предела и в этом году "
                         "не выросло")
                   : TMessage{1, 0xFF0000,
                              Utf8ToCp1251("Население выросло на " +
                                           std::to_string(c.after - c.peasants) + " чел.")};
        EXPECT_EQ(Messages(), std::vector{expected}) << c.peasants << " on " << c.square;
    }
}

// The 60 scientists cover twice the cost of 25, yet only one level is gained, with 60 - 25 = 35
// carried over. Mil is one short and keeps its 24, so it rises in the second year at 48, which is
// why two messages come then. Branches with no scientists stay at level 0.
TEST_F(Economy, ScienceRisesOneLevelAYearAndRaisesCostAndEffect) {
    for (int s = Den; s <= Res; ++s)
        g.Science[s].Cost = 25;
    g.Science[Agr].Scientists = 60; // twice the cost and more
    g.Science[Agr].Progress = 0;
    g.Science[Agr].Step = 0.05f;
    g.Science[Mil].Scientists = 24; // one short
    g.Science[Res].Effect = 1.0f;
    ScienceProgress(1);
    EXPECT_EQ(g.Science[Agr].Level, 1);
    EXPECT_EQ(g.Science[Agr].Progress, 35);
    EXPECT_EQ(g.Science[Agr].Cost, 34); // Round(25 + 5 + 4.1666...)
    EXPECT_FLOAT_EQ(g.Science[Agr].Effect, 1.06f);
    EXPECT_EQ(g.Science[Mil].Level, 0);
    EXPECT_EQ(g.Science[Mil].Progress, 24);
    EXPECT_EQ(Messages(),
              (std::vector{Msg(1, 0x800000,
                               "Земледельцы освоили новые приёмы: аграрный уровень достиг 1")}));

    MessageQueue.Clear();
    ScienceProgress(1); // 35 + 60 = 95 >= 34: level 2, cost Round(34 + 5 + 8.333...) = 47
    EXPECT_EQ(g.Science[Agr].Level, 2);
    EXPECT_EQ(g.Science[Agr].Progress, 61);
    EXPECT_EQ(g.Science[Agr].Cost, 47);
    EXPECT_FLOAT_EQ(g.Science[Agr].Effect, 1.13f);
    EXPECT_EQ(g.Science[Mil].Level, 1);
    EXPECT_EQ(Messages().size(), 2u);
}

// The scientists' upkeep is PowerInt(100, 1.6) = 1584. The grain equals what the people keep, so
// nothing is sold. Everyone who stays goes back to the free pool, all branches are emptied, and
// the treasury ends at 0.
TEST_F(Economy, ScientistsWhoCannotBePaidQuit) {
    g.Scientists = 100;
    g.FreeScientists = 10;
    g.Science[Gro].Scientists = 50;
    g.Science[Res].Scientists = 40;
    g.Money = 500;
    g.Peasants = 1000;
    g.Grain = 1101; // Pop 1100 keeps 1101 tons: nothing to sell
    PayUpkeep(1);
    EXPECT_EQ(g.Scientists, 31); // q = Trunc((1 - 500/1584) x 100) + 1 = 69
    EXPECT_EQ(g.FreeScientists, 31);
    for (int s = Den; s <= Res; ++s)
        EXPECT_EQ(g.Science[s].Scientists, 0);
    EXPECT_EQ(g.Money, 0);
    EXPECT_EQ(g.Grain, 1101);
    EXPECT_EQ(Messages(), (std::vector{Msg(1, 0x0000FF,
                                           "Учёным не хватило денег: 69 из них покинули страну")}));
}

// The 189 tons are sold at Fin 10 to cover the 1584, and the soldiers are then paid out of what
// remains.
TEST_F(Economy, GrainIsSoldToPayAndTheRestOfTheMoneyKept) {
    g.Peasants = 1000;
    g.Scientists = 100;
    g.FreeScientists = 100;
    g.Soldiers = 10;
    g.FreeSoldiers = 10;
    g.Money = 1000;
    g.Grain = 1300; // Pop 1110 keeps 1111: 189 tons sold for 1890
    PayUpkeep(1);
    // Scientists: 1584 > 1000; sale 1890; 2890 - 1584 = 1306. Soldiers: PowerInt(10, 1.8) = 63.
    EXPECT_EQ(g.Grain, 1111);
    EXPECT_EQ(g.Money, 1306 - 63);
    EXPECT_EQ(g.Scientists, 100);
    EXPECT_EQ(Messages(), (std::vector{
                              Msg(1, 0x008080, "Чтобы заплатить учёным, продано зерна на 1890 $"),
                              Msg(1, 0x008080, "Учёным выплачено жалованье: 1584 $"),
                              Msg(1, 0x008080, "Армии выплачено жалованье: 63 $"),
                          }));
}

// Deserters are taken after every front, home included, has been emptied into the free pool, so 25
// stay and all of them are free. In the second case the loss covers the whole army, which gives
// the empty-treasury message instead.
TEST_F(Economy, UnpaidSoldiersComeHomeAndDesertOrAllLeave) {
    g.Peasants = 100;
    g.Soldiers = 100;
    g.FreeSoldiers = 40;
    g.Front[2].Troops[1] = 30;
    g.Front[2].Troops[3] = 20;
    g.Front[1].Troops[2] = 10;
    g.Money = 1000; // upkeep PowerInt(100, 1.8) = 3981
    PayUpkeep(1);
    // q = Trunc((1 - 1000/3981) x 100) + 1 = 75
    EXPECT_EQ(g.Soldiers, 25);
    EXPECT_EQ(g.FreeSoldiers, 25);
    EXPECT_EQ(SoldiersOnBorder(1, 2), 0);
    EXPECT_EQ(SoldiersOnBorder(1, 1), 0);
    EXPECT_EQ(Messages(), (std::vector{Msg(1, 0x0000FF,
                                           "Солдатам не хватило денег: 75 из них дезертировали")}));

    MessageQueue.Clear();
    g.Soldiers = 5;
    g.FreeSoldiers = 5;
    g.Money = 0; // upkeep 18, nothing to pay with: q = 6 >= 5
    PayUpkeep(1);
    EXPECT_EQ(g.Soldiers, 0);
    EXPECT_EQ(g.FreeSoldiers, 0);
    EXPECT_EQ(Messages(), (std::vector{Msg(1, 0x0000FF, "Казна пуста: вся армия разбежалась")}));
}

// Peasants draw no upkeep, so with no scientists or soldiers nothing is paid and nothing is said.
TEST_F(Economy, NoPeopleToPayNoMessage) {
    g.Money = 10;
    g.Peasants = 500;
    PayUpkeep(1);
    EXPECT_EQ(g.Money, 10);
    EXPECT_EQ(MessageQueue.Count(), 0);
}

// A long game or a damaged saved game may leave numbers near the limits of their fields:
// nothing wraps and nothing overflows (the sanitizers watch the arithmetic).
TEST_F(Economy, HugeNumbersSaturate) {
    g.Peasants = kInt32Max;
    g.Scientists = kInt32Max;
    g.FreeScientists = kInt32Max;
    g.Soldiers = kInt32Max;
    g.FreeSoldiers = kInt32Max;
    g.Grain = kInt32Max;
    g.Money = kInt32Max;
    g.Sown = 65535;
    g.Square = 65535;
    for (int s = Den; s <= Res; ++s) {
        g.Science[s].Effect = 3e38f;
        g.Science[s].Scientists = kInt32Max;
        g.Science[s].Progress = kInt32Max;
        g.Science[s].Cost = kInt32Max;
        g.Science[s].Level = kInt32Max;
    }
    ScienceCostStep = 3e38f;
    Harvest(1);
    EXPECT_EQ(g.Grain, kInt32Max);
    EXPECT_EQ(mStat[1][7].Grain, UINT32_MAX);
    PopulationGrowth(1);
    ScienceProgress(1);
    EXPECT_EQ(g.Science[Den].Cost, kInt32Max);
    PayUpkeep(1);
    EXPECT_GE(g.Money, 0);
    EXPECT_GE(g.Scientists, 0);
    EXPECT_GE(g.Soldiers, 0);
    EXPECT_EQ(g.Soldiers, g.FreeSoldiers);
}

// Levels 256 + s are stored in a byte, which leaves s, and 70000 scientists are stored in 16 bits
// as 4464. A destroyed country's record is zeroed except for the grain already recorded.
TEST_F(Economy, YearStatsOfAliveAndDestroyedCountries) {
    for (int s = Den; s <= Res; ++s)
        g.Science[s].Level = 256 + s;
    g.Peasants = 123456;
    g.Scientists = 70000;
    g.Soldiers = 500;
    g.Square = 321;
    mStat[1][7].Grain = 99;
    RecordYearStats(1);
    const TStatRec& stat = mStat[1][7];
    EXPECT_EQ(stat.Levels, (std::array<uint8_t, 6>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(stat.Peasants, 123456u);
    EXPECT_EQ(stat.Scientists, uint16_t(70000 - 65536));
    EXPECT_EQ(stat.Soldiers, 500);
    EXPECT_EQ(stat.Square, 321);
    EXPECT_EQ(stat.Grain, 99u);

    g.Alive = 0;
    RecordYearStats(1);
    EXPECT_EQ(stat, (TStatRec{{}, 99, 0, 0, 0, 0}));
}

// Country 1 holds columns 0 and 1, which include corners (0, 0) and (0, 3). With four borders and
// those corners the expected weight is 4 / 2 + 1 = 3. Once both corners go to country 2, the
// weight is the full 4.
TEST_F(Economy, BorderWeightHalvesForACornerOwner) {
    MapSize = 4;
    Squares = std::make_unique<TSquares>(4, 4, 0, 2);
    for (uint8_t x = 0; x < 4; ++x)
        for (uint8_t y = 0; y < 4; ++y)
            Squares->SetOwner(SquarePoint(x, y), x < 2 ? 1 : 2);
    Squares->Recount();
    GosCount = 5;
    for (int b : {2, 3, 4, 5})
        mGos[1].Front[b].Border = 1;
    mGos[3].Front[1].Border = 1;
    EXPECT_EQ(BorderWeight(1), 4 / 2 + 1);
    EXPECT_EQ(BorderWeight(3), 1);
    Squares->SetOwner(SquarePoint(0, 0), 2);
    Squares->SetOwner(SquarePoint(0, 3), 2);
    EXPECT_EQ(BorderWeight(1), 4);
    // Squares is global, so it is released for later tests.
    Squares.reset();
}

// Front 1 is home. The swap exchanges troops and the commander and updates his Front, and swapping
// a second time restores everything.
TEST_F(Economy, SwapHomeFrontExchangesTroopsAndCommanders) {
    g.Front[2].Troops[1] = 5;
    g.Front[2].Troops[3] = 7;
    g.Front[2].Tavrion = 21;
    g.Front[1].Troops[2] = 9;
    mTavrion[21].Front = 2;
    SwapHomeFront(1, 2);
    EXPECT_EQ(g.Front[1].Troops[1], 5);
    EXPECT_EQ(g.Front[1].Troops[3], 7);
    EXPECT_EQ(g.Front[2].Troops[2], 9);
    EXPECT_EQ(g.Front[2].Troops[1], 0);
    EXPECT_EQ(g.Front[1].Tavrion, 21);
    EXPECT_EQ(g.Front[2].Tavrion, 0);
    EXPECT_EQ(mTavrion[21].Front, 1);
    SwapHomeFront(1, 2);
    EXPECT_EQ(g.Front[2].Tavrion, 21);
    EXPECT_EQ(mTavrion[21].Front, 2);
    EXPECT_EQ(g.Front[2].Troops[3], 7);
}

// Only types 1 to TroopTypeCount are summed: 10 + 20 + 30 = 60 for 3 types, 150 for 5, and nothing
// for 0.
TEST_F(Economy, SoldiersOnBorderCountsTheFilesTroopTypes) {
    g.Front[2].Troops = {};
    for (int t = 1; t <= MaxTroopTypes; ++t)
        g.Front[2].Troops[t] = t * 10;
    EXPECT_EQ(SoldiersOnBorder(1, 2), 60);
    TroopTypeCount = 5;
    EXPECT_EQ(SoldiersOnBorder(1, 2), 150);
    TroopTypeCount = 0;
    EXPECT_EQ(SoldiersOnBorder(1, 2), 0);
}

// The gains fit Trunc(rounds / 2), capped at a skill of 100. The message goes to the owner,
// country 5, and its word for "unit" changes with the count. No message comes when nothing is
// gained.
TEST_F(Economy, CommanderGainsSkillFromLongBattles) {
    struct {
        int rounds;
        uint8_t skill, after;
        const char* message; // nullptr: none
    } cases[] = {
        {1, 10, 10, nullptr},
        {3, 10, 11, "Таврион Игорь5 стал опытнее: мастерство выросло на 1 единицу"},
        {4, 10, 12, "Таврион Игорь5 стал опытнее: мастерство выросло на 2 единицы"},
        {9, 10, 14, "Таврион Игорь5 стал опытнее: мастерство выросло на 4 единицы"},
        {10, 10, 15, "Таврион Игорь5 стал опытнее: мастерство выросло на 5 единиц"},
        {20, 95, 100, "Таврион Игорь5 стал опытнее: мастерство выросло на 10 единиц"},
        {20, 100, 100, nullptr},
    };
    for (const auto& c : cases) {
        MessageQueue.Clear();
        mTavrion[45] = {};
        mTavrion[45].Name = "Игорь5"_cp;
        mTavrion[45].Owner = 5;
        mTavrion[45].Skill = c.skill;
        AddTavrionExperience(45, c.rounds);
        EXPECT_EQ(mTavrion[45].Skill, c.after) << c.rounds;
        if (c.message)
            EXPECT_EQ(Messages(), std::vector{Msg(5, 0x000000, c.message)}) << c.rounds;
        else
            EXPECT_EQ(MessageQueue.Count(), 0) << c.rounds;
    }
    // Slot 201's skill is expected to stay at 10.
    mTavrion[201].Skill = 10;
    AddTavrionExperience(201, 20);
    EXPECT_EQ(mTavrion[201].Skill, 10);
}
