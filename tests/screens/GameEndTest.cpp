// A game played alone against the computer from the title menu to its end: the charts show
// when it is over, the hall of fame takes its result, and the title menu's hall shows it.

#include "GameWindowsFixture.h"
#include "common/TempDir.h"

#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RadioGroup.h"
#include "screens/UmainTurn.h"
#include "widgets/KitSlider.h"
#include "widgets/KitSpin.h"

#include <filesystem>

using game_windows::FreeCountryPoint;
using game_windows::GameWindows;

namespace {

namespace fs = std::filesystem;

TEST_F(GameWindows, AGameAloneEndsInTheChartsAndTheHallOfFame) {
    testing_support::TempDir dir;
    // The hall of fame's file is made in the current folder: a folder of the test's own.
    struct TBack {
        fs::path Home = fs::current_path();
        ~TBack() { fs::current_path(Home); }
    } back;
    fs::current_path(dir.path());
    // No hand-over screen for one human, as the preferences allow.
    Preference->CheckBox1->SetChecked(true);

    driver->WhenModal("Start", [&](TForm*) {
        Start->KitSlider1->SetValue(2);
        Start->KitSlider2->SetValue(50);
        Start->KitSpinEdit1->SetIntValue(1);
        Start->RadioGroupDiffLevel->SetItemIndex(2); // expert: no autosave
        driver->Click("Start.KitSpeedButton1");
        driver->Click("Start.KitSpeedButton2");
    });
    driver->WhenModal("SelectPlayer",
                      [&](TForm*) { driver->Click("SelectPlayer.KitSpeedButton1"); });
    driver->WhenModal("SelectGos", [&](TForm*) {
        const TPoint p = FreeCountryPoint();
        driver->MouseDown(SelectGos->Image1, p.X, p.Y);
        driver->MouseUp(SelectGos->Image1, p.X, p.Y);
        SelectGos->Edit1->SetText("Анна"_cp);
        driver->Click("SelectGos.KitSpeedButton1");
    });
    // The first turn hands the country to the computer for good: every later turn passes
    // at its first tick.
    driver->WhenModal("Main", [&](TForm*) {
        AutoPass = true;
        driver->Click("Main.BitBtn3");
    });
    // The human's defeat or victory, should it come: the hand-over screen, whatever the
    // preferences, then the report.
    driver->WhenModal("SelectMan", [&](TForm* form) { form->Close(); });
    driver->WhenModal("Proc", [&](TForm* form) { form->Close(); });
    int charts = 0;
    driver->WhenModal("Graph", [&](TForm*) {
        ++charts;
        EXPECT_EQ(Graph->RadioGroup1->ItemIndex(), GraphTerritory);
        EXPECT_EQ(Graph->Series[0]->Count(), YearIndex + 1);
        EXPECT_EQ(Graph->Series[1]->Count(), YearIndex + 1);
        driver->Click("Graph.SpeedButton33");
    });
    TitleForm->Show();
    driver->Click("TitleForm.SpeedButton1");
    AutoPass = false;

    EXPECT_EQ(charts, 1);
    EXPECT_GT(YearIndex, 1);
    THallTable table;
    LoadHallFile("dim.rec", table);
    const THallEntry& last = table[7];
    EXPECT_EQ(last.Name, "Анна"_cp);
    EXPECT_EQ(last.Countries, 2);
    EXPECT_EQ(last.Year, YearIndex);
    EXPECT_EQ(last.Difficulty, 2);
    EXPECT_EQ(last.Score, GameWon ? GameScore() : 0);
    EXPECT_EQ(last.Code != 0, GameWon != 0);

    driver->WhenModal("RecordTable", [&](TForm* form) {
        EXPECT_EQ(RecordTable->Cells[7][0]->Caption(), "Анна"_cp);
        EXPECT_EQ(RecordTable->Cells[7][4]->Caption(), std::to_string(YearIndex));
        form->Close();
    });
    driver->Click("TitleForm.SpeedButton6");
    EXPECT_TRUE(TitleForm->Visible());
}

} // namespace
