#pragma once
// The game's windows as the program creates them, under the test driver: the title window
// opens the INI file beside the test program (a copy of the shipped one), music plays on the
// fake MIDI back-end.

#include "game/GameUi.h"
#include "game/Ustart.h"
#include "game/UstartYear.h"
#include "game/aTavrionClasses.h"
#include "net/FormInternetCreateGame.h"
#include "net/FormInternetGameInfo.h"
#include "net/FormInternetGames.h"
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
#include "support/aLanguage.h"
#include "support/aPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace game_windows {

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
        driver.reset();
        // The windows are gone with the driver: later tests must not find them.
        TitleForm = nullptr, Start = nullptr, SelectPlayer = nullptr, SelectGos = nullptr;
        Main = nullptr, SelectMan = nullptr, Proc = nullptr, Graph = nullptr;
        Preference = nullptr, RecordTable = nullptr, DopInfo = nullptr;
        InternetGames = nullptr, InternetCreateGame = nullptr, InternetGameInfo = nullptr;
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
