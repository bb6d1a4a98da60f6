// Page controls with their tab sheets, and notebooks.

#include "ControlTestKit.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

struct PageFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TPageControl* pages = AddControl<TPageControl>(form, "Pages", 10, 10, 280, 150);
    TTabSheet* sheets[3];
    TEdit* edit = nullptr;
    int changes = 0;
    void SetUp() override {
        const char* captions[] = {"Info", "Economy", "Chat"};
        for (int i = 0; i < 3; ++i) {
            sheets[i] = new TTabSheet(form);
            sheets[i]->SetPageControl(pages);
            sheets[i]->SetCaption(captions[i]);
        }
        edit = AddControl<TEdit>(sheets[1], "Edit", 5, 5, 80, 21);
        pages->OnChange = [this](TObject*) { ++changes; };
        pages->SetActivePageIndex(0);
        form->Show();
    }
    void ClickTab(int Index) {
        const TRect r = pages->TabRect(Index);
        driver.MouseDown(pages, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
        driver.MouseUp(pages, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    }
};

TEST_F(PageFixture, TabsChangePagesAndOnChangeRunsForTheUserOnly) {
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(sheets[0]->Visible());
    ClickTab(1);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_TRUE(sheets[1]->Visible());
    EXPECT_FALSE(sheets[0]->Visible());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sheets[1]->BoundsRect(), pages->DisplayRect());

    // Arrows move between tabs while the control has the focus; they stop at the ends.
    ASSERT_TRUE(pages->Focused());
    driver.PressKey(VK_RIGHT);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    driver.PressKey(VK_RIGHT);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    driver.PressKey(VK_LEFT);
    EXPECT_EQ(changes, 3);

    // Ctrl+Tab from a control on a page goes to the next page, wrapping round.
    edit->SetFocus();
    driver.PressKey(VK_TAB, ssCtrl);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    EXPECT_FALSE(edit->Focused());
    driver.PressKey(VK_TAB, ssCtrl);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    EXPECT_EQ(changes, 5);

    // A tab's accelerator selects its page.
    sheets[1]->SetCaption("&Economy");
    driver.PressKey('E', ssAlt);
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(changes, 6);
    // Code changes run nothing; OnChanging can refuse the user's change.
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(changes, 6);
    pages->OnChanging = [](TObject*, bool& Allow) { Allow = false; };
    ClickTab(0);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
}

TEST_F(PageFixture, AControlTheChangeHandlerFocusesKeepsTheFocusAfterAClickOnItsTab) {
    pages->OnChange = [this](TObject*) {
        if (pages->ActivePage() == sheets[1]) edit->SetFocus();
    };
    ClickTab(1);
    EXPECT_TRUE(edit->Focused());
    driver.TypeText("ok");
    EXPECT_EQ(edit->Text(), "ok");
    // A tab whose handler focuses nothing leaves the focus on the tabs.
    ClickTab(2);
    EXPECT_TRUE(pages->Focused());
}

TEST_F(PageFixture, HiddenTabsAreSkippedAndHidingTheActiveOneMovesOn) {
    sheets[2]->SetTabVisible(false);
    EXPECT_TRUE(IsRectEmpty(pages->TabRect(2)));
    pages->SetFocus();
    driver.PressKey(VK_RIGHT);
    driver.PressKey(VK_RIGHT);
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    sheets[1]->SetTabVisible(false);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    // Ctrl+6 in the game window asks for page 5 only when its tab shows: the same test.
    sheets[2]->SetTabVisible(true);
    EXPECT_EQ(pages->FindNextPage(sheets[0], true), sheets[2]);

    // Moving a page moves its tab.
    sheets[2]->SetPageIndex(0);
    EXPECT_EQ(pages->Pages(0), sheets[2]);
    EXPECT_LT(pages->TabRect(0).Left, pages->TabRect(1).Left);
    // A freed page leaves the control.
    delete sheets[0];
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
}

TEST_F(PageFixture, TheActiveTabStandsOutAndHotTrackingFollowsTheMouse) {
    form->UpdateWindow();
    const TRect active = pages->TabRect(0);
    const TRect other = pages->TabRect(1);
    EXPECT_LT(active.Top, other.Top);
    // The active tab joins its page: no frame line under it, a line under the others.
    const TPoint at = pages->FormOffset();
    const int frameY = at.Y + active.Bottom - 1;
    EXPECT_EQ(form->BackBuffer()->Canvas()->Pixels(at.X + (active.Left + active.Right) / 2, frameY),
              ColorToRGB(clBtnFace));
    EXPECT_EQ(
        form->BackBuffer()->Canvas()->Pixels(at.X + (other.Left + other.Right) / 2, frameY + 1),
        ColorToRGB(clBtnHighlight));

    pages->SetHotTrack(true);
    driver.MouseMove(pages, other.Left + 4, other.Top + 4);
    form->UpdateWindow();
    EXPECT_GT(CountColour(form, OffsetRect(other, at.X, at.Y), clHotLight, 60), 0);
    driver.MouseMove(pages, 200, 100);
    form->UpdateWindow();
    EXPECT_EQ(CountColour(form, OffsetRect(other, at.X, at.Y), clHotLight, 60), 0);
}

TEST(NotebookTest, PagesHoldControlsAndOneShowsAtATime) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* book = AddControl<TNotebook>(form, "Book", 10, 10, 200, 150);
    int changes = 0;
    book->OnPageChanged = [&](TObject*) { ++changes; };
    book->Pages().Add("lose");
    book->Pages().Add("win");
    EXPECT_EQ(book->PageIndex(), 0);
    auto* edit = AddControl<TEdit>(book->Page(1), "Edit", 5, 5, 80, 21);
    form->Show();
    EXPECT_FALSE(edit->Showing());
    book->SetActivePage("WIN");
    EXPECT_EQ(book->PageIndex(), 1);
    EXPECT_TRUE(edit->Showing());
    EXPECT_EQ(book->Page(1)->BoundsRect(), Rect(0, 0, 200, 150));
    edit->SetFocus();
    book->SetPageIndex(0);
    EXPECT_FALSE(edit->Focused());
    book->SetActivePage("nowhere");
    book->SetPageIndex(5);
    EXPECT_EQ(book->ActivePage(), "lose");
    EXPECT_EQ(changes, 3);
    book->Pages().Delete(1);
    EXPECT_EQ(book->Pages().Count(), 1);
    EXPECT_THROW(book->Page(1), EListError);
}

} // namespace
