// A whole hot-seat game through the windows, from the title menu: a new game of two humans
// and two computers on a 50 x 50 map; each human, handed the turn, sows, sells, trains,
// hires and sets science through the pages and ends the turn, for three years; the first
// human then saves through the save button and leaves; the title menu loads the game and
// the computer plays every country to the end. The year loop checks the state after every
// phase and ends the program on any inconsistency.

#include "GameWindowsFixture.h"

#include "game/Uproc.h"
#include "game/UstartCheck.h"
#include "game/UstartSave.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "screens/Ugraph.h"
#include "screens/Umain.h"
#include "screens/UmainTurn.h"
#include "screens/Uproc.h"
#include "screens/UselectGos.h"
#include "screens/UselectMan.h"
#include "screens/UselectPlayer.h"
#include "screens/Ustart.h"
#include "screens/Utavrion.h"
#include "widgets/KitSlider.h"
#include "widgets/KitSpin.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

class TitleMenuGame : public game_windows::GameWindows {
  protected:
    void TearDown() override {
        AutoPass = false;
        GameWindows::TearDown();
    }

    template <class T>
    T* Get(const std::string& name) {
        return driver->Find<T>("Main." + name);
    }

    // A square of a country nobody took yet, in the country choice's 400 x 400 map.
    TPoint FreeCountryPoint() {
        const int side = Squares->Width();
        for (int row = 0; row < side; ++row)
            for (int col = 0; col < side; ++col) {
                const uint8_t gos = Squares->GetOwner(SquarePoint(uint8_t(col), uint8_t(row)));
                if (gos != 0 && mGos[gos].Alive == 0)
                    return TPoint(col * 400 / side + 400 / side / 2,
                                  row * 400 / side + 400 / side / 2);
            }
        ADD_FAILURE() << "no free country";
        return TPoint(0, 0);
    }

    // One human turn given through the pages.
    void PlayTurn() {
        const uint8_t c = CurrentGos;
        TGosRec& g = mGos[c];
        ++turns;
        // The turn opens on the first page, or on the page the last one was left on.
        driver->PressKey('2', ssCtrl);
        EXPECT_EQ(Main->PageNumber(), PageEconomy);
        driver->Click("Main.KitLabel7"); // sow all
        EXPECT_EQ(GrainAffordable(c), 0);
        EXPECT_TRUE(Main->BitBtn1->Enabled());
        const int32_t money = g.Money;
        Get<TTrackBar>("TrackBar5")->SetPosition(g.Grain / 10);
        driver->Click("Main.Shape26"); // sell a tenth
        EXPECT_GE(g.Money, money);
        auto* scientists = Get<TTrackBar>("TrackBar6");
        scientists->SetPosition(std::min(scientists->Max(), 5));
        driver->Click("Main.Shape24");      // train scientists
        driver->Click("Main.SpeedButton2"); // as many soldiers as the money keeps
        driver->Click("Main.Shape25");
        EXPECT_GE(g.Money, 0);
        driver->PressKey('3', ssCtrl);
        EXPECT_EQ(Main->PageNumber(), PageScience);
        const int32_t total = g.Scientists;
        driver->Click("Main.KitSpeedButton7");  // agriculture in one year, when possible
        driver->Click("Main.KitSpeedButton17"); // the rest to research
        EXPECT_EQ(g.FreeScientists, 0);
        int32_t assigned = 0;
        for (int s = Den; s <= Res; ++s)
            assigned += g.Science[s].Scientists;
        EXPECT_EQ(assigned, total);
        driver->Click("Main.BitBtn1");
    }

    // Answers every later showing of the form the same way.
    void Always(const std::string& form, std::function<void()> act) {
        always[form] = std::move(act);
        Requeue(form);
    }
    void Requeue(const std::string& form) {
        driver->WhenModal(form, [this, form](TForm*) {
            Requeue(form);
            always[form]();
        });
    }

    std::map<std::string, std::function<void()>> always;
    int turns = 0;
};

TEST_F(TitleMenuGame, PlayedFromTheTitleMenuSavedLoadedAndFinishedByTheComputer) {
    driver->WhenModal("Start", [&](TForm*) {
        Start->KitSlider1->SetValue(4);
        Start->KitSlider2->SetValue(50);
        Start->KitSpinEdit1->SetIntValue(2);
        driver->Click("Start.KitSpeedButton1");
        driver->Click("Start.KitSpeedButton2");
    });
    for (int player = 1; player <= 2; ++player) {
        driver->WhenModal("SelectPlayer",
                          [&](TForm*) { driver->Click("SelectPlayer.KitSpeedButton1"); });
        driver->WhenModal("SelectGos", [&, player](TForm*) {
            const TPoint p = FreeCountryPoint();
            driver->MouseDown(SelectGos->Image1, p.X, p.Y);
            driver->MouseUp(SelectGos->Image1, p.X, p.Y);
            SelectGos->Edit1->SetText(player == 1 ? "Анна"_cp : "Борис"_cp);
            driver->Click("SelectGos.KitSpeedButton1");
        });
    }
    Always("SelectMan", [&] { driver->Click("SelectMan.KitSpeedButton1"); });
    for (int i = 0; i < 6; ++i)
        driver->WhenModal("Main", [this](TForm*) { PlayTurn(); });
    std::string saved;
    driver->WhenModal("Main", [&](TForm*) {
        EXPECT_EQ(YearIndex, 4);
        EXPECT_EQ(mGos[CurrentGos].RulerName, "Анна"_cp);
        driver->WhenModal("FileDialog", [&](TForm*) {
            saved = SaveFolder() + driver->Find<TEdit>("FileDialog.FileName")->Text() + ".tav";
            driver->Click("FileDialog.OK");
        });
        driver->PressKey('1', ssCtrl); // the save button is on the information page
        driver->Click("Main.SpeedButton3");
        driver->AnswerMessageBox(mrYes);
        driver->Click("Main.BitBtn2");
    });
    TitleForm->Show();
    driver->Click("TitleForm.SpeedButton1");
    EXPECT_EQ(turns, 6);
    EXPECT_EQ(YearIndex, 4);
    // The ruler's name is Windows-1251 text: the file layer names the file in UTF-8.
    ASSERT_TRUE(FileExists(saved));
    EXPECT_EQ(ExtractFileName(saved), "Анна_4.tav"_cp);

    // The title menu loads the game. Its first turn passes with Ctrl and Shift held: from
    // then on the computer plays every turn, and a human's defeat or victory page is closed
    // as it comes, and so are the charts at the end.
    driver->WhenModal("Main", [&](TForm*) {
        EXPECT_FALSE(AutoPass);
        driver->HoldKey(VK_CONTROL, true);
        driver->HoldKey(VK_SHIFT, true);
        driver->Click("Main.BitBtn3");
        driver->HoldKey(VK_CONTROL, false);
        driver->HoldKey(VK_SHIFT, false);
        EXPECT_TRUE(AutoPass);
    });
    Always("Proc", [] { Proc->SetModalResult(mrCancel); });
    Always("Graph", [] { Graph->SetModalResult(mrCancel); });
    driver->WhenModal("FileDialog", [&](TForm*) {
        driver->Find<TEdit>("FileDialog.FileName")->SetText(ExtractFileName(saved));
        driver->Click("FileDialog.OK");
    });
    TitleForm->Show();
    driver->Click("TitleForm.SpeedButton2");
    DeleteFile(saved);

    EXPECT_EQ(GosCount, 4);
    EXPECT_EQ(turns, 6);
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
    EXPECT_TRUE(TitleForm->Visible());
}

} // namespace
