// Tool tips: shown after the pause over a control that has a hint (or whose parent has one),
// hidden by another control, a press or a key, switched off for the whole program, and never
// taking the activation.

#include "UiTestForms.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

struct HintTest : ::testing::Test {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TButton* save = AddButton(form, "Save");
    TButton* quiet = AddButton(form, "Quiet");
    TPanel* panel = nullptr;
    TButton* inside = nullptr;

    HintTest() {
        form->Show();
        save->Hint = "Saves the game";
        save->SetShowHint(true);
        quiet->Hint = "Never shown";
        panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 200, 100);
        panel->Hint = "The panel's hint";
        panel->SetShowHint(true);
        inside = new TButton(form);
        inside->SetParent(panel);
        inside->SetBounds(10, 10, 60, 25);
    }
    std::string Shown() {
        THintWindow* hint = Application->ShownHint();
        return hint ? hint->Caption() : std::string();
    }
};

TEST_F(HintTest, TheHintAppearsAfterThePauseBelowTheMouse) {
    driver.MouseMove(save, 5, 5);
    driver.AdvanceClock(499);
    EXPECT_EQ(Shown(), "");
    driver.AdvanceClock(1);
    EXPECT_EQ(Shown(), "Saves the game");
    THintWindow* hint = Application->ShownHint();
    const TPoint mouse = save->ClientToScreen(Point(5, 5));
    EXPECT_EQ(hint->Left(), mouse.X);
    EXPECT_GT(hint->Top(), mouse.Y);
    EXPECT_EQ(hint->FormStyle(), fsStayOnTop);
    // It took neither the activation nor the mouse.
    EXPECT_EQ(Screen->ActiveForm(), form);
    EXPECT_FALSE(hint->Enabled());
    // Wide enough for its text.
    TCanvas measure;
    measure.Font.Assign(hint->Font());
    EXPECT_GT(hint->Width(), measure.TextWidth("Saves the game"));
}

TEST_F(HintTest, AnotherControlAPressOrAKeyHideIt) {
    driver.MouseMove(save, 5, 5);
    driver.AdvanceClock(500);
    driver.MouseMove(quiet, 5, 5); // ShowHint off: no hint there
    EXPECT_EQ(Shown(), "");
    driver.AdvanceClock(1000);
    EXPECT_EQ(Shown(), "");

    driver.MouseMove(save, 5, 5);
    driver.AdvanceClock(500);
    driver.MouseDown(save, 5, 5);
    EXPECT_EQ(Shown(), "");
    driver.MouseUp(save, 5, 5);
    // Not again until the mouse has left the control.
    driver.MouseMove(save, 6, 6);
    driver.AdvanceClock(1000);
    EXPECT_EQ(Shown(), "");

    driver.MouseMove(form, 250, 100);
    driver.MouseMove(save, 5, 5);
    driver.AdvanceClock(500);
    EXPECT_EQ(Shown(), "Saves the game");
    driver.PressKey(VK_SHIFT);
    EXPECT_EQ(Shown(), "");
}

TEST_F(HintTest, AControlWithoutAHintShowsItsParents) {
    driver.MouseMove(inside, 5, 5);
    driver.AdvanceClock(500);
    EXPECT_EQ(Shown(), "The panel's hint");
    // Hidden with the control under the mouse.
    inside->Hide();
    EXPECT_EQ(Shown(), "");
}

TEST_F(HintTest, TheProgramsSwitchTurnsEveryHintOff) {
    Application->ShowHint = false;
    driver.MouseMove(save, 5, 5);
    driver.AdvanceClock(1000);
    EXPECT_EQ(Shown(), "");
    Application->ShowHint = true;
    driver.MouseMove(inside, 5, 5);
    driver.AdvanceClock(500);
    EXPECT_EQ(Shown(), "The panel's hint");
    // A modal window hides it.
    TForm* dialog = MakeForm("Dialog");
    driver.WhenModal("Dialog", [&](TForm*) {
        EXPECT_EQ(Shown(), "");
        dialog->SetModalResult(mrOk);
    });
    dialog->ShowModal();
}

} // namespace
