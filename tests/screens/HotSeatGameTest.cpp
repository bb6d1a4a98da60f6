// A whole hot-seat game through the main window: two humans and two computers on a 50 x 50
// map. In his first turn each human buys a commander and sends him to a front; in every
// turn he sows, sells, trains, hires and sets science through the pages and ends the turn,
// for three years; the first human then saves through the save button and
// leaves; the game is loaded through the load dialog and the computer plays it to its end.
// The year loop checks the state after every phase and raises on any inconsistency.

#include "../game/SaveFixture.h"
#include "MainPagesFixture.h"

#include "game/GameUi.h"
#include "game/UstartCheck.h"
#include "game/UstartSave.h"
#include "game/UstartYear.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestDriver.h"
#include "screens/Umain.h"
#include "screens/UmainTurn.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class HotSeatGame : public ::testing::Test {
  protected:
    void SetUp() override {
        SetGameUi(&ui);
        save_fixture::InstallTactics();
        save_fixture::StartLocalGame(4, 50, 2024, 2);
        DiffLevel = 1;
        AutoPass = false;
        Main = new TMain(nullptr);
        Main->AfterConstruction();
        SetGameFrontEnd(Main);
    }
    void TearDown() override {
        SetGameFrontEnd(nullptr);
        SetGameUi(nullptr);
        Main = nullptr;
        AutoPass = false;
    }

    template <class T>
    T* Get(const std::string& name) {
        return driver.Find<T>("Main." + name);
    }

    // The cheapest commander, bought on the purchase page; the window shows him on the
    // borders page, training.
    void BuyCommander() {
        TGosRec& g = mGos[CurrentGos];
        driver.PressKey('5', ssCtrl);
        ASSERT_EQ(Main->PageNumber(), PagePurchase);
        const uint8_t owned = g.TavrionCount;
        const int32_t money = g.Money;
        const int32_t price = TavrionPrice(15, 1, 2, 1);
        ASSERT_LE(price, money);
        driver.Click("Main.SpeedButton5");
        ASSERT_EQ(g.TavrionCount, owned + 1);
        EXPECT_EQ(g.Money, money - price);
        ASSERT_EQ(Main->PageNumber(), PageBorders);
        EXPECT_EQ(mTavrion[Main->TavrionList.back()].Order, 3);
    }

    // The newest commander goes to the front against the first neighbour and takes every
    // soldier of the reserve along.
    void PostCommander() {
        const uint8_t c = CurrentGos;
        TGosRec& g = mGos[c];
        driver.PressKey('4', ssCtrl);
        ASSERT_EQ(Main->PageNumber(), PageBorders);
        const uint8_t z = Main->TavrionList.back();
        uint8_t b = 1;
        while (b <= GosCount && (b == c || !mGos[b].Alive || !Squares->AreNeighbours(c, b)))
            ++b;
        ASSERT_LE(b, GosCount);
        const int32_t soldiers = g.FreeSoldiers;
        EXPECT_GT(soldiers, 0);
        ASSERT_TRUE(main_pages::ChooseOrder(driver, int(Main->TavrionList.size()),
                                            "Фронт: "_cp + mGos[b].Name));
        EXPECT_EQ(mTavrion[z].Order, 1);
        EXPECT_EQ(mTavrion[z].Front, b);
        EXPECT_EQ(g.Front[b].Tavrion, z);
        EXPECT_EQ(SoldiersOnBorder(c, b), soldiers);
        EXPECT_EQ(g.FreeSoldiers, 0);
        ++posted;
    }

    // One human turn given through the pages.
    void PlayTurn() {
        const uint8_t c = CurrentGos;
        TGosRec& g = mGos[c];
        ++turns;
        EXPECT_EQ(Main->PageNumber(), PageInfo);
        // Last year's attacks of this country, as the game log on the page tells them.
        if (Main->RichEdit3->Text().find(g.Name + " - ") != std::string::npos) ++attacks;
        // Economy: sow all that can be sown, sell some of the grain left, train.
        driver.PressKey('2', ssCtrl);
        EXPECT_EQ(Main->PageNumber(), PageEconomy);
        driver.Click("Main.KitLabel7");
        EXPECT_EQ(GrainAffordable(c), 0);
        EXPECT_TRUE(Main->BitBtn1->Enabled());
        // The first turn sells more, to pay for a commander.
        const bool first = turns <= 2;
        const int32_t money = g.Money;
        Get<TTrackBar>("TrackBar5")->SetPosition(g.Grain / (first ? 2 : 10));
        driver.Click("Main.Shape26");
        EXPECT_GE(g.Money, money);
        if (first) {
            BuyCommander();
            driver.PressKey('2', ssCtrl);
        }
        auto* scientists = Get<TTrackBar>("TrackBar6");
        scientists->SetPosition(std::min(scientists->Max(), 5));
        driver.Click("Main.Shape24");
        driver.Click("Main.SpeedButton2");
        driver.Click("Main.Shape25");
        EXPECT_GE(g.Money, 0);
        if (first) PostCommander();
        // Science: one year for agriculture when the free scientists allow, the rest to
        // the research branch.
        driver.PressKey('3', ssCtrl);
        EXPECT_EQ(Main->PageNumber(), PageScience);
        const int32_t total = g.Scientists;
        driver.Click("Main.KitSpeedButton7");
        driver.Click("Main.KitSpeedButton17");
        EXPECT_EQ(g.FreeScientists, 0);
        int32_t assigned = 0;
        for (int s = Den; s <= Res; ++s)
            assigned += g.Science[s].Scientists;
        EXPECT_EQ(assigned, total);
        driver.Click("Main.BitBtn1");
    }

    TTestDriver driver;
    battle_fixture::TRecordingUi ui;
    int turns = 0;
    int posted = 0;  // commanders bought and sent to a front
    int attacks = 0; // turns whose game log told of the country's own attack
};

TEST_F(HotSeatGame, PlayedThroughTheWindowSavedLoadedAndFinishedByTheComputer) {
    for (int i = 0; i < 6; ++i)
        driver.WhenModal("Main", [this](TForm*) { PlayTurn(); });
    std::string saved;
    driver.WhenModal("Main", [&](TForm*) {
        EXPECT_EQ(YearIndex, 4);
        EXPECT_EQ(CurrentPlayer, 1);
        driver.WhenModal("FileDialog", [&](TForm*) {
            saved = SaveFolder() + driver.Find<TEdit>("FileDialog.FileName")->Text() + ".tav";
            driver.Click("FileDialog.OK");
        });
        driver.Click("Main.SpeedButton3");
        driver.AnswerMessageBox(mrYes);
        driver.Click("Main.BitBtn2");
    });
    RunGame();
    EXPECT_EQ(turns, 6);
    EXPECT_EQ(posted, 2);
    EXPECT_GT(attacks, 0) << "the commanders attacked";
    EXPECT_EQ(YearIndex, 4);
    ASSERT_TRUE(std::filesystem::exists(saved)) << saved;
    EXPECT_EQ(std::filesystem::path(saved).filename().string(), mGos[1].RulerName + "_4.tav");
    std::filesystem::remove(SaveFolder() + "autosave.tav");

    // Another game in between, so that the load has something to replace.
    save_fixture::StartLocalGame(2, 50, 99, 1);
    TOpenDialog open(nullptr);
    driver.WhenModal("FileDialog", [&](TForm*) {
        driver.Find<TEdit>("FileDialog.FileName")
            ->SetText(std::filesystem::path(saved).filename().string());
        driver.Click("FileDialog.OK");
    });
    ASSERT_TRUE(LoadGame(open));
    std::filesystem::remove(saved);
    EXPECT_EQ(GosCount, 4);
    EXPECT_EQ(YearIndex, 4);
    EXPECT_EQ(ResumePlayer, 1);

    AutoPass = true;
    RunGame();
    CheckState("");
    bool oneOwner = true;
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x)
            oneOwner = oneOwner && Squares->GetOwner(SquarePoint(uint8_t(x), uint8_t(y))) ==
                                       Squares->GetOwner(0);
    bool humanAlive = false;
    for (int a = 1; a <= GosCount; ++a)
        humanAlive = humanAlive || (mGos[a].Owner != 0 && mGos[a].Alive);
    EXPECT_TRUE(oneOwner || !humanAlive || YearIndex == MaxYears) << int(YearIndex);
    EXPECT_EQ(turns, 6);
}

} // namespace
