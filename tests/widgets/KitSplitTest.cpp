// The splitter: its kind from the alignments, drags within the limits, the minus-3 rule,
// refusals, Escape and a lost mouse cancelling.

#include "widgets/KitSplit.h"

#include "KitTestForms.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = MakeKitForm();
    TPanel* panel = AddControl<TPanel>(form, "Panel", 10, 10, 200, 150);
    TPanel* top = AddControl<TPanel>(panel, "Top", 0, 0, 200, 100);
    TKitSplitter* splitter = AddControl<TKitSplitter>(panel, "Splitter", 0, 100, 200, 3);
    TEdit* edit = AddControl<TEdit>(form, "Edit", 220, 10, 60, 21);
    std::vector<std::string> events;

    // The main window's splitter under its battle list: both aligned to the top, limits of 1.
    void SetUp() override {
        panel->SetBevelOuter(bvNone);
        top->SetAlign(alTop);
        splitter->SetAlign(alTop);
        splitter->SetControlFirst(top);
        splitter->TopLeftLimit = 1;
        splitter->BottomRightLimit = 1;
        splitter->OnPosChanged = [this](TObject*) { events.push_back("changed"); };
        edit->SetFocus();
    }
    void Drag(int DY) {
        driver.MouseDown(splitter, 10, 1);
        driver.MouseMove(splitter, 10, 1 + DY);
        driver.MouseUp(splitter, 10, 1 + DY);
    }
};

TEST_F(SplitFixture, TheKindAndTheCursorFollowTheAlignments) {
    TPanel* second = AddControl<TPanel>(panel, "Second", 0, 120, 200, 30);
    struct Case {
        TAlign first, second, bar;
        bool withSecond;
        int kind;
        TCursor cursor;
    } cases[] = {
        {alTop, alNone, alTop, false, 1, crVSplit},
        {alBottom, alClient, alBottom, true, 1, crVSplit},
        {alClient, alTop, alTop, true, 2, crVSplit},
        {alClient, alBottom, alBottom, true, 2, crVSplit},
        {alLeft, alNone, alLeft, false, 3, crHSplit},
        {alRight, alClient, alRight, true, 3, crHSplit},
        {alClient, alRight, alRight, true, 4, crHSplit},
        {alTop, alNone, alBottom, false, 0, crDefault},
        {alClient, alNone, alClient, false, 0, crDefault},
        {alTop, alLeft, alTop, true, 0, crDefault},
    };
    for (const Case& c : cases) {
        splitter->SetControlFirst(nullptr);
        splitter->SetControlSecond(nullptr);
        top->SetAlign(c.first);
        second->SetAlign(c.second);
        splitter->SetAlign(c.bar);
        splitter->SetControlFirst(top);
        if (c.withSecond) splitter->SetControlSecond(second);
        EXPECT_EQ(splitter->SplitKind(), c.kind) << int(c.first) << int(c.second) << int(c.bar);
        EXPECT_EQ(splitter->Cursor(), c.cursor) << int(c.first) << int(c.second) << int(c.bar);
    }
    // No first control, the splitter itself or a form: nothing to resize.
    splitter->SetControlFirst(splitter);
    EXPECT_EQ(splitter->ControlFirst(), nullptr);
    splitter->SetControlFirst(form);
    EXPECT_EQ(splitter->ControlFirst(), nullptr);
    EXPECT_EQ(splitter->Cursor(), crDefault);
    // A kind 0 press starts no drag.
    driver.MouseDown(splitter, 5, 1);
    EXPECT_FALSE(splitter->Dragging());
    driver.MouseUp(splitter, 5, 1);
    // A control that goes is forgotten.
    splitter->SetControlFirst(second);
    delete second;
    EXPECT_EQ(splitter->ControlFirst(), nullptr);
}

TEST_F(SplitFixture, ADragResizesWithinTheLimitsAndTheMinusThreeRule) {
    driver.MouseDown(splitter, 10, 1);
    EXPECT_TRUE(splitter->Dragging());
    EXPECT_FALSE(Application->ShowHint);
    driver.MouseMove(splitter, 10, 31);
    // The line stands where the bar's middle would be, 2 pixels thick.
    EXPECT_EQ(splitter->LineRect(), Rect(0, 130, 200, 132));
    driver.MouseUp(splitter, 10, 31);
    EXPECT_TRUE(Application->ShowHint);
    EXPECT_EQ(top->Height(), 130);
    EXPECT_EQ(splitter->Top(), 130);
    EXPECT_EQ(splitter->LineRect(), TRect{});
    EXPECT_EQ(events, std::vector<std::string>{"changed"});

    struct Case {
        int limit, dy, height;
    } cases[] = {
        // Up to one pixel below the panel's top.
        {1, -500, 1},
        // Down to where the bar leaves the limit below it.
        {1, 500, 150 - 3 - 1},
        // Without a limit the bar would reach the bottom: 3 pixels short of that.
        {0, 500, 150 - 3 - 3},
    };
    for (const Case& c : cases) {
        splitter->TopLeftLimit = splitter->BottomRightLimit = c.limit;
        top->SetHeight(100);
        Drag(c.dy);
        EXPECT_EQ(top->Height(), c.height) << c.limit << " " << c.dy;
    }
}

TEST_F(SplitFixture, EscapeCancelsThroughTheGrabAndOtherKeysStayTheFocusedControls) {
    std::vector<uint16_t> editKeys;
    edit->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { editKeys.push_back(Key); };
    driver.MouseDown(splitter, 10, 1);
    driver.MouseMove(splitter, 10, 21);
    driver.PressKey('A');
    driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(splitter->Dragging());
    EXPECT_EQ(splitter->LineRect(), TRect{});
    driver.MouseUp(splitter, 10, 21);
    EXPECT_EQ(top->Height(), 100);
    EXPECT_TRUE(events.empty());
    // Afterwards Escape is the edit's again.
    driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(editKeys, (std::vector<uint16_t>{'A', VK_ESCAPE}));

    // The focused control may go during the drag: nothing refers to it.
    driver.MouseDown(splitter, 10, 1);
    delete edit;
    driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(splitter->Dragging());
    driver.MouseUp(splitter, 10, 1);
    EXPECT_EQ(top->Height(), 100);

    // A splitter freed in the middle of its drag lets go of the keys.
    auto* other = AddControl<TKitSplitter>(panel, "Other", 0, 0, 200, 3);
    other->SetAlign(alTop);
    other->SetControlFirst(top);
    driver.MouseDown(other, 10, 1);
    EXPECT_EQ(Application->KeyGrab(), other);
    delete other;
    EXPECT_EQ(Application->KeyGrab(), nullptr);
    driver.PressKey(VK_ESCAPE);

    // Losing the mouse cancels as well.
    driver.MouseDown(splitter, 10, 1);
    driver.MouseMove(splitter, 10, 21);
    SetCaptureControl(panel);
    SetCaptureControl(nullptr);
    EXPECT_FALSE(splitter->Dragging());
    EXPECT_EQ(Application->KeyGrab(), nullptr);
    EXPECT_EQ(top->Height(), 100);
}

TEST_F(SplitFixture, ARefusedPointKeepsTheLineAndTheReleaseFollowsIt) {
    splitter->OnPosChanging = [&](TObject*, int, int Y, bool& Allow) {
        events.push_back("changing " + std::to_string(Y));
        Allow = Y <= 40;
    };
    driver.MouseDown(splitter, 10, 1);
    driver.MouseMove(splitter, 10, 31);
    const TRect shown = splitter->LineRect();
    driver.MouseMove(splitter, 10, 61);
    EXPECT_EQ(splitter->LineRect(), shown);
    EXPECT_EQ(splitter->Cursor(), crNoDrop);
    driver.MouseUp(splitter, 10, 61);
    EXPECT_EQ(top->Height(), 130);
    EXPECT_EQ(events,
              (std::vector<std::string>{"changing 31", "changing 61", "changing 61", "changed"}));
    EXPECT_EQ(splitter->Cursor(), crVSplit);
}

TEST_F(SplitFixture, ARightAlignedPairGrowsLeftwardsAndAligningFindsTheFirstControl) {
    TPanel* side = new TPanel(form);
    side->SetParent(form);
    side->SetBounds(0, 0, 300, 40);
    side->SetAlign(alBottom);
    side->SetBevelOuter(bvNone);
    TPanel* rest = AddControl<TPanel>(side, "Rest", 0, 0, 10, 10);
    TPanel* right = AddControl<TPanel>(side, "Right", 220, 0, 80, 40);
    rest->SetAlign(alClient);
    right->SetAlign(alRight);
    auto* bar = AddControl<TKitSplitter>(side, "Bar", 150, 0, 5, 40);
    bar->SetAlign(alRight);
    EXPECT_EQ(bar->Width(), 3);
    EXPECT_EQ(bar->ControlFirst(), right);
    bar->SetControlFirst(rest);
    bar->SetControlSecond(right);
    EXPECT_EQ(bar->SplitKind(), 4);
    driver.MouseDown(bar, 1, 10);
    driver.MouseMove(bar, -19, 10);
    driver.MouseUp(bar, -19, 10);
    EXPECT_EQ(right->Width(), 100);
    EXPECT_EQ(bar->Left(), 300 - 100 - 3);
}

} // namespace
