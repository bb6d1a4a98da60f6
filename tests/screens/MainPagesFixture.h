#pragma once
// The main game window with the shipped texts and icon strip over a local game of six
// countries, two of them human, for the tests of its pages: one turn of country 1 is
// played with the test's actions inside it.

#include "../game/SaveFixture.h"
#include "ScreensFixture.h"
#include "common/TestFolder.h"

#include "game/UstartCheck.h"
#include "platform/ui/PopupMenuWindow.h"
#include "screens/Umain.h"
#include "screens/UmainTurn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>

namespace main_pages {

// Right-clicks a row of the main window's commanders grid and chooses the order menu's item
// of that caption; false when the menu has no such item.
inline bool ChooseOrder(TTestDriver& driver, int row, const std::string& caption) {
    bool found = false;
    driver.WhenModal("PopupMenuWindow", [&](TForm* f) {
        auto* w = static_cast<TPopupMenuWindow*>(f);
        TMenuItem* items = Main->mnuTavOrder->Items();
        for (int i = 0; i < items->Count() && !found; ++i) {
            if (items->Items(i)->Caption() != caption) continue;
            found = true;
            const TRect r = w->ItemRect(i);
            const int x = r.Left + 10, y = (r.Top + r.Bottom) / 2;
            driver.MouseMove(w, x, y);
            driver.MouseDown(w, x, y);
            driver.MouseUp(w, x, y);
        }
        if (!found) w->Close();
    });
    TKitDrawGrid* grid = Main->dgrTavrions;
    const TRect cell = grid->CellRect(0, row);
    driver.MouseDown(grid, cell.Left + 4, cell.Top + 4, mbRight);
    driver.MouseUp(grid, cell.Left + 4, cell.Top + 4, mbRight);
    return found;
}

class MainPages : public screens_fixture::ShippedData {
  protected:
    void SetUp() override {
        ShippedData::SetUp();
        save_fixture::InstallTactics();
        save_fixture::StartLocalGame(6, 50, 11, 2);
        CheckFronts();
        DiffLevel = 2; // no autosave
        TurnLimit = 0;
        AutoPass = false;
        CurrentGos = 1;
        CurrentPlayer = 1;
        Main = new TMain(nullptr);
        Main->AfterConstruction();
    }
    void TearDown() override {
        Main = nullptr;
        DiffLevel = 1;
        ShippedData::TearDown();
    }

    // Plays one turn of CurrentGos with the actions inside it; unless they ended it, the
    // hidden end of turn does, which saves nothing whatever the difficulty.
    int Turn(const std::function<void()>& act) {
        driver->WhenModal("Main", [act](TForm*) {
            act();
            if (Main->ModalResult() == mrNone) Main->ExtraExit->Click();
        });
        return Main->PlayTurn();
    }
    template <class T>
    T* Get(const std::string& name) {
        return driver->Find<T>("Main." + name);
    }
    std::string Caption(const std::string& name) { return Get<TLabel>(name)->Caption(); }
    void Page(int number) {
        Main->SelectPage(number);
        Main->PageControl1->OnChange(Main->PageControl1);
    }
    TGosRec& G() { return mGos[CurrentGos]; }

    bool ChooseOrder(int row, const std::string& caption) {
        return main_pages::ChooseOrder(*driver, row, caption);
    }

    // Saves the window's image beside the tests and names it on the output.
    void SaveImage(const std::string& name) {
        Main->UpdateWindow();
        const std::string file = testing_support::ImageFile(name);
        driver->SaveImage(Main, file);
        std::cout << "Main window: " << file << std::endl;
    }
};

} // namespace main_pages
