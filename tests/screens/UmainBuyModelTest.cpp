// Commander purchase over the records of a small local game: the limits in their order,
// the price against the money, the slot found before anything is charged, and the new
// commander's record.

#include "../game/SaveFixture.h"

#include "game/UstartCheck.h"
#include "platform/rtl/Text1251.h"
#include "screens/UmainBuyModel.h"

#include <gtest/gtest.h>

namespace {

class BuyModel : public ::testing::Test {
  protected:
    void SetUp() override {
        save_fixture::StartLocalGame(4, 50, 11, 1);
        CheckFronts();
        G().Money = 1'000'000;
        G().FrontCount = 8;
    }
    TGosRec& G() { return mGos[1]; }
    // Gives slot z of country 1 to someone, as a purchase would have.
    void Occupy(int z) {
        mTavrion[z].Owner = 1;
        ++G().TavrionCount;
    }
    int32_t Price(const TTavrionProfile& p) { return TavrionPrice(p.Age, p.Skill, p.Wit, p.Speed); }

    TTavrionProfile profile{30, 10, 3, 40};
    uint8_t slot = 0;
};

TEST_F(BuyModel, ACommanderTakesTheFirstFreeSlotAndTrains) {
    Occupy(1);
    const std::string generated = mTavrion[21].Name;
    const int32_t money = G().Money;
    ASSERT_EQ(PurchaseTavrion(1, profile, std::nullopt, slot), TBuyRefusal::None);
    EXPECT_EQ(slot, 21);
    const TTavrionRec& t = mTavrion[21];
    EXPECT_EQ(t.Owner, 1);
    EXPECT_EQ(t.Name, generated) << "the default name keeps the slot's own";
    EXPECT_EQ(t.Age, 30);
    EXPECT_EQ(t.Skill, 10);
    EXPECT_EQ(t.Wit, 3);
    EXPECT_EQ(t.Speed, 40);
    EXPECT_EQ(t.Order, 3);
    EXPECT_EQ(t.Front, 0);
    EXPECT_EQ(G().TavrionCount, 2);
    EXPECT_EQ(G().Money, money - Price(profile));
    EXPECT_EQ(UnsoundLoadedState(), "");

    // A typed name is cut to 13 characters; what the keyboard could not give in
    // Windows-1251 arrives as "?" and is kept so.
    ASSERT_EQ(PurchaseTavrion(1, profile, Utf8ToCp1251("Ωмега Лев Великолепный"), slot),
              TBuyRefusal::None);
    EXPECT_EQ(slot, 41);
    EXPECT_EQ(mTavrion[41].Name, "?мега Лев Вел"_cp);
}

TEST_F(BuyModel, TheLimitsComeInTheirOrderAndARefusalChangesNothing) {
    const int32_t price = Price(profile);
    const struct {
        int owned, fronts;
        int32_t money;
        TBuyRefusal refusal;
    } cases[] = {
        {10, 20, 1'000'000, TBuyRefusal::TooMany}, // ten, whatever the fronts
        {10, 1, 0, TBuyRefusal::TooMany},          // the first limit is told
        {2, 0, 1'000'000, TBuyRefusal::FewFronts}, // no front: two at most
        {3, 1, 1'000'000, TBuyRefusal::FewFronts}, // one front: no fourth
        {2, 1, 1'000'000, TBuyRefusal::None},      // as the computer players' rule
        {1, 1, price - 1, TBuyRefusal::NoMoney},
        {1, 1, price, TBuyRefusal::None}, // exactly the money
    };
    for (const auto& c : cases) {
        for (int z = 1; z <= TavrionSlots; ++z)
            if (mTavrion[z].Owner == 1) mTavrion[z].Owner = 0;
        G().TavrionCount = 0;
        for (int k = 0; k < c.owned; ++k)
            Occupy(1 + 20 * k);
        G().FrontCount = uint8_t(c.fronts);
        G().Money = c.money;
        const auto before = mTavrion;
        EXPECT_EQ(PurchaseTavrion(1, profile, std::nullopt, slot), c.refusal)
            << c.owned << " " << c.fronts << " " << c.money;
        if (c.refusal == TBuyRefusal::None) {
            EXPECT_EQ(G().Money, c.money - price);
            EXPECT_EQ(G().TavrionCount, c.owned + 1);
            continue;
        }
        EXPECT_EQ(slot, 0);
        EXPECT_EQ(mTavrion, before);
        EXPECT_EQ(G().Money, c.money);
        EXPECT_EQ(G().TavrionCount, c.owned);
    }
}

TEST_F(BuyModel, WithoutAFreeSlotNothingIsChargedOrCounted) {
    // The count says four while every slot is taken (a damaged save or peer).
    for (int k = 0; k < MaxOwnTavrions; ++k)
        mTavrion[1 + 20 * k].Owner = 1;
    G().TavrionCount = 4;
    EXPECT_EQ(FreeTavrionSlot(1), 0);
    const int32_t money = G().Money;
    EXPECT_EQ(PurchaseTavrion(1, profile, "Лев"_cp, slot), TBuyRefusal::NoSlot);
    EXPECT_EQ(G().Money, money);
    EXPECT_EQ(G().TavrionCount, 4);
    EXPECT_EQ(RefusalText(TBuyRefusal::NoSlot), "Все таврионы уже забиты, не могу купить"_cp);
    EXPECT_EQ(RefusalText(TBuyRefusal::TooMany), "Максимальное количество таврионов: 10"_cp);
    // Another country's slots are not ours to take.
    mTavrion[2].Owner = 0;
    EXPECT_EQ(FreeTavrionSlot(1), 0);
    EXPECT_EQ(FreeTavrionSlot(2), 2);
}

} // namespace
