#pragma once
// The game's windows as the program creates them, under the test driver: the title window
// opens the INI file named after the test program in the process's own folder (a copy of the
// shipped one), music plays on the fake MIDI back-end.

#include "game/GameUi.h"
#include "game/UpreferenceModel.h"
#include "game/Ustart.h"
#include "game/UstartReplay.h"
#include "game/UstartYear.h"
#include "game/aTavrionClasses.h"
#include "net/FormInternetCreateGame.h"
#include "net/FormInternetGameInfo.h"
#include "net/FormInternetGames.h"
#include "net/NetScreens.h"
#include "net/uConnect.h"
#include "net/uMultiPlayer.h"
#include "platform/media/FakeMidi.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestDriver.h"
#include "screens/Ugraph.h"
#include "screens/Umain.h"
#include "screens/Upreference.h"
#include "screens/Uproc.h"
#include "screens/UrecordTable.h"
#include "screens/UselectGos.h"
#include "screens/UselectMan.h"
#include "screens/UselectPlayer.h"
#include "screens/Ustart.h"
#include "screens/Utavrion.h"
#include "screens/tavrion.h"
#include "screens/uDopInfo.h"
#include "support/aFileFaults.h"
#include "support/aLanguage.h"
#include "support/aPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace game_windows {

// A point of the country choice's map over a square of a country nobody has taken (and not
// in the skip set), so that a click there picks that country.
inline TPoint FreeCountryPoint(std::set<uint8_t> skip = {}) {
    const int side = Squares->Width();
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col) {
            const uint8_t gos = Squares->GetOwner(SquarePoint(uint8_t(col), uint8_t(row)));
            if (gos == 0 || mGos[gos].Alive != 0 || skip.count(gos)) continue;
            return TPoint(col * 400 / side + 400 / side / 2, row * 400 / side + 400 / side / 2);
        }
    ADD_FAILURE() << "no free country";
    return TPoint(0, 0);
}

class GameWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        fake =
            &static_cast<TFakeMidiBackend&>(SetMidiBackend(std::make_unique<TFakeMidiBackend>()));
        driver = std::make_unique<TTestDriver>();
        CreateGameWindows();
    }
    void TearDown() override {
        SetGameFrontEnd(nullptr);
        SetGameUi(nullptr);
        SetNoticeShower(nullptr);
        driver.reset();
        // The windows are gone with the driver: later tests must not find them.
        TitleForm = nullptr, Start = nullptr, SelectPlayer = nullptr, SelectGos = nullptr;
        Main = nullptr, SelectMan = nullptr, Proc = nullptr, Graph = nullptr;
        Preference = nullptr, RecordTable = nullptr, DopInfo = nullptr;
        Connect = nullptr, MultiPlayer = nullptr;
        SetNetScreens(nullptr);
        InternetGames = nullptr, InternetCreateGame = nullptr, InternetGameInfo = nullptr;
        // What the preferences window applied from the INI file.
        PreferenceModel = {};
        RememberPage = false;
        GivePopOnDestroy = false;
        AdvancedAI = true;
        ReplayExport = false;
        SetMidiBackend(std::make_unique<TFakeMidiBackend>());
        delete PictureIcons;
        PictureIcons = nullptr;
        FreeLanguage();
        MessageQueue.Clear();
    }

    TFakeMidiBackend* fake = nullptr;
    std::unique_ptr<TTestDriver> driver;
};

} // namespace game_windows
