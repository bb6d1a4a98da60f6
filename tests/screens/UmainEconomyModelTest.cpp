/*
 * Checks the economy page's model for country 1: the figures derived from the effects and the
 * country record, the most that can be hired, sown, sold or bought, and the moves that train,
 * dismiss, sow, sell and buy. Each test sets the effects with Effects first and then writes the
 * record through G(), and only then reads the figures back. The expected upkeep of n scientists or
 * soldiers is n to the power 1.6 or 1.8, truncated.
 */
#include "CountryFixture.h"

#include "platform/rtl/Text1251.h"
#include "screens/UmainEconomyModel.h"

#include <gtest/gtest.h>

namespace {

using Economy = country_fixture::CountryTest;

TEST_F(Economy, FiguresChargeTheUpkeepOnTheCountRaisedToItsPower) {
    Effects(3, 2, 10, 10);
    G().Peasants = 500;
    G().Scientists = 100;
    G().Soldiers = 10;
    G().Square = 70;
    G().Sown = 10;
    G().Money = 2000;
    G().Grain = 40;
    const TEconomyFigures f = EconomyFigures(1);
    EXPECT_EQ(f.Population, 610);
    EXPECT_EQ(f.MaxPopulation, 210);
    EXPECT_EQ(f.SownYield, 200);
    EXPECT_EQ(f.Growth, 13);          // Round(610 x 2 / 100 + 1) = Round(13.2)
    EXPECT_EQ(f.ScienceUpkeep, 1584); // 100^1.6
    EXPECT_EQ(f.ArmyUpkeep, 63);      // 10^1.8
    // The 1000 is the grain income of the 10 sown squares, before both upkeeps come off.
    EXPECT_EQ(f.Balance, 1000 - 1584 - 63);
    EXPECT_EQ(f.SellMax, 40);
    EXPECT_EQ(f.BuyMax, 100); // 2000 / (10 x 2)
}

// One row of the hiring table: the country's money, staff, peasants and sown squares, the kind
// hired and the limit HiringLimit must return.
struct THireCase {
    const char* Name;
    int32_t Money, Scientists, Soldiers, Peasants, Sown;
    THireKind Kind;
    int32_t Limit;
};

// The grain income is the squares sown x 10 x 10.
TEST_F(Economy, HiringLimit) {
    // Each hire costs 100, as the 900 for nine in the training test shows. The limit is also held
    // by the cap of 40000 scientists, by the peasants, and by money left over that must still pay
    // the upkeep.
    const THireCase cases[] = {
        // A rich country hits the cap of 40000, then the peasants.
        {"cap", 30000000, 39950, 0, 1000, 1000, THireKind::Scientists, 50},
        {"peasants", 30000000, 39950, 0, 30, 1000, THireKind::Scientists, 30},
        {"past the cap", 30000000, 40010, 0, 1000, 1000, THireKind::Scientists, 0},
        {"in debt", -500, 0, 0, 1000, 1000, THireKind::Scientists, 0},
        // 103^1.6 = 1662 fits in 1000 + 1000 - 300; 104^1.6 = 1688 does not in 1600.
        {"grain income counted", 1000, 100, 0, 1000, 10, THireKind::Scientists, 3},
        {"no grain income", 1000, 100, 0, 1000, 0, THireKind::Scientists, 0},
        // 9^1.8 = 52 fits in 1000 - 900; 10^1.8 = 63 does not in 0.
        {"soldiers", 1000, 0, 0, 1000, 0, THireKind::Soldiers, 9},
    };
    for (const THireCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Effects are set again for every case so no case inherits another's state, and
        // SCOPED_TRACE names the case in any failure.
        Effects(3, 2, 10, 10);
        G().Money = c.Money;
        G().Scientists = c.Scientists;
        G().Soldiers = c.Soldiers;
        G().Peasants = c.Peasants;
        G().Sown = uint16_t(c.Sown);
        EXPECT_EQ(HiringLimit(1, c.Kind), c.Limit);
    }
}

TEST_F(Economy, TheRaiseButtonLeavesOutTheGrainIncome) {
    Effects(3, 2, 10, 10);
    G().Peasants = 1000;
    G().Money = 1000;
    G().Scientists = 100;
    G().Sown = 10;
    // The slider goes to 3 thanks to the grain; ">" keeps the money for the upkeep.
    EXPECT_EQ(EconomyFigures(1).HireScientistsMax, 3);
    // Without the grain income one more scientist already fails: 1000 - 100 = 900 is short of
    // 101^1.6 = 1608.
    EXPECT_EQ(AffordableHires(1, THireKind::Scientists, 3), 0);

    G().Scientists = 0;
    G().Money = 5000;
    // 4500 + 45^1.6 = 4941 fits; 4600 + 46^1.6 = 5057 does not.
    EXPECT_EQ(AffordableHires(1, THireKind::Scientists, 100), 45);
    EXPECT_EQ(AffordableHires(1, THireKind::Scientists, 20), 20);
    EXPECT_EQ(AffordableHires(1, THireKind::Scientists, 0), 0);
    G().Money = 1000;
    // For the same 1000 the soldiers stop at 9, matching the soldiers case of HiringLimit.
    EXPECT_EQ(AffordableHires(1, THireKind::Soldiers, 100), 9);
}

TEST_F(Economy, TrainingAndDismissingMovePeopleAndMoney) {
    G().Peasants = 100;
    G().Money = 1000;
    // Five scientists and four soldiers at 100 each take 900 of the 1000 and nine of the peasants,
    // and all of them start free.
    ASSERT_TRUE(Train(1, THireKind::Scientists, 5));
    ASSERT_TRUE(Train(1, THireKind::Soldiers, 4));
    EXPECT_EQ(G().Money, 100);
    EXPECT_EQ(G().Peasants, 91);
    EXPECT_EQ(G().Scientists, 5);
    EXPECT_EQ(G().FreeScientists, 5);
    EXPECT_EQ(G().Soldiers, 4);
    EXPECT_EQ(G().FreeSoldiers, 4);

    // Comparing the whole record shows that a refused training of 200 with 100 left, and a
    // dismissal of zero, change nothing.
    const TGosRec before = G();
    EXPECT_FALSE(Train(1, THireKind::Soldiers, 2));
    Dismiss(1, THireKind::Scientists, 0);
    EXPECT_EQ(G(), before);

    // Dismissed soldiers go back to the peasants: 91 + 3 = 94.
    Dismiss(1, THireKind::Soldiers, 3);
    EXPECT_EQ(G().Soldiers, 1);
    EXPECT_EQ(G().FreeSoldiers, 1);
    EXPECT_EQ(G().Peasants, 94);
}

TEST_F(Economy, TheSellQuestionStandsOnlyWhileLandIsUnsown) {
    // 50 squares, 20 sown, grain for 100 more: 30 can be sown.
    Effects(3, 2, 10, 2);
    G().Peasants = 100;
    G().Square = 50;
    G().Sown = 20;
    G().Grain = 1000;
    // SowMax is the 30 unsown squares, since the 1000 tons would pay for 100 squares at 10 a
    // square.
    TEconomyFigures f = EconomyFigures(1);
    EXPECT_TRUE(f.Unsown);
    EXPECT_EQ(f.SowMax, 30);

    // ALL: sow the most, then sell what is left, with no question left to ask.
    Sow(1, f.SowMax);
    EXPECT_EQ(G().Sown, 50);
    EXPECT_EQ(G().Grain, 700);
    f = EconomyFigures(1);
    EXPECT_FALSE(f.Unsown);
    // With every square sown, SellMax is all 700 tons, sold at the money-per-ton effect of 2 for
    // 1400.
    SellGrain(1, f.SellMax);
    EXPECT_EQ(G().Grain, 0);
    EXPECT_EQ(G().Money, 1400);
}

TEST_F(Economy, BuyingCostsTwiceTheSellingPriceAndFloorsTheMoneyAtZero) {
    Effects(3, 2, 10, 1.5f);
    G().Money = 10;
    EXPECT_EQ(EconomyFigures(1).BuyMax, 3); // Trunc(10 / 3)
    // Four tons cost 4 x 1.5 x 2 = 12, more than the 10 held, yet the purchase goes through and
    // the money stops at zero.
    EXPECT_EQ(BuyPrice(1, 4), 12);
    BuyGrain(1, 4);
    EXPECT_EQ(G().Money, 0);
    EXPECT_EQ(G().Grain, 4);
    // A money-per-ton effect of zero or less allows no purchase.
    for (float fin : {0.0f, -2.0f}) {
        Effects(3, 2, 10, fin);
        G().Money = 1000;
        EXPECT_EQ(EconomyFigures(1).BuyMax, 0);
    }
}

TEST_F(Economy, TextsFallBackToTheirBuiltInWording) {
    EXPECT_EQ(NoMoneyText(), "У Вас недостаточно денег!"_cp);
    EXPECT_EQ(DismissQuestion(THireKind::Scientists, 5),
              "Вы уверены, что хотите уволить 5 учёных?"_cp);
    EXPECT_EQ(DismissQuestion(THireKind::Soldiers, 2),
              "Вы уверены, что хотите уволить 2 солдат?"_cp);
}

} // namespace
