// The title menu, the new-game window and the choice windows through the test driver, from
// the title menu to the start of a hot-seat game, with an image of each window.

#include "GameWindowsFixture.h"
#include "ScreensFixture.h"

#include "common/TempDir.h"
#include "common/TestFolder.h"

#include "game/UstartNewGame.h"
#include "game/UstartSave.h"
#include "net/NetPlayFm.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Text1251.h"
#include "platform/session/SessionProbe.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/HelpForm.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StringGrid.h"
#include "screens/Upreference.h"
#include "screens/Uproc.h"
#include "screens/UselectGos.h"
#include "screens/UselectMan.h"
#include "screens/UselectPlayer.h"
#include "screens/Ustart.h"
#include "screens/Utavrion.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitSlider.h"
#include "widgets/KitSpin.h"

#include <fstream>

using game_windows::FreeCountryPoint;
using game_windows::GameWindows;

namespace {

TEST_F(GameWindows, TheTitleMenuComesUpWithItsTextsPicturesAndMusic) {
    // The fixture has already created every window, and the title window is the application's main
    // form.
    EXPECT_EQ(Application->MainForm(), TitleForm);
    EXPECT_EQ(Application->Title, "Таврион"_cp);
    EXPECT_EQ(TitleForm->SpeedButton1->Caption(), "Новая игра"_cp);
    EXPECT_EQ(TitleForm->LabelGameVersion->Caption(), "Версия 4.5h"_cp);
    // The first commander name is language text 1100, with "?" used when that text is missing.
    EXPECT_EQ(TavrionNames[0], Language->ReadText(1100, "?"));
    // All nine menu buttons must be enabled when the menu first comes up.
    for (const char* entry :
         {"KitSpeedButton2", "KitSpeedButton6", "SpeedButton1", "SpeedButton2", "SpeedButton6",
          "KitSpeedButton1", "SpeedButton4", "SpeedButton5", "SpeedButton3"})
        EXPECT_TRUE(driver->Find(std::string("TitleForm.") + entry)->Enabled()) << entry;

    // The shipped tracks in turn, the next when one ends; nothing once music is off.
    PlayNextTrack(*TitleForm);
    // At least two tracks are needed to check that the second one follows the first.
    ASSERT_GE(TitleForm->Playlist.Count(), 2);
    EXPECT_EQ(fake->PlayingFile(), TitleForm->Playlist[0]);
    // The fake back-end reports the end of the track as a message, so the next track starts only
    // once ProcessMessages has handled it.
    ASSERT_TRUE(fake->EndTrack());
    driver->ProcessMessages();
    EXPECT_EQ(fake->PlayingFile(), TitleForm->Playlist[1]);
    // With MusicOn cleared, stopping and then asking for the next track must leave nothing
    // playing.
    TitleForm->MusicOn = 0;
    StopMusic(*TitleForm);
    PlayNextTrack(*TitleForm);
    EXPECT_EQ(fake->Playing(), 0);
    // Music is switched back on so that closing the title window later has a track to stop;
    // OpenCount then checks that it was closed.
    TitleForm->MusicOn = 1;
    PlayNextTrack(*TitleForm);

    TitleForm->Show();
    driver->ProcessMessages();
    driver->SaveImage(TitleForm, testing_support::ImageFile("window_title.png"));

    // The hall of fame and the preferences open from the menu, which comes back after them;
    // the preferences allow the changes that a running game does not.
    driver->WhenModal("RecordTable", [&](TForm* form) {
        // The title window is hidden for as long as the hall of fame is shown.
        EXPECT_FALSE(TitleForm->Visible());
        form->Close();
    });
    driver->Click("TitleForm.SpeedButton6");
    EXPECT_TRUE(TitleForm->Visible());
    // This puts the preferences into the state a running game uses; opening them from the title
    // menu must enable ComboBox1 again.
    AllowRuleChanges(*Preference, false);
    driver->WhenModal("Preference", [&](TForm* form) {
        EXPECT_TRUE(Preference->ComboBox1->Enabled());
        form->Close();
    });
    driver->Click("TitleForm.KitSpeedButton1");

    // Help: the contents, and "about the authors" at its own topic.
    for (const char* button : {"TitleForm.SpeedButton4", "TitleForm.SpeedButton5"}) {
        driver->WhenModal("HelpWindow", [&](TForm* form) {
            const auto& help = dynamic_cast<THelpForm&>(*form);
            // SpeedButton4 opens the help at topic 0, the contents; SpeedButton5 opens it at any
            // other topic.
            EXPECT_EQ(help.TopicIndex() == 0, std::string(button) == "TitleForm.SpeedButton4");
            form->Close();
        });
        driver->Click(button);
    }

    // Closing the title window ends the program and the music.
    driver->Click("TitleForm.SpeedButton3");
    // Closing the title window terminates the application, closes the MIDI device and frees the
    // language.
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(fake->OpenCount(), 0);
    EXPECT_EQ(Language, nullptr);
}

// The file dialogs speak the game's language: the title window's caption routine hands them
// its texts, here after the language's text has changed.
TEST_F(GameWindows, TheLoadWindowTellsOfAMissingFileInTheGamesLanguage) {
    // Writes text 3420 into the loaded language. LocalizeTitleForm then copies it into the file
    // dialogs' texts, so the missing-file box uses it.
    Language->WriteString(Language->Section, "3420", "There is no file %s.");
    LocalizeTitleForm(*TitleForm);
    TitleForm->Show();
    driver->WhenModal("FileDialog", [&](TForm* form) {
        // The dialog adds the save folder and the ".tav" extension, so "none" becomes SaveFolder()
        // + "none.tav" in the message.
        driver->Find<TEdit>("FileDialog.FileName")->SetText("none");
        driver->Click("FileDialog.OK");
        // After a missing file the dialog stays open, so it has to be cancelled.
        EXPECT_TRUE(form->Visible());
        driver->Click("FileDialog.Cancel");
    });
    driver->Click("TitleForm.SpeedButton2");
    // Removing the key and localizing again puts the shipped missing-file text back, as the last
    // check confirms.
    Language->DeleteKey(Language->Section, "3420");
    LocalizeTitleForm(*TitleForm);
    EXPECT_EQ(driver->MessageBoxes(),
              std::vector<std::string>{"There is no file " + SaveFolder() + "none.tav."});
    EXPECT_EQ(FileDialogTexts.NoFile, "Файл не найден:\r\n%s"_cp);
}

TEST_F(GameWindows, SettingsOfTheNewGameWindow) {
    // Four countries make the human spin edit start at 1 with a maximum of 4.
    Start->KitSlider1->SetValue(4);
    EXPECT_EQ(Start->LabelGosValue->Caption(), "4");
    EXPECT_EQ(Start->LabelPercent->Caption(), "20 %");
    EXPECT_EQ(Start->KitSpinEdit1->GetIntValue(), 1);
    EXPECT_EQ(Start->KitSpinEdit1->MaxValue, 4);

    // Difficulty item 2 sets DiffLevel 2, shows digit "3", and fixes the map slider at 100 with
    // the slider disabled.
    Start->RadioGroupDiffLevel->SetItemIndex(2);
    Start->RadioGroupDiffLevel->Click();
    EXPECT_EQ(DiffLevel, 2);
    EXPECT_EQ(Start->KitSlider2->Value(), 100);
    EXPECT_FALSE(Start->KitSlider2->Enabled());
    EXPECT_EQ(Start->LabelDiffDigit->Caption(), "3");
    EXPECT_EQ(Start->LabelDiffName->Caption(), "Профессиональная игра"_cp);

    // Item 0 enables the map slider again, so a size of 50 can be set.
    Start->RadioGroupDiffLevel->SetItemIndex(0);
    Start->RadioGroupDiffLevel->Click();
    EXPECT_TRUE(Start->KitSlider2->Enabled());
    Start->KitSlider2->SetValue(50);
    EXPECT_EQ(Start->LabelMapValue->Caption(), "50");

    // Local game mode, as NewMap uses, has to be set before KitSpeedButton1 builds the map from
    // the two sliders.
    GameMode = 3;
    Start->KitSpeedButton1->Click();
    EXPECT_EQ(GosCount, 4);
    EXPECT_EQ(MapSize, 50);
    EXPECT_TRUE(Start->Image1->Visible());
    EXPECT_TRUE(Start->KitSpeedButton2->Visible());
    // Any change of the settings asks for a new map.
    Start->KitSlider2->SetValue(60);
    EXPECT_FALSE(Start->KitSpeedButton2->Visible());

    // The keys step both settings one by one, so that any count and size can be chosen.
    Start->Show();
    // Focus sends the arrow keys to the slider: Right moves 4 countries to 5, and Left moves a 60
    // map to 59.
    Start->KitSlider1->SetFocus();
    driver->PressKey(VK_RIGHT);
    EXPECT_EQ(Start->LabelGosValue->Caption(), "5");
    Start->KitSlider2->SetFocus();
    driver->PressKey(VK_LEFT);
    EXPECT_EQ(Start->LabelMapValue->Caption(), "59");
    // The panel must be running for ExpectLinesFit, and it is stopped again afterwards.
    Start->SecretPanel1->SetActive(true);
    screens_fixture::ExpectLinesFit(*Start->SecretPanel1);
    Start->SecretPanel1->SetActive(false);
    Start->Hide();
}

TEST_F(GameWindows, ANewHotSeatGameFromTheTitleMenu) {
    // Title menu -> new game: four countries on a 50 x 50 map, two humans.
    driver->WhenModal("Start", [&](TForm*) {
        Start->KitSlider1->SetValue(4);
        Start->KitSlider2->SetValue(50);
        // Two humans lead to two rounds of player and country choice.
        Start->KitSpinEdit1->SetIntValue(2);
        driver->Click("Start.KitSpeedButton1");
        driver->SaveImage(Start, testing_support::ImageFile("window_start.png"));
        driver->Click("Start.KitSpeedButton2");
        // The game was left at its first turn: the window closes for the title menu.
        EXPECT_EQ(Start->ModalResult(), mrCancel);
        EXPECT_TRUE(Start->Panel4->Visible());
    });
    std::vector<uint8_t> chosen;
    // Each human gets a SelectPlayer and a SelectGos handler; player is captured by value because
    // the loop variable changes.
    for (int player = 1; player <= 2; ++player) {
        driver->WhenModal("SelectPlayer", [&, player](TForm*) {
            EXPECT_EQ(SelectPlayer->KitLabel1->Caption(), std::to_string(player));
            if (player == 1)
                driver->SaveImage(SelectPlayer,
                                  testing_support::ImageFile("window_selectplayer.png"));
            driver->Click("SelectPlayer.KitSpeedButton1");
        });
        driver->WhenModal("SelectGos", [&, player](TForm*) {
            // The second player is asked, not told the first one's confirmation was refused.
            EXPECT_EQ(SelectGos->KitLabel2->Caption(), "Выберите себе государство"_cp);
            // The point lies over the first square, scanning row by row, of a country that is not
            // yet alive.
            const TPoint p = FreeCountryPoint();
            driver->MouseDown(SelectGos->Image1, p.X, p.Y);
            driver->MouseUp(SelectGos->Image1, p.X, p.Y);
            // SelectedGos holds the country the click chose, read before confirming.
            chosen.push_back(SelectedGos);
            SelectGos->Edit1->SetText(player == 1 ? "Анна"_cp : "Борис"_cp);
            if (player == 2)
                driver->SaveImage(SelectGos, testing_support::ImageFile("window_selectgos.png"));
            driver->Click("SelectGos.KitSpeedButton1");
        });
    }
    // The first human's turn: the hand-over screen names him, the main window opens; he
    // leaves the game.
    driver->WhenModal("SelectMan", [&](TForm*) {
        EXPECT_EQ(SelectMan->KitLabel1->Caption(), "Анна"_cp);
        EXPECT_TRUE(SelectMan->StringGrid1->Visible());
        driver->Click("SelectMan.KitSpeedButton1");
    });
    std::vector<uint8_t> turns;
    // Records whose turn opened the main window, then answers the leave confirmation with Yes and
    // leaves through BitBtn2.
    driver->WhenModal("Main", [&](TForm*) {
        turns.push_back(CurrentGos);
        EXPECT_EQ(CurrentPlayer, 1);
        EXPECT_EQ(YearIndex, 1);
        EXPECT_TRUE(Start->Visible()) << "the progress screen stays behind";
        // The answer is queued before the click so that the confirmation box raised by BitBtn2
        // receives mrYes.
        driver->AnswerMessageBox(mrYes);
        driver->Click("Main.BitBtn2");
    });
    TitleForm->Show();
    // The whole chain runs inside this click, which returns once the main window has closed.
    driver->Click("TitleForm.SpeedButton1");

    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(GosCount, 4);
    EXPECT_EQ(HumanPlayers, 2);
    EXPECT_EQ(mGos[chosen[0]].Owner, 1u);
    EXPECT_EQ(mGos[chosen[0]].RulerName, "Анна"_cp);
    EXPECT_EQ(mGos[chosen[1]].Owner, 2u);
    EXPECT_EQ(mGos[chosen[1]].RulerName, "Борис"_cp);
    // The computers' countries are alive as well as the two humans'.
    for (int a = 1; a <= 4; ++a)
        EXPECT_EQ(mGos[a].Alive, 1) << a;
    // Only the first human's turn was played, because he left the game in it.
    EXPECT_EQ(turns, std::vector<uint8_t>{chosen[0]});
    EXPECT_TRUE(TitleForm->Visible());
    EXPECT_FALSE(Start->Visible());
}

// The country choice on a 100 x 100 map, with a country an earlier player took.
class CountryChoice : public GameWindows {
  protected:
    void SetUp() override {
        GameWindows::SetUp();
        // Four countries on a 100 x 100 map, built through the new-game window as the player would
        // build them.
        GameMode = 3;
        Start->KitSlider1->SetValue(4);
        Start->KitSlider2->SetValue(100);
        Start->KitSpeedButton1->Click();
        SelectGos->Button1->Click();
        CurrentPlayerName = "2";
        // The owner of square (99, 99), the map's last square, is the country the corner clicks
        // must choose.
        corner = Squares->GetOwner(SquarePoint(99, 99));
    }
    void Click(int X, int Y) {
        // A click is a press followed by a release at the same point of the map image.
        driver->MouseDown(SelectGos->Image1, X, Y);
        driver->MouseUp(SelectGos->Image1, X, Y);
    }
    uint8_t corner = 0;
};

TEST_F(CountryChoice, TheLowerRightCornerOfTheMapIsTheLastSquare) {
    driver->WhenModal("SelectGos", [&](TForm*) {
        // On the 400-pixel scale that FreeCountryPoint also uses, each square of a 100 map is 4
        // pixels wide, so pixel 399 lands in square 399 / 4 = 99.
        Click(399, 399);
        EXPECT_EQ(SelectedGos, corner);
        EXPECT_EQ(SelectGos->KitLabel1->Caption(), mGos[corner].Name);
        EXPECT_TRUE(SelectGos->KitLabel1->Visible());
        EXPECT_EQ(SelectGos->KitLabel3->Caption(), std::to_string(mGos[corner].Square));
        EXPECT_TRUE(SelectGos->KitSpeedButton1->Visible());
        // A release beside the map chooses nothing.
        SelectedGos = 0;
        // -3 is left of the map and 400 is one pixel below its last row (0 to 399), so neither
        // release chooses a country.
        Click(-3, 200);
        Click(200, 400);
        EXPECT_EQ(SelectedGos, 0);
        Click(399, 399);
        SelectGos->Edit1->SetText("Ярослав Мудрый Владимирович"_cp);
        driver->Click("SelectGos.KitSpeedButton1");
    });
    EXPECT_EQ(SelectGos->ShowModal(), ChoiceConfirmed);
    // The ruler's name is stored cut to 13 characters: "Ярослав" (7), the space, and "Мудры" (5).
    EXPECT_EQ(mGos[corner].RulerName, "Ярослав Мудры"_cp);
    EXPECT_EQ(mGos[corner].Owner, 2u);
}

TEST_F(CountryChoice, TheNextChoiceOpensWithoutTheCountryOfTheLastOne) {
    driver->WhenModal("SelectGos", [&](TForm*) {
        Click(399, 399);
        SelectGos->Close();
    });
    // Closing the window without confirming returns ChoiceRefused.
    EXPECT_EQ(SelectGos->ShowModal(), ChoiceRefused);
    driver->WhenModal("SelectGos", [&](TForm*) {
        // Neither the name nor the size of the country chosen before.
        EXPECT_FALSE(SelectGos->KitLabel1->Visible());
        EXPECT_FALSE(SelectGos->KitLabel3->Visible());
        EXPECT_FALSE(SelectGos->KitSpeedButton1->Visible());
        Click(399, 399);
        EXPECT_TRUE(SelectGos->KitLabel1->Visible());
        EXPECT_TRUE(SelectGos->KitLabel3->Visible());
        SelectGos->Close();
    });
    SelectGos->ShowModal();
}

TEST_F(CountryChoice, ATakenCountryIsRefusedAndTheWindowStaysOpen) {
    // Player 1 already holds the corner country.
    mGos[corner].Alive = 1;
    mGos[corner].Owner = 1;
    driver->WhenModal("SelectGos", [&](TForm*) {
        Click(399, 399);
        driver->Click("SelectGos.KitSpeedButton1");
        // ModalResult stays mrNone, so the window stays open after the refusal.
        EXPECT_EQ(SelectGos->ModalResult(), mrNone);
        EXPECT_TRUE(SelectGos->KitLabel2->Visible());
        EXPECT_EQ(SelectGos->KitLabel2->Caption(), "Извините\r\nэта территория уже выбрана"_cp);
        // All of it fits the prompt's box, above the colour bar.
        TBitmap scratch(1, 1);
        scratch.Canvas()->Font.Assign(SelectGos->KitLabel2->Font());
        TRect text{0, 0, SelectGos->KitLabel2->Width() - 2, 0};
        scratch.Canvas()->DrawText(SelectGos->KitLabel2->Caption(), text,
                                   DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        EXPECT_LE(text.Height(), SelectGos->KitLabel2->Height());
        EXPECT_LE(SelectGos->KitLabel2->Top() + SelectGos->KitLabel2->Height(),
                  SelectGos->Shape1->Top());
        driver->SaveImage(SelectGos, testing_support::ImageFile("window_selectgos_taken.png"));
        // Clicked again, the taken country offers no confirmation; a free one does.
        Click(399, 399);
        EXPECT_FALSE(SelectGos->KitSpeedButton1->Visible());
        const TPoint p = FreeCountryPoint();
        Click(p.X, p.Y);
        EXPECT_TRUE(SelectGos->KitSpeedButton1->Visible());
        EXPECT_FALSE(SelectGos->KitLabel2->Visible());
        // The close box refuses the choice.
        SelectGos->Close();
    });
    EXPECT_EQ(SelectGos->ShowModal(), ChoiceRefused);
    // The refusal leaves the corner with player 1, and player 2 owns no country at all.
    EXPECT_EQ(mGos[corner].Owner, 1u);
    int owned = 0;
    for (int a = 1; a <= GosCount; ++a)
        owned += mGos[a].Owner == 2;
    EXPECT_EQ(owned, 0);
}

TEST_F(GameWindows, TheHandOverScreenListsTheRulersOnlyInAHotSeatGameOfSeveralHumans) {
    GameMode = 3;
    Start->KitSpeedButton1->Click();
    const char* const rulers[] = {"Анна", "Борис", "Вера"};
    for (int a = 1; a <= 3; ++a) {
        mGos[a].Owner = uint32_t(a);
        mGos[a].Alive = 1;
        mGos[a].RulerName = Utf8ToCp1251(rulers[a - 1]);
        // TimePlayed is counted in days, so a / 1440 is a minutes; "Вера" (a = 3) shows as
        // "0:03:00".
        mGos[a].TimePlayed = a / 1440.0;
    }
    CurrentGos = 2;
    CurrentPlayerName = mGos[2].RulerName;
    // Label98 shows the year, 7 here.
    YearIndex = 7;
    struct Case {
        uint8_t humans, mode;
        bool list;
    };
    // Only three humans in local mode 3 show the rulers list; a single human, or mode 1, hides it.
    for (const Case c : {Case{3, 3, true}, Case{1, 3, false}, Case{3, 1, false}}) {
        HumanPlayers = c.humans;
        GameMode = c.mode;
        driver->WhenModal("SelectMan", [&](TForm*) {
            EXPECT_EQ(SelectMan->KitLabel1->Caption(), "Борис"_cp);
            EXPECT_EQ(SelectMan->Label98->Caption(), "7");
            EXPECT_EQ(SelectMan->StringGrid1->Visible(), c.list);
            EXPECT_EQ(SelectMan->Label1->Visible(), c.list);
            if (c.list) {
                // There is one row per human and no header row; row 1 is selected, the row of the
                // current country 2.
                EXPECT_EQ(SelectMan->StringGrid1->RowCount(), 3);
                EXPECT_EQ(SelectMan->StringGrid1->Cells(0, 2), "Вера"_cp);
                EXPECT_EQ(SelectMan->StringGrid1->Cells(1, 2), "0:03:00");
                EXPECT_EQ(SelectMan->StringGrid1->Row(), 1);
                driver->SaveImage(SelectMan, testing_support::ImageFile("window_selectman.png"));
            }
            driver->Click("SelectMan.KitSpeedButton1");
        });
        EXPECT_EQ(SelectMan->ShowModal(), mrOk);
    }
}

TEST_F(GameWindows, TheProgressPanelShowsTheYearsPhases) {
    Start->Panel5->BringToFront();
    Start->LabelYear->SetCaption("Год: 12"_cp);
    // The computers' step, 3 of 4, goes to ProgressBar2; the battles, 150 of 201, go to
    // ProgressBar1.
    Start->ShowProgress(TGameProgress::Computers, 3, 4);
    Start->ShowProgress(TGameProgress::Battles, 150, 201);
    EXPECT_EQ(Start->ProgressBar2->Position(), 3);
    EXPECT_EQ(Start->ProgressBar2->Max(), 4);
    EXPECT_EQ(Start->ProgressBar1->Position(), 150);
    Start->Show();
    driver->ProcessMessages();
    driver->SaveImage(Start, testing_support::ImageFile("window_start_progress.png"));
}

} // namespace

namespace {

TEST_F(GameWindows, DefeatAndVictoryNameThePlayerThenShowTheirPage) {
    GameMode = 3;
    Start->KitSpeedButton1->Click();
    mGos[2].RulerName = "Анна"_cp;
    mGos[3].RulerName = "Борис"_cp;
    // A message for country 2 gives the report something to show.
    AddMessage(2, 2, 0x000080, "Последняя битва~1~2"_cp);
    std::vector<std::string> shown;
    for (const uint8_t gos : {uint8_t(2), uint8_t(3)}) {
        // gos is captured by value, so each pair of handlers serves its own country: the hand-over
        // screen first, then the report.
        driver->WhenModal("SelectMan", [&, gos](TForm*) {
            shown.push_back("SelectMan " + SelectMan->KitLabel1->Caption());
            driver->Click("SelectMan.KitSpeedButton1");
        });
        driver->WhenModal("Proc", [&, gos](TForm*) {
            shown.push_back("Proc " + Proc->Notebook1->ActivePage() + " " +
                            Proc->Label2->Caption());
            EXPECT_EQ(ProcGos, gos);
            driver->Click(std::string("Proc.") + (gos == 2 ? "SpeedButton3" : "SpeedButton1"));
        });
    }
    // The defeat goes through the game UI and the victory through the free function; both must
    // show the ruler's name before his report page.
    GameUi().ShowDefeat(2);
    ShowVictory(3);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "SelectMan " + mGos[2].RulerName, "Proc lose " + mGos[2].Name,
                         "SelectMan " + mGos[3].RulerName, "Proc win " + mGos[3].Name}));
}

} // namespace

namespace {

TEST(ProgramStart, AnIniFileTheGameCannotUseIsNamedInOneMessage) {
    testing_support::TempDir dir;
    // The INI file is named inside a temporary folder, so each failing check's message can be
    // searched for its name.
    const std::string ini = dir.file("game.INI");
    TTestDriver driver;
    EXPECT_FALSE(CheckIniFile(ini));
    // Written in binary mode so that the "\r\n" line ends stay exactly as given.
    std::ofstream(ini, std::ios::binary) << "[Languages]\r\nCount=0\r\n";
    EXPECT_FALSE(CheckIniFile(ini));
    // Each failing check shows exactly one message box.
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    for (const std::string& box : driver.MessageBoxes())
        EXPECT_NE(box.find("game.INI"), std::string::npos) << box;
    // The test program's own INI passes and adds no message.
    EXPECT_TRUE(CheckIniFile("test_screens.INI"));
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
}

} // namespace

namespace {

using game_windows::GameWindows;

// The connection wizard's pages as a player creates a session over the in-process provider.
void CreateSessionInWizard(TTestDriver& driver, TNetPlayForm& w, const std::string& player) {
    // Home and then Down select the second entry of the providers list.
    w.SetActiveControl(w.ProviderList);
    driver.PressKey(VK_HOME);
    driver.PressKey(VK_DOWN);
    // The first Next confirms the provider and the second moves on to the session page.
    driver.Click(w.NextButton);
    driver.Click(w.NextButton);
    w.QuendalSessionName->SetText("Duel");
    w.SetActiveControl(w.QuendalPlayerName);
    // The player's name is typed into the focused edit, and Return completes the wizard.
    driver.TypeText(player);
    driver.PressKey(VK_RETURN);
}

TEST_F(GameWindows, TheNetworkGameOpensASessionAndItsLobbyUntilThePlayerLeaves) {
    OfferInProcessProvider(true);
    // A free port keeps this session from clashing with anything already listening.
    Connect->NetPlay1->SessionOptions.Port = session_test::FreePort();
    TitleForm->Show();
    driver->WhenModal("NetPlayForm", [&](TForm* f) {
        CreateSessionInWizard(*driver, dynamic_cast<TNetPlayForm&>(*f), "Alpha");
    });
    bool lobby = false;
    driver->WhenModal("Connect", [&](TForm*) {
        lobby = true;
        EXPECT_FALSE(TitleForm->Visible());
        // The lobby runs in network mode 1 and lists the single player.
        EXPECT_EQ(GameMode, 1);
        EXPECT_EQ(Connect->KitCheckListBox1->Items().Count(), 1);
        // SpeedButton1 leaves the lobby, which brings the title menu back.
        driver->Click(Connect->SpeedButton1);
    });
    driver->Click(TitleForm->KitSpeedButton6);
    EXPECT_TRUE(lobby);
    EXPECT_TRUE(TitleForm->Visible());
    // Leaving the lobby closes the session and shows no message.
    EXPECT_FALSE(Connect->NetPlay1->Opened());
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

TEST_F(GameWindows, ACancelledWizardLeavesTheTitleMenuSilently) {
    TitleForm->Show();
    driver->WhenModal("NetPlayForm", [&](TForm* f) {
        // Cancelling the wizard opens no lobby and leaves the session closed.
        driver->Click(dynamic_cast<TNetPlayForm&>(*f).CancelButton);
    });
    driver->Click(TitleForm->KitSpeedButton6);
    EXPECT_TRUE(TitleForm->Visible());
    EXPECT_TRUE(driver->MessageBoxes().empty());
    EXPECT_FALSE(Connect->NetPlay1->Opened());
}

} // namespace
