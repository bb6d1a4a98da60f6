// The computer players' decisions one at a time: each table sets the flags, measures and
// draws a rule reads and checks what it decides.

#include "BattleFixture.h"
#include "FreshRules.h"

#include "platform/rtl/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace battle_fixture;

namespace {

using TDrawTest = std::function<bool(double)>;

// Builds a test on one real draw r that passes when r < p: Below(0.1) accepts 0.05 and rejects
// 0.1, so a row can force a chance of 10 % to succeed.
TDrawTest Below(double p) {
    return [p](double r) { return r < p; };
}
// Passes when r >= p. AtLeast(0) accepts every draw in [0, 1), so rows use it for a draw that must
// be taken, in its place, but whose value does not matter.
TDrawTest AtLeast(double p) {
    return [p](double r) { return r >= p; };
}
// Wraps each lambda in a TDrawTest so a row can give its draws as one vector. Draws() gives an
// empty vector, which NextDraws accepts with seed 1.
template <typename... T>
std::vector<TDrawTest> Draws(T... tests) {
    return {TDrawTest(tests)...};
}

// Seeds the generator so that its next real draws pass the tests in order. An integer draw
// Random(n) is Trunc(n x the real draw at its place), so a test on a real draw also
// decides an integer one.
void NextDraws(const std::vector<TDrawTest>& tests) {
    // Tries seeds 1, 2, 3 and so on, and stops at the first one whose draws pass every test in
    // order.
    for (uint32_t seed = 1;; ++seed) {
        RandSeed = seed;
        bool all = true;
        for (const TDrawTest& test : tests)
            if (!test(Random())) {
                all = false;
                break;
            }
        if (all) {
            // Seeds again because the trial draws have moved the generator on. The code under test
            // then takes the same draws that were just checked.
            RandSeed = seed;
            return;
        }
    }
}

// Six computer countries on a 50 x 50 map, stripped to what each table sets: no people,
// 400 squares each, relations of 100, no commanders; country 1 borders 2 and 3 only.
class Decisions : public FreshRules {
  protected:
    // Every test starts from this state: six countries of type 1 in year 40 with the advanced
    // rules. Only country 1 has fronts, with 2 and 3; each table then overwrites what it measures.
    void SetUp() override {
        InstallTactics();
        StartGame(6, 50, 77);
        SetGameUi(&ui);
        AdvancedAI = true;
        YearIndex = 40;
        GosInPlay = 6;
        // Clears every relation, attack count and front record up to MaxGos, and sets FrontCount
        // to 0, so the Border calls below are the only fronts.
        for (int a = 1; a <= GosCount; ++a) {
            TGosRec& g = mGos[a];
            g.AiType = 1;
            Land(uint8_t(a), 400, 0);
            g.Money = g.Grain = g.Sown = 0;
            g.TavrionCount = g.Saving = g.Destroyed = 0;
            g.TimesAttacked = 0;
            for (int b = 1; b <= MaxGos; ++b) {
                g.Relation[b] = 100;
                g.Attacks[b] = 0;
                g.Front[b] = TFrontRec{};
            }
            g.FrontCount = 0;
        }
        // Runs after the loop because the loop zeroes FrontCount, which Border then counts up
        // again.
        Border(1, 2);
        Border(1, 3);
    }
    // Sets the four flags back to their opening values (only AiCalm true) and detaches the UI, so
    // the game keeps no pointer to this fixture's ui once the fixture is gone.
    void TearDown() override {
        AiThreatened = AiDominant = AiOutsized = false;
        AiCalm = true;
        SetGameUi(nullptr);
        MessageQueue.Clear();
    }
    // Marks the front on both sides and raises both counts. Calling it twice for one pair would
    // count that front twice.
    static void Border(uint8_t a, uint8_t b) {
        mGos[a].Front[b].Border = mGos[b].Front[a].Border = 1;
        ++mGos[a].FrontCount;
        ++mGos[b].FrontCount;
    }
    // Zeroes scientists, soldiers and every branch's staff along with setting land and peasants,
    // so people from an earlier row never carry over. Money, grain and fronts are left alone.
    static void Land(uint8_t a, uint16_t square, int32_t peasants) {
        TGosRec& g = mGos[a];
        g.Square = square;
        g.Peasants = peasants;
        g.Scientists = g.FreeScientists = 0;
        g.Soldiers = g.FreeSoldiers = 0;
        for (auto& branch : g.Science)
            branch.Scientists = 0;
    }
    // Writes the four assessment globals directly, for tests that feed a decision without running
    // AiAssess.
    static void Flags(bool threatened, bool calm, bool dominant, bool outsized) {
        AiThreatened = threatened;
        AiCalm = calm;
        AiDominant = dominant;
        AiOutsized = outsized;
    }
    // Records the boxes the game would show; PostingOfTheCommanders expects none.
    TRecordingUi ui;
};

} // namespace

// Each row sets country 1's type, year, land and times attacked, the countries in play, and
// neighbour 2's land and people. Neighbour 3 stays at 150 empty squares. AiAssess(1) must then
// leave the four flags as listed.
TEST_F(Decisions, AssessmentFlags) {
    struct {
        const char* what;
        int type, year;
        uint16_t land;
        int attacked, inPlay;
        uint16_t otherLand;
        int32_t otherPeople;
        bool threatened, calm, dominant, outsized;
    } cases[] = {
        {"ratio 1.25, type 1: uneasy", 1, 40, 1000, 0, 6, 1000, 500, false, false, false, false},
        {"ratio 1.35, type 1", 1, 40, 1000, 0, 6, 1000, 700, true, false, false, false},
        {"ratio 1.21, type 3", 3, 40, 1000, 0, 6, 1000, 420, true, false, false, false},
        {"ratio 1.19, type 2", 2, 40, 1000, 0, 6, 1000, 380, false, false, false, false},
        {"ratio 1.1, type 2", 2, 40, 1000, 0, 6, 1000, 200, false, true, false, false},
        {"1.1 times the neighbour", 1, 40, 1000, 0, 6, 900, 0, false, true, true, false},
        {"a neighbour over 1.1 times", 1, 40, 1000, 0, 6, 1105, 0, false, true, false, true},
        {"small, attacked, early", 1, 29, 300, 1, 6, 300, 0, true, false, false, false},
        {"small, early", 1, 29, 300, 0, 6, 300, 0, false, false, false, false},
        {"small, attacked, year 30", 1, 30, 300, 1, 6, 300, 0, false, true, false, false},
        {"few countries left", 1, 40, 1000, 0, 1, 900, 0, true, false, false, false},
        {"below the average land", 1, 40, 1000, 0, 2, 900, 0, false, true, false, false},
    };
    for (const auto& c : cases) {
        mGos[1].AiType = c.type;
        YearIndex = uint8_t(c.year);
        GosInPlay = uint8_t(c.inPlay);
        // Country 1 gets no people, so in the rows its land is what changes the outcome.
        Land(1, c.land, 0);
        mGos[1].TimesAttacked = c.attacked;
        Land(2, c.otherLand, c.otherPeople);
        Land(3, 150, 0);
        // Starts each flag at the opposite of the expected value, so every flag must be written by
        // AiAssess. A flag it left untouched would fail the row.
        Flags(!c.threatened, !c.calm, !c.dominant, !c.outsized);
        AiAssess(1);
        // Compares the four flags as one tuple, so a failure prints the whole set together with
        // the row's name.
        EXPECT_EQ(std::tuple(AiThreatened, AiCalm, AiDominant, AiOutsized),
                  std::tuple(c.threatened, c.calm, c.dominant, c.outsized))
            << c.what;
    }
}

// Lay-offs restart the scientist count from the free scientists, so a count that did not
// add up is not carried on.
TEST_F(Decisions, ScientistLayOffs) {
    // scientists is the total count, staffed the scientists placed in the Res branch, and free the
    // unplaced ones. The counts need not agree, as the second row shows.
    struct {
        const char* what;
        bool threatened, outsized;
        uint16_t land;
        int32_t scientists, staffed, free;
        int32_t scientistsAfter, peasantsGained;
    } cases[] = {
        // 500 a year affordable: PowerInt(45, 1.6) = 441 stops, 49 costs 506.
        {"three rounds", true, true, 300, 60, 60, 0, 45, 15},
        {"a count that did not add up", true, true, 300, 60, 50, 0, 45, 5},
        {"affordable already", true, true, 300, 45, 45, 0, 45, 0},
        {"not threatened", false, true, 300, 60, 60, 0, 60, 0},
        {"not outsized", true, false, 300, 60, 60, 0, 60, 0},
        {"land above the average", true, true, 420, 60, 60, 0, 60, 0},
    };
    // Every row starts from 1000 peasants, so the peasants gained are the final peasants less
    // 1000.
    for (const auto& c : cases) {
        TGosRec& g = mGos[1];
        Land(1, c.land, 1000);
        g.Grain = 100; // sows 100 squares: 100 x 1.0 x 10 / 2 = 500 a year
        g.Science[Agr].Effect = 1;
        g.Science[Fin].Effect = 10;
        g.Scientists = c.scientists;
        g.Science[Res].Scientists = c.staffed;
        g.FreeScientists = c.free;
        // Only threatened and outsized vary here; calm and dominant stay false. The rows show that
        // lay-offs happen only when both are set and the land is 300, not 420.
        Flags(c.threatened, false, false, c.outsized);
        AiLayOffScientists(1);
        EXPECT_EQ(g.Scientists, c.scientistsAfter) << c.what;
        // In the second row, 60 are counted but only 50 are staffed. The cut to 45 gains 5
        // peasants, not 15, so the 10 that were counted but never placed are dropped and do not
        // become peasants.
        EXPECT_EQ(g.Peasants, 1000 + c.peasantsGained) << c.what;
        // After any lay-off, every remaining scientist must be free and the Res branch empty.
        if (c.peasantsGained > 0) {
            EXPECT_EQ(g.FreeScientists, g.Scientists) << c.what;
            EXPECT_EQ(g.Science[Res].Scientists, 0) << c.what;
        }
    }
}

TEST_F(Decisions, SaveOrBuy) {
    // The prices the purchase test compares, at 2500 / 6 squares a country.
    ASSERT_EQ(TavrionPrice(30, 1, 4, 1), 1875);
    // 11719, 15625 and 31500 are the prices the rows with four commanders are measured against:
    // money of 12000, 16000 and 32000 buys, and 15000 needs the rare draw.
    ASSERT_EQ(TavrionPrice(40, 1, 2, 100), 11719);
    ASSERT_EQ(TavrionPrice(30, 1, 2, 100), 15625);
    ASSERT_EQ(TavrionPrice(25, 1, 3, 60), 31500);
    // The three results a row can end in, told apart from the return value and the commander count
    // below.
    enum { Kept, SetAside, Bought };
    struct {
        const char* what;
        int year;
        uint8_t owned, fronts, saving;
        int32_t scientists, peasants, money;
        int64_t income;
        bool threatened;
        std::vector<TDrawTest> draws;
        int outcome;
    } cases[] = {
        // Setting aside needs dear scientists (PowerInt(100, 1.6) = 1584 > 1000 / 4).
        {"dear scientists", 30, 0, 2, 0, 100, 2000, 100, 1000, false, Draws(Below(0.1)), SetAside},
        {"upkeep above two thirds of the income", 30, 0, 2, 0, 100, 2000, 100, 1000, false,
         Draws(AtLeast(0.1)), Kept},
        {"cheap scientists", 30, 0, 2, 0, 10, 2000, 100, 1000, false, Draws(Below(0.1)), Kept},
        {"early, owning more than the type", 10, 2, 4, 0, 100, 2000, 100, 1000, false,
         Draws(Below(0.1)), Kept},
        {"early, second draw", 10, 0, 2, 0, 100, 2000, 100, 1000, false,
         Draws(Below(0.1), AtLeast(0.5)), Kept},
        {"early, both draws", 10, 0, 2, 0, 100, 2000, 100, 1000, false,
         Draws(Below(0.1), Below(0.5)), SetAside},
        {"as many as fronts + 2", 30, 4, 2, 0, 100, 2000, 100, 1000, false, Draws(), Kept},
        {"saving, the price out of reach", 30, 0, 2, 1, 0, 2000, 100, 1000, false,
         Draws(Below(0.5)), SetAside},
        {"saving, second draw", 30, 0, 2, 1, 0, 300, 100, 1000, false,
         Draws(AtLeast(0.5), Below(0.5)), SetAside},
        {"saving, more peasants than land", 30, 0, 2, 1, 0, 2000, 100, 1000, false,
         Draws(AtLeast(0.5), Below(0.5)), Kept},
        {"saving, then buying", 30, 0, 2, 1, 0, 2000, 30000, 1000, false,
         Draws(AtLeast(0.5), AtLeast(0.5)), Bought},
        {"threatened: never buys", 30, 0, 2, 0, 0, 2000, 30000, 1000, true, Draws(), Kept},
        {"too poor for the cheapest", 30, 0, 2, 0, 0, 2000, 1875, 1000, false, Draws(), Kept},
        // Before year 21 the decision to save draws twice, then the purchase test once.
        {"early, fewer than the type", 10, 0, 2, 0, 0, 2000, 30000, 1000, false,
         Draws(AtLeast(0), AtLeast(0), AtLeast(0.5)), Kept},
        {"early, fewer than the type, buying", 10, 0, 2, 0, 0, 2000, 30000, 1000, false,
         Draws(AtLeast(0), AtLeast(0), Below(0.5)), Bought},
        {"early, as many as the type", 10, 1, 4, 0, 0, 2000, 30000, 1000, false, Draws(AtLeast(0)),
         Kept},
        {"four, early", 20, 4, 8, 0, 0, 2000, 100000, 1000, false, Draws(AtLeast(0)), Kept},
        {"four, year 30, rich for the first price", 30, 4, 8, 0, 0, 2000, 12000, 30000, false,
         Draws(AtLeast(0)), Bought},
        {"four, year 50, rich for the second", 50, 4, 8, 0, 0, 2000, 16000, 30000, false,
         Draws(AtLeast(0)), Bought},
        {"four, year 50, the last price out of reach", 50, 4, 8, 0, 0, 2000, 15000, 30000, false,
         Draws(AtLeast(0), AtLeast(0.01)), Kept},
        {"four, year 50, the rare draw", 50, 4, 8, 0, 0, 2000, 15000, 30000, false,
         Draws(AtLeast(0), Below(0.01)), Bought},
        {"four, year 70, the last price in reach", 70, 4, 8, 0, 0, 2000, 32000, 40000, false,
         Draws(AtLeast(0)), Bought},
        {"four, more money than income", 70, 4, 8, 0, 0, 2000, 15000, 1000, false,
         Draws(AtLeast(0)), Bought},
    };
    // Each row runs on country 1 with the same 1000 squares and type 1; only the row's fields
    // change.
    for (const auto& c : cases) {
        TGosRec& g = mGos[1];
        // Calls NewTavrion on slots 1, 21, ..., 181 before every row, so each row starts with the
        // same ten commander slots whatever an earlier row bought.
        for (int z = 1; z <= 200; z += 20)
            NewTavrion(z);
        YearIndex = uint8_t(c.year);
        Land(1, 1000, c.peasants);
        g.AiType = 1;
        g.Scientists = g.FreeScientists = c.scientists;
        g.TavrionCount = c.owned;
        g.FrontCount = c.fronts;
        g.Saving = c.saving;
        g.Money = c.money;
        // Calm is on and dominant and outsized are off in every row; only threatened varies.
        Flags(c.threatened, true, false, false);
        // Seeds so the rule's draws meet the row's tests. A row with Draws() must decide without
        // relying on any draw value.
        NextDraws(c.draws);
        // The return value is the money hidden away this year. Zero means nothing was set aside.
        const int64_t hidden = AiSaveOrBuy(1, c.income);
        // A positive return means the money was set aside. Otherwise a higher commander count than
        // before means a purchase; anything else means the country kept its money.
        const int outcome = hidden > 0 ? SetAside : g.TavrionCount > c.owned ? Bought : Kept;
        EXPECT_EQ(outcome, c.outcome) << c.what;
        if (outcome == SetAside) {
            // Setting aside hides all of the money: the return equals the money held, Money drops
            // to 0 and Saving becomes 1.
            EXPECT_EQ(hidden, c.money) << c.what;
            EXPECT_EQ(g.Money, 0) << c.what;
            EXPECT_EQ(g.Saving, 1) << c.what;
        } else {
            EXPECT_EQ(hidden, 0) << c.what;
            EXPECT_EQ(g.Saving, 0) << c.what;
            // With no setting aside, Saving is cleared. Money stays exactly as it was when the
            // country keeps it and must change when it buys.
            EXPECT_EQ(g.Money == c.money, outcome == Kept) << c.what;
        }
    }
}

// AiChooseShares returns the share of income for science, the share for soldiers and a six-value
// profile. Each row fixes the type, year, flags, times attacked, money and income that pick them.
TEST_F(Decisions, HiringAndSciencePlanShares) {
    using P = std::array<int, 6>;
    // Builds the profile as an array so a row can give its six values in one call.
    const auto profile = [](int p1, int p2, int p3, int p4, int p5, int p6) {
        return P{p1, p2, p3, p4, p5, p6};
    };
    // The same profile comes back in all three threatened rows that are not dominant, whatever the
    // draw or money.
    const P threatened = profile(5, 20, 100, 90, 60, 40);
    struct {
        const char* what;
        int type, year;
        bool threatened, calm, dominant;
        int attacked;
        int32_t money;
        int64_t income;
        std::vector<TDrawTest> draws;
        long double science, soldiers;
        P profile;
    } cases[] = {
        {"threatened, spare income", 1, 40, true, false, false, 0, 100, 1000, Draws(AtLeast(0.1)),
         0.001L, 0.01L, threatened},
        {"threatened, the draw", 1, 40, true, false, false, 0, 100, 1000, Draws(Below(0.1)), 0.001L,
         0.5L, threatened},
        {"threatened, no spare income", 2, 40, true, false, false, 0, 3000, 1000,
         Draws(AtLeast(0.1)), 0.001L, 0.5L, threatened},
        {"threatened and dominant", 1, 40, true, false, true, 0, 100, 1000, Draws(), 0.4L, 0.3L,
         profile(10, 20, 100, 80, 70, 50)},
        // The base share of soldiers is 0 only for a calm country attacked fewer than 3
        // times (type 2: 2 times).
        {"type 1, year 25, calm", 1, 25, false, true, false, 2, 0, 0, Draws(), 0.3L, 0,
         profile(20, 40, 100, 1, 80, 60)},
        {"type 1, year 26, attacked", 1, 26, false, true, false, 3, 0, 0, Draws(), 0.4L, 0.2L,
         profile(10, 20, 100, 1, 80, 70)},
        {"type 1, year 34, uneasy", 1, 34, false, false, false, 0, 0, 0, Draws(), 0.4L, 0.2L,
         profile(10, 20, 100, 1, 80, 70)},
        {"type 1, year 50", 1, 50, false, true, false, 0, 0, 0, Draws(), 0.4L, 0.3L,
         profile(5, 15, 100, 90, 65, 40)},
        {"type 1, year 66", 1, 66, false, true, false, 0, 0, 0, Draws(), 0.4L, 0.4L,
         profile(5, 15, 100, 90, 65, 40)},
        {"type 2, year 10, attacked", 2, 10, false, true, false, 2, 0, 0, Draws(), 0.25L, 0.2L,
         profile(20, 40, 100, 1, 80, 60)},
        {"type 2, year 11", 2, 11, false, true, false, 1, 0, 0, Draws(), 0.3L, 0,
         profile(20, 40, 100, 1, 80, 60)},
        {"type 2, year 31", 2, 31, false, true, false, 0, 0, 0, Draws(), 0.35L, 0,
         profile(10, 30, 100, 1, 80, 60)},
        {"type 2, year 42", 2, 42, false, true, false, 0, 0, 0, Draws(), 0.4L, 0.3L,
         profile(10, 25, 100, 95, 85, 55)},
        {"type 2, year 63", 2, 63, false, true, false, 0, 0, 0, Draws(), 0.3L, 0.4L,
         profile(10, 20, 100, 90, 60, 40)},
        // Type 3 has no base share.
        {"type 3, year 15, uneasy", 3, 15, false, false, false, 5, 0, 0, Draws(), 0.25L, 0,
         profile(10, 30, 100, 1, 80, 55)},
        {"type 3, year 25", 3, 25, false, true, false, 0, 0, 0, Draws(), 0.35L, 0.3L,
         profile(10, 20, 100, 80, 70, 45)},
        {"type 3, year 71", 3, 71, false, true, false, 0, 0, 0, Draws(), 0.3L, 0.5L,
         profile(5, 20, 100, 90, 60, 40)},
    };
    // The rows show the soldier share rising from 0.01 to 0.5 when threatened, either by a draw
    // below 0.1 or by money (3000) above the income (1000).
    for (const auto& c : cases) {
        TGosRec& g = mGos[1];
        g.AiType = c.type;
        YearIndex = uint8_t(c.year);
        g.TimesAttacked = c.attacked;
        g.Money = c.money;
        // Outsized is always false in this table.
        Flags(c.threatened, c.calm, c.dominant, false);
        NextDraws(c.draws);
        const TAiShares shares = AiChooseShares(1, c.income);
        // The shares are long double and are compared exactly, not within a tolerance.
        EXPECT_EQ(shares.Science, c.science) << c.what;
        EXPECT_EQ(shares.Soldiers, c.soldiers) << c.what;
        EXPECT_EQ(shares.Profile, c.profile) << c.what;
    }
}

// AiHire spends the money passed by reference on scientists and soldiers by the given shares,
// round by round, until a stopping rule holds. Each row checks who was hired and what money is
// left.
TEST_F(Decisions, HiringStopsAtTheFirstRuleThatHolds) {
    struct {
        const char* what;
        bool threatened;
        uint16_t land;
        long double scienceShare, soldierShare;
        int32_t scientists, soldiers, money;
    } cases[] = {
        // Money 3000, 10,000 peasants, nothing sown: soldiers until PowerInt(W, 1.8) tops
        // a third of the money left, or, threatened, all of it.
        {"soldiers: upkeep above a third of the money", false, 100, 0, 0.9L, 0, 23, 700},
        {"soldiers, threatened: upkeep above the money", true, 100, 0, 0.9L, 0, 27, 300},
        // Three scientists a round.
        {"scientists", false, 100, 0.9L, 0, 27, 0, 300},
        // A round hires, then too few peasants are left for the land.
        {"peasants for the land", false, 15000, 0.9L, 0.9L, 3, 1, 2600},
        {"nothing to hire", false, 100, 0, 0, 0, 0, 3000},
    };
    // Every row starts from 10,000 peasants, country 1's land, branch costs of 1000 and year 10,
    // with no flags.
    for (const auto& c : cases) {
        TGosRec& g = mGos[1];
        Land(1, c.land, 10000);
        for (auto& branch : g.Science)
            branch.Cost = 1000;
        YearIndex = 10;
        Flags(c.threatened, false, false, false);
        // AiHire lowers this value as it hires. In every row each hire costs 100: 23 soldiers take
        // 3000 down to 700, and 3 scientists and 1 soldier leave 2600.
        int32_t money = 3000;
        AiHire(1, money, c.scienceShare, c.soldierShare, 0);
        EXPECT_EQ(g.Scientists, c.scientists) << c.what;
        EXPECT_EQ(g.Soldiers, c.soldiers) << c.what;
        EXPECT_EQ(money, c.money) << c.what;
        // Hiring only moves people out of the peasants, so the three groups still add up to
        // 10,000.
        EXPECT_EQ(g.Peasants + g.Scientists + g.Soldiers, 10000) << c.what;
    }
    // Enough scientists to finish every level hires no more of them.
    TGosRec& g = mGos[1];
    // The seven thousand scientists are set after the loop, on fresh land of 100 squares with
    // 10,000 peasants. The branch costs of 1000 stay from the loop.
    Land(1, 100, 10000);
    g.Scientists = g.FreeScientists = 7000; // 7000 x 1.0 > 6 x 1000
    int32_t money = 3000;
    AiHire(1, money, 0.9L, 0, 0);
    EXPECT_EQ(g.Scientists, 7000);
}

// AiDefenceTarget picks the neighbour whose strength, weighed by relations and destroyers,
// threatens most. Countries 2 and 3 hold 400 squares each, with the people and relations each row
// gives.
TEST_F(Decisions, DefenceTarget) {
    struct {
        const char* what;
        int32_t people2, people3;
        uint8_t relation2, relation3, destroyed3;
        bool border3;
        uint8_t target;
    } cases[] = {
        {"the stronger", 400, 200, 100, 100, 0, true, 2},
        {"a tie keeps the first", 200, 200, 100, 100, 0, true, 2},
        {"relations lower the threat", 400, 200, 100, 0, 0, true, 3},
        {"destroyers count double", 200, 0, 100, 100, 1, true, 3},
        {"only neighbours", 200, 400, 100, 100, 0, false, 2},
    };
    // The rows show that a lower relation makes a neighbour more threatening (200 people at
    // relation 0 beat 400 at 100), and that on a tie the earlier country is kept.
    for (const auto& c : cases) {
        Land(2, 400, c.people2);
        Land(3, 400, c.people3);
        mGos[1].Relation[2] = c.relation2;
        mGos[1].Relation[3] = c.relation3;
        mGos[3].Destroyed = c.destroyed3;
        // Only country 1's side of the front with 3 is toggled. The front with 2 stays from SetUp,
        // so 2 is always a candidate.
        mGos[1].Front[3].Border = c.border3 ? 1 : 0;
        EXPECT_EQ(AiDefenceTarget(1), c.target) << c.what;
    }
    // With no bordering country at all, the result is 0.
    mGos[1].Front[2].Border = mGos[1].Front[3].Border = 0;
    EXPECT_EQ(AiDefenceTarget(1), 0);
}

// AiAttackTarget tries up to five stages in turn. The first stage that finds a country decides,
// and each block of rows isolates one stage by making the earlier ones find nothing.
TEST_F(Decisions, AttackTargetStageByStage) {
    // Country 1 holds 1000 squares without people; 2 and 3 hold 600 with 1000 people
    // (too dense for stage 4) and relations that stage 2 passes over, unless a case says
    // otherwise. Year 40: stage 1 draws nothing.
    struct {
        const char* what;
        int year, inPlay;
        std::vector<TDrawTest> draws;
        int timesAttacked1, timesAttacked2, timesAttacked3;
        uint8_t relation2, relation3, attacks2, attacks3;
        uint16_t land2, land3;
        int32_t people2, people3;
        uint8_t target;
    } cases[] = {
        {"1: the most attacked at least as often", 30, 6, Draws(Below(0.3), Below(0.7), Below(0.7)),
         1, 1, 2, 100, 100, 0, 0, 600, 600, 1000, 1000, 3},
        {"1: a neighbour's draw fails", 30, 6, Draws(Below(0.3), Below(0.7), AtLeast(0.7)), 1, 1, 2,
         100, 100, 0, 0, 600, 600, 1000, 1000, 2},
        {"1: attacked less often than the country", 30, 6, Draws(Below(0.3), Below(0.7)), 3, 1, 3,
         100, 100, 0, 0, 600, 600, 1000, 1000, 3},
        // Stages 2 to 4 find nothing here; stage 5 takes the later of two equal values.
        {"1: the first draw fails", 30, 6, Draws(AtLeast(0.3)), 0, 1, 2, 100, 100, 0, 0, 600, 600,
         1000, 1000, 3},
        {"2: the worst relation", 40, 6, Draws(), 0, 0, 0, 5, 9, 0, 0, 600, 600, 1000, 1000, 2},
        {"2: less the grudge squared", 40, 6, Draws(), 0, 0, 0, 5, 9, 0, 3, 600, 600, 1000, 1000,
         3},
        {"2: a tie goes to the later", 40, 6, Draws(), 0, 0, 0, 5, 5, 0, 0, 600, 600, 1000, 1000,
         3},
        // Stage 5 would take 3, stage 2 takes 2.
        {"2: relations with a grudge", 40, 6, Draws(), 0, 0, 0, 5, 9, 0, 1, 600, 600, 1000, 1000,
         2},
        {"2: few countries left", 40, 1, Draws(), 0, 0, 0, 5, 9, 0, 1, 600, 600, 1000, 1000, 3},
        {"3: the smaller of those below half the land", 40, 6, Draws(), 0, 0, 0, 100, 100, 0, 0,
         400, 450, 1000, 1000, 2},
        {"3: grudges make the larger cheaper", 40, 6, Draws(), 0, 0, 0, 100, 100, 0, 2, 400, 450,
         1000, 1000, 3},
        {"4: the emptiest land", 40, 6, Draws(), 0, 0, 0, 100, 100, 0, 0, 600, 600, 800, 600, 3},
        {"4: an empty land beats every other", 40, 6, Draws(), 0, 0, 0, 100, 100, 0, 0, 600, 600,
         500, 0, 3},
        {"4: the first of two empty lands", 40, 6, Draws(), 0, 0, 0, 100, 100, 0, 0, 600, 600, 0, 0,
         2},
        {"5: every neighbour, the lowest value", 40, 6, Draws(), 0, 0, 0, 100, 50, 0, 0, 600, 600,
         1000, 1000, 3},
        {"5: a tie goes to the later", 40, 6, Draws(), 0, 0, 0, 100, 100, 0, 0, 600, 600, 1000,
         1000, 3},
    };
    // Each row also sets country 1's grudges (Attacks), which stages 2 and 3 weigh. In the rows,
    // three grudges against 3 reverse stage 2's choice and two reverse stage 3's.
    for (const auto& c : cases) {
        YearIndex = uint8_t(c.year);
        GosInPlay = uint8_t(c.inPlay);
        // Country 1 keeps 1000 empty squares, so in stage 3 "half the land" means under 500: 400
        // and 450 qualify, 600 does not.
        Land(1, 1000, 0);
        Land(2, c.land2, c.people2);
        Land(3, c.land3, c.people3);
        mGos[1].TimesAttacked = c.timesAttacked1;
        mGos[2].TimesAttacked = c.timesAttacked2;
        mGos[3].TimesAttacked = c.timesAttacked3;
        mGos[1].Relation[2] = c.relation2;
        mGos[1].Relation[3] = c.relation3;
        mGos[1].Attacks[2] = c.attacks2;
        mGos[1].Attacks[3] = c.attacks3;
        // Only the year-30 rows give draws; at year 40, stage 1 takes none.
        NextDraws(c.draws);
        EXPECT_EQ(AiAttackTarget(1), c.target) << c.what;
    }
    // With no neighbours left, no stage finds a target and the result is 0.
    mGos[1].Front[2].Border = mGos[1].Front[3].Border = 0;
    EXPECT_EQ(AiAttackTarget(1), 0);
}

// AiPostSoldiers spreads country 1's 100 free soldiers over defence against 2, attack on 3 and
// home, by the flags, type, income, land and density. Each row checks the three fronts.
TEST_F(Decisions, PostingOfTheSoldiers) {
    // 100 soldiers (PowerInt(100, 1.8) = 3981), defence against 2, attack on 3.
    enum { Threatened = 1, Dominant = 2, Outsized = 4 };
    struct {
        const char* what;
        int flags, type;
        int64_t income;
        uint16_t land;
        int32_t peasants;
        std::vector<TDrawTest> draws;
        int32_t defence, attack, home;
    } cases[] = {
        {"threatened, rich: most to the attack", Threatened, 1, 5177, 1000, 0, Draws(), 10, 90, 0},
        {"threatened, rich, type 3: all to the defence", Threatened, 3, 5177, 1000, 0, Draws(), 100,
         0, 0},
        {"threatened: all to the defence", Threatened, 1, 5176, 1000, 0, Draws(), 100, 0, 0},
        {"threatened and dominant: half and half", Threatened | Dominant, 1, 100, 1000, 0,
         Draws(Below(0.6)), 50, 50, 0},
        {"threatened and dominant: the draw fails", Threatened | Dominant, 1, 100, 1000, 0,
         Draws(AtLeast(0.6)), 0, 100, 0},
        {"threatened and dominant, type 3", Threatened | Dominant, 3, 100, 1000, 0, Draws(), 0, 100,
         0},
        {"outsized, poor", Outsized, 1, 100, 1000, 0, Draws(), 100, 0, 0},
        {"outsized, rich", Outsized, 1, 11943, 1000, 0, Draws(), 0, 0, 100},
        {"dominant, type 1", Dominant, 1, 100, 1000, 0, Draws(), 0, 70, 30},
        {"dominant, type 2", Dominant, 2, 100, 1000, 0, Draws(), 90, 0, 10},
        {"dominant, rich, little army", Dominant, 1, 1000000, 1000, 0, Draws(Below(0.8)), 0, 0,
         100},
        {"dominant, rich, the draw", Dominant, 1, 1000000, 1000, 0, Draws(AtLeast(0.8)), 0, 70, 30},
        {"dense, rich, little army: home", 0, 1, 1000000, 1000, 2000, Draws(), 0, 0, 100},
        {"dense, poor: attack", 0, 1, 100, 1000, 2000, Draws(), 0, 100, 0},
        {"thin, type 2: home", 0, 2, 100, 1000, 0, Draws(), 0, 0, 100},
        {"thin, type 3, poor: attack", 0, 3, 100, 1000, 0, Draws(), 0, 100, 0},
    };
    // The rows with income 5177 and 5176 differ by one and flip a threatened type 1 from 10/90 to
    // all on defence, so the threshold lies between them.
    for (const auto& c : cases) {
        TGosRec& g = mGos[1];
        Land(1, c.land, c.peasants);
        g.AiType = c.type;
        g.Soldiers = g.FreeSoldiers = 100;
        // Calm is always false here; each masked bit turns into a bool.
        Flags(c.flags & Threatened, false, c.flags & Dominant, c.flags & Outsized);
        NextDraws(c.draws);
        AiPostSoldiers(1, 2, 3, c.income);
        EXPECT_EQ(SoldiersOnBorder(1, 2), c.defence) << c.what;
        EXPECT_EQ(SoldiersOnBorder(1, 3), c.attack) << c.what;
        EXPECT_EQ(SoldiersOnBorder(1, 1), c.home) << c.what;
        // Every free soldier must be posted somewhere; none is left unassigned.
        EXPECT_EQ(g.FreeSoldiers, 0) << c.what;
        // Moves each front's soldiers back by the negative of what is there, so the next row
        // starts with no soldiers posted.
        for (int b = 1; b <= 3; ++b)
            RedistributeFront(1, uint8_t(b), -SoldiersOnBorder(1, uint8_t(b)));
    }
}

// AiPostCommanders places country 1's three commanders on the defence, attack and home fronts. It
// withdraws a commander where the army is cheap or too small, and moves soldiers to match.
TEST_F(Decisions, PostingOfTheCommanders) {
    // By the scores: slot 41 is the best for a defence, slot 1 for an attack, slot 21 the
    // worst.
    OwnCommander(1, 1, 100, 20, 60, 50);
    OwnCommander(21, 1, 10, 60, 100, 50);
    OwnCommander(41, 1, 40, 90, 100, 50);
    // The rows' expected slots rely on these three selections, so the test stops if any of them
    // differs.
    ASSERT_EQ(BestTavrion(1), 41);
    ASSERT_EQ(BestTavrionByInitiative(1), 1);
    ASSERT_EQ(WorstTavrion(1), 21);
    struct {
        const char* what;
        bool threatened;
        int64_t income;
        uint8_t defence, attack;
        int32_t onDefence, onAttack, home;
        uint8_t atDefence, atAttack, atHome;
        int32_t soldiersOnDefence, soldiersOnAttack, soldiersHome;
    } cases[] = {
        // PowerInt(50, 1.8) = 1147: cheap when the income is above 6 x that.
        {"all three posted", false, 0, 2, 3, 50, 50, 50, 41, 1, 21, 50, 50, 50},
        {"cheap defence: withdrawn to the attack", false, 7000, 2, 3, 50, 50, 0, 0, 1, 0, 0, 100,
         0},
        // 50 at home are more than the year's growth of 1050 people (31.5): a commander.
        {"cheap defence, no attack army: withdrawn home", false, 7000, 2, 3, 50, 0, 0, 0, 0, 1, 0,
         0, 50},
        {"threatened, cheap defence: the worst defends", true, 7000, 2, 3, 50, 50, 0, 21, 1, 0, 50,
         50, 0},
        {"an attack army too small for the land: home", false, 0, 2, 3, 50, 21, 0, 41, 0, 1, 50, 0,
         21},
        {"one target for both", false, 0, 2, 2, 50, 0, 0, 41, 41, 0, 50, 50, 0},
    };
    // Every row uses 1000 squares and 1000 people for country 1, and 400 empty squares for country
    // 3.
    for (const auto& c : cases) {
        TGosRec& g = mGos[1];
        Land(1, 1000, 1000);
        Land(3, 400, 0); // 400 / 20 + 1 = 21 soldiers or fewer are not worth a commander
        for (int b = 1; b <= 3; ++b)
            g.Front[b] = TFrontRec{b == 1 ? uint8_t(0) : uint8_t(1), {}, 0, 0};
        for (uint8_t z : {1, 21, 41}) {
            mTavrion[z].Front = 2; // last year's postings are released first
            mTavrion[z].Order = 1;
        }
        // The troops go into Troops[1] of each front record.
        g.Front[c.defence].Troops[1] = c.onDefence;
        // Adds rather than assigns, so in the row where the attack and defence fronts are the
        // same, the attack army joins the defence one instead of replacing it.
        g.Front[c.attack].Troops[1] += c.onAttack;
        g.Front[1].Troops[1] = c.home;
        // The soldier count equals exactly the troops placed, with none free, so the moves below
        // only shift soldiers between fronts.
        g.Soldiers = c.onDefence + c.onAttack + c.home;
        g.FreeSoldiers = 0;
        Flags(c.threatened, false, false, false);
        // Boxes are cleared before the call so the check below sees only what this call showed.
        ui.Boxes.clear();
        AiPostCommanders(1, c.defence, c.attack, c.income);
        EXPECT_EQ(g.Front[c.defence].Tavrion, c.atDefence) << c.what;
        // When both targets are the same front, the defence check already covers it.
        if (c.attack != c.defence) {
            EXPECT_EQ(g.Front[c.attack].Tavrion, c.atAttack) << c.what;
        }
        EXPECT_EQ(g.Front[1].Tavrion, c.atHome) << c.what;
        for (uint8_t z : {1, 21, 41}) {
            const bool posted = z == c.atDefence || z == c.atAttack || z == c.atHome;
            // A commander left unposted has order 2 and no front; one posted at home has order 0;
            // one posted to defence or attack has order 1.
            EXPECT_EQ(mTavrion[z].Order, !posted         ? 2
                                         : z == c.atHome ? 0
                                                         : 1)
                << c.what << " " << int(z);
            if (!posted) {
                EXPECT_EQ(mTavrion[z].Front, 0) << c.what << " " << int(z);
            }
        }
        EXPECT_EQ(SoldiersOnBorder(1, c.defence), c.soldiersOnDefence) << c.what;
        EXPECT_EQ(SoldiersOnBorder(1, c.attack), c.soldiersOnAttack) << c.what;
        EXPECT_EQ(SoldiersOnBorder(1, 1), c.soldiersHome) << c.what;
        EXPECT_TRUE(ui.Boxes.empty()) << c.what;
        // FindStateFaults must report nothing after the postings, so the moves of soldiers and
        // commanders leave the game's state consistent.
        EXPECT_TRUE(FindStateFaults("").Reports.empty()) << c.what;
    }
}

// The lists as the rules give them: profile, the X added to the speed, the commanders owned
// each needs and its chance.
TEST_F(Decisions, PurchaseListsEntryByEntry) {
    // Mirrors one list entry: the four profile numbers, whether X is added to the speed, the
    // commander bounds and the chance.
    struct TEntry {
        int age, skill, wit, speed;
        bool addX;
        int minCmd, maxCmd;
        long double chance;
    };
    const std::vector<TEntry> plain = {
        {30, 30, 3, 80, true, 0, 0, 0.9L},  {25, 1, 4, 70, true, 0, 0, 0.9L},
        {20, 1, 3, 100, false, 4, 0, 0.7L}, {15, 1, 2, 100, false, 3, 0, 0.5L},
        {15, 1, 5, 1, false, 0, 4, 0.2L},   {25, 1, 4, 46, true, 0, 0, 0.9L},
        {25, 1, 4, 27, true, 0, 0, 0.9L},   {20, 1, 3, 21, true, 0, 0, 0.9L},
        {15, 1, 2, 30, true, 2, 0, 0.8L},   {20, 1, 3, 11, true, 0, 0, 0.9L},
        {15, 1, 2, 20, true, 2, 0, 0.7L},   {20, 1, 3, 7, true, 0, 0, 0.8L},
    };
    const std::vector<TEntry> advanced = {
        {30, 30, 3, 80, true, 0, 0, 0.9L},  {25, 1, 4, 70, true, 0, 0, 0.9L},
        {35, 1, 2, 100, false, 4, 0, 0.7L}, {40, 1, 2, 100, false, 3, 0, 0.9L},
        {15, 1, 5, 1, false, 0, 4, 0.2L},   {25, 1, 4, 46, true, 0, 0, 0.9L},
        {25, 1, 4, 27, true, 0, 0, 0.9L},   {20, 1, 3, 21, true, 0, 0, 0.3L},
        {35, 1, 2, 90, true, 2, 0, 0.8L},   {20, 1, 3, 1, true, 0, 0, 0.5L},
    };
    // Checks the plain list first, then the advanced one. The two differ in length (12 and 10) and
    // from the third entry on.
    for (const bool isAdvanced : {false, true}) {
        const auto& expected = isAdvanced ? advanced : plain;
        const auto list = AiPurchaseList(isAdvanced);
        // Stops the list at once on a size mismatch, so expected[i] is never read past its end.
        ASSERT_EQ(list.size(), expected.size()) << isAdvanced;
        for (size_t i = 0; i < list.size(); ++i) {
            const TAiPurchaseEntry& e = list[i];
            const TEntry& x = expected[i];
            // Labels entries from 1, so a failure names the entry as the rules count it.
            const std::string where = (isAdvanced ? "advanced " : "plain ") + std::to_string(i + 1);
            EXPECT_EQ(e.Profile, (TAiProfile{x.age, x.skill, x.wit, x.speed})) << where;
            EXPECT_EQ(e.AddX, x.addX) << where;
            EXPECT_EQ(e.MinCmd, x.minCmd) << where;
            EXPECT_EQ(e.MaxCmd, x.maxCmd) << where;
            // Chances are long double and are compared exactly.
            EXPECT_EQ(e.Chance, x.chance) << where;
        }
    }
}

// A country that can pay for nothing dearer than (20, 1, 3, 7 + X) buys it from the plain
// list when its draw holds.
TEST_F(Decisions, TheCheapestProfileOfThePlainList) {
    // Uses the plain list, whose twelfth entry (20, 1, 3, 7 + X) has chance 0.8.
    AdvancedAI = false;
    YearIndex = 10;
    int bought = 0;
    // Tries 60 seeds and replays each seed's draws here, to know in advance what AiBuyTavrion will
    // draw.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // The draws ahead: the wit draw, X, then the entry's own draw.
        RandSeed = seed;
        Random();
        // X is Trunc(10 × the draw), so it runs from 0 to 9.
        const int32_t x = Random(10);
        const bool chance = Random() < 0.8;
        // Up to X = 6 no other entry is as cheap (the next is (20, 1, 3, 11 + X), or
        // (15, 1, 5, 1) for fewer than four commanders).
        if (x > 6) continue;
        const int32_t price = TavrionPrice(20, 1, 3, 7 + x);
        // These guards make sure the money set below buys this entry and nothing dearer.
        ASSERT_LT(price, TavrionPrice(20, 1, 3, 11 + x));
        ASSERT_LT(price, TavrionPrice(15, 1, 5, 1));
        // Prepares the same ten slots before each seed, as in SaveOrBuy.
        for (int z = 1; z <= 200; z += 20)
            NewTavrion(z);
        TGosRec& g = mGos[1];
        g.TavrionCount = 0;
        // The money equals the price exactly, so this entry is the dearest one the country can pay
        // for.
        g.Money = price;
        // Seeds again so AiBuyTavrion takes the same three draws that were replayed above.
        RandSeed = seed;
        AiBuyTavrion(1, false);
        const TTavrionRec& t = mTavrion[1];
        // The call still runs when the entry's draw fails; only the checks are skipped.
        if (!chance) continue;
        ++bought;
        EXPECT_EQ(std::tuple(t.Age, t.Skill, t.Wit, t.Speed), std::tuple(20, 1, 3, 7 + x)) << seed;
        EXPECT_EQ(g.Money, 0) << seed;
        EXPECT_EQ(g.TavrionCount, 1) << seed;
    }
    // Requires more than five purchases across the seeds, so the checks above do not pass by
    // skipping every seed.
    EXPECT_GT(bought, 5);
}
