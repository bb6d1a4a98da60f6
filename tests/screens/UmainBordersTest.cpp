// The borders page through the test driver: the countries and commanders grids, orders
// given through the commanders' popup menu, the army slider, all-rest, dismissal and the
// map's view menu; and the page's image.

#include "MainPagesFixture.h"

#include "game/Uproc.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"

namespace {

using battle_fixture::OwnCommander;
using main_pages::MainPages;

class BordersPage : public MainPages {
  protected:
    void SetUp() override {
        MainPages::SetUp();
        for (int b = 2; b <= GosCount; ++b)
            if (Squares->AreNeighbours(1, uint8_t(b))) neighbours.push_back(uint8_t(b));
        ASSERT_FALSE(neighbours.empty());
        OwnCommander(1, 1, 40, 30, 100, 20);
        OwnCommander(21, 1, 60, 64, 70, 100);
        mTavrion[1].Order = mTavrion[21].Order = 2;
        G().Soldiers = G().FreeSoldiers = 400;
    }
    std::string Front(uint8_t b) { return "Фронт: "_cp + mGos[b].Name; }

    std::vector<uint8_t> neighbours;
};

TEST_F(BordersPage, OrdersThroughTheMenuMoveTheArmyAndDisplaceTheOneBefore) {
    const uint8_t b = neighbours[0];
    Turn([&] {
        Page(PageBorders);
        EXPECT_EQ(Main->dgrCountries->RowCount(), LiveGosCount());
        EXPECT_EQ(Main->dgrTavrions->RowCount(), 3);
        EXPECT_EQ(Get<TKitLabel>("KitLabel5")->Caption(), "400");
        EXPECT_FALSE(Main->TrackBar1->Visible());

        // Sent to a front, he takes the whole reserve along.
        ASSERT_TRUE(ChooseOrder(1, Front(b)));
        EXPECT_EQ(mTavrion[1].Order, 1);
        EXPECT_EQ(mTavrion[1].Front, b);
        EXPECT_TRUE(Main->TrackBar1->Visible());
        EXPECT_EQ(Main->TrackBar1->Max(), 400);
        EXPECT_EQ(Main->TrackBar1->Position(), 400);
        EXPECT_EQ(SoldiersOnBorder(1, b), 400);
        EXPECT_EQ(G().FreeSoldiers, 0);
        EXPECT_EQ(Caption("Label1"), "400");
        EXPECT_EQ(Caption("Label_km"), Format("%d кв.км"_cp, {SeriesSum(mTavrion[1].Speed, 400)}));

        // The slider brings soldiers back to the reserve.
        Main->TrackBar1->SetPosition(150);
        EXPECT_EQ(G().FreeSoldiers, 250);
        EXPECT_EQ(SoldiersOnBorder(1, b), 150);
        EXPECT_EQ(Get<TKitLabel>("KitLabel5")->Caption(), "250");

        // The second commander takes the same front: the first (morale 100) goes training.
        ASSERT_TRUE(ChooseOrder(2, Front(b)));
        EXPECT_EQ(mGos[1].Front[b].Tavrion, 21);
        EXPECT_EQ(mTavrion[1].Front, 0);
        EXPECT_EQ(mTavrion[1].Order, 3);
        EXPECT_EQ(SoldiersOnBorder(1, b), 400);

        // Home defence for the first one: the slider hides for him.
        ASSERT_TRUE(ChooseOrder(1, "Оборона страны"_cp));
        EXPECT_EQ(mGos[1].Front[1].Tavrion, 1);
        EXPECT_FALSE(Main->TrackBar1->Visible());

        // All rest: every front is left, every soldier is in the reserve.
        driver->Click("Main.SpeedButton6");
        EXPECT_EQ(mTavrion[1].Order, 2);
        EXPECT_EQ(mTavrion[21].Order, 2);
        EXPECT_EQ(mGos[1].Front[b].Tavrion, 0);
        EXPECT_EQ(G().FreeSoldiers, 400);
        EXPECT_FALSE(FindStateFaults("").Fault);
    });
}

TEST_F(BordersPage, DismissalAsksAndTheSelectedRowFollowsTheShorterList) {
    const uint8_t b = neighbours[0];
    Turn([&] {
        Page(PageBorders);
        ASSERT_TRUE(ChooseOrder(2, Front(b)));
        EXPECT_EQ(Main->dgrTavrions->Row(), 2);

        // "No" leaves him on his front.
        driver->AnswerMessageBox(mrNo);
        ASSERT_TRUE(ChooseOrder(2, "Уволить"_cp));
        EXPECT_EQ(driver->MessageBoxes().back(),
                  "Вы уверены, что хотите уволить этого тавриона?"_cp);
        EXPECT_EQ(mTavrion[21].Owner, 1);
        EXPECT_EQ(mGos[1].Front[b].Tavrion, 21);

        driver->AnswerMessageBox(mrYes);
        ASSERT_TRUE(ChooseOrder(2, "Уволить"_cp));
        EXPECT_EQ(mTavrion[21].Owner, 0);
        EXPECT_EQ(G().TavrionCount, 1);
        EXPECT_EQ(G().FreeSoldiers, 400);
        EXPECT_EQ(Main->dgrTavrions->RowCount(), 2);
        EXPECT_EQ(Main->SelectedTavrion(), 1);

        driver->AnswerMessageBox(mrYes);
        ASSERT_TRUE(ChooseOrder(1, "Уволить"_cp));
        // No commanders: one empty row under the titles, no army controls, no menu.
        EXPECT_EQ(Main->dgrTavrions->RowCount(), 2);
        EXPECT_EQ(Main->SelectedTavrion(), 0);
        EXPECT_FALSE(Main->TrackBar1->Visible());
        EXPECT_EQ(driver->MessageBoxes().size(), 3u) << driver->MessageBoxes().back();
        driver->Click(Main->dgrTavrions);
        EXPECT_FALSE(ChooseOrder(1, "Отдых"_cp));
        EXPECT_FALSE(FindStateFaults("").Fault);
    });
}

TEST_F(BordersPage, TheMapMenuChoosesTheViewAndTheWholeWorldIsForTraining) {
    Turn([&] {
        EXPECT_FALSE(Main->N2->Visible()) << "expert";
        EXPECT_EQ(MapView, 2);
        Main->N1->Click();
        EXPECT_TRUE(Main->N1->Checked());
        EXPECT_EQ(MapView, 1);
        Main->N3->Click();
        EXPECT_FALSE(MapNames);
        Main->N3->Click();
        Main->N1->Click();
    });
    DiffLevel = 0;
    Turn([&] {
        EXPECT_TRUE(Main->N2->Visible());
        Main->N2->Click();
        EXPECT_EQ(MapView, 3);
    });
    DiffLevel = 1;
    Turn([&] {
        EXPECT_FALSE(Main->N2->Checked());
        EXPECT_EQ(MapView, 2);
    });
}

// Up to five commanders fit under the titles with the last column whole; the sixth brings
// the scroll bar, and the last column narrows to leave it room.
TEST_F(BordersPage, FiveCommandersFitTheGridAndASixthBringsTheScrollBar) {
    for (uint16_t z : {41, 61, 81}) {
        OwnCommander(z, 1, 30, 10, 100, 10);
        mTavrion[z].Order = 3;
    }
    Turn([&] {
        Page(PageBorders);
        TKitDrawGrid& grid = *Main->dgrTavrions;
        ASSERT_EQ(grid.RowCount(), 6);
        EXPECT_GE(grid.VisibleRowCount(), 5);
        EXPECT_TRUE(IsRectEmpty(grid.VertScrollBarRect()));
        int widths = 8 + 3;
        for (int i = 0; i < 8; ++i)
            widths += grid.ColWidths(i);
        EXPECT_EQ(widths, grid.ClientWidth());
    });
    OwnCommander(101, 1, 30, 10, 100, 10);
    mTavrion[101].Order = 3;
    Turn([&] {
        Page(PageBorders);
        TKitDrawGrid& grid = *Main->dgrTavrions;
        ASSERT_EQ(grid.RowCount(), 7);
        EXPECT_FALSE(IsRectEmpty(grid.VertScrollBarRect()));
        EXPECT_EQ(grid.ColWidths(7), 42);
    });
}

// Every column title, order and country name of the shipped language file fits its cell of
// the two grids whole (a cell's text starts 2 pixels in), orders in the bold of a commander
// with soldiers.
TEST_F(BordersPage, EveryTitleOrderAndCountryNameFitsItsColumn) {
    Turn([&] {
        Page(PageBorders);
        auto fits = [](TKitDrawGrid& Grid, int Col, const std::string& Text, bool Bold) {
            TBitmap measure(1, 1);
            measure.Canvas()->Font.Assign(Grid.Font());
            if (Bold) measure.Canvas()->Font.SetStyle(fsBold);
            return 2 + measure.Canvas()->TextWidth(Text) <= Grid.ColWidths(Col);
        };
        TKitDrawGrid& commanders = *Main->dgrTavrions;
        const int titles[] = {1157, 1158, 1163, 1161, 1159, 1160, 1162, 1156};
        for (int col = 0; col < 8; ++col)
            EXPECT_TRUE(fits(commanders, col, LangText(titles[col], "?"), false))
                << LangText(titles[col], "?");
        std::vector<std::string> orders = {LangText(1169, "?"), LangText(1171, "?"),
                                           LangText(1172, "?")};
        for (int a = 1; a <= MaxGos; ++a) {
            const std::string name = LangText(1110 + a, "?");
            orders.push_back(Format(LangText(1175, "?"), {name}));
            EXPECT_TRUE(fits(*Main->dgrCountries, 0, name, false)) << name;
        }
        for (const std::string& order : orders)
            EXPECT_TRUE(fits(commanders, 6, order, true)) << order;
    });
}

TEST_F(BordersPage, Image) {
    const uint8_t b = neighbours[0];
    OwnCommander(41, 1, 25, 20, 100, 100);
    mTavrion[41].Order = 3;
    G().Relation[b] = 90;
    for (uint8_t n : neighbours)
        mGos[n].Relation[1] = uint8_t(15 + 20 * (n % 5));
    GameLog = mGos[b].Name + " - " + G().Name + "\n" + "Государство Скифия уничтожено!\r\n"_cp;
    Turn([&] {
        Page(PageBorders);
        ASSERT_TRUE(ChooseOrder(2, Front(b)));
        Main->TrackBar1->SetPosition(300);
        ASSERT_TRUE(ChooseOrder(1, "Оборона страны"_cp));
        Main->dgrTavrions->SetRow(2);
        Main->ArmyInfo->Click();
        SaveImage("window_main_borders.png");
    });
    GameLog.clear();
}

} // namespace
