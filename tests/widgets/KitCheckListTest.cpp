// The kit's list box and check list box: item states and their rules, the keys and the
// mouse, states travelling with their items, the pictures drawn, the horizontal extent.

#include "widgets/KitCtrls.h"

#include "KitTestForms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "widgets/KitPictures.h"
#include "widgets/VCLUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets a form with a 150 x 120 check list of four items. The events vector records
// OnClickCheck as "click" and OnStateChange as "state i" in the order they fire, so tests can
// compare both which events came and their sequence.
struct CheckListFixture : ::testing::Test {
    TTestDriver driver;
    // form must be declared before list, because list's initialiser adds the control to it.
    TForm* form = MakeKitForm();
    TKitCheckListBox* list = AddControl<TKitCheckListBox>(form, "List", 10, 10, 150, 120);
    std::vector<std::string> events;

    void SetUp() override {
        for (const char* s : {"Alpha", "Beta", "Gamma", "Delta"})
            list->Items().Add(s);
        list->OnClickCheck = [this](TObject*) { events.push_back("click"); };
        list->OnStateChange = [this](TObject*, int i) {
            events.push_back("state " + std::to_string(i));
        };
    }
    std::vector<TCheckBoxState> States() const {
        // States returns a snapshot of every item's state in index order, for comparing whole
        // lists at once.
        std::vector<TCheckBoxState> s;
        for (int i = 0; i < list->Items().Count(); ++i)
            s.push_back(list->GetItemState(i));
        return s;
    }
    // A point in item i's check picture, or in its text.
    TPoint InCheck(int i) const {
        const TRect r = list->ItemRect(i);
        return TPoint{r.Left + 3, (r.Top + r.Bottom) / 2};
    }
    TPoint InText(int i) const {
        const TRect r = list->ItemRect(i);
        // CheckWidth is the picture's width, so this point lies 10 pixels past the picture, inside
        // the item's text.
        return TPoint{r.Left + list->CheckWidth() + 10, (r.Top + r.Bottom) / 2};
    }
};

TEST_F(CheckListFixture, SpaceCyclesThroughGrayedOnlyWhereTheKindAllowsIt) {
    list->SetCheckKind(ckCheckMarks);
    list->SetAllowGrayed(true);
    list->SetFocus();
    list->SetItemIndex(1);
    // With grayed allowed, space moves an unchecked item to grayed, then checked, then back to
    // unchecked.
    const std::vector<TCheckBoxState> cycle{cbGrayed, cbChecked, cbUnchecked};
    for (TCheckBoxState want : cycle) {
        driver.PressKey(VK_SPACE);
        EXPECT_EQ(list->GetItemState(1), want);
    }
    // Each press fires OnStateChange before OnClickCheck, and the selection stays on item 1
    // throughout.
    EXPECT_EQ(events, (std::vector<std::string>{"state 1", "click", "state 1", "click", "state 1",
                                                "click"}));
    EXPECT_EQ(list->ItemIndex(), 1);

    // Only check boxes and check marks have a grayed state.
    struct Case {
        TCheckKind kind;
        bool grayed;
    } cases[] = {{ckCheckBoxes, true}, {ckRadioButtons, false}, {ckCheckMarks, true}};
    // Switching kinds resets AllowGrayed each time: the radio kind turns it off, and check marks
    // after it turn it back on without another SetAllowGrayed.
    for (const Case& c : cases) {
        list->SetCheckKind(c.kind);
        EXPECT_EQ(list->AllowGrayed(), c.grayed) << int(c.kind);
    }
}

TEST_F(CheckListFixture, CheckedMeansCheckedOnlyAndBadIndexesAreRefused) {
    list->SetCheckKind(ckCheckMarks);
    list->SetItemState(2, cbGrayed);
    list->SetItemChecked(3, true);
    EXPECT_FALSE(list->GetItemChecked(0));
    // A grayed item does not count as checked, so GetItemChecked is true only for cbChecked.
    EXPECT_FALSE(list->GetItemChecked(2));
    EXPECT_TRUE(list->GetItemChecked(3));
    // Checking one mark leaves the others; setting a state it has fires nothing.
    list->SetItemChecked(0, true);
    events.clear();
    list->SetItemChecked(0, true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(States(), (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbGrayed, cbChecked}));
    // -1 and 4 lie just outside 0..3, and the message carries the index exactly as given.
    for (int bad : {-1, 4}) {
        try {
            list->SetItemChecked(bad, true);
            ADD_FAILURE() << bad;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message, "List index out of bounds (" + std::to_string(bad) + ")");
        }
        EXPECT_THROW(list->GetItemChecked(bad), EListError);
        EXPECT_THROW(list->ItemEnabled(bad), EListError);
        EXPECT_THROW(list->Items().Strings(bad), EListError);
    }
}

TEST_F(CheckListFixture, ARadioListKeepsExactlyOneItemChecked) {
    list->SetItemChecked(1, true);
    list->SetItemChecked(3, true);
    // When the list becomes a radio list with items 1 and 3 checked, only the first of them, item
    // 1, keeps its check.
    list->SetCheckKind(ckRadioButtons);
    EXPECT_EQ(States(),
              (std::vector<TCheckBoxState>{cbUnchecked, cbChecked, cbUnchecked, cbUnchecked}));
    EXPECT_EQ(list->CheckedIndex(), 1);
    // The checked item cannot be unchecked; checking another unchecks it; a grayed state
    // reads as unchecked.
    list->SetItemChecked(1, false);
    // Unchecking the one checked radio item is ignored.
    EXPECT_EQ(list->CheckedIndex(), 1);
    list->SetItemChecked(2, true);
    EXPECT_EQ(States(),
              (std::vector<TCheckBoxState>{cbUnchecked, cbUnchecked, cbChecked, cbUnchecked}));
    list->SetItemState(0, cbGrayed);
    // A grayed state given to a radio item is stored as unchecked.
    EXPECT_EQ(list->GetItemState(0), cbUnchecked);
    list->SetCheckedIndex(-5);
    // A negative index checks the first item, moving the check away from item 2.
    EXPECT_EQ(list->CheckedIndex(), 0);
    // "+" and "-" do nothing to a radio list.
    list->SetFocus();
    driver.TypeText("-");
    EXPECT_EQ(list->CheckedIndex(), 0);

    // A list with nothing checked checks its first item on becoming a radio list.
    list->SetCheckKind(ckCheckBoxes);
    // Item 0 was the only checked item, so after this line nothing is checked.
    list->SetItemChecked(0, false);
    list->SetCheckKind(ckRadioButtons);
    EXPECT_EQ(list->CheckedIndex(), 0);
    list->SetCheckKind(ckCheckMarks);
    // Outside the radio kind, CheckedIndex reports -1.
    EXPECT_EQ(list->CheckedIndex(), -1);
}

TEST_F(CheckListFixture, StatesTravelWithTheirItems) {
    list->SetItemChecked(0, true);
    list->SetItemEnabled(1, false);
    list->SetItemState(2, cbGrayed);
    // Before the exchanges, item 0 is checked, item 1 disabled and item 2 grayed. Exchange(0, 3)
    // moves checked Alpha to index 3. Exchange(1, 2) moves grayed Gamma to index 1 and disabled
    // Beta to index 2.
    list->Items().Exchange(0, 3);
    list->Items().Exchange(1, 2);
    EXPECT_EQ(list->Items().Strings(3), "Alpha");
    EXPECT_EQ(States(),
              (std::vector<TCheckBoxState>{cbUnchecked, cbGrayed, cbUnchecked, cbChecked}));
    EXPECT_FALSE(list->ItemEnabled(2));
    EXPECT_TRUE(list->ItemEnabled(1));

    // Another check list's items come with their states, the caller's objects as data.
    int data = 7;
    // data marks Delta, the item at index 0 after the exchanges.
    list->Items().SetObjects(0, &data);
    auto* copy = AddControl<TKitCheckListBox>(form, "Copy", 170, 10, 100, 100);
    copy->SetSorted(true);
    // Sorted assignment reorders the items to Alpha, Beta, Delta and Gamma, and the checked,
    // disabled and grayed states and Delta's data move with them.
    copy->Items().Assign(list->Items());
    ASSERT_EQ(copy->Items().Count(), 4);
    EXPECT_EQ(copy->Items().Strings(0), "Alpha");
    EXPECT_TRUE(copy->GetItemChecked(0));
    EXPECT_FALSE(copy->ItemEnabled(1));
    EXPECT_EQ(copy->Items().Strings(1), "Beta");
    EXPECT_EQ(copy->GetItemState(3), cbGrayed);
    // The per-item state does not show through Objects: Gamma, grayed but given no data, reads
    // nullptr.
    EXPECT_EQ(copy->Items().Objects(3), nullptr);
    EXPECT_EQ(copy->Items().Strings(2), "Delta");
    EXPECT_EQ(copy->ItemData(2), &data);
    EXPECT_EQ(copy->Items().Objects(2), &data);

    // Clearing leaves nothing behind: new items are unchecked and enabled.
    list->ClearItems();
    list->Items().Add("One");
    list->Items().Add("Two");
    EXPECT_EQ(States(), (std::vector<TCheckBoxState>{cbUnchecked, cbUnchecked}));
    EXPECT_TRUE(list->ItemEnabled(0));
    EXPECT_TRUE(list->ItemEnabled(1));
    list->Items().Delete(0);
    // After One is deleted, Two moves to index 0 with no object attached.
    EXPECT_EQ(list->Items().Objects(0), nullptr);
}

TEST_F(CheckListFixture, AClickInThePictureTogglesAnEnabledItemAndPlusMinusSetThemAll) {
    list->SetItemEnabled(2, false);
    // Item 2 is disabled before the points are taken, so its picture should ignore the click.
    const TPoint check1 = InCheck(1), text0 = InText(0), check2 = InCheck(2);
    driver.MouseDown(list, check1.X, check1.Y);
    driver.MouseUp(list, check1.X, check1.Y);
    EXPECT_TRUE(list->GetItemChecked(1));
    EXPECT_EQ(list->ItemIndex(), 1);
    driver.MouseDown(list, text0.X, text0.Y);
    driver.MouseUp(list, text0.X, text0.Y);
    // A click in item 0's text selects the item without toggling it.
    EXPECT_FALSE(list->GetItemChecked(0));
    EXPECT_EQ(list->ItemIndex(), 0);
    driver.MouseDown(list, check2.X, check2.Y);
    driver.MouseUp(list, check2.X, check2.Y);
    EXPECT_FALSE(list->GetItemChecked(2));
    // Only item 1's toggle fired events; the disabled item 2 produced none.
    EXPECT_EQ(events, (std::vector<std::string>{"state 1", "click"}));

    events.clear();
    driver.TypeText("+");
    // "+" checks each enabled item not yet checked. Here that is items 0 and 3; item 1 is already
    // checked and item 2 is disabled.
    EXPECT_EQ(States(),
              (std::vector<TCheckBoxState>{cbChecked, cbChecked, cbUnchecked, cbChecked}));
    // That gives one state event per changed item, then a single click event for the whole key.
    EXPECT_EQ(events, (std::vector<std::string>{"state 0", "state 3", "click"}));
    driver.TypeText("-");
    // "-" unchecks every enabled item; the disabled item 2 was unchecked already.
    EXPECT_EQ(States(),
              (std::vector<TCheckBoxState>{cbUnchecked, cbUnchecked, cbUnchecked, cbUnchecked}));

    // A disabled list takes no clicks and no keys.
    list->SetEnabled(false);
    driver.MouseDown(list, check1.X, check1.Y);
    driver.MouseUp(list, check1.X, check1.Y);
    // Clicking a disabled list leaves item 1 unchecked, even though it was toggleable before.
    EXPECT_FALSE(list->GetItemChecked(1));
}

// The list is disabled, yet only item 1, disabled on its own, should show the disabled picture;
// items 0 and 2 keep the enabled ones.
TEST_F(CheckListFixture, DisabledPicturesOnlyForDisabledItemsWhateverTheListsEnabled) {
    list->SetColor(clBtnFace);
    list->SetCheckKind(ckCheckMarks);
    list->SetItemChecked(0, true);
    list->SetItemChecked(1, true);
    list->SetItemEnabled(1, false);
    list->SetEnabled(false);
    form->UpdateWindow();
    // Each item's strip shows the cell of its kind, state and own enabled flag.
    TBitmap cell;
    for (int i = 0; i < 3; ++i) {
        // CHECK_IMAGES is a grid with six cells per kind: one per state, then the same three for a
        // disabled item. The index picks the kind's row, the state, and the disabled offset of 3.
        const int index = ckCheckMarks * 6 + list->GetItemState(i) + (list->ItemEnabled(i) ? 0 : 3);
        CopyGridCell(&KitPicture("CHECK_IMAGES"), cell, 6, 3, index);
        const TRect item = list->ItemRect(i);
        // The cell is centred in a band CheckWidth + 2 wide and the item's height. The point is
        // taken from list client to screen to form client, because the pixels are read from the
        // form's back buffer.
        const TPoint at =
            list->ClientToScreen(TPoint{item.Left + (list->CheckWidth() + 2 - cell.Width()) / 2,
                                        item.Top + (item.Height() - cell.Height()) / 2});
        const TPoint p = form->ScreenToClient(at);
        int differing = 0;
        for (int y = 0; y < cell.Height(); ++y)
            for (int x = 0; x < cell.Width(); ++x) {
                const TColor want = cell.ScanLine(y)[x];
                // Transparent cell pixels show the list's background, so they are skipped.
                // ColorToRGB resolves system colours before comparing the low 24 bits.
                if (want == cell.TransparentColor()) continue;
                differing += (form->BackBuffer()->ScanLine(p.Y + y)[p.X + x] & 0xFFFFFF) !=
                             (ColorToRGB(want) & 0xFFFFFF);
            }
        EXPECT_EQ(differing, 0) << i;
    }
    // The picture of a checked enabled item is not the disabled one.
    TBitmap enabled, disabled;
    CopyGridCell(&KitPicture("CHECK_IMAGES"), enabled, 6, 3, ckCheckMarks * 6 + cbChecked);
    CopyGridCell(&KitPicture("CHECK_IMAGES"), disabled, 6, 3, ckCheckMarks * 6 + cbChecked + 3);
    // Comparing the first 4 * Width pixels of each cell is enough to tell the two pictures apart.
    EXPECT_NE(std::vector<uint32_t>(enabled.Pixels(), enabled.Pixels() + 4 * enabled.Width()),
              std::vector<uint32_t>(disabled.Pixels(), disabled.Pixels() + 4 * disabled.Width()));
}

TEST_F(CheckListFixture, ItemsAreAsHighAsTextOrPictureAndTheExtentFollowsTheWidest) {
    TCanvas c;
    c.Font.Assign(list->Font());
    // An item's natural height is the larger of the text height of "Wg" and the check picture's
    // height.
    const int natural = std::max(c.TextHeight("Wg"), list->CheckHeight());
    list->SetItemHeight(40);
    // In the standard style the item height set above is ignored; owner-draw fixed uses it.
    EXPECT_EQ(list->ItemRect(0).Height(), natural);
    list->SetStyle(lbOwnerDrawFixed);
    EXPECT_EQ(list->ItemRect(0).Height(), 40);
    list->SetStyle(lbStandard);

    // The widest item, an "x" and the picture make the horizontal extent.
    const int extent = c.TextWidth("A much longer item than the list is wide") + c.TextWidth("x") +
                       list->CheckWidth() + 2;
    list->Items().Add("A much longer item than the list is wide");
    // The extent is the widest text, plus the width of "x", plus CheckWidth + 2.
    EXPECT_EQ(list->ScrollWidth(), extent);
    EXPECT_EQ(list->WidestItem(), extent);
    list->Items().Delete(list->Items().IndexOf("A much longer item than the list is wide"));
    // Deleting the widest item shrinks the extent again.
    EXPECT_LT(list->ScrollWidth(), extent);
    list->SetAutoScroll(false);
    EXPECT_EQ(list->ScrollWidth(), 0);
    list->Items().Add("A much longer item than the list is wide");
    // With AutoScroll off, the extent stays 0 even when a long item comes back.
    EXPECT_EQ(list->ScrollWidth(), 0);

    // Columns of equal width: (width + columns - 3) / columns.
    list->SetColumns(3);
    EXPECT_EQ(list->ColumnWidth(), (150 + 3 - 3) / 3);
    // The list is 150 wide, so three columns give (150 + 3 - 3) / 3 = 50, and each item rectangle
    // is one column wide.
    EXPECT_EQ(list->ItemRect(0).Width(), 50);
}

TEST_F(CheckListFixture, GraySelectionGreysTheSelectedItemWithoutTheFocus) {
    auto* other = AddControl<TKitListBox>(form, "Other", 170, 10, 100, 100);
    list->SetGraySelection(true);
    list->SetItemIndex(0);
    other->SetFocus();
    form->UpdateWindow();
    const TRect item = list->ItemRect(0);
    const TPoint p =
        form->ScreenToClient(list->ClientToScreen(TPoint{item.Right - 3, item.Top + 1}));
    EXPECT_EQ(form->BackBuffer()->ScanLine(p.Y)[p.X] & 0xFFFFFF, ColorToRGB(clBtnFace) & 0xFFFFFF);
    list->SetFocus();
    form->UpdateWindow();
    EXPECT_EQ(form->BackBuffer()->ScanLine(p.Y)[p.X] & 0xFFFFFF,
              ColorToRGB(clHighlight) & 0xFFFFFF);
}

} // namespace
