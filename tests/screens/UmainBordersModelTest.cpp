// The borders page's rules over the records of a small local game: the countries listed,
// the relation icons, the order texts, the orders and their displacements, dismissal, the
// selected row after the list shrank, and the army slider's guard.

#include "../game/SaveFixture.h"

#include "game/UstartCheck.h"
#include "platform/rtl/Text1251.h"
#include "screens/UmainBordersModel.h"

#include <gtest/gtest.h>

namespace {

using battle_fixture::OwnCommander;

// Fixture: country 1 gets the neighbours found from the map and three resting commanders in slots
// 1, 21 and 41, with 500 soldiers that all start in the reserve.
class BordersModel : public ::testing::Test {
  protected:
    void SetUp() override {
        save_fixture::InstallTactics();
        save_fixture::StartLocalGame(6, 50, 11, 1);
        CheckFronts();
        texts = LoadOrderTexts();
        // Collects every country that borders country 1, skipping country 1 itself, in ascending
        // number; the menu test expects the fronts in this same order.
        for (int b = 1; b <= GosCount; ++b)
            if (b != 1 && Squares->AreNeighbours(1, uint8_t(b))) neighbours.push_back(uint8_t(b));
        // The tests index both neighbours[0] and neighbours[1], so at least two bordering
        // countries are required.
        ASSERT_GE(neighbours.size(), 2u);
        // Slots 1, 21 and 41 belong to country 1.
        OwnCommander(1, 1, 10, 30, 90, 20);
        OwnCommander(21, 1, 20, 30, 100, 50);
        OwnCommander(41, 1, 30, 30, 70, 80);
        // Order 2 is rest (its text is "Отдых"), so no commander holds a front or home when a test
        // begins.
        mTavrion[1].Order = mTavrion[21].Order = mTavrion[41].Order = 2;
        // The total and the reserve are equal, so no soldiers stand on any border at the start.
        G().Soldiers = G().FreeSoldiers = 500;
    }

    TGosRec& G() { return mGos[1]; }
    // Run after each step that changes orders or troops: neither the loaded-state check nor the
    // fault finder may report anything.
    void ExpectSound() {
        EXPECT_EQ(UnsoundLoadedState(), "");
        EXPECT_FALSE(FindStateFaults("").Fault);
    }

    TOrderTexts texts;
    std::vector<uint8_t> neighbours;
};

TEST(BordersRules, MapViewModesAndRelationIcons) {
    EXPECT_EQ(MapViewMode(true, false), 1);
    EXPECT_EQ(MapViewMode(true, true), 4);
    EXPECT_EQ(MapViewMode(false, true), 3);
    EXPECT_EQ(MapViewMode(false, false), 2);
    const std::pair<int, int> icons[] = {{100, 0}, {80, 0}, {79, 1}, {60, 1}, {59, 2},  {40, 2},
                                         {39, 3},  {20, 3}, {19, 4}, {0, 4},  {101, 4}, {255, 4}};
    for (const auto& [relation, fragment] : icons)
        EXPECT_EQ(RelationFragment(uint8_t(relation)), fragment) << relation;
}

// Country 6 is killed first so the list can be checked for leaving out dead countries.
TEST_F(BordersModel, CountriesListTheCountryThenItsNeighboursBySizeThenTheRest) {
    mGos[6].Alive = 0;
    const auto rows = CountryRows(1);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].Gos, 1);
    EXPECT_TRUE(rows[0].Known);
    EXPECT_EQ(rows[0].Territory, Squares->RegionSize(1));
    EXPECT_EQ(rows[0].Population, G().Pop());
    size_t i = 1;
    // Known rows after the first are the neighbours; territories must not grow from one row to the
    // next, and equal territories keep the lower country number first.
    for (; i < rows.size() && rows[i].Known; ++i) {
        EXPECT_TRUE(Squares->AreNeighbours(1, rows[i].Gos));
        if (i > 1) {
            EXPECT_GE(rows[i - 1].Territory, rows[i].Territory);
            if (rows[i - 1].Territory == rows[i].Territory) {
                EXPECT_LT(rows[i - 1].Gos, rows[i].Gos);
            }
        }
    }
    // Starting at i + 1 keeps the first unknown row from being compared with the last neighbour,
    // because only the rest among themselves are sorted by number.
    for (size_t j = i + 1; j < rows.size(); ++j)
        EXPECT_LT(rows[j - 1].Gos, rows[j].Gos);
    for (const TCountryRow& r : rows) {
        EXPECT_NE(r.Gos, 6) << "a dead country is not listed";
        EXPECT_EQ(r.Known, r.Gos == 1 || Squares->AreNeighbours(1, r.Gos));
    }
    // Every country but the dead one appears once, country 1 included.
    EXPECT_EQ(rows.size(), size_t(GosCount - 1));
}

TEST_F(BordersModel, OrderTextsForGoodAndDamagedValues) {
    const uint8_t b = neighbours[0];
    // Orders 0 to 3 give home, front, rest and training; a front order with front 0, 21 or
    // GosCount + 1, and the orders 4 and 255, must all give an empty text.
    struct {
        uint8_t order, front;
        std::string text;
    } cases[] = {
        {0, 1, "Оборона страны"_cp},
        {1, b, "Фронт: "_cp + mGos[b].Name},
        {2, 0, "Отдых"_cp},
        {3, 0, "Обучение"_cp},
        {1, 0, ""},
        {1, 21, ""},
        {1, uint8_t(GosCount + 1), ""},
        {4, 0, ""},
        {255, 0, ""},
    };
    for (const auto& c : cases) {
        mTavrion[1].Order = c.order;
        mTavrion[1].Front = c.front;
        EXPECT_EQ(TavrionOrderText(1, texts), c.text) << int(c.order) << " " << int(c.front);
        // Damaged records must never produce a negative soldier count.
        EXPECT_GE(TavrionSoldiers(1), 0);
    }
}

TEST_F(BordersModel, TheSelectedRowIsClampedToTheList) {
    // An empty list yields 0 for any row; with entries, row 0 gives the first commander and a row
    // past the end gives the last one.
    EXPECT_EQ(TavrionAtRow({}, 1), 0);
    EXPECT_EQ(TavrionAtRow({}, 5), 0);
    EXPECT_EQ(OwnTavrions(1), (std::vector<uint8_t>{1, 21, 41}));
    EXPECT_EQ(TavrionAtRow(OwnTavrions(1), 0), 1);
    EXPECT_EQ(TavrionAtRow(OwnTavrions(1), 3), 41);
    // The last row's commander is dismissed: the row now past the list shows the new last.
    DismissTavrion(1, 41);
    EXPECT_EQ(TavrionAtRow(OwnTavrions(1), 3), 21);
    DismissTavrion(1, 21);
    DismissTavrion(1, 1);
    EXPECT_EQ(TavrionAtRow(OwnTavrions(1), 3), 0);
    EXPECT_EQ(G().TavrionCount, 0);
    // A count already at 0 stays there.
    OwnCommander(61, 1, 10, 30, 90, 20);
    // Slot 61 is owned while the count is forced to 0, so dismissing it must not push the count
    // below zero.
    G().TavrionCount = 0;
    DismissTavrion(1, 61);
    EXPECT_EQ(G().TavrionCount, 0);
}

TEST_F(BordersModel, OneCommanderDefendsHomeAndOneHoldsEachFront) {
    const uint8_t b = neighbours[0];
    GiveOrder(1, 1, HomeTag);
    EXPECT_EQ(mTavrion[1].Order, 0);
    EXPECT_EQ(mTavrion[1].Front, 1);
    EXPECT_EQ(G().Front[1].Tavrion, 1);
    // The home defender counts the whole reserve: all 500 soldiers are free.
    EXPECT_EQ(TavrionSoldiers(1), 500);
    ExpectSound();

    // A second home defender sends the first (morale 90, skill 20) to training.
    GiveOrder(1, 21, HomeTag);
    EXPECT_EQ(G().Front[1].Tavrion, 21);
    EXPECT_EQ(mTavrion[1].Front, 0);
    EXPECT_EQ(mTavrion[1].Order, 3);
    ExpectSound();

    // The home defender goes to a front: home is left without one.
    GiveOrder(1, 21, FrontTag + b);
    EXPECT_EQ(G().Front[1].Tavrion, 0);
    EXPECT_EQ(G().Front[b].Tavrion, 21);
    EXPECT_EQ(mTavrion[21].Order, 1);
    // Arguments are country, front, the slider's maximum and the new position: 300 of the 500 go
    // to the border, leaving 200 in the reserve.
    ASSERT_TRUE(MoveTroops(1, b, 500, 300));
    EXPECT_EQ(SoldiersOnBorder(1, b), 300);
    EXPECT_EQ(TavrionSoldiers(21), 300);
    ExpectSound();

    // Another commander on the same front displaces him (morale 100: training); his
    // soldiers stay on the front for the new one.
    GiveOrder(1, 41, FrontTag + b);
    EXPECT_EQ(G().Front[b].Tavrion, 41);
    EXPECT_EQ(mTavrion[21].Front, 0);
    EXPECT_EQ(mTavrion[21].Order, 3);
    EXPECT_EQ(TavrionSoldiers(41), 300);
    ExpectSound();

    // Rest takes him off the front; the unled soldiers go back to the reserve.
    GiveOrder(1, 41, RestTag);
    EXPECT_EQ(G().Front[b].Tavrion, 0);
    // The 200 still free plus the 300 brought back from the border give 500 again.
    EXPECT_EQ(G().FreeSoldiers, 500);
    EXPECT_EQ(SoldiersOnBorder(1, b), 0);
    ExpectSound();

    // Tags that name no order, or a front outside the game or one's own, change nothing.
    const auto before = mTavrion;
    for (int tag : {0, 99, int(FrontTag), FrontTag + 1, FrontTag + GosCount + 1})
        GiveOrder(1, 41, tag);
    // The whole commander array is compared, so no field of any record may change for a rejected
    // tag.
    EXPECT_EQ(mTavrion, before);
}

// Order 2 is rest and 3 is training; the cases sit at the edges: 81/69 trains while 81/70 and
// 80/71 rest, and 100/70 trains while 99/100 rests.
TEST_F(BordersModel, DisplacedCommandersRestOrTrainByMoraleAndSkill) {
    const struct {
        uint8_t morale, skill, order;
    } cases[] = {{79, 71, 2}, {79, 100, 2}, {81, 69, 3},  {100, 0, 3},
                 {80, 71, 2}, {81, 70, 2},  {100, 70, 3}, {99, 100, 2}};
    for (const auto& c : cases) {
        mTavrion[1].Morale = c.morale;
        mTavrion[1].Skill = c.skill;
        AutoTavrionOrder(1);
        EXPECT_EQ(mTavrion[1].Order, c.order) << int(c.morale) << " " << int(c.skill);
    }
}

TEST_F(BordersModel, TheOrderMenuOffersEveryNeighbourAndMarksThePresentOrder) {
    const uint8_t b = neighbours[1];
    GiveOrder(1, 21, FrontTag + b);
    const auto items = OrderMenu(1, 21, texts);
    // Besides rest, training, home, the "-" line, one front per neighbour and the final dismiss
    // item, the list holds one more fixed item, which makes 6 + the number of neighbours.
    ASSERT_EQ(items.size(), 6 + neighbours.size());
    EXPECT_EQ(items[0].Tag, RestTag);
    EXPECT_EQ(items[1].Tag, TrainingTag);
    EXPECT_EQ(items[2].Tag, HomeTag);
    EXPECT_EQ(items[3].Caption, "-");
    for (size_t i = 0; i < neighbours.size(); ++i) {
        const TOrderItem& item = items[4 + i];
        EXPECT_EQ(item.Tag, FrontTag + neighbours[i]);
        EXPECT_EQ(item.Caption, "Фронт: "_cp + mGos[neighbours[i]].Name);
        EXPECT_EQ(item.Default, neighbours[i] == b);
    }
    EXPECT_EQ(items.back().Tag, DismissTag);
    EXPECT_EQ(items.back().Caption, "Уволить"_cp);
    int defaults = 0;
    for (const TOrderItem& item : items)
        defaults += item.Default;
    EXPECT_EQ(defaults, 1);
}

TEST_F(BordersModel, DismissalAndAllRestFreeTheFronts) {
    const uint8_t b = neighbours[0];
    GiveOrder(1, 1, HomeTag);
    GiveOrder(1, 21, FrontTag + b);
    // All 500 soldiers go to the border, so dismissal must bring every one of them back to the
    // reserve.
    ASSERT_TRUE(MoveTroops(1, b, 500, 500));
    DismissTavrion(1, 21);
    EXPECT_EQ(mTavrion[21].Owner, 0);
    EXPECT_EQ(G().Front[b].Tavrion, 0);
    EXPECT_EQ(G().FreeSoldiers, 500);
    // The count drops from the three fixture commanders to two.
    EXPECT_EQ(G().TavrionCount, 2);
    ExpectSound();

    // AllRest must leave no commander on any front and must also free the home slot held by
    // commander 1.
    AllRest(1);
    for (uint8_t z : OwnTavrions(1)) {
        EXPECT_EQ(mTavrion[z].Order, 2);
        EXPECT_EQ(mTavrion[z].Front, 0);
    }
    EXPECT_EQ(G().Front[1].Tavrion, 0);
    ExpectSound();
}

TEST_F(BordersModel, TheSliderMovesSoldiersOnlyWhileTheCountStillAddsUp) {
    const uint8_t b = neighbours[0];
    // A resting commander, or row 0 with no commander, has no front to move soldiers to.
    EXPECT_FALSE(ArmySlider(1, 21).Shown) << "resting";
    EXPECT_FALSE(ArmySlider(1, 0).Shown) << "no commander";
    GiveOrder(1, 21, FrontTag + b);
    TArmySlider s = ArmySlider(1, 21);
    ASSERT_TRUE(s.Shown);
    EXPECT_EQ(s.Front, b);
    // Max is the reserve plus what already stands on the front: 500 + 0 before the move, and 380 +
    // 120 after it.
    EXPECT_EQ(s.Max, 500);
    EXPECT_EQ(s.Position, 0);
    ASSERT_TRUE(MoveTroops(1, b, s.Max, 120));
    s = ArmySlider(1, 21);
    EXPECT_EQ(s.Max, 500);
    EXPECT_EQ(s.Position, 120);
    EXPECT_EQ(G().FreeSoldiers, 380);

    // Soldiers of a second troop type on the front would be counted twice: nothing moves.
    G().Front[b].Troops[2] = 5;
    G().Soldiers += 5;
    s = ArmySlider(1, 21);
    EXPECT_FALSE(MoveTroops(1, b, s.Max, s.Max));
    EXPECT_EQ(G().FreeSoldiers, 380);
    EXPECT_EQ(G().Front[b].Troops[1], 120);
    EXPECT_FALSE(MoveTroops(1, 0, 10, 5)) << "no front";

    // A front from a damaged record shows no slider.
    mTavrion[21].Front = 25;
    EXPECT_FALSE(ArmySlider(1, 21).Shown);
    EXPECT_EQ(TavrionSoldiers(21), 0);
}

} // namespace
