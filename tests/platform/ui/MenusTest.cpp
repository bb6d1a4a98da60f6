// Popup menus: items, showing at a point and on a right click, choosing by mouse and keys.

#include "platform/ui/Menus.h"
#include "platform/ui/Application.h"
#include "platform/ui/DrawGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/PopupMenuWindow.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MenuFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = nullptr;
    TPopupMenu* menu = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        form = new TForm(Application);
        form->SetName("MenuForm");
        form->SetBorderStyle(bsSingle);
        form->SetClientSize(300, 200);
        menu = new TPopupMenu(form);
        form->AfterConstruction();
        form->Show();
        menu->OnPopup = [this](TObject*) { events.push_back("popup"); };
    }

    TMenuItem* AddItem(const std::string& caption, int tag = 0) {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        item->Tag = tag;
        item->OnClick = [this](TObject* sender) {
            auto* it = static_cast<TMenuItem*>(sender);
            events.push_back("click " + it->Caption() + " " + std::to_string(it->Tag));
        };
        menu->Items()->Add(item);
        return item;
    }

    // Rest, Train, a line, Front (checked), Off (disabled), Hidden (not visible).
    void Standard() {
        AddItem("Rest", 1)->SetDefault(true);
        AddItem("Train", 2);
        AddItem("-");
        AddItem("Front", 5)->SetChecked(true);
        AddItem("Off", 3)->SetEnabled(false);
        AddItem("Hidden", 4)->SetVisible(false);
    }

    // Runs the action inside the menu's loop when it opens.
    void WhenOpen(std::function<void(TPopupMenuWindow*)> action) {
        driver.WhenModal("PopupMenuWindow",
                         [action](TForm* f) { action(static_cast<TPopupMenuWindow*>(f)); });
    }
    void ClickItem(TPopupMenuWindow* w, int index, TMouseButton button = mbLeft) {
        const TRect r = w->ItemRect(index);
        const int x = r.Left + 10, y = (r.Top + r.Bottom) / 2;
        driver.MouseMove(w, x, y);
        driver.MouseDown(w, x, y, button);
        driver.MouseUp(w, x, y, button);
    }
};

TEST_F(MenuFixture, ItemsAreChosenByMouse) {
    Standard();
    WhenOpen([&](TPopupMenuWindow* w) {
        EXPECT_EQ(w->ItemCount(), 5); // the hidden item is left out
        EXPECT_EQ(w->Left(), 100);
        EXPECT_EQ(w->Top(), 120);
        // A click on the line or on a disabled item chooses nothing.
        ClickItem(w, 2);
        ClickItem(w, 4);
        EXPECT_TRUE(w->Visible());
        ClickItem(w, 1);
    });
    menu->Popup(100, 120);
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "click Train 2"}));
    EXPECT_EQ(Screen->ActiveForm(), form);

    // The right button chooses as well.
    events.clear();
    WhenOpen([&](TPopupMenuWindow* w) { ClickItem(w, 3, mbRight); });
    menu->Popup(0, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "click Front 5"}));
}

TEST_F(MenuFixture, KeysMarkSkipAndChoose) {
    Standard();
    std::vector<int> hot;
    WhenOpen([&](TPopupMenuWindow* w) {
        for (uint16_t key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_END, VK_HOME}) {
            driver.PressKey(key);
            hot.push_back(w->HotItem());
        }
        // The marked item is drawn in the highlight colour.
        w->UpdateWindow();
        const TRect r = w->ItemRect(0);
        EXPECT_EQ(w->BackBuffer()->ScanLine(r.Top + 1)[r.Right - 2], ColorToRGB(clHighlight));
        driver.PressKey(VK_DOWN);
        driver.PressKey(VK_RETURN);
    });
    menu->Popup(10, 10);
    // The line and the disabled item are skipped; the keys wrap round.
    EXPECT_EQ(hot, (std::vector<int>{0, 1, 3, 0, 3, 3, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "click Train 2"}));

    events.clear();
    WhenOpen([&](TPopupMenuWindow*) { driver.PressKey(VK_ESCAPE); });
    menu->Popup(10, 10);
    EXPECT_EQ(events, (std::vector<std::string>{"popup"}));
}

TEST_F(MenuFixture, RightClickOnAControlOpensItsMenuAfterTheControlsPress) {
    auto* grid = new TDrawGrid(form);
    grid->SetParent(form);
    grid->SetBounds(20, 30, 200, 150);
    grid->SetPopupMenu(menu);
    grid->SetDefaultRowHeight(20);
    grid->SetDefaultColWidth(30);
    grid->SetBorderStyle(bsNone);
    // The window selects the row under the mouse on a right press, then the menu opens.
    grid->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button != mbRight) return;
        const TGridCoord cell = grid->MouseCoord(x, y);
        if (cell.Y > 0) grid->SetRow(cell.Y);
        events.push_back("row " + std::to_string(grid->Row()));
    };
    // The menu is built each time it opens.
    menu->OnPopup = [&](TObject*) {
        menu->Items()->Clear();
        AddItem("Row " + std::to_string(grid->Row()), grid->Row());
        events.push_back("popup");
    };
    TPoint opened;
    WhenOpen([&](TPopupMenuWindow* w) {
        opened = TPoint{w->Left(), w->Top()};
        EXPECT_EQ(w->ItemCount(), 1);
        ClickItem(w, 0);
    });
    driver.MouseDown(grid, 40, 70, mbRight);
    driver.MouseUp(grid, 40, 70, mbRight);
    EXPECT_EQ(events, (std::vector<std::string>{"row 3", "popup", "click Row 3 3"}));
    EXPECT_EQ(opened, grid->ClientToScreen(TPoint{40, 70}));
    EXPECT_EQ(menu->Items()->Count(), 1);
}

TEST_F(MenuFixture, ListOperationsDefaultsAndFreedItems) {
    TMenuItem* a = AddItem("a");
    TMenuItem* b = AddItem("b");
    auto* c = new TMenuItem(form);
    c->SetCaption("c");
    menu->Items()->Insert(0, c);
    EXPECT_EQ(menu->Items()->IndexOf(c), 0);
    EXPECT_EQ(c->Parent(), menu->Items());
    EXPECT_THROW(menu->Items()->Add(a), EMenuError);
    EXPECT_THROW(menu->Items()->Items(3), EMenuError);
    EXPECT_THROW(menu->Items()->Insert(9, new TMenuItem(form)), EMenuError);
    a->SetDefault(true);
    b->SetDefault(true);
    EXPECT_FALSE(a->Default());
    EXPECT_TRUE(b->Default());
    menu->Items()->Delete(0);
    EXPECT_EQ(c->Parent(), nullptr);
    EXPECT_EQ(menu->Items()->Count(), 2);
    delete c;
    // Freeing an item takes it out of its list.
    delete a;
    EXPECT_EQ(menu->Items()->Count(), 1);
    EXPECT_EQ(menu->Items()->Items(0), b);

    // An item freed while the menu is open closes it; nothing is chosen.
    WhenOpen([&](TPopupMenuWindow*) { delete b; });
    menu->Popup(5, 5);
    EXPECT_EQ(menu->Items()->Count(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"popup"}));
    // A menu without visible items does not open.
    menu->Popup(5, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "popup"}));
}

TEST_F(MenuFixture, TheMenuClosesWhenItsWindowLosesActivation) {
    Standard();
    WhenOpen([&](TPopupMenuWindow* w) {
        driver.PressKey(VK_DOWN);
        Application->ActivateForm(form);
        EXPECT_EQ(w->ModalResult(), mrCancel);
    });
    menu->Popup(5, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"popup"}));
}

TEST_F(MenuFixture, TheWindowStaysOnTheScreen) {
    Standard();
    TPoint at;
    WhenOpen([&](TPopupMenuWindow* w) {
        at = TPoint{w->Left() + w->Width(), w->Top() + w->Height()};
        driver.PressKey(VK_ESCAPE);
    });
    menu->Popup(Screen->Width() - 2, Screen->Height() - 2);
    EXPECT_EQ(at, (TPoint{Screen->Width() - 2, Screen->Height() - 2}));
}

} // namespace
