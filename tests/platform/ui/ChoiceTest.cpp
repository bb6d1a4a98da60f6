// Check boxes, radio buttons, radio groups, group boxes and static text.

#include "ControlTestKit.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckBoxTest, ClicksAndSpaceToggleAndEveryChangeRunsOnClick) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* box = AddControl<TCheckBox>(form, "Box", 10, 10, 120, 17);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    form->Show();

    driver.Click(box);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(box->Focused());
    driver.PressKey(VK_SPACE);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);

    // Pressed, dragged out and released outside: no change.
    driver.MouseDown(box, 5, 5);
    driver.MouseMove(box, 300, 5);
    driver.MouseUp(box, 300, 5);
    EXPECT_FALSE(box->Checked());

    // Code runs OnClick too, but only for a change.
    box->SetChecked(true);
    box->SetChecked(true);
    EXPECT_EQ(clicks, 3);

    // With AllowGrayed: checked -> unchecked -> grayed -> checked.
    box->AllowGrayed = true;
    const TCheckBoxState cycle[] = {cbUnchecked, cbGrayed, cbChecked, cbUnchecked};
    for (TCheckBoxState expected : cycle) {
        driver.PressKey(VK_SPACE);
        EXPECT_EQ(box->State(), expected);
    }

    // Disabled: clicks do nothing.
    box->SetEnabled(false);
    driver.Click(box);
    EXPECT_EQ(box->State(), cbUnchecked);
}

TEST(CheckBoxTest, TheAcceleratorTogglesAndTheTickShows) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* box = AddControl<TCheckBox>(form, "Box", 10, 10, 120, 17);
    box->SetCaption("&Music");
    form->Show();
    driver.PressKey('M', ssAlt);
    EXPECT_TRUE(box->Checked());

    // The tick is drawn in the window text colour inside the 13 x 13 box, which is centred
    // on the control's height (at 12 on the form); none when unchecked.
    form->UpdateWindow();
    const TRect mark = Rect(12, 14, 21, 23);
    EXPECT_GT(CountColour(form, mark, clWindowText), 8);
    box->SetChecked(false);
    form->UpdateWindow();
    EXPECT_EQ(CountColour(form, mark, clWindowText), 0);
}

TEST(RadioButtonTest, OneOfTheParentsButtonsIsCheckedAndArrowsMoveTheChoice) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* a = AddControl<TRadioButton>(form, "A", 10, 10, 100, 17);
    auto* b = AddControl<TRadioButton>(form, "B", 10, 30, 100, 17);
    auto* c = AddControl<TRadioButton>(form, "C", 10, 50, 100, 17);
    std::string log;
    for (TRadioButton* r : {a, b, c})
        r->OnClick = [&log, r](TObject*) { log += r->Name(); };
    form->Show();

    a->SetChecked(true);
    driver.Click(b);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(b->TabStop());
    EXPECT_FALSE(a->TabStop());
    driver.PressKey(VK_DOWN);
    EXPECT_TRUE(c->Checked());
    EXPECT_TRUE(c->Focused());
    driver.PressKey(VK_DOWN);
    EXPECT_TRUE(a->Checked());
    driver.PressKey(VK_UP);
    EXPECT_TRUE(c->Checked());
    // Unchecking runs no OnClick.
    c->SetChecked(false);
    EXPECT_EQ(log, "ABCAC");
}

TEST(RadioGroupTest, ItemsBecomeButtonsAndItemIndexFollowsTheChoice) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* group = AddControl<TRadioGroup>(form, "Group", 10, 10, 200, 100);
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    group->Items().Add("Training");
    group->Items().Add("Normal");
    group->Items().Add("Expert");
    form->Show();
    EXPECT_EQ(group->ItemIndex(), -1);

    driver.Click(group->Buttons(1));
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(group->ItemIndex(), 2);

    // Code runs OnClick too; out-of-range indexes are clamped.
    group->SetItemIndex(0);
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(group->Buttons(0)->Checked());
    group->SetItemIndex(7);
    EXPECT_EQ(group->ItemIndex(), 2);
    group->SetItemIndex(-5);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(group->Buttons(2)->Checked());

    // Columns lay the buttons out across, filled downwards first.
    group->SetColumns(2);
    EXPECT_EQ(group->Buttons(0)->Left(), group->Buttons(1)->Left());
    EXPECT_GT(group->Buttons(2)->Left(), group->Buttons(0)->Left());

    // Fewer items free their buttons; the choice goes when its item goes.
    group->SetItemIndex(2);
    group->Items().Delete(2);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(group->ControlCount(), 2);
}

TEST(GroupBoxTest, AlignedChildrenSitInsideTheFrame) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* box = AddControl<TGroupBox>(form, "Box", 10, 10, 200, 100);
    box->SetCaption("Players");
    auto* inner = AddControl<TStaticText>(box, "Inner", 0, 0, 10, 10);
    inner->SetAutoSize(false);
    inner->SetAlign(alClient);
    form->Show();
    EXPECT_GT(inner->Top(), 8);
    EXPECT_EQ(inner->Left(), 2);
    EXPECT_EQ(inner->Width(), 196);
    EXPECT_EQ(inner->Top() + inner->Height(), 98);
}

TEST(StaticTextTest, AutoSizeFitsTheCaptionAndTheAcceleratorFocuses) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* text = AddControl<TStaticText>(form, "Text", 10, 10, 10, 10);
    auto* target = AddControl<TCheckBox>(form, "Target", 10, 50, 100, 17);
    text->SetCaption("&Name of the game");
    TCanvas c;
    c.Font.Assign(text->Font());
    EXPECT_EQ(text->Width(), c.TextWidth("Name of the game"));
    text->SetBorderStyle(sbsSunken);
    EXPECT_EQ(text->Width(), c.TextWidth("Name of the game") + 4);
    text->SetFocusControl(target);
    form->Show();
    driver.PressKey('N', ssAlt);
    EXPECT_TRUE(target->Focused());
    // A freed focus control is forgotten.
    delete target;
    EXPECT_EQ(text->FocusControl(), nullptr);
}

} // namespace
