// The title menu's league game: the league's hall, then the game created or joined there as a
// network game with its lobby, against the league server of the tests, on loopback.

#include "GameWindowsFixture.h"

#include "net/InternetUtil.h"
#include "net/LeagueServer.h"
#include "net/NetProbe.h"
#include "platform/rtl/Text1251.h"
#include "platform/session/SessionProbe.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RichEdit.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitGrids.h"

#include <chrono>
#include <cstdlib>
#include <thread>

using game_windows::GameWindows;
using testing_support::LeagueServer;
using Strings = std::vector<std::string>;

namespace {

class TitleLeague : public GameWindows {
  protected:
    void SetUp() override {
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        GameWindows::SetUp();
        LeagueUrl = server.Url();
        // This machine is known to the league by its loopback address alone.
        InternetGames->ReadAddresses = [](Strings& a) {
            a.clear();
            return true;
        };
        TSessionOptions& options = Connect->NetPlay1->SessionOptions;
        options.Port = port;
        options.PlayerPortCount = 0;
        options.SearchMs = 300;
        server.AddPlayer("Ivan", "pw", 1500);
        server.AddPlayer("Olga", "pw", 1400);
        TitleForm->Show();
    }
    void TearDown() override {
        GameWindows::TearDown();
        LeagueGame = 0;
    }

    // In the hall, once its list is in: the player's name and password.
    void SignIn(const std::string& name) {
        const auto start = std::chrono::steady_clock::now();
        while (InternetGames->Refreshing() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(8))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        driver->AdvanceClock(300);
        InternetGames->EditName->SetText(name);
        InternetGames->EditPassword->SetText("pw");
    }
    bool Sent(const std::string& command, int ms = 5000) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const Strings all = server.Commands();
            if (std::find(all.begin(), all.end(), command) != all.end()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    LeagueServer server;
    const uint16_t port = session_test::FreePort();
};

TEST_F(TitleLeague, AGameCreatedInTheHallIsHostedHereWithItsLobby) {
    // Closing the hall leaves the title menu as it was.
    driver->WhenModal("InternetGames", [&](TForm*) { driver->Click(InternetGames->btnClose); });
    driver->Click(TitleForm->KitSpeedButton2);
    EXPECT_EQ(LeagueGame, 1);
    EXPECT_TRUE(TitleForm->Visible());
    EXPECT_FALSE(Connect->NetPlay1->Opened());

    Connect->RichEdit1->Lines().Add("an old chat line");
    driver->WhenModal("InternetGames", [&](TForm*) {
        SignIn("Ivan");
        driver->WhenModal("InternetCreateGame", [&](TForm*) {
            InternetCreateGame->EditName->SetText("Battle");
            driver->Click(InternetCreateGame->ButCreate);
        });
        driver->Click(InternetGames->ButQuendal);
    });
    bool lobby = false;
    std::string guid;
    driver->WhenModal("Connect", [&](TForm*) {
        lobby = true;
        guid = GUIDToStr(LeagueGameGuid);
        EXPECT_FALSE(TitleForm->Visible());
        EXPECT_EQ(GameMode, 1);
        EXPECT_EQ(DiffLevel, 1);
        EXPECT_EQ(Connect->NetPlay1->SessionName(), "Battle");
        EXPECT_EQ(Connect->NetPlay1->LocalPlayer()->Name, "Ivan");
        EXPECT_EQ(Connect->RichEdit1->Lines().IndexOf("an old chat line"), -1);
        // The lobby tells the league who plays and that the game waits in year 0.
        EXPECT_TRUE(Sent("gameuserupdate;" + guid + ";Ivan;0"));
        EXPECT_TRUE(Sent("gameupdate;" + guid + ";127.0.0.1;0;Russian"));
        driver->Click(Connect->SpeedButton1);
    });
    driver->Click(TitleForm->KitSpeedButton2);
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(Sent("gamecreate;Battle;" + guid + ";127.0.0.1;Ivan;pw;Russian"));
    // The host left: the league forgets the game.
    EXPECT_TRUE(Sent("gamedestroy;" + guid));
    EXPECT_TRUE(TitleForm->Visible());
    EXPECT_FALSE(Connect->NetPlay1->Opened());
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

TEST_F(TitleLeague, AGameChosenInTheHallIsJoinedAtItsAddress) {
    TSessionOptions options;
    options.Port = port;
    options.SearchMs = 300;
    net_test::TNetProbe host(0, options);
    host.Create("Ivan", "Battle");
    const std::string guid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    ASSERT_EQ(QueryHttp(server.Url(), "gamecreate;Battle;" + guid + ";127.0.0.1;Ivan;pw;Russian"),
              "ok");

    const auto joinInHall = [&] {
        driver->WhenModal("InternetGames", [&](TForm*) {
            SignIn("Olga");
            ASSERT_EQ(InternetGames->Games().size(), 1u);
            driver->Click(InternetGames->ButJoin);
        });
    };
    // Both players on one machine share its addresses: the lobby refuses the league game.
    joinInHall();
    driver->Click(TitleForm->KitSpeedButton2);
    ASSERT_FALSE(driver->MessageBoxes().empty());
    EXPECT_EQ(driver->MessageBoxes().back(), "IP адрес должен быть уникальным"_cp);
    EXPECT_FALSE(Connect->NetPlay1->Opened());
    EXPECT_TRUE(TitleForm->Visible());
    EXPECT_EQ(LeagueServerIP, "127.0.0.1");

    // Unless the player holds Ctrl and Shift down while the lobby opens.
    joinInHall();
    bool lobby = false;
    driver->WhenModal("Connect", [&](TForm*) {
        lobby = true;
        EXPECT_EQ(GameMode, 2);
        EXPECT_EQ(Connect->NetPlay1->Players().Count(), 2);
        EXPECT_EQ(Connect->KitCheckListBox1->Items().Count(), 2);
        EXPECT_TRUE(Sent("gameuserupdate;" + guid + ";Olga;0"));
        driver->HoldKey(VK_CONTROL, false);
        driver->HoldKey(VK_SHIFT, false);
        driver->Click(Connect->SpeedButton1);
    });
    driver->HoldKey(VK_CONTROL, true);
    driver->HoldKey(VK_SHIFT, true);
    driver->Click(TitleForm->KitSpeedButton2);
    EXPECT_TRUE(lobby);
    EXPECT_TRUE(host.WaitFor("add Olga", 2));
    EXPECT_EQ(server.Games()[0].Players, (Strings{"Ivan", "Olga"}));
}

} // namespace
