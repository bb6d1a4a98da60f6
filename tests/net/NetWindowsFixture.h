#pragma once
// The lobby and the waiting window under the test driver, with the shipped language file, the
// icon strip, the screens' map painters and the main window's game log, over the in-process
// provider; other players are session probes.

#include "NetGameFixture.h"
#include "NetProbe.h"
#include "NetSessionFixture.h"

#include "game/UstartYear.h"
#include "net/NetLobby.h"
#include "net/NetScreens.h"
#include "net/uConnect.h"
#include "net/uMultiPlayer.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestDriver.h"
#include "screens/Umain.h"
#include "screens/UnetScreens.h"
#include "screens/uDopInfo.h"
#include "support/aLanguage.h"
#include "support/aPictures.h"

#include <gtest/gtest.h>

namespace net_test {

class NetWindowsTest : public ::testing::Test, public TGameFrontEnd {
  protected:
    void SetUp() override {
        OfferInProcessProvider(true);
        options.Port = session_test::FreePort();
        options.SearchMs = 300;
        Language = new TLanguageFile("tavrion.INI");
        PictureIcons = new TPictureFragmentList(Language->FileName, "Icons");
        InstallNetScreens();
        FreeNetMessageQueue();
        GameClosed = AcceptFullInf = AcceptHalfInf = AcceptWaitInf = NetGameRunning = 0;
        ServerPlayerId = 0;
        LeagueGame = 0;
        DopInfo = new TDopInfo(Application);
        DopInfo->AfterConstruction();
        Main = new TMain(Application);
        Main->AfterConstruction();
        // Its clock runs from the first turn on (before it, it has no country to show).
        Main->Timer1->SetEnabled(false);
        MultiPlayer = new TMultiPlayer(Application);
        MultiPlayer->AfterConstruction();
        Connect = new TConnect(Application);
        Connect->AfterConstruction();
        Connect->NetPlay1->SessionOptions = options;
        SetGameFrontEnd(this);
    }
    void TearDown() override {
        SetGameFrontEnd(nullptr);
        probes.clear();
        driver.reset();
        Connect = nullptr;
        MultiPlayer = nullptr;
        Main = nullptr;
        DopInfo = nullptr;
        SetNetScreens(nullptr);
        FreeNetMessageQueue();
        delete PictureIcons;
        PictureIcons = nullptr;
        delete Language;
        Language = nullptr;
    }

    // The front end's turn: the script's result.
    int PlayTurn() override {
        ++turns;
        return turnResult;
    }

    TNetProbe& Probe(const std::string& name, bool create) {
        probes.push_back(std::make_unique<TNetProbe>(1, options));
        if (create)
            probes.back()->Create(name);
        else
            probes.back()->Join(name);
        return *probes.back();
    }
    // The lobby's session, created or joined as name.
    void OpenLobby(const std::string& name, bool create) {
        Connect->NetPlay1->SetProviderName(SessionProviders().at(1).Name);
        Connect->NetPlay1->Open2(create, "Tavrion", name);
    }
    // The lobby's session created by Alpha, with Beta (a probe) in it and in the lobby's list.
    TNetProbe& LobbyWithBeta() {
        OpenLobby("Alpha", true);
        Connect->Show();
        TNetProbe& beta = Probe("Beta", false);
        EXPECT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 2; }));
        return beta;
    }
    std::vector<std::string> Items(const TKitCheckListBox& list) const {
        std::vector<std::string> items;
        for (int i = 0; i < const_cast<TKitCheckListBox&>(list).Items().Count(); ++i)
            items.push_back(const_cast<TKitCheckListBox&>(list).Items()[i]);
        return items;
    }
    bool HasLine(TRichEdit* view, const std::string& line) const {
        for (int i = 0; i < view->Lines().Count(); ++i)
            if (view->Lines()[i] == line) return true;
        return false;
    }
    // Runs the window thread's calls and the timers while time goes by.
    bool Run(const std::function<bool()>& done, int ms = 8000) {
        return PumpUntil(
            [&] {
                driver->AdvanceClock(5);
                return done();
            },
            ms);
    }

    std::unique_ptr<TTestDriver> driver = std::make_unique<TTestDriver>();
    TSessionOptions options;
    std::vector<std::unique_ptr<TNetProbe>> probes;
    int turns = 0;
    int turnResult = TurnNext;
};

} // namespace net_test
