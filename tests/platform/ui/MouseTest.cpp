// Mouse: capture, clicks on windowless controls, enter and leave, clicks from code.

#include "UiTestForms.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A windowless control that records its mouse events.
class TProbe : public TGraphicControl {
  public:
    explicit TProbe(TComponent* AOwner) : TGraphicControl(AOwner) {
        OnClick = [this](TObject*) { log.push_back("click"); };
        OnDblClick = [this](TObject*) { log.push_back("dblclick"); };
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState Shift, int X, int Y) {
            log.push_back(std::string(Shift & ssDouble ? "ddown " : "down ") + std::to_string(X) +
                          "," + std::to_string(Y));
        };
        OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
            log.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
        };
        OnMouseEnter = [this](TObject*) { log.push_back("enter"); };
        OnMouseLeave = [this](TObject*) { log.push_back("leave"); };
    }
    std::vector<std::string> log;

  protected:
    void CaptureLost() override { log.push_back("lost"); }
};

TProbe* AddProbe(TWinControl* Parent, int X, int Y) {
    auto* p = new TProbe(Parent);
    p->SetParent(Parent);
    p->SetBounds(X, Y, 40, 20);
    return p;
}

TEST(MouseTest, TheClickComesBeforeTheMouseUpAndOnlyForAReleaseInside) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TProbe* probe = AddProbe(form, 50, 30);
    form->Show();
    driver.Click(probe);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"enter", "down 20,10", "click", "up 20,10"}));

    // Pressed inside, dragged out and released outside: the control still gets the release,
    // in its own coordinates, and no click.
    probe->log.clear();
    driver.MouseDown(probe, 5, 5);
    driver.MouseMove(probe, 100, 80);
    driver.MouseUp(probe, 100, 80);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down 5,5", "leave", "up 100,80"}));
    EXPECT_EQ(GetCaptureControl(), nullptr);

    // Out and back in before the release: one click.
    probe->log.clear();
    driver.MouseDown(probe, 5, 5);
    driver.MouseMove(probe, -10, 5);
    driver.MouseMove(probe, 6, 6);
    driver.MouseUp(probe, 6, 6);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down 5,5", "enter", "click", "up 6,6"}));
}

TEST(MouseTest, DoubleClickAndWhatTheControlStyleAllows) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TProbe* probe = AddProbe(form, 0, 0);
    form->Show();
    driver.DoubleClick(probe);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"enter", "down 20,10", "click", "up 20,10",
                                                    "dblclick", "ddown 20,10", "up 20,10"}));
    // Without double clicks the second press is a plain one.
    probe->log.clear();
    probe->ControlStyle &= ~csDoubleClicks;
    driver.DoubleClick(probe);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down 20,10", "click", "up 20,10", "down 20,10",
                                                    "click", "up 20,10"}));
}

TEST(MouseTest, DisabledAndHiddenControlsLetTheMouseThroughToTheParent) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TProbe* probe = AddProbe(form, 0, 0);
    int formClicks = 0;
    form->OnClick = [&](TObject*) { ++formClicks; };
    form->Show();
    probe->SetEnabled(false);
    driver.PressAt(form, 10, 10);
    probe->SetEnabled(true);
    probe->Hide();
    driver.PressAt(form, 10, 10);
    EXPECT_EQ(formClicks, 2);
    EXPECT_TRUE(std::find(probe->log.begin(), probe->log.end(), "click") == probe->log.end());
}

TEST(MouseTest, AButtonClickedFromCodeRunsItsHandlerWhenHiddenOrDisabled) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TButton* hidden = AddButton(form, "ExtraExit", mrOk);
    int clicks = 0;
    hidden->OnClick = [&](TObject*) { ++clicks; };
    hidden->Hide();
    hidden->SetEnabled(false);
    driver.WhenModal("Form", [&](TForm*) { hidden->Click(); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(clicks, 1);
    // The user cannot reach it.
    driver.PressAt(form, hidden->Left() + 2, hidden->Top() + 2);
    EXPECT_EQ(clicks, 1);
}

TEST(MouseTest, TheCursorFollowsTheControlUnlessTheScreenSetsOne) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TProbe* probe = AddProbe(form, 0, 0);
    probe->SetCursor(crHandPoint);
    form->Show();
    driver.MouseMove(probe, 1, 1);
    EXPECT_EQ(driver.Backend().ShownCursor(), crHandPoint);
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(driver.Backend().ShownCursor(), crHourGlass);
    Screen->SetCursor(crDefault);
    driver.MouseMove(form, 200, 150);
    EXPECT_EQ(driver.Backend().ShownCursor(), crDefault);
}

TEST(MouseTest, AControlHearsWhenItLosesTheMouseBeforeTheRelease) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    form->Show();
    TProbe* probe = AddProbe(form, 10, 10);
    TProbe* other = AddProbe(form, 100, 10);
    TForm* dialog = MakeForm("Dialog");
    auto lost = [&] { return std::count(probe->log.begin(), probe->log.end(), "lost"); };

    // A release of its own is no loss.
    driver.Click(probe);
    EXPECT_EQ(lost(), 0);
    // A modal window opens.
    driver.MouseDown(probe, 5, 5);
    driver.WhenModal("Dialog", [&](TForm*) { dialog->SetModalResult(mrOk); });
    dialog->ShowModal();
    EXPECT_EQ(lost(), 1);
    EXPECT_FALSE(probe->MouseCapture());
    // Hidden, disabled, or another control takes the mouse.
    driver.MouseDown(probe, 5, 5);
    probe->Hide();
    probe->Show();
    driver.MouseDown(probe, 5, 5);
    probe->SetEnabled(false);
    probe->SetEnabled(true);
    driver.MouseDown(probe, 5, 5);
    other->SetMouseCapture(true);
    EXPECT_EQ(lost(), 4);
    other->SetMouseCapture(false);
    // Freed while holding the mouse: nobody is told anything.
    driver.MouseDown(other, 5, 5);
    delete other;
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST(MouseTest, APressedButtonThatLosesTheMouseComesUpAgain) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TButton* button = AddButton(form, "Exit");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    driver.MouseDown(button, 5, 5);
    ASSERT_TRUE(button->Pressed());
    // Its window hides under the press and shows again: the button is up, and neither the
    // mouse over it nor the release presses or clicks it.
    form->Hide();
    EXPECT_FALSE(button->Pressed());
    form->Show();
    driver.MouseMove(button, 6, 6);
    EXPECT_FALSE(button->Pressed());
    driver.MouseUp(button, 6, 6);
    EXPECT_EQ(clicks, 0);
    // Another control taking the mouse does the same.
    driver.MouseDown(button, 5, 5);
    form->SetMouseCapture(true);
    EXPECT_FALSE(button->Pressed());
    form->SetMouseCapture(false);
    driver.Click(button);
    EXPECT_EQ(clicks, 1);
}

} // namespace
