// The waiting window of the networked year through the test driver: the wait for the state,
// the wait for the other players' turns with its list, and the abort.

#include "NetWindowsFixture.h"

#include "common/TestFolder.h"
#include "game/aTavrionClasses.h"
#include "platform/ui/Keyboard.h"

namespace {

using namespace net_test;

using MultiPlayerTest = NetWindowsTest;

TEST_F(MultiPlayerTest, TheWaitForTheStateCountsSecondsUntilTheStateHasCome) {
    TNetProbe& server = Probe("Server", true);
    OpenLobby("Gamma", false);
    ServerPlayerId = server.Id();
    AcceptHalfInf = AcceptFullInf = 0;
    NetRoundsPlayed = 0;
    bool closed = false;
    driver->WhenModal("MultiPlayer", [&](TForm* f) {
        EXPECT_EQ(MultiPlayer->Notebook1->PageIndex(), TMultiPlayer::ClientWait);
        EXPECT_EQ(MultiPlayer->Label1->Caption(), "Ход отправлен. Ждём ответа сервера..."_cp);
        driver->AdvanceClock(2500);
        EXPECT_EQ(MultiPlayer->Label2->Caption(), "2");
        EXPECT_EQ(f->ModalResult(), mrNone);
        driver->SaveImage(MultiPlayer, testing_support::ImageFile("window_multiplayer_client.png"));
        AcceptHalfInf = 1;
        driver->AdvanceClock(5);
        closed = f->ModalResult() != mrNone;
    });
    MultiPlayer->WaitForState();
    EXPECT_TRUE(closed);
    // Closing leaves the slow interval until the lobby shows again.
    EXPECT_EQ(MultiPlayer->Timer1->Interval(), 1000u);
    Connect->Show();
    EXPECT_EQ(MultiPlayer->Timer1->Interval(), 1u);
}

TEST_F(MultiPlayerTest, TheTurnWaitChecksThePlayersAsTheyEndAndStopsForThoseWhoLeave) {
    OpenLobby("Alpha", true);
    StartNetGame(4, 60);
    GameMode = 1;
    for (int c = 1; c <= GosCount; ++c)
        mGos[c].Owner = 0;
    const uint32_t self = Connect->NetPlay1->LocalPlayer()->ID;
    mGos[1].Owner = 51, mGos[1].RulerName = "Vera";
    mGos[2].Owner = self, mGos[2].RulerName = "Alpha";
    mGos[3].Owner = 53, mGos[3].RulerName = "Boris";
    CurrentGos = 2;
    MapView = 3;
    GameLog = "Год 3\n"_cp + mGos[2].Name + " отбило атаку\n"_cp;
    const std::vector<std::string> list = TurnWaitList();
    bool closedEarly = false, closed = false;
    driver->WhenModal("MultiPlayer", [&](TForm* f) {
        EXPECT_EQ(MultiPlayer->Notebook1->PageIndex(), TMultiPlayer::ServerWait);
        EXPECT_EQ(Items(*MultiPlayer->KitCheckListBox1),
                  (std::vector<std::string>{"Alpha", "Boris", "Vera"}));
        mGos[2].SquaresWon = TurnEndedMarker;
        driver->AdvanceClock(5);
        EXPECT_TRUE(MultiPlayer->KitCheckListBox1->GetItemChecked(0));
        EXPECT_FALSE(MultiPlayer->KitCheckListBox1->GetItemChecked(1));
        // The player's keys go to the chat input, not to the read-only log above it, even
        // when the window appeared under the mouse standing over the log.
        driver->MouseMove(MultiPlayer->RichEditInWaitEOT, 40, 40);
        EXPECT_EQ(MultiPlayer->ActiveControl(), MultiPlayer->Edit1);
        driver->TypeText("Жду"_cp);
        driver->PressKey(VK_RETURN);
        EXPECT_EQ(MultiPlayer->Edit1->Text(), "");
        // The mouse moving over the log gives it the focus, for the wheel.
        driver->MouseMove(MultiPlayer->RichEditInWaitEOT, 44, 40);
        EXPECT_EQ(MultiPlayer->ActiveControl(), MultiPlayer->RichEditInWaitEOT);
        driver->AdvanceClock(1000);
        driver->SaveImage(MultiPlayer, testing_support::ImageFile("window_multiplayer_wait.png"));
        mGos[1].SquaresWon = TurnEndedMarker;
        driver->AdvanceClock(5);
        closedEarly = f->ModalResult() != mrNone;
        // Boris leaves: the computer plays his country, nobody waits for him.
        mGos[3].Owner = 0;
        driver->AdvanceClock(5);
        closed = f->ModalResult() != mrNone;
    });
    MultiPlayer->WaitForTurns(list);
    EXPECT_FALSE(closedEarly);
    EXPECT_TRUE(closed);
    EXPECT_EQ(AllTurnsEnded, 1);
    EXPECT_EQ(GameClosed, 0);
    EXPECT_TRUE(HasLine(MultiPlayer->RichEditInWaitEOT, "Год 3"_cp));
    EXPECT_TRUE(HasLine(MultiPlayer->RichEditInWaitEOT, "<Alpha> Жду"_cp));
}

TEST_F(MultiPlayerTest, AbortingTheWaitAsksThenTellsTheOthersAndEndsTheGameHere) {
    TNetProbe& server = Probe("Server", true);
    OpenLobby("Gamma", false);
    StartNetGame(4, 60);
    GameMode = 2;
    mGos[1].Owner = server.Id();
    const std::vector<std::string> list = TurnWaitList();
    TModalResult result = mrNone;
    driver->WhenModal("MultiPlayer", [&](TForm* f) {
        driver->AnswerMessageBox(mrYes);
        driver->Click(MultiPlayer->SpeedButton1);
        result = f->ModalResult();
    });
    MultiPlayer->WaitForTurns(list);
    EXPECT_EQ(result, TurnLeave);
    EXPECT_EQ(GameClosed, 2);
    ASSERT_FALSE(driver->MessageBoxes().empty());
    EXPECT_EQ(driver->MessageBoxes().back(), "Прервать ожидание и выйти из игры?"_cp);
    ASSERT_TRUE(server.WaitFor("message Gamma", 2));
    const auto& last = server.Messages.back();
    EXPECT_EQ(NetMessageTypeOf(last.data(), last.size()), uint32_t(dx_Game_Exit));
}

} // namespace
