// List boxes and combo boxes.

#include "ControlTestKit.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

// The list sits at (10, 10) and is 120 by 100 pixels, with twenty items "Item 0" to "Item 19".
// Clicks counts OnClick calls so each test can tell selection by code from selection by user.
struct ListFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TListBox* list = AddControl<TListBox>(form, "List", 10, 10, 120, 100);
    int clicks = 0;
    void SetUp() override {
        list->OnClick = [this](TObject*) { ++clicks; };
        for (int i = 0; i < 20; ++i)
            list->Items().Add("Item " + std::to_string(i));
        form->Show();
    }
};

// Selection by code leaves clicks at 0. The count reaches 7 as follows: the click on the list, the
// press on item 1, then Down, End, Home, Page Down and the typed "z", one each.
TEST_F(ListFixture, ClicksAndKeysSelectAndRunOnClickCodeDoesNot) {
    list->SetItemIndex(3);
    EXPECT_EQ(clicks, 0);
    const TRect r = list->ItemRect(1);
    driver.Click(list);
    driver.MouseDown(list, r.Left + 5, r.Top + 2);
    driver.MouseUp(list, r.Left + 5, r.Top + 2);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(list->Focused());
    EXPECT_EQ(clicks, 2);

    driver.PressKey(VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 2);
    driver.PressKey(VK_END);
    EXPECT_EQ(list->ItemIndex(), 19);
    // The end of the list was scrolled into view.
    EXPECT_GT(list->TopIndex(), 0);
    // A 2-pixel border at the bottom: the last item's rectangle must end above it.
    EXPECT_LE(list->ItemRect(19).Bottom, list->Height() - 2);
    driver.PressKey(VK_HOME);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(list->TopIndex(), 0);
    driver.PressKey(VK_NEXT);
    // Page Down goes to the last item of the page: seven 13-pixel items fit in 96 pixels.
    EXPECT_EQ(list->ItemIndex(), (list->Height() - 4) / list->ItemRect(0).Height() - 1);
    // A typed character goes to the next item starting with it.
    list->Items().Insert(5, "Zeta");
    driver.TypeText("z");
    // Zeta, inserted at 5, is the next item starting with "z" after the current one.
    EXPECT_EQ(list->ItemIndex(), 5);
    EXPECT_EQ(clicks, 7);
}

TEST_F(ListFixture, DoubleClickOnAnItemSelectsItThenRunsOnDblClick) {
    std::vector<int> seen;
    list->OnDblClick = [&](TObject*) { seen.push_back(list->ItemIndex()); };
    list->Items().Clear();
    list->Items().Add("One");
    list->Items().Add("Two");
    // Converts the list point to form client coordinates through the screen, then sends down, up,
    // down with the double-click flag set, and up to the form, as a real double click arrives.
    auto doubleClickAt = [&](int x, int y) {
        const TPoint p = form->ScreenToClient(list->ClientToScreen(TPoint{x, y}));
        Application->MouseDownEvent(form, mbLeft, 0, p.X, p.Y, false);
        Application->MouseUpEvent(form, mbLeft, 0, p.X, p.Y);
        Application->MouseDownEvent(form, mbLeft, 0, p.X, p.Y, true);
        Application->MouseUpEvent(form, mbLeft, 0, p.X, p.Y);
    };
    const TRect second = list->ItemRect(1);
    doubleClickAt(second.Left + 5, second.Top + 2);
    // Below the last item there is nothing to open.
    doubleClickAt(second.Left + 5, second.Bottom + 20);
    // The double click on "Two" selects index 1 before OnDblClick reads it. The one below the
    // items adds nothing.
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST_F(ListFixture, ObjectsTravelWithTheirItemsAndTheSelectionFollowsChanges) {
    int a = 1, b = 2;
    list->Items().Clear();
    list->Items().AddObject("first", &a);
    list->Items().AddObject("second", &b);
    list->SetItemIndex(1);
    // Inserting above the selection shifts it from 1 to 2, and &b moves with its string to index
    // 2.
    list->Items().Insert(0, "zero");
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->Items().Objects(2), &b);
    list->Items().Delete(2);
    // Deleting the selected item leaves no selection.
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_THROW(list->Items().Strings(5), EListError);
    EXPECT_THROW(list->Selected(5), EListError);
    // Out-of-range reads throw, but an out-of-range ItemIndex leaves it at -1.
    list->SetItemIndex(9);
    EXPECT_EQ(list->ItemIndex(), -1);

    list->SetSorted(true);
    list->Items().Add("alpha");
    // Sorting gives "first", "zero". The added "alpha" goes in front, so "first" and its object &a
    // are at index 1.
    EXPECT_EQ(list->Items()[0], "alpha");
    EXPECT_EQ(list->Items().Objects(1), &a);
}

// Records the items that go, as a list owning its items' objects would free them.
class TRecordingList : public TListBox {
  public:
    using TListBox::TListBox;
    // Each item's text is recorded in the order DeletingItem was called for it.
    std::vector<std::string> gone;

  protected:
    // The item is still in the list when this runs, so Items()[Index] reads the text being
    // removed.
    void DeletingItem(int Index) override { gone.push_back(Items()[Index]); }
};

TEST(ListBoxTest, ADerivedListHearsOfEveryItemThatGoes) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* list = AddControl<TRecordingList>(form, "List", 10, 10, 100, 100);
    for (const char* s : {"a", "b", "c"})
        list->Items().Add(s);
    list->Items().Delete(1);
    list->Clear();
    // Delete(1) gives "b". Clear then goes from the last item to the first: "c", then "a".
    EXPECT_EQ(list->gone, (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(ListFixture, MultiSelectWithShiftCtrlAndSpace) {
    list->SetMultiSelect(true);
    list->SetFocus();
    list->SetItemIndex(2);
    // Setting ItemIndex by code sets the anchor at item 2. The two Shift+Down presses extend the
    // selection to items 2, 3 and 4.
    driver.PressKey(VK_DOWN, ssShift);
    driver.PressKey(VK_DOWN, ssShift);
    // ItemIndex set by code only moves the focus; Shift selects from it.
    EXPECT_EQ(list->SelCount(), 3);
    EXPECT_TRUE(list->Selected(2));
    EXPECT_TRUE(list->Selected(4));
    const TRect r = list->ItemRect(0);
    // Ctrl adds item 0 without dropping the others, and moves the focus there. Space then toggles
    // item 0 off.
    driver.MouseDown(list, r.Left + 5, r.Top + 2, mbLeft, ssCtrl);
    driver.MouseUp(list, r.Left + 5, r.Top + 2, mbLeft, ssCtrl);
    EXPECT_EQ(list->SelCount(), 4);
    driver.PressKey(VK_SPACE);
    EXPECT_FALSE(list->Selected(0));
}

TEST_F(ListFixture, OwnerDrawingMeasuresAndDrawsEachItem) {
    // Even items are 10 pixels high and odd ones 30, so each rectangle shows which item it belongs
    // to.
    list->OnMeasureItem = [](TWinControl*, int Index, int& Height) {
        Height = Index % 2 ? 30 : 10;
    };
    list->SetStyle(lbOwnerDrawVariable);
    std::vector<std::pair<int, TRect>> drawn;
    list->OnDrawItem = [&](TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
        drawn.push_back({Index, Rect});
        // Only item 1, the one set by ItemIndex, is drawn with odSelected.
        EXPECT_EQ((State & odSelected) != 0, Index == list->ItemIndex());
    };
    list->SetItemIndex(1);
    form->Invalidate();
    form->UpdateWindow();
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].second.Height(), 10);
    EXPECT_EQ(drawn[1].second.Height(), 30);
    EXPECT_EQ(drawn[1].second.Top, drawn[0].second.Bottom);
    // 96 pixels inside the border hold items 0..4 (10 + 30 + 10 + 30 + 10) at most.
    EXPECT_LE(drawn.size(), 6u);
    // y = 17 is the 2-pixel border, plus the 10 pixels of item 0, plus 5, which falls inside item
    // 1.
    EXPECT_EQ(list->ItemAtPos(Point(10, 2 + 10 + 5), true), 1);
}

TEST_F(ListFixture, ColumnsAndTheHorizontalExtent) {
    list->SetColumns(2);
    // Each of the 2 columns is (120 + 2 - 3) / 2 = 59 pixels wide, using integer division.
    EXPECT_EQ(list->ColumnWidth(), (120 + 2 - 3) / 2);
    const TRect first = list->ItemRect(0);
    // The horizontal scroll bar of a column layout takes height from the rows, so fewer items fit
    // in each column.
    const int perColumn = (list->Height() - 4 - ScrollBarSize) / first.Height();
    EXPECT_EQ(list->ItemRect(perColumn).Left, first.Left + list->ColumnWidth());
    EXPECT_EQ(list->ItemRect(perColumn).Top, first.Top);
    // Right moves a whole column.
    list->SetFocus();
    list->SetItemIndex(0);
    driver.PressKey(VK_RIGHT);
    // Right keeps the row and moves one column over, so it adds perColumn to the index.
    EXPECT_EQ(list->ItemIndex(), perColumn);

    list->SetColumns(0);
    const int inner = list->ItemRect(0).Width();
    list->SetScrollWidth(400);
    // After SetColumns(0) the list has one column again, and SetScrollWidth sets every item's
    // width to 400.
    EXPECT_EQ(list->ItemRect(0).Width(), 400);
    EXPECT_GT(inner, 0);
}

TEST_F(ListFixture, TheSelectedItemIsHighlighted) {
    list->SetItemIndex(2);
    form->UpdateWindow();
    const TRect item = list->ItemRect(2);
    const TPoint at = list->FormOffset();
    // ItemRect is in list coordinates; FormOffset shifts it to the form's pixels that CountColour
    // reads.
    const TRect onForm = Bounds(at.X + item.Left, at.Y + item.Top, item.Width(), item.Height());
    // More than half the item's area must be highlight colour, and the row below it none.
    EXPECT_GT(CountColour(form, onForm, clHighlight), item.Width() * item.Height() / 2);
    const TRect other =
        Bounds(onForm.Left, onForm.Top + item.Height(), item.Width(), item.Height());
    EXPECT_EQ(CountColour(form, other, clHighlight), 0);
}

// The combo is 120 by 21 at (10, 10). Other is an edit further down that tests move the focus to.
// Each OnChange is logged with the text it saw.
struct ComboFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TComboBox* combo = AddControl<TComboBox>(form, "Combo", 10, 10, 120, 21);
    TEdit* other = AddControl<TEdit>(form, "Other", 10, 120, 100, 21);
    std::vector<std::string> events;
    void SetUp() override {
        combo->OnChange = [this](TObject*) { events.push_back("change " + combo->Text()); };
        combo->OnClick = [this](TObject*) { events.push_back("click"); };
        for (const char* s : {"Русский", "English", "Deutsch"})
            combo->Items().Add(s);
        form->Show();
    }
};

TEST_F(ComboFixture, ThePickedItemRunsOnClickAndOnChangeCodeRunsNothing) {
    combo->SetStyle(csDropDownList);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "English");
    // Setting the index by code fills the text but runs neither event.
    EXPECT_TRUE(events.empty());

    // The list drops over the form below the box, its chosen item (the second row, 13 pixels
    // high inside a 2-pixel border) highlighted; a click on an item takes it.
    driver.Click(combo);
    ASSERT_TRUE(combo->DroppedDown());
    form->UpdateWindow();
    // The list opens directly below the 21-pixel box, at y = 31.
    const int listTop = 10 + 21;
    EXPECT_GT(CountColour(form, Bounds(14, listTop + 2 + 13 + 2, 100, 9), clHighlight), 500);
    EXPECT_EQ(CountColour(form, Bounds(14, listTop + 2 + 2, 100, 9), clHighlight), 0);
    // y = 31 + 2 + 26 + 6 = 65 lies inside the third row (59 to 72), so the press takes Deutsch.
    driver.PressAt(form, 40, 10 + 21 + 2 + 13 * 2 + 6);
    driver.ProcessMessages();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 2);
    // A taken item runs OnClick before OnChange.
    EXPECT_EQ(events, (std::vector<std::string>{"click", "change Deutsch"}));

    // A click elsewhere closes the list and changes nothing.
    events.clear();
    driver.Click(combo);
    ASSERT_TRUE(combo->DroppedDown());
    driver.PressAt(form, 250, 150);
    driver.ProcessMessages();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_TRUE(events.empty());
}

TEST_F(ComboFixture, KeysPickItemsAndWorkTheList) {
    combo->SetStyle(csDropDownList);
    combo->SetFocus();
    driver.PressKey(VK_DOWN);
    // Down from no selection takes item 0, and End takes the last.
    EXPECT_EQ(combo->ItemIndex(), 0);
    driver.PressKey(VK_END);
    EXPECT_EQ(combo->ItemIndex(), 2);
    // The typed "e" takes English, the first item starting with it.
    driver.TypeText("e");
    EXPECT_EQ(combo->Text(), "English");

    events.clear();
    driver.PressKey(VK_DOWN, ssAlt);
    ASSERT_TRUE(combo->DroppedDown());
    // Down inside an open list only marks an item; nothing runs until Enter.
    driver.PressKey(VK_DOWN);
    EXPECT_TRUE(events.empty());
    // Escape closes without taking; Enter takes.
    driver.PressKey(VK_ESCAPE);
    driver.ProcessMessages();
    EXPECT_FALSE(combo->DroppedDown());
    // Escape kept English, not the item Down had marked.
    EXPECT_EQ(combo->ItemIndex(), 1);
    // VK_F1 + 3 is F4, which opens the list.
    driver.PressKey(VK_F1 + 3);
    driver.PressKey(VK_UP);
    driver.PressKey(VK_RETURN);
    driver.ProcessMessages();
    EXPECT_EQ(combo->ItemIndex(), 0);
    // Up from English marks Русский, and Enter takes it, running OnClick then OnChange.
    EXPECT_EQ(events, (std::vector<std::string>{"click", "change Русский"}));
}

TEST_F(ComboFixture, TheDropDownStyleTakesTypedText) {
    combo->SetFocus();
    ASSERT_NE(combo->EditControl(), nullptr);
    EXPECT_TRUE(combo->EditControl()->Focused());
    // In the drop-down style the keys go to the edit part, one OnChange for each character. "Fr"
    // starts no item, so nothing is selected.
    driver.TypeText("Fr");
    EXPECT_EQ(combo->Text(), "Fr");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(events, (std::vector<std::string>{"change F", "change Fr"}));
    events.clear();
    // Down from no selection takes item 0 and copies its text into the edit part.
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(combo->Text(), "Русский");
    EXPECT_EQ(combo->EditControl()->Text(), "Русский");
    EXPECT_EQ(events, (std::vector<std::string>{"click", "change Русский"}));
    // Text set by code picks the item of that text.
    combo->SetText("deutsch");
    EXPECT_EQ(combo->ItemIndex(), 2);
    // Leaving the box closes its list.
    driver.PressKey(VK_F1 + 3);
    ASSERT_TRUE(combo->DroppedDown());
    // Moving the focus to the other control closes the open list.
    other->SetFocus();
    driver.ProcessMessages();
    EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(ComboFixture, ADroppedListGoesWithTheBoxOrTheForm) {
    combo->SetDroppedDown(true);
    ASSERT_TRUE(combo->DroppedDown());
    delete combo;
    // Freeing the combo while its list is open removes it from the form, leaving only Other.
    EXPECT_EQ(form->ControlCount(), 1);

    auto* second = AddControl<TComboBox>(form, "Second", 10, 10, 120, 21);
    second->Items().Add("one");
    second->SetDroppedDown(true);
    ASSERT_TRUE(second->DroppedDown());
    // The second combo's list is still open when the form is freed. The test has no expectation
    // after this, so it checks only that the ProcessMessages call that follows finishes.
    delete form;
    driver.ProcessMessages();
}

} // namespace
