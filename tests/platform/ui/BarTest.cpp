// Track bars, progress bars, gauges, scroll bars, status bars and spin edits.

#include "ControlTestKit.h"
#include "platform/ui/Gauge.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/UpDown.h"

#include <gtest/gtest.h>

namespace {

TEST(TrackBarTest, OnChangeRunsForEveryChangeOfPositionAndOnlyThen) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* bar = AddControl<TTrackBar>(form, "Bar", 10, 10, 200, 45);
    std::vector<int> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    form->Show();

    bar->SetMax(100);
    bar->SetPosition(40);
    // Repeating a position runs no OnChange. 500 is clamped to the maximum of 100.
    bar->SetPosition(40);
    bar->SetPosition(500);
    // A smaller maximum pulls the position along; a larger one leaves it.
    bar->SetMax(60);
    bar->SetMax(80);
    bar->SetMin(70);
    EXPECT_EQ(seen, (std::vector<int>{40, 100, 60, 70}));

    seen.clear();
    // The widened range leaves 70, so only SetPosition(50) reports.
    bar->SetMin(0);
    bar->SetMax(100);
    bar->SetPosition(50);
    bar->SetFocus();
    bar->PageSize = 10;
    // Trace: Right gives 51, Page Up subtracts PageSize to give 41, End gives 100, Down at 100
    // reports nothing, and Home gives 0.
    driver.PressKey(VK_RIGHT);
    driver.PressKey(VK_PRIOR);
    driver.PressKey(VK_END);
    driver.PressKey(VK_DOWN);
    driver.PressKey(VK_HOME);
    EXPECT_EQ(seen, (std::vector<int>{50, 51, 41, 100, 0}));
}

// A track bar of 0..10 at 2, 10 pixels in from the corner of a shown form.
TTrackBar* ShownBarAtTwo(TForm* Form) {
    auto* bar = AddControl<TTrackBar>(Form, "Bar", 10, 10, 200, 45);
    bar->SetMax(10);
    bar->SetPosition(2);
    Form->Show();
    return bar;
}

TEST(TrackBarTest, TheThumbDragsAndTheChannelPages) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TTrackBar* bar = ShownBarAtTwo(form);
    const TRect thumb = bar->ThumbRect();
    const int y = (thumb.Top + thumb.Bottom) / 2;
    // Pressing on the thumb grabs it without moving the position.
    driver.MouseDown(bar, (thumb.Left + thumb.Right) / 2, y);
    EXPECT_EQ(bar->Position(), 2);
    driver.MouseMove(bar, bar->ValueToPixel(7), y);
    EXPECT_EQ(bar->Position(), 7);
    // Dragging past the channel end clamps to the maximum of 10.
    driver.MouseMove(bar, 500, y);
    EXPECT_EQ(bar->Position(), 10);
    driver.MouseUp(bar, 500, y);
    // A click in the channel away from the thumb pages toward it by PageSize instead of jumping
    // there.
    driver.MouseDown(bar, bar->ValueToPixel(0), y);
    driver.MouseUp(bar, bar->ValueToPixel(0), y);
    EXPECT_EQ(bar->Position(), 10 - bar->PageSize);

    // A vertical bar runs downwards.
    bar->SetOrientation(trVertical);
    // Changing the orientation swaps the sides, so the old height of 45 becomes the width.
    EXPECT_EQ(bar->Width(), 45);
    EXPECT_GT(bar->ThumbRect().Top, bar->Height() / 2);
}

TEST(TrackBarTest, ADisabledTrackBarIsGreyed) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TTrackBar* bar = ShownBarAtTwo(form);
    // ThumbRect is in bar coordinates. The bar's offset of 10,10 turns it into form coordinates
    // for CountColour.
    const TRect thumb = OffsetRect(bar->ThumbRect(), 10, 10);
    // The tick strip spans the bar's 200 pixels and runs from 4 above TickedThickness down to the
    // bar's bottom.
    const TRect ticks = Rect(10, 10 + TTrackBar::TickedThickness - 4, 210, 10 + 45);
    struct Look {
        int thumbOutline, blackTicks, greyTicks;
    };
    // Repaints before counting, so each reading shows the current enabled state.
    auto look = [&] {
        form->UpdateWindow();
        return Look{CountColour(form, thumb, cl3DDkShadow), CountColour(form, ticks, clWindowText),
                    CountColour(form, ticks, clGrayText)};
    };
    const Look enabled = look();
    EXPECT_GT(enabled.thumbOutline, 0);
    EXPECT_GT(enabled.blackTicks, 0);
    EXPECT_EQ(enabled.greyTicks, 0);
    bar->SetEnabled(false);
    const Look disabled = look();
    EXPECT_EQ(disabled.thumbOutline, 0);
    EXPECT_EQ(disabled.blackTicks, 0);
    // Disabled ticks are drawn in grey in the same places, so the pixel count matches the black
    // count.
    EXPECT_EQ(disabled.greyTicks, enabled.blackTicks);
}

TEST(ProgressTest, BarsAndGaugesStayInRangeAndFillTheirPart) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* bar = AddControl<TProgressBar>(form, "Bar", 10, 10, 104, 16);
    auto* gauge = AddControl<TGauge>(form, "Gauge", 150, 10, 22, 102);
    gauge->SetKind(gkVerticalBar);
    gauge->SetForeColor(clRed);
    gauge->SetShowText(false);
    form->Show();

    bar->SetPosition(150);
    // 150 is clamped to the default maximum of 100.
    EXPECT_EQ(bar->Position(), 100);
    bar->SetPosition(95);
    // Stepping past the maximum wraps round to the low end instead of clamping.
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 4);
    bar->SetSmooth(true);
    // A smooth bar fills as one block, which the exact count below relies on.
    bar->SetPosition(50);

    gauge->SetMaxValue(200);
    gauge->SetProgress(500);
    EXPECT_EQ(gauge->Progress(), 200);
    gauge->SetProgress(50);
    // 50 of 200 gives 25 percent.
    EXPECT_EQ(gauge->PercentDone(), 25);
    form->UpdateWindow();
    // The bar inside the frame and its 1-pixel margin is 100 pixels wide: half of it filled.
    EXPECT_EQ(CountColour(form, Rect(12, 12, 112, 24), clHighlight), 50 * 12);
    // A quarter of the gauge's 100 inner rows, from the bottom.
    EXPECT_EQ(CountColour(form, Rect(151, 11, 171, 111), clRed), 25 * 20);
    // Rows 86..111 are the lowest 25 of the inner rows 11..111. The count equals the whole
    // gauge's, so all the red lies there.
    EXPECT_EQ(CountColour(form, Rect(151, 86, 171, 111), clRed), 25 * 20);
}

TEST(ScrollBarTest, ArrowsTrackAndKeysMoveThePosition) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* bar = AddControl<TScrollBar>(form, "Bar", 10, 10, 200, 16);
    std::vector<int> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    bar->SetLargeChange(10);
    form->Show();
    // x 190 is on the right arrow (+1 gives 1). x 150 is in the channel right of the thumb
    // (+LargeChange gives 11). x 5 is on the left arrow (-1 gives 10).
    driver.MouseDown(bar, 190, 8);
    driver.MouseUp(bar, 190, 8);
    driver.MouseDown(bar, 150, 8);
    driver.MouseUp(bar, 150, 8);
    driver.MouseDown(bar, 5, 8);
    driver.MouseUp(bar, 5, 8);
    driver.PressKey(VK_END);
    // Right at the maximum of 100 reports nothing.
    driver.PressKey(VK_RIGHT);
    bar->SetPageSize(20);
    // With a page of 20, the position is capped at 100 - 20 + 1 = 81.
    bar->SetPosition(200);
    EXPECT_EQ(seen, (std::vector<int>{1, 11, 10, 100, 81}));
}

TEST(StatusBarTest, PanelsSitSideBySideWithTheirText) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* bar = new TStatusBar(form);
    bar->SetParent(form);
    for (int w : {60, 110, 120})
        bar->Panels().Add()->SetWidth(w);
    bar->Panels()[1]->SetText("Country");
    bar->Panels()[1]->SetAlignment(taCenter);
    form->Show();
    // The bar aligns to the form's bottom and spans its full width.
    EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
    EXPECT_EQ(bar->Width(), form->ClientWidth());
    // A panel ends where its width and those before it add up to; the gap between two
    // panels is the later one's.
    EXPECT_EQ(bar->PanelRect(0), Rect(0, 2, 60, bar->Height()));
    // Panel 1 starts 2 past panel 0's end at 60 and ends at 60 + 110 = 170. Panel 2 starts at 172,
    // and as the last panel it runs to 16 short of the bar's right edge.
    EXPECT_EQ(bar->PanelRect(1), Rect(62, 2, 170, bar->Height()));
    EXPECT_EQ(bar->PanelRect(2).Left, 172);
    EXPECT_EQ(bar->PanelRect(2).Right, bar->Width() - 16);
    EXPECT_THROW(bar->Panels()[3], EListError);
    form->UpdateWindow();
    const TPoint at = bar->FormOffset();
    // Tolerance 60 counts blended glyph edges. The centred caption marks panel 1, and the
    // text-less panel 2 has no text pixels.
    EXPECT_GT(CountColour(form, OffsetRect(bar->PanelRect(1), at.X, at.Y), clWindowText, 60), 5);
    EXPECT_EQ(CountColour(form, OffsetRect(bar->PanelRect(2), at.X, at.Y), clWindowText, 60), 0);
}

TEST(SpinEditTest, ButtonsAndKeysStepWithinTheRange) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* spin = AddControl<TSpinEdit>(form, "Spin", 10, 10, 80, 21);
    std::vector<std::string> seen;
    spin->OnChange = [&](TObject*) { seen.push_back(spin->Text()); };
    spin->SetMinValue(1);
    spin->SetMaxValue(3);
    spin->SetValue(2);
    form->Show();
    spin->SetFocus();
    driver.PressKey(VK_UP);
    // The second Up is at the maximum of 3, so it changes nothing and reports nothing.
    driver.PressKey(VK_UP);
    EXPECT_EQ(spin->Value(), 3);
    // Held down, the lower button steps at once, after 400 ms, then every 100 ms.
    const int x = spin->Width() - 5;
    driver.MouseDown(spin, x, 15);
    EXPECT_EQ(spin->Value(), 2);
    driver.AdvanceClock(399);
    EXPECT_EQ(spin->Value(), 2);
    driver.AdvanceClock(1);
    EXPECT_EQ(spin->Value(), 1);
    driver.MouseUp(spin, x, 15);
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "3", "2", "1"}));

    // Only digits and signs can be typed; the value is checked when the box is left.
    spin->SelectAll();
    // The letter is rejected and 9 replaces the selection, so Value reads 9 beyond the maximum
    // until the box is left.
    driver.TypeText("x9");
    EXPECT_EQ(spin->Text(), "9");
    EXPECT_EQ(spin->Value(), 9);
    auto* other = AddControl<TSpinEdit>(form, "Other", 10, 50, 80, 21);
    other->SetFocus();
    // Leaving the box clamps 9 to the maximum of 3.
    EXPECT_EQ(spin->Text(), "3");
    spin->SetText("junk");
    // Text that is not a number reads here as 1, the minimum.
    EXPECT_EQ(spin->Value(), 1);

    // Without the editor nothing can be typed, but the arrows still step.
    other->EditorEnabled = false;
    driver.TypeText("5");
    driver.PressKey(VK_BACK);
    // Focus is on other, whose text stays "0": nothing is typed or deleted.
    EXPECT_EQ(other->Text(), "0");
    driver.PressKey(VK_UP);
    EXPECT_EQ(other->Value(), 1);
}

TEST(UpDownTest, ButtonsStepWithinTheRangeOrWrap) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* updown = AddControl<TUpDown>(form, "UpDown", 10, 10, 15, 30);
    std::string log;
    updown->OnClick = [&](TObject*, TUDBtnType Button) {
        log += (Button == btNext ? "+" : "-") + std::to_string(updown->Position()) + " ";
    };
    updown->SetMax(2);
    form->Show();
    auto press = [&](int Y) {
        driver.MouseDown(updown, 7, Y);
        driver.MouseUp(updown, 7, Y);
    };
    // The upper half steps up, also at the top end, where the position stays.
    for (int i = 0; i < 3; ++i)
        press(5);
    EXPECT_EQ(log, "+1 +2 +2 ");
    press(25);
    // y 25 is in the lower half, so the position steps down from 2 to 1.
    EXPECT_EQ(updown->Position(), 1);
    press(5);
    updown->Wrap = true;
    updown->Step(btNext);
    // With Wrap on, a step up from the maximum of 2 goes to 0, and a step down from 0 returns to
    // 2.
    EXPECT_EQ(updown->Position(), 0);
    updown->Step(btPrev);
    EXPECT_EQ(updown->Position(), 2);
    // OnChanging can refuse; Click still tells nothing then.
    log.clear();
    updown->OnChanging = [](TObject*, bool& Allow) { Allow = false; };
    press(25);
    // The refused step keeps 2 and runs no OnClick.
    EXPECT_EQ(updown->Position(), 2);
    EXPECT_EQ(log, "");
    // Pressing the buttons does not move focus to the up-down.
    EXPECT_FALSE(updown->Focused());
}

} // namespace
