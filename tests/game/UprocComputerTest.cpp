// The computer players' relations, purchases, science staffing, commander choice and
// posting.

#include "BattleFixture.h"
#include "FreshRules.h"

#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <string>

using namespace battle_fixture;

namespace {

// Three computer countries on a 50 x 50 map with the shipped language.
class Computer : public FreshRules {
  protected:
    // The language, tactics and game come first, and AdvancedAI and YearIndex are set after
    // StartGame so that nothing StartGame sets can override them. SetGameUi routes message boxes
    // into ui, where tests read them from Boxes.
    void SetUp() override {
        Language = new TLanguageFile("tavrion.INI");
        InstallTactics();
        StartGame(3, 50, 4242);
        SetGameUi(&ui);
        AdvancedAI = true;
        YearIndex = 10;
    }
    // The ui member is detached before the fixture destroys it, and the queue is cleared so that
    // the next test starts with no messages.
    void TearDown() override {
        SetGameUi(nullptr);
        FreeLanguage();
        MessageQueue.Clear();
    }
    TRecordingUi ui;
};

} // namespace

TEST_F(Computer, RelationsFadeByCubedGrudgesAndFollowStrength) {
    struct {
        uint8_t attacks, theirs, relation;
        bool border;
        uint16_t square;
        int32_t people;
        uint8_t after;
    } cases[] = {
        {3, 0, 10, true, 100, 0, 2},    // g = 2 after fading: 10 - 8
        {4, 0, 20, true, 100, 0, 0},    // g = 3: 27 > 20
        {0, 0, 50, true, 50, 0, 60},    // ratio 0.5: +5 +5
        {0, 0, 50, true, 100, 0, 55},   // ratio 1.0: +5
        {0, 2, 50, true, 100, 0, 50},   // they attacked us: no rise
        {0, 0, 50, true, 100, 60, 48},  // ratio 1.3: -2
        {0, 0, 50, true, 100, 140, 46}, // ratio 1.7: -2 -2
        {0, 0, 50, true, 100, 190, 44}, // ratio 1.95: -2 -2 -2
        {0, 0, 1, true, 100, 190, 0},   // never below 0
        {0, 0, 50, false, 100, 0, 55},  // no border: +5
        {0, 0, 97, false, 100, 0, 100}, // never above 100
    };
    // Each pass rewrites every field the turn reads, because AiTurnCountry changes Attacks and
    // Relation in place and the same two records carry over from case to case.
    for (const auto& c : cases) {
        TGosRec& g = mGos[1];
        g.Peasants = g.Scientists = g.Soldiers = 0; // not played: relations only
        g.Square = 100;
        g.Attacks[2] = c.attacks;
        g.Relation[2] = c.relation;
        g.Front[2].Border = c.border ? 1 : 0;
        mGos[2].Attacks[1] = c.theirs;
        mGos[2].Square = c.square;
        mGos[2].Peasants = c.people;
        mGos[2].Scientists = mGos[2].Soldiers = 0;
        AiTurnCountry(1);
        EXPECT_EQ(g.Relation[2], c.after)
            << int(c.attacks) << " " << int(c.relation) << " " << c.square << " " << c.people;
    }
}

// Owner 1 marks country 1 as human. Attacks falling from 2 to 1 shows that the relation step ran,
// while money, grain and sowing are left as they were.
TEST_F(Computer, AHumanWhoDidNotPassOnlyHasHisRelationsUpdated) {
    TGosRec& g = mGos[1];
    g.Owner = 1;
    g.Money = 5000;
    g.Attacks[2] = 2;
    // The whole record is copied so that the Relation array can be compared as a whole after the
    // turn.
    const TGosRec before = g;
    AiTurnCountry(1);
    EXPECT_EQ(g.Money, before.Money);
    EXPECT_EQ(g.Grain, before.Grain);
    EXPECT_EQ(g.Sown, before.Sown);
    EXPECT_EQ(g.Attacks[2], 1);
    EXPECT_NE(g.Relation, before.Relation);
}

// The affordable amount is read before the turn, since the turn itself spends grain and sows. The
// computer sows exactly that amount and sells the rest, leaving no grain.
TEST_F(Computer, TheComputerSowsWhatItCanAndSellsTheRest) {
    TGosRec& g = mGos[1];
    const int32_t sow = GrainAffordable(1);
    ASSERT_GT(sow, 0);
    AiTurnCountry(1);
    EXPECT_EQ(g.Grain, 0);
    EXPECT_EQ(g.Sown, sow);
}

// The expected values fit the smallest of peasants less sown, square less sown, and grain over the
// Agr effect, floored at 0. For example, 99 / 1.5 = 66 in the fourth case, and 10 - 50 < 0 gives
// none in the last.
TEST_F(Computer, GrainAffordableIsBoundByPeasantsLandAndGrain) {
    struct {
        int32_t peasants;
        uint16_t square, sown;
        int32_t grain;
        float perSquare;
        int32_t affordable;
    } cases[] = {
        {100, 200, 0, 1000, 1.0f, 100},  {300, 200, 0, 1000, 1.0f, 200},
        {300, 200, 50, 1000, 1.0f, 150}, {300, 200, 0, 99, 1.5f, 66},
        {10, 200, 50, 1000, 1.0f, 0}, // more sown than peasants: none
    };
    for (const auto& c : cases) {
        TGosRec& g = mGos[1];
        g.Peasants = c.peasants;
        g.Square = c.square;
        g.Sown = c.sown;
        g.Grain = c.grain;
        g.Science[Agr].Effect = c.perSquare;
        EXPECT_EQ(GrainAffordable(1), c.affordable);
    }
}

// The assertion guarantees that the later profile costs more than the first. With one dollar less
// than the first price nothing is bought, and money, count and slot 1 all stay as they were. With
// exactly the price, that profile is bought, posted nowhere (Front 0), with Order 2 and no money
// left.
TEST_F(Computer, AnUrgentPurchaseBuysTheLastProfileItCanPay) {
    TGosRec& g = mGos[1];
    const int32_t first = TavrionPrice(28, 6, 3, 1);
    ASSERT_GT(TavrionPrice(26, 11, 3, 2), first);
    g.Money = first - 1; // not even the first improved profile
    const TTavrionRec slot = mTavrion[1];
    AiBuyTavrion(1, true);
    EXPECT_EQ(g.Money, first - 1);
    EXPECT_EQ(g.TavrionCount, 0);
    EXPECT_EQ(mTavrion[1], slot);

    g.Money = first;
    AiBuyTavrion(1, true);
    EXPECT_EQ(g.Money, 0);
    EXPECT_EQ(g.TavrionCount, 1);
    const TTavrionRec& t = mTavrion[1];
    EXPECT_EQ(t.Owner, 1);
    EXPECT_EQ(t.Order, 2);
    EXPECT_EQ(t.Front, 0);
    EXPECT_EQ(std::tuple(t.Age, t.Skill, t.Wit, t.Speed), std::tuple(28, 6, 3, 1));
}

// Country 2 gets unlimited money, and NewTavrion is called on each of its ten slots (2, 22, …,
// 182) before every seed, under both lists. Money falling by exactly one price shows that a single
// commander was paid for.
TEST_F(Computer, ARichCountryEndsItsPurchaseWithEitherList) {
    for (bool advanced : {false, true}) {
        AdvancedAI = advanced;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            RandSeed = seed;
            TGosRec& g = mGos[2];
            g.Money = 2'000'000'000;
            g.TavrionCount = 0;
            for (int z = 2; z <= 200; z += 20)
                NewTavrion(z);
            AiBuyTavrion(2, false);
            ASSERT_EQ(g.TavrionCount, 1);
            const TTavrionRec& t = mTavrion[2];
            EXPECT_EQ(t.Owner, 2);
            EXPECT_EQ(t.Age, 15);
            // The round that reaches (15, 30, 5, 100) ends the loop before buying it.
            EXPECT_GE(t.Speed, 99);
            EXPECT_EQ(g.Money, 2'000'000'000 - TavrionPrice(t.Age, t.Skill, t.Wit, t.Speed));
        }
    }
}

// All ten of country 3's slots (3, 23, …, 183) are marked as owned, so both the urgent and the
// normal purchase fail, and each shows one box, making two.
TEST_F(Computer, NoFreeSlotNoPurchase) {
    for (int z = 3; z <= 200; z += 20) {
        mTavrion[z].Owner = 3;
        ++mGos[3].TavrionCount;
    }
    mGos[3].Money = 1'000'000;
    AiBuyTavrion(3, true);
    AiBuyTavrion(3, false);
    EXPECT_EQ(mGos[3].Money, 1'000'000);
    EXPECT_EQ(mGos[3].TavrionCount, 10);
    ASSERT_EQ(ui.Boxes.size(), 2u);
    EXPECT_EQ(Cp1251ToUtf8(ui.Boxes[0]), "Все таврионы уже забиты, не могу купить");
}

// The cases fit a need of Trunc((Cost - Progress) / Res effect) + 1. A branch that is already
// staffed is not topped up, and a branch whose progress has passed its cost takes nobody. When the
// need exceeds the free pool, the branch takes all that is left.
TEST_F(Computer, StaffingGivesABranchWhatFinishesItsLevelOnce) {
    TGosRec& g = mGos[1];
    TScienceRec& branch = g.Science[Agr];
    g.Science[Res].Effect = 1.5f;
    branch.Cost = 100;
    branch.Progress = 30;
    g.FreeScientists = g.Scientists = 100;
    AiStaffBranch(1, Agr); // Trunc(70 / 1.5) + 1
    EXPECT_EQ(branch.Scientists, 47);
    EXPECT_EQ(g.FreeScientists, 53);
    AiStaffBranch(1, Agr); // staffed already
    EXPECT_EQ(branch.Scientists, 47);

    g.Science[Fin].Cost = 100;
    g.Science[Fin].Progress = 400; // beyond the cost: nobody needed
    AiStaffBranch(1, Fin);
    EXPECT_EQ(g.Science[Fin].Scientists, 0);
    EXPECT_EQ(g.FreeScientists, 53);

    g.Science[Mil].Cost = 1000;
    AiStaffBranch(1, Mil); // needs 667, gets the 53 left
    EXPECT_EQ(g.Science[Mil].Scientists, 53);
    EXPECT_EQ(g.FreeScientists, 0);
}

// The AiPlanScience arguments are passed as they stand. The check is only that staffed plus free
// scientists still equals 500, with the free count never negative, under both threat settings.
TEST_F(Computer, EveryPlanKeepsTheScientists) {
    TGosRec& g = mGos[1];
    g.Scientists = 500;
    g.FreeScientists = 200;
    g.Science[Den].Scientists = 300;
    for (bool threatened : {false, true}) {
        AiThreatened = threatened;
        YearIndex = 40;
        AiPlanScience(1, 20, 40, 100, 1, 80, 60);
        int32_t staffed = 0;
        for (const auto& branch : g.Science)
            staffed += branch.Scientists;
        EXPECT_EQ(staffed + g.FreeScientists, 500);
        EXPECT_GE(g.FreeScientists, 0);
    }
    // AiThreatened is a global, so it is restored for the tests that follow.
    AiThreatened = false;
}

// Slots 1 and 21 tie on the best score, and the lower slot, 1, wins.
TEST_F(Computer, CommanderChoiceByScoreTiesToTheLowerSlot) {
    auto own = [](uint8_t z, uint8_t speed, uint8_t age, uint8_t morale) {
        OwnCommander(z, 1, speed, age, morale, 0);
    };
    own(1, 40, 30, 50);
    own(21, 40, 30, 50);
    own(41, 80, 10, 20);
    own(61, 10, 60, 50);
    // Best: 16 + 2 + 1 + 5 = 24 for 1 and 21, 16 + 4 + 0.33 + 2 = 22.3 for 41.
    EXPECT_EQ(BestTavrion(1), 1);
    // By initiative: 16 + 8 + 0.75 + 5 = 29.75 for 1, 16 + 16 + 0.25 + 2 = 34.25 for 41.
    EXPECT_EQ(BestTavrionByInitiative(1), 41);
    // Worst: 60/5 - 10/5 - 16 = -6 for 61.
    EXPECT_EQ(WorstTavrion(1), 61);
    EXPECT_EQ(TacticsAvailable(1), 16);
    // Once slot 41 is posted it drops out, and slot 1 becomes the best by initiative at 29.75.
    mTavrion[41].Front = 1; // posted commanders are not chosen
    EXPECT_EQ(BestTavrionByInitiative(1), 1);
    // 0 is the expected answer for country 2, for which none of these commanders was set up.
    EXPECT_EQ(BestTavrion(2), 0);
}

// The loop also clears Front[1], so country 1 has no front at all. With the threat flag on, the
// troops would otherwise be posted, so an unchanged free count of 40, empty borders, an unposted
// commander and the unused-soldiers box show that no target was made.
TEST_F(Computer, ACountryWithoutBordersGetsNoTargets) {
    TGosRec& g = mGos[1];
    for (int b = 1; b <= GosCount; ++b)
        g.Front[b].Border = 0;
    g.Soldiers = g.FreeSoldiers = 40;
    mTavrion[1].Owner = 1;
    g.TavrionCount = 1;
    AiThreatened = true; // everything would go to the defence target
    AiDominant = false;
    AiPostForces(1, 0);
    // The global is reset before the ASSERT below, which would return early on failure and leave
    // it set.
    AiThreatened = false;
    EXPECT_EQ(g.FreeSoldiers, 40);
    for (int b = 2; b <= GosCount; ++b)
        EXPECT_EQ(SoldiersOnBorder(1, uint8_t(b)), 0);
    EXPECT_EQ(mTavrion[1].Front, 0);
    ASSERT_FALSE(ui.Boxes.empty());
    EXPECT_EQ(ui.Boxes.back(), "Незанятые солдаты у гос-ва:"_cp + g.Name);
}
