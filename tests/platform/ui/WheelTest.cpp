// The mouse wheel: lists, grids, memos and scroll bars scroll by it; other controls hand it to
// their parent.

#include "ControlTestKit.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A panel that scrolls by the wheel in the test's eyes: it keeps every delta it takes.
class TWheelPanel : public TPanel {
  public:
    using TPanel::TPanel;
    std::vector<int> deltas;

  protected:
    bool MouseWheel(TShiftState, int WheelDelta, const TPoint&) override {
        deltas.push_back(WheelDelta);
        return true;
    }
};

struct WheelFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    void SetUp() override { form->SetClientSize(400, 300); }

    struct Step {
        int notches;
        int position;
    };
    // Turns the wheel over the control step by step, reading where it scrolled to after each.
    void ExpectSteps(TControl* Control, std::initializer_list<Step> Steps,
                     const std::function<int()>& Position) {
        for (const Step& s : Steps) {
            driver.TurnWheel(Control, s.notches);
            EXPECT_EQ(Position(), s.position) << Control->Name() << " by " << s.notches;
        }
    }
};

TEST_F(WheelFixture, AListScrollsThreeItemsANotchAndNeverPastItsEnds) {
    auto* list = AddControl<TListBox>(form, "List", 10, 10, 120, 100);
    for (int i = 0; i < 30; ++i)
        list->Items().Add("Item " + std::to_string(i));
    form->Show();
    const int last = 30 - (list->ClientHeight() - 4) / list->ItemRect(0).Height();
    ASSERT_GT(last, 9);

    ExpectSteps(list, {{-1, 3}, {-2, 9}, {1, 6}, {5, 0}, {-20, last}},
                [&] { return list->TopIndex(); });
    EXPECT_EQ(list->ItemIndex(), -1);

    // A list with room for two items moves two a notch, so that none is skipped.
    list->SetHeight(4 + 2 * list->ItemRect(0).Height());
    list->SetTopIndex(0);
    driver.TurnWheel(list, -1);
    EXPECT_EQ(list->TopIndex(), 2);

    // With columns a notch is one column.
    list->SetBounds(10, 10, 200, 100);
    list->SetColumns(2);
    list->SetTopIndex(0);
    int perColumn = 1;
    while (list->ItemRect(perColumn).Left == list->ItemRect(0).Left)
        ++perColumn;
    ASSERT_LT(perColumn, 10);
    driver.TurnWheel(list, -1);
    EXPECT_EQ(list->TopIndex(), perColumn);
    driver.TurnWheel(list, 1);
    EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(WheelFixture, ADroppedComboListScrollsWhereverTheMouseIs) {
    auto* combo = AddControl<TComboBox>(form, "Combo", 10, 10, 120, 21);
    auto* label = AddControl<TLabel>(form, "Label", 10, 250, 100, 20);
    for (int i = 0; i < 20; ++i)
        combo->Items().Add("Item " + std::to_string(i));
    form->Show();
    combo->SetDroppedDown(true);
    auto* list = dynamic_cast<TCustomListBox*>(
        dynamic_cast<TWinControl*>(form->Controls(form->ControlCount() - 1))->Controls(0));
    ASSERT_NE(list, nullptr);
    driver.TurnWheel(list, -1);
    EXPECT_EQ(list->TopIndex(), 3);
    // Over the label the cover that closes the list takes the wheel for the list.
    driver.TurnWheel(label, -1);
    EXPECT_EQ(list->TopIndex(), 6);
    EXPECT_TRUE(combo->DroppedDown());
}

TEST_F(WheelFixture, AGridScrollsOneRowANotchWithoutMovingTheCell) {
    auto* grid = AddControl<TStringGrid>(form, "Grid", 10, 10, 200, 100);
    grid->SetRowCount(20);
    grid->SetDefaultRowHeight(20);
    form->Show();
    const int maxTop = grid->RowCount() - grid->VisibleRowCount();
    ExpectSteps(grid, {{-1, 2}, {-3, 5}, {1, 4}, {10, 1}, {-40, maxTop}},
                [&] { return grid->TopRow(); });
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(WheelFixture, AMemoScrollsThreeLinesANotchAndLeavesTheCaret) {
    auto* memo = AddControl<TMemo>(form, "Memo", 10, 10, 200, 100);
    auto* panel = AddControl<TWheelPanel>(form, "Panel", 220, 10, 150, 150);
    auto* edit = AddControl<TEdit>(panel, "Edit", 10, 10, 100, 21);
    for (int i = 0; i < 25; ++i)
        memo->Lines().Add("Line " + std::to_string(i));
    form->Show();
    memo->SetSelStart(0);
    memo->SetTopLine(0);
    const int last = memo->Lines().Count() + 1 - memo->VisibleLineCount();
    ExpectSteps(memo, {{-1, 3}, {-2, 9}, {2, 3}, {4, 0}, {-30, last}},
                [&] { return memo->TopLine(); });
    EXPECT_EQ(memo->SelStart(), 0);
    EXPECT_TRUE(panel->deltas.empty());

    // A single line does not scroll: its parent gets the wheel.
    driver.TurnWheel(edit, 1);
    EXPECT_EQ(panel->deltas, std::vector<int>{WHEEL_DELTA});
}

TEST_F(WheelFixture, ALabelOrAButtonHandsTheWheelToTheParentThatScrolls) {
    auto* outer = AddControl<TWheelPanel>(form, "Outer", 10, 10, 300, 200);
    auto* inner = AddControl<TPanel>(outer, "Inner", 10, 10, 200, 150);
    auto* label = AddControl<TLabel>(inner, "Label", 10, 10, 80, 20);
    auto* button = AddControl<TButton>(inner, "Button", 10, 50, 80, 25);
    form->Show();
    driver.TurnWheel(label, -2);
    driver.TurnWheel(button, 1);
    driver.TurnWheel(inner, 3);
    EXPECT_EQ(outer->deltas, (std::vector<int>{-2 * WHEEL_DELTA, WHEEL_DELTA, 3 * WHEEL_DELTA}));

    // A disabled window takes no wheel at all.
    form->SetEnabled(false);
    driver.TurnWheel(label, 1);
    EXPECT_EQ(outer->deltas.size(), 3u);
}

TEST_F(WheelFixture, AScrollBarMovesThreeSmallStepsANotchWithinItsRange) {
    auto* bar = AddControl<TScrollBar>(form, "Bar", 10, 10, 200, 16);
    bar->SetParams(50, 0, 100);
    bar->SetSmallChange(2);
    std::vector<int> changes;
    bar->OnChange = [&](TObject*) { changes.push_back(bar->Position()); };
    form->Show();
    driver.TurnWheel(bar, 1);
    driver.TurnWheel(bar, -2);
    driver.TurnWheel(bar, -100);
    driver.TurnWheel(bar, -1);
    EXPECT_EQ(changes, (std::vector<int>{44, 56, 100}));
}

} // namespace
