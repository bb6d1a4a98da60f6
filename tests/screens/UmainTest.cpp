// The main game window through the test driver: a local game of four countries, two of
// them human, with the window playing the turns of the year loop.

#include "../game/SaveFixture.h"
#include "ScreensFixture.h"
#include "common/TestFolder.h"

#include "forms/FormPlacement.h"
#include "game/UpreferenceModel.h"
#include "game/UstartSave.h"
#include "game/UstartYear.h"
#include "net/InternetUtil.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestDriver.h"
#include "screens/Umain.h"
#include "screens/UmainEconomyModel.h"
#include "screens/UmainScienceModel.h"
#include "screens/UmainTurn.h"
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        save_fixture::InstallTactics();
        save_fixture::StartLocalGame(4, 50, 11, 2);
        DiffLevel = 2; // no autosave unless a test asks for it
        TurnLimit = 0;
        AutoPass = false;
        CurrentGos = 1;
        CurrentPlayer = 1;
        Main = new TMain(nullptr);
        Main->AfterConstruction();
    }
    void TearDown() override {
        SetGameFrontEnd(nullptr);
        Main = nullptr;
        DiffLevel = 1;
        AutoPass = false;
        TurnLimit = 0;
    }

    // Plays one turn of CurrentGos, acting in the window while it is open.
    int Turn(std::function<void()> act) {
        driver.WhenModal("Main", [act](TForm*) { act(); });
        return Main->PlayTurn();
    }
    template <class T>
    T* Get(const std::string& name) {
        return driver.Find<T>("Main." + name);
    }
    std::string Caption(const std::string& name) { return Get<TLabel>(name)->Caption(); }
    void Page(int number) {
        Main->SelectPage(number);
        Main->PageControl1->OnChange(Main->PageControl1);
    }
    TGosRec& G() { return mGos[CurrentGos]; }

    TTestDriver driver;
};

TEST_F(MainWindow, TheTurnStartsOnTheFirstPageWithNextOff) {
    // The window in front before the turn goes when the main window shows.
    auto* before = new TForm(nullptr);
    before->AfterConstruction();
    before->Show();
    PlaceForms(before);
    Turn([&] {
        EXPECT_FALSE(before->Visible());
        EXPECT_EQ(Main->PageNumber(), PageInfo);
        EXPECT_EQ(CloseReason, CloseOpen);
        EXPECT_EQ(Main->StatusBar1->Panels()[0]->Text(), "Год 1"_cp);
        EXPECT_EQ(Main->StatusBar1->Panels()[1]->Text(), G().Name);
        EXPECT_EQ(Main->StatusBar1->Panels()[2]->Text(), G().RulerName);
        EXPECT_EQ(Main->StatusBar1->Panels()[3]->Text(), std::to_string(G().Money) + " $");
        EXPECT_EQ(Main->StatusBar1->Panels()[7]->Text(), "0:01");
        // The clock has what the seven panels before it leave of the window's width.
        EXPECT_EQ(Main->StatusBar1->PanelRect(7), Rect(602, 2, 640, Main->StatusBar1->Height()));
        Page(PageEconomy);
        EXPECT_EQ(Caption("Label20"), std::to_string(G().Pop()));
        EXPECT_FALSE(Main->BitBtn1->Enabled());
        EXPECT_EQ(NeighbourFlags[1], 1);
        driver.Click("Main.BitBtn3");
    });
    EXPECT_EQ(CloseReason, ClosePass);
    EXPECT_EQ(NewTurn, 0);
}

TEST_F(MainWindow, OneHoldOfCtrlAndShiftSwitchesTheComputersPlayOnce) {
    driver.HoldKey(VK_CONTROL, true);
    driver.HoldKey(VK_SHIFT, true);
    EXPECT_EQ(Turn([&] { driver.Click("Main.BitBtn3"); }), TurnPass);
    EXPECT_TRUE(AutoPass);
    // The next turn's first tick passes at once, while the player still holds the keys.
    EXPECT_EQ(Main->PlayTurn(), TurnPass);
    EXPECT_TRUE(AutoPass);
    driver.HoldKey(VK_CONTROL, false);
    driver.HoldKey(VK_SHIFT, false);
    EXPECT_EQ(Main->PlayTurn(), TurnPass);
    EXPECT_TRUE(AutoPass);
    // Held again, they switch it off at the next tick.
    driver.HoldKey(VK_CONTROL, true);
    driver.HoldKey(VK_SHIFT, true);
    EXPECT_EQ(Main->PlayTurn(), TurnPass);
    EXPECT_FALSE(AutoPass);
    driver.HoldKey(VK_CONTROL, false);
    driver.HoldKey(VK_SHIFT, false);
}

TEST_F(MainWindow, SowingEnablesNextAndNextEndsTheTurn) {
    const int r = Turn([&] {
        Page(PageEconomy);
        const int32_t grain = G().Grain;
        const uint16_t sown = G().Sown;
        auto* slider = Get<TTrackBar>("TrackBar11");
        ASSERT_GT(slider->Max(), 4);
        slider->SetPosition(4);
        EXPECT_EQ(Caption("Label124"), "4 кв.км"_cp);
        driver.Click("Main.Shape28");
        EXPECT_EQ(G().Sown, sown + 4);
        EXPECT_EQ(G().Grain, grain - int32_t(4 * G().Science[Agr].Effect));
        EXPECT_EQ(slider->Position(), 0);
        EXPECT_TRUE(Main->BitBtn1->Enabled());
        driver.Click("Main.BitBtn1");
    });
    EXPECT_EQ(r, TurnNext);
    EXPECT_EQ(CloseReason, CloseNext);
}

TEST_F(MainWindow, SellingAsksWhileLandIsUnsownAndAllSowsThenSells) {
    Turn([&] {
        Page(PageEconomy);
        const TGosRec before = G();
        ASSERT_GT(G().Grain, 0);
        Get<TTrackBar>("TrackBar5")->SetPosition(10);
        driver.AnswerMessageBox(mrNo);
        driver.Click("Main.Shape26");
        ASSERT_EQ(driver.MessageBoxes().size(), 1u);
        EXPECT_EQ(G(), before);
        // The question and its answer did not start the turn again.
        EXPECT_EQ(Main->StatusBar1->Panels()[7]->Text(), "0:01");

        driver.Click("Main.KitLabel1");
        EXPECT_EQ(driver.MessageBoxes().size(), 1u) << "no question once all land is sown";
        EXPECT_EQ(G().Grain, 0);
        EXPECT_GT(G().Sown, before.Sown);
        EXPECT_GT(G().Money, before.Money);
        EXPECT_TRUE(Main->BitBtn1->Enabled());
        driver.Click("Main.BitBtn1");
    });
}

TEST_F(MainWindow, TrainingAndDismissingThroughThePanels) {
    Turn([&] {
        G().Money = 100000;
        Page(PageEconomy);
        const int32_t peasants = G().Peasants;
        auto* train = Get<TTrackBar>("TrackBar6");
        ASSERT_GT(train->Max(), 10);
        train->SetPosition(10);
        EXPECT_EQ(Caption("Label33"), "1000 $");
        driver.Click("Main.StaticText3");
        EXPECT_EQ(G().FreeScientists, 10);
        EXPECT_EQ(G().Peasants, peasants - 10);

        // ">" stops where the money still pays the upkeep.
        driver.Click("Main.SpeedButton2");
        const int n = Get<TTrackBar>("TrackBar7")->Position();
        EXPECT_EQ(n, AffordableHires(CurrentGos, THireKind::Soldiers,
                                     Get<TTrackBar>("TrackBar7")->Max()));

        // MAX on the dismiss panel asks, then dismisses every free scientist.
        driver.AnswerMessageBox(mrYes);
        driver.Click("Main.KitLabel16");
        EXPECT_EQ(driver.MessageBoxes().back(), "Вы уверены, что хотите уволить 10 учёных?"_cp);
        EXPECT_EQ(G().FreeScientists, 0);
        EXPECT_EQ(G().Peasants, peasants);
        driver.Click("Main.BitBtn3");
    });
}

TEST_F(MainWindow, ScienceMovesScientistsThroughTheSpinEdits) {
    G().FreeScientists += 400;
    G().Scientists += 400;
    Turn([&] {
        Page(PageScience);
        EXPECT_EQ(Caption("Label84"), std::to_string(G().FreeScientists));
        const int32_t total = G().Scientists;
        // The spin's upper half gives the branch one step of free scientists.
        auto* den = Get<TKitSpinEdit>("KitSpinEdit1");
        // The counts stand out: bold, in the middle of the box.
        EXPECT_EQ(den->Alignment(), taCenter);
        EXPECT_TRUE(den->Font().Style() & fsBold);
        const int32_t step = SpinStep(G().FreeScientists + G().Science[Den].Scientists, 30);
        const int32_t before = G().Science[Den].Scientists;
        driver.MouseDown(den->Button(), 1, 1);
        driver.MouseUp(den->Button(), 1, 1);
        EXPECT_EQ(G().Science[Den].Scientists, before + step);
        EXPECT_EQ(Caption("Label84"), std::to_string(G().FreeScientists));
        auto* spin = Get<TKitSpinEdit>("KitSpinEdit3");
        const int32_t had = G().Science[Agr].Scientists;
        spin->SetIntValue(had + 5);
        EXPECT_EQ(G().Science[Agr].Scientists, had + 5);
        driver.Click("Main.KitSpeedButton14"); // Max
        EXPECT_EQ(G().FreeScientists, 0);
        EXPECT_EQ(Caption("Label84"), "0");
        driver.Click("Main.MinButton1");
        driver.Click("Main.SpeedButton4");
        int32_t assigned = 0;
        for (int s = Den; s <= Res; ++s)
            assigned += G().Science[s].Scientists;
        EXPECT_EQ(assigned, 0);
        EXPECT_EQ(Get<TKitSpinEdit>("KitSpinEdit3")->GetIntValue(), 0);
        // One year for agriculture takes what the level needs from the free scientists.
        const int32_t needed = ScientistsNeeded(CurrentGos, Agr);
        ASSERT_GT(needed, 0);
        ASSERT_LE(needed, total);
        driver.Click("Main.KitSpeedButton7");
        EXPECT_GE(G().Science[Agr].Scientists, needed);
        EXPECT_LE(G().Science[Agr].Scientists, needed + 1);
        EXPECT_EQ(G().FreeScientists + G().Science[Agr].Scientists, total);
        EXPECT_EQ(Get<TKitSpinEdit>("KitSpinEdit3")->GetIntValue(), G().Science[Agr].Scientists);
        EXPECT_EQ(Caption("Label61"), std::to_string(ScienceYears(CurrentGos, Agr)));
        driver.Click("Main.BitBtn3");
    });
}

TEST_F(MainWindow, ExitAsksAndTheCloseBoxAsksOnlyWhileTheTurnIsOpen) {
    int r = Turn([&] {
        driver.AnswerMessageBox(mrNo);
        driver.Click("Main.BitBtn2");
        EXPECT_EQ(Main->ModalResult(), mrNone);
        driver.AnswerMessageBox(mrYes);
        driver.Click("Main.BitBtn2");
    });
    EXPECT_EQ(r, TurnLeave);
    EXPECT_EQ(CloseReason, CloseExit);
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);

    // The close box: "No" keeps the window open, "Yes" leaves.
    r = Turn([&] {
        driver.AnswerMessageBox(mrNo);
        Main->Close();
        driver.Backend().Post(
            [&] {
                EXPECT_EQ(driver.MessageBoxes().size(), 3u);
                EXPECT_TRUE(Main->Visible());
                driver.AnswerMessageBox(mrYes);
                Main->Close();
            },
            true);
    });
    EXPECT_EQ(r, TurnLeave);
    EXPECT_EQ(driver.MessageBoxes().size(), 4u);

    // Closing after Next asks nothing.
    r = Turn([&] {
        Main->BitBtn1->SetEnabled(true);
        driver.Click("Main.BitBtn1");
    });
    EXPECT_EQ(r, TurnNext);
    EXPECT_EQ(driver.MessageBoxes().size(), 4u);
}

TEST_F(MainWindow, EveryTurnOpensWithTheFocusOnPass) {
    Turn([&] {
        driver.AnswerMessageBox(mrYes);
        driver.Click("Main.BitBtn2");
        EXPECT_EQ(Main->ActiveControl(), Main->BitBtn2);
    });
    // Exit, clicked to leave that game, is neither focused nor pressed in the next one.
    Turn([&] {
        EXPECT_EQ(Main->ActiveControl(), Main->BitBtn3);
        EXPECT_FALSE(Main->BitBtn2->IsActive());
        EXPECT_FALSE(Main->BitBtn2->Pressed());
        driver.Click("Main.BitBtn3");
    });
}

TEST_F(MainWindow, LeavingAsksToSaveOnlyAGameThatMayBeSaved) {
    TIniFile("tavrion.INI").WriteBool("Preferences", "ConfirmSaveGame", true);
    Language = new TLanguageFile("tavrion.INI");
    LeagueUrl.clear(); // the league heartbeat of a hosted league game goes nowhere
    struct Case {
        uint8_t mode, league;
        size_t questions; // to leave, then to save
    } cases[] = {{3, 0, 2}, {1, 0, 2}, {2, 0, 1}, {1, 1, 1}};
    for (const Case& c : cases)
        for (const bool closeBox : {false, true}) {
            GameMode = c.mode;
            LeagueGame = c.league;
            const size_t before = driver.MessageBoxes().size();
            const int r = Turn([&] {
                driver.AnswerMessageBox(mrYes);
                if (c.questions == 2) driver.AnswerMessageBox(mrNo);
                if (closeBox)
                    Main->Close();
                else
                    driver.Click("Main.BitBtn2");
            });
            EXPECT_EQ(r, TurnLeave);
            EXPECT_EQ(driver.MessageBoxes().size() - before, c.questions)
                << int(c.mode) << " " << int(c.league) << " " << closeBox;
        }
    GameMode = 3;
    LeagueGame = 0;
    delete Language;
    Language = nullptr;
}

TEST_F(MainWindow, ARulersSaveIsNamedForTheLoadWindowWhateverDotsHisNameHolds) {
    G().RulerName = "Св. Ольга"_cp;
    const std::string file = SaveFolder() + "Св. Ольга_"_cp + std::to_string(YearIndex) + ".tav";
    std::filesystem::remove(OsFileName(file));
    Turn([&] {
        // Escape in the dialog saves nothing; its button OK saves under the name offered.
        driver.WhenModal("FileDialog", [&](TForm*) { driver.PressKey(VK_ESCAPE); });
        driver.Click("Main.SpeedButton3");
        EXPECT_FALSE(FileExists(file));
        driver.WhenModal("FileDialog", [&](TForm*) { driver.Click("FileDialog.OK"); });
        driver.Click("Main.SpeedButton3");
        driver.Click("Main.BitBtn3");
    });
    EXPECT_TRUE(FileExists(file));
    DeleteFile(file);
}

TEST_F(MainWindow, TheTurnLimitEndsTheTurnOnce) {
    TurnLimit = 1;
    int nexts = 0;
    const TNotifyEvent next = Main->BitBtn1->OnClick;
    Main->BitBtn1->OnClick = [&](TObject* sender) {
        ++nexts;
        next(sender);
    };
    // Ticks go on until the window closes; the minute stays at the limit for all of them.
    const int r = Turn([&] { driver.AdvanceClock(69000); });
    EXPECT_EQ(r, TurnNext);
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(ClockMinutes(TurnClock), 1);
}

TEST_F(MainWindow, AutoPassPassesAtEveryTick) {
    AutoPass = true;
    EXPECT_EQ(Turn([] {}), TurnPass);
    EXPECT_EQ(Turn([] {}), TurnPass);
}

TEST_F(MainWindow, AProgramToldToEndLeavesTheGame) {
    // Every modal window then closes with the result that is Pass in this one.
    EXPECT_EQ(Turn([] { Application->Terminate(); }), TurnLeave);
    EXPECT_EQ(Main->PlayTurn(), TurnLeave);
}

TEST_F(MainWindow, CtrlAndADigitChoosesAPage) {
    Turn([&] {
        driver.PressKey('3', ssCtrl);
        EXPECT_EQ(Main->PageNumber(), PageScience);
        driver.PressKey('6', ssCtrl); // no chat page in a local game
        EXPECT_EQ(Main->PageNumber(), PageScience);
        driver.PressKey('2', ssCtrl);
        EXPECT_EQ(Main->PageNumber(), PageEconomy);
        driver.Click("Main.BitBtn3");
    });
}

TEST_F(MainWindow, PassSavesAutomaticallyBelowExpert) {
    // A network host's autosave is named after the rulers: a name of this test's own.
    GameMode = 1;
    mGos[1].RulerName = "ProbeOne";
    mGos[2].RulerName = "ProbeTwo";
    DiffLevel = 1;
    const std::string file = SaveFolder() + "autosave_ProbeOne_ProbeTwo.tav";
    std::filesystem::remove(file);
    Turn([&] { driver.Click("Main.BitBtn3"); });
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    DiffLevel = 2;
    Turn([&] { driver.Click("Main.BitBtn3"); });
    EXPECT_FALSE(std::filesystem::exists(file));
    GameMode = 3;
}

// The window as a player sees it, with the shipped texts and icon strip: one image a page.
class MainWindowImages : public screens_fixture::ShippedData {};

TEST_F(MainWindowImages, OneImageAPage) {
    save_fixture::InstallTactics();
    save_fixture::StartLocalGame(4, 50, 11, 2);
    DiffLevel = 2; // no autosave
    CurrentGos = 1;
    mGos[1].RulerName = "Ольга"_cp;
    mGos[1].Money = 5000;
    mGos[1].FreeScientists = 40;
    mGos[1].Scientists = 60;
    mGos[1].Science[Agr].Scientists = 20;
    Main = new TMain(nullptr);
    Main->AfterConstruction();
    driver->WhenModal("Main", [&](TForm*) {
        EXPECT_EQ(Main->Caption(), "Таврион"_cp);
        EXPECT_EQ(Main->StatusBar1->Panels()[2]->Text(), "Ольга"_cp);
        for (int page : {PageEconomy, PageScience}) {
            Main->SelectPage(page);
            Main->PageControl1->OnChange(Main->PageControl1);
            Main->UpdateWindow();
            const std::string file =
                testing_support::ImageFile(std::string("window_main_") +
                                           (page == PageEconomy ? "economy" : "science") + ".png");
            driver->SaveImage(Main, file);
            std::cout << "Main window: " << file << std::endl;
        }
        driver->Click("Main.BitBtn3");
    });
    Main->PlayTurn();
    Main = nullptr;
    DiffLevel = 1;
}

// With the preference on, the scrolling help runs while the turn is open, going round its
// text again and again: a message box stops it and its closing starts it again without
// starting the turn again.
TEST_F(MainWindowImages, TheScrollingHelpRunsWhileTheTurnIsOpen) {
    PreferenceModel.CheckBoxScroll = true; // ShowScrollHelp
    save_fixture::InstallTactics();
    save_fixture::StartLocalGame(4, 50, 11, 2);
    DiffLevel = 2;
    CurrentGos = 1;
    Main = new TMain(nullptr);
    Main->AfterConstruction();
    EXPECT_GT(Main->SecretPanel2->Lines().Count(), 0);
    EXPECT_FALSE(Main->SecretPanel2->Active());
    driver->WhenModal("Main", [&](TForm*) {
        EXPECT_TRUE(Main->SecretPanel2->Active());
        EXPECT_TRUE(Main->SecretPanel3->Active());
        EXPECT_TRUE(Main->SecretPanel1->Active());
        for (TSecretPanel* panel : {Main->SecretPanel1, Main->SecretPanel2, Main->SecretPanel3})
            screens_fixture::ExpectLinesFit(*panel);
        // Far longer than one pass of the longest text.
        driver->AdvanceClock(60000);
        EXPECT_TRUE(Main->SecretPanel1->Active());
        EXPECT_TRUE(Main->SecretPanel2->Active());
        EXPECT_TRUE(Main->SecretPanel3->Active());
        const std::string clock = Main->StatusBar1->Panels()[7]->Text();
        driver->AnswerMessageBox(mrNo);
        driver->Click("Main.BitBtn2");
        EXPECT_TRUE(Main->SecretPanel2->Active());
        EXPECT_EQ(Main->StatusBar1->Panels()[7]->Text(), clock);
        driver->Click("Main.BitBtn3");
    });
    Main->PlayTurn();
    EXPECT_FALSE(Main->SecretPanel2->Active());
    Main = nullptr;
    PreferenceModel.CheckBoxScroll = false;
}

} // namespace
