// The network lobby through the test driver: roles, the player list, the map, ready marks and
// the start of a game, refusals, players leaving and the hand-over of the server's part.

#include "LeagueServer.h"
#include "NetWindowsFixture.h"

#include "common/TestFolder.h"
#include "game/UstartSave.h"
#include "net/InternetUtil.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListBox.h"

namespace {

using namespace net_test;

std::vector<uint32_t> Types(const TNetProbe& p) {
    std::vector<uint32_t> types;
    for (const auto& m : p.Messages) {
        const auto u = Unpacked(m);
        types.push_back(NetMessageTypeOf(u.data(), u.size()));
    }
    return types;
}

std::vector<std::string> ChatTexts(const TNetProbe& p) {
    std::vector<std::string> texts;
    for (const auto& m : p.Messages) {
        TChatMessage chat;
        if (DecodeChatMessage(m.data(), m.size(), chat)) texts.push_back(chat.Text);
    }
    return texts;
}

// A message from a probe to every other player.
void Send(TNetProbe& from, const std::vector<uint8_t>& m) {
    from.NetPlay->SendMessage(0, m.data(), int(m.size()));
}

class ConnectTest : public NetWindowsTest {
  protected:
    // Gamma's lobby, a client of the session the probe Server created, ready for the game
    // Server serves: Server's mark and its first state (Server on country 1, Gamma on 2) arrive
    // together, before the lobby's timer runs.
    TNetProbe& ClientOfServersGame() {
        StartNetGame(4, 60);
        TNetProbe& server = Probe("Server", true);
        OpenLobby("Gamma", false);
        Connect->Show();
        Send(server, EncodeMapMessage(dx_Connect_SendMap));
        EXPECT_TRUE(Run([&] { return Connect->StartCheck->Enabled(); }));
        driver->Click(Connect->StartCheck);
        for (int c = 1; c <= GosCount; ++c)
            mGos[c].Owner = 0;
        mGos[1].Owner = server.Id();
        mGos[2].Owner = Connect->NetPlay1->LocalPlayer()->ID;
        Send(server, EncodeValueMessage(dx_Connect_Flag, 1));
        Send(server, EncodeFullState(server.Id()));
        return server;
    }
};

// A map of four countries, made as the server makes it, but small and fast.
void SmallMap(TConnect& c) {
    c.KitSlider1->SetValue(4);
}

TEST_F(ConnectTest, TheCreatorIsTheServerAndSeesItsPlayersAndTheChat) {
    OpenLobby("Alpha", true);
    EXPECT_EQ(GameMode, 1);
    EXPECT_TRUE(Connect->NetPlay1->IsHost());
    Connect->Show();
    EXPECT_EQ(Connect->Notebook1->PageIndex(), 0);
    EXPECT_FALSE(Connect->StartCheck->Enabled());
    TNetProbe& beta = Probe("Beta", false);
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 2; }));
    EXPECT_EQ(Items(*Connect->KitCheckListBox1), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(HasLine(Connect->RichEdit1, "--------------- Игровой чат ----------------"_cp));
    EXPECT_TRUE(HasLine(Connect->RichEdit1, "Добро пожаловать, Alpha!"_cp));
    EXPECT_TRUE(HasLine(Connect->RichEdit1, "<Alpha> вошёл в игру, версия программы 4.5h"_cp));
    // The turn length went out when the lobby showed, and again for the newcomer, who has
    // no map to wait for yet.
    EXPECT_EQ(TurnLimit, 3);
    // The client's page, shown once the server's part passes on, knows it as well.
    EXPECT_EQ(Connect->Label3->Caption(), "3");
    ASSERT_TRUE(Run([&] { return !Types(beta).empty(); }));
    EXPECT_EQ(Types(beta), (std::vector<uint32_t>{dx_Connect_TurnDelay}));
    // The player's keys go to the chat input (its greeting selected), not to the chat's view,
    // even when the lobby appeared under the mouse standing over that view.
    driver->MouseMove(Connect->RichEdit1, 30, 30);
    EXPECT_EQ(Connect->ActiveControl(), Connect->Edit1);
    driver->TypeText("Привет"_cp);
    driver->PressKey(VK_RETURN);
    ASSERT_TRUE(beta.WaitFor("message Alpha", 2));
    ASSERT_FALSE(ChatTexts(beta).empty());
    EXPECT_EQ(ChatTexts(beta).back(), "Привет"_cp);
    driver->SaveImage(Connect, testing_support::ImageFile("window_connect_players.png"));

    // The country count steps by five.
    Connect->KitSlider1->SetFocus();
    driver->PressKey(VK_LEFT);
    EXPECT_EQ(Connect->KitSlider1->Value(), 15);
    driver->PressKey(VK_END);
    EXPECT_EQ(Connect->KitSlider1->Value(), 20);
}

// The server's "Загрузить игру" opens the saved games' folder with their file types listed,
// and the saved games alone shown at first.
TEST_F(ConnectTest, TheLoadDialogListsTheSavedGamesFileTypes) {
    OpenLobby("Alpha", true);
    Connect->Show();
    ForceDirectories(SaveFolder());
    testing_support::WriteFile(Cp1251ToUtf8(SaveFolder()) + "year5.tav", "x");
    testing_support::WriteFile(Cp1251ToUtf8(SaveFolder()) + "notes.txt", "x");
    bool shown = false;
    driver->WhenModal("FileDialog", [&](TForm* form) {
        shown = true;
        EXPECT_EQ(form->Caption(), "Загрузить игру"_cp);
        std::vector<std::string> types, files;
        TComboBox& filter = *driver->Find<TComboBox>("FileDialog.Filter");
        for (int i = 0; i < filter.Items().Count(); ++i)
            types.push_back(Cp1251ToUtf8(filter.Items()[i]));
        EXPECT_EQ(types, (std::vector<std::string>{"Сохранённые игры (*.tav)", "Все файлы (*.*)"}));
        EXPECT_EQ(filter.ItemIndex(), 0);
        TListBox& list = *driver->Find<TListBox>("FileDialog.FileList");
        for (int i = 0; i < list.Items().Count(); ++i)
            files.push_back(list.Items()[i]);
        EXPECT_NE(std::find(files.begin(), files.end(), "year5.tav"), files.end());
        EXPECT_EQ(std::find(files.begin(), files.end(), "notes.txt"), files.end());
        driver->Click("FileDialog.Cancel");
    });
    driver->Click(Connect->LoadGame);
    EXPECT_TRUE(shown);
}

TEST_F(ConnectTest, EveryChatInputTakesWhatOneChatMessageCarries) {
    Clipboard().SetAsText(std::string(MaxChatText + 100, 'x'));
    for (TEdit* input : {Connect->Edit1, MultiPlayer->Edit1, Main->ChatEdit}) {
        input->SetText("");
        input->PasteFromClipboard();
        EXPECT_EQ(input->Text().size(), MaxChatText) << input->Name();
    }
}

TEST_F(ConnectTest, ANewMapGoesToEveryPlayerAndAsksForTheirMarks) {
    TNetProbe& beta = LobbyWithBeta();
    SmallMap(*Connect);
    driver->Click(Connect->CreateMap);
    EXPECT_EQ(GosCount, 4);
    EXPECT_EQ(MapSize, 100);
    EXPECT_TRUE(Connect->StartCheck->Enabled());
    EXPECT_EQ(Connect->StartCheck->Color(), ReadyColor);
    EXPECT_TRUE(Connect->Image1->Visible());
    // The turn length that came when Beta did, four notices, the map.
    ASSERT_TRUE(beta.WaitFor("message Alpha", 6));
    const auto texts = ChatTexts(beta);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Версия сервера: 4.5h"_cp), texts.end());
    EXPECT_EQ(Types(beta).back(), uint32_t(dx_Connect_SendMap));
    // A player who comes now gets the map and the turn length at once.
    TNetProbe& gamma = Probe("Gamma", false);
    ASSERT_TRUE(Run([&] { return Types(gamma).size() >= 2; }));
    EXPECT_EQ(Types(gamma), (std::vector<uint32_t>{dx_Connect_SendMap, dx_Connect_TurnDelay}));
    driver->SaveImage(Connect, testing_support::ImageFile("window_connect_server.png"));
}

TEST_F(ConnectTest, AClientShowsTheServersMapAndTurnLength) {
    StartNetGame(6, 60);
    TNetProbe& server = Probe("Server", true);
    OpenLobby("Gamma", false);
    EXPECT_EQ(GameMode, 2);
    Connect->Show();
    EXPECT_EQ(Connect->Notebook1->PageIndex(), 1);
    const auto map = EncodeMapMessage(dx_Connect_SendMap);
    const auto minutes = EncodeValueMessage(dx_Connect_TurnDelay, 5);
    server.NetPlay->SendMessage(0, minutes.data(), int(minutes.size()));
    server.NetPlay->SendMessage(0, map.data(), int(map.size()));
    ASSERT_TRUE(Run([&] { return Connect->Image1->Visible(); }));
    EXPECT_EQ(Connect->Label3->Caption(), "5");
    EXPECT_EQ(TurnLimit, 5);
    EXPECT_TRUE(Connect->StartCheck->Enabled());
    EXPECT_FALSE(Connect->StartCheck->StateOn());
    // The ready switch tells everybody, this player included.
    driver->Click(Connect->StartCheck);
    ASSERT_TRUE(server.WaitFor("message Gamma", 2));
    EXPECT_EQ(Types(server).back(), uint32_t(dx_Connect_Flag));
    // The own name comes first in the list.
    EXPECT_EQ(Items(*Connect->KitCheckListBox1), (std::vector<std::string>{"Gamma", "Server"}));
    EXPECT_TRUE(Connect->KitCheckListBox1->GetItemChecked(0));
    EXPECT_FALSE(Connect->KitCheckListBox1->GetItemChecked(1));
    driver->SaveImage(Connect, testing_support::ImageFile("window_connect_client.png"));
}

TEST_F(ConnectTest, APlayerWithoutACountryReadsTheYearsNotice) {
    StartNetGame(4, 60);
    TNetProbe& server = Probe("Server", true);
    OpenLobby("Gamma", false);
    Connect->Show();
    CurrentGos = 0;
    YearIndex = 7;
    GameLog = "Битва\r\n"_cp;
    const auto notice = EncodeWaitingNotice();
    server.NetPlay->SendMessage(0, notice.data(), int(notice.size()));
    ASSERT_TRUE(Run([&] { return Connect->RichEdit4->Lines().Count() > 0; }));
    EXPECT_TRUE(HasLine(Connect->RichEdit4, "Год : 7"_cp));
    EXPECT_TRUE(HasLine(Connect->RichEdit4, "Битва"_cp));
}

TEST_F(ConnectTest, ADuplicateNameClosesTheSessionBeforeTheLobbyShows) {
    TNetProbe& alpha = Probe("Alpha", true);
    OpenLobby("ALPHA", false);
    EXPECT_FALSE(Connect->NetPlay1->Opened());
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    EXPECT_EQ(driver->MessageBoxes()[0],
              "Игрок с таким именем в игре уже есть.\r\nСмените имя пожалуйста."_cp);
    ASSERT_TRUE(alpha.WaitFor("message ALPHA"));
    EXPECT_EQ(ChatTexts(alpha).back(), "Некто пытался зайти под зарегистрированным именем"_cp);
}

TEST_F(ConnectTest, EveryoneReadyStartsTheGameAndTheLobbyComesBack) {
    TNetProbe& beta = LobbyWithBeta();
    SmallMap(*Connect);
    driver->Click(Connect->CreateMap);
    const auto ready = EncodeValueMessage(dx_Connect_Flag, 1);
    beta.NetPlay->SendMessage(0, ready.data(), int(ready.size()));
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->GetItemChecked(1); }));

    // The server plays one year and leaves; Beta ends its turn; the others stop with it.
    turnResult = TurnLeave;
    driver->WhenModal("MultiPlayer", [&](TForm* f) {
        const auto end = EncodeValueMessage(dx_Game_EndOfTurn, 1);
        beta.NetPlay->SendMessage(0, end.data(), int(end.size()));
        Run([&] { return f->ModalResult() != mrNone; });
    });
    driver->AnswerMessageBox(mrNo);
    driver->Click(Connect->StartCheck);
    ASSERT_TRUE(
        Run([&] { return turns == 1 && Connect->Visible() && Connect->Timer1->Enabled(); }));
    EXPECT_EQ(GameClosed, 1);
    EXPECT_EQ(NetGameRunning, 0);
    EXPECT_FALSE(Connect->StartCheck->StateOn());
    EXPECT_FALSE(Connect->KitCheckListBox1->GetItemChecked(0));
    EXPECT_FALSE(Connect->KitCheckListBox1->GetItemChecked(1));
    // Both players got a country.
    int seated = 0;
    for (int c = 1; c <= GosCount; ++c)
        seated += mGos[c].Owner != 0 ? 1 : 0;
    EXPECT_EQ(seated, 2);
    // Beta had the whole game, then the server's end of turn and its close.
    ASSERT_TRUE(Run([&] {
        const auto t = Types(beta);
        return std::find(t.begin(), t.end(), uint32_t(dx_Game_CloseAll)) != t.end();
    }));
    const auto types = Types(beta);
    const auto full = std::find(types.begin(), types.end(), uint32_t(dx_Game_SendFull));
    ASSERT_NE(full, types.end());
    EXPECT_EQ(std::vector<uint32_t>(full, full + 3),
              (std::vector<uint32_t>{dx_Game_SendFull, dx_Game_EndOfTurn, dx_Game_CloseAll}));
}

TEST_F(ConnectTest, AStateThatComesWithTheLastMarkIsPlayed) {
    TNetProbe& server = ClientOfServersGame();
    ASSERT_TRUE(PumpUntil([] { return AcceptFullInf == 1; }));
    turnResult = TurnLeave;
    driver->WhenModal("MultiPlayer", [&](TForm* f) {
        EXPECT_EQ(MultiPlayer->Notebook1->PageIndex(), TMultiPlayer::ClientWait);
        driver->AdvanceClock(5);
        EXPECT_NE(f->ModalResult(), mrNone);
        driver->WhenModal("MultiPlayer", [&](TForm* g) {
            Send(server, EncodeValueMessage(dx_Game_EndOfTurn, 1));
            Run([&] { return g->ModalResult() != mrNone; });
        });
    });
    ASSERT_TRUE(Run([&] { return turns == 1 && Connect->Visible(); }));
    // The year was played: the country, the end of the turn, and the player's leave.
    ASSERT_TRUE(Run([&] {
        const auto t = Types(server);
        return std::find(t.begin(), t.end(), uint32_t(dx_Game_Exit)) != t.end();
    }));
    const auto t = Types(server);
    const auto inf = std::find(t.begin(), t.end(), uint32_t(dx_Game_SendClientInf));
    ASSERT_NE(inf, t.end());
    EXPECT_EQ(std::vector<uint32_t>(inf, inf + 3),
              (std::vector<uint32_t>{dx_Game_SendClientInf, dx_Game_EndOfTurn, dx_Game_Exit}));
}

TEST_F(ConnectTest, AnEndOfTurnThatComesBeforeTheFirstStateIsKept) {
    StartNetGame(4, 60);
    TNetProbe& server = Probe("Server", true);
    OpenLobby("Gamma", false);
    TNetProbe& vera = Probe("Vera", false);
    Connect->Show();
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 3; }));
    const auto send = [](TNetProbe& p, const std::vector<uint8_t>& m) {
        p.NetPlay->SendMessage(0, m.data(), int(m.size()));
    };
    send(server, EncodeMapMessage(dx_Connect_SendMap));
    ASSERT_TRUE(Run([&] { return Connect->StartCheck->Enabled(); }));
    send(vera, EncodeValueMessage(dx_Connect_Flag, 1));
    driver->Click(Connect->StartCheck);
    // Vera got her state first, played and ended her turn before this player's state came.
    send(vera, EncodeValueMessage(dx_Game_EndOfTurn, 1));
    ASSERT_TRUE(PumpUntil([] { return NetMessageCount() == 1; }));
    for (int c = 1; c <= GosCount; ++c)
        mGos[c].Owner = 0;
    mGos[1].Owner = server.Id(), mGos[1].RulerName = "Server";
    mGos[2].Owner = Connect->NetPlay1->LocalPlayer()->ID, mGos[2].RulerName = "Gamma";
    mGos[3].Owner = vera.Id(), mGos[3].RulerName = "Vera";
    send(server, EncodeValueMessage(dx_Connect_Flag, 1));
    send(server, EncodeFullState(server.Id()));
    turnResult = TurnLeave;
    bool waited = false;
    driver->WhenModal("MultiPlayer", [&](TForm* f) {
        driver->WhenModal("MultiPlayer", [&](TForm* g) {
            send(server, EncodeValueMessage(dx_Game_EndOfTurn, 1));
            waited = Run([&] { return g->ModalResult() != mrNone; });
        });
        Run([&] { return f->ModalResult() != mrNone; });
    });
    ASSERT_TRUE(Run([&] { return turns == 1 && Connect->Visible(); }));
    EXPECT_TRUE(waited);
}

TEST_F(ConnectTest, TheLeaguesResultIsSentAgainAfterAFailureWhileThePlayerAsks) {
    testing_support::LeagueServer league;
    LeagueUrl = league.Url();
    StartNetGame(3, 50);
    for (int c = 1; c <= 3; ++c)
        mGos[c].StarterName = "p" + std::to_string(c);
    LeagueGame = 1;
    GameMode = 1;
    GameClosed = 0;
    const auto ends = [&] {
        int n = 0;
        for (const std::string& c : league.Commands())
            n += c.rfind("gameend;", 0) == 0 ? 1 : 0;
        return n;
    };
    // The league is down: the player tries once more, then gives up.
    league.SetMode(testing_support::LeagueServer::Mode::Raw);
    league.SetRawReply("msg=busymsgend");
    driver->AnswerMessageBox(mrYes);
    driver->AnswerMessageBox(mrNo);
    Connect->SendLeagueGameEnd();
    EXPECT_EQ(ends(), 2);
    ASSERT_EQ(driver->MessageBoxes().size(), 2u);
    EXPECT_EQ(driver->MessageBoxes()[0], "Ошибка соединения с Internet сервером. Повторить ?"_cp);
    // The league takes it: no question.
    league.SetMode(testing_support::LeagueServer::Mode::Normal);
    Connect->SendLeagueGameEnd();
    EXPECT_EQ(ends(), 3);
    EXPECT_EQ(driver->MessageBoxes().size(), 2u);
    // A client, and a game the server closed, report nothing.
    GameMode = 2;
    Connect->SendLeagueGameEnd();
    GameMode = 1;
    GameClosed = 1;
    Connect->SendLeagueGameEnd();
    EXPECT_EQ(ends(), 3);
    LeagueGame = 0;
    LeagueUrl.clear();
}

TEST_F(ConnectTest, TheServerDisconnectsAPlayerWhoIsNotInTheGame) {
    TNetProbe& beta = LobbyWithBeta();
    // A name as a player typed it: the menu shows its "&" (doubled, as a menu caption needs).
    TNetProbe& gamma = Probe("G&amma", false);
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 3; }));
    StartNetGame(4, 50);
    GameMode = 1;
    for (int c = 1; c <= GosCount; ++c)
        mGos[c].Owner = 0;
    // Beta plays: only Gamma may be disconnected.
    mGos[1].Owner = beta.Id(), mGos[1].RulerName = "Beta";
    std::vector<std::string> offered;
    driver->WhenModal("PopupMenuWindow", [&](TForm*) {
        for (int i = 0; i < Connect->mnuOffUser->Items()->Count(); ++i)
            offered.push_back(Connect->mnuOffUser->Items()->Items(i)->Caption());
        driver->PressKey(VK_DOWN);
        driver->PressKey(VK_RETURN);
    });
    Connect->mnuOffUser->Popup(0, 0);
    EXPECT_EQ(offered, std::vector<std::string>{"Отключить G&&amma"_cp});
    ASSERT_TRUE(gamma.WaitFor("lost"));
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 2; }));
    EXPECT_TRUE(HasLine(Connect->RichEdit1, "<Alpha> Отключен игрок G&amma"_cp));
}

// The values of the disconnect requests (type 20) a probe has received.
std::vector<uint32_t> DisconnectRequests(const TNetProbe& p) {
    std::vector<uint32_t> named;
    for (const auto& m : p.Messages) {
        uint32_t value = 0;
        if (NetMessageTypeOf(m.data(), m.size()) == dx_Game_DropPlayer &&
            DecodeValueMessage(m.data(), m.size(), value))
            named.push_back(value);
    }
    return named;
}

// The game's server took the server's part over from the session's host: its menu asks the
// host to disconnect the player, and only the host; nobody else is asked, and the server itself
// removes nobody.
TEST_F(ConnectTest, AServerThatIsNotTheHostAsksTheHostToDisconnect) {
    TNetProbe& host = Probe("Host", true);
    OpenLobby("Alpha", false);
    Connect->Show();
    TNetProbe& gamma = Probe("Gamma", false);
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 3; }));
    StartNetGame(4, 50);
    for (int c = 1; c <= GosCount; ++c)
        mGos[c].Owner = 0;
    const uint32_t alpha = Connect->NetPlay1->LocalPlayer()->ID;
    mGos[1].Owner = alpha, mGos[1].RulerName = "Alpha";
    NetGameRunning = 1;
    StateYear = YearIndex;
    ServerIs(alpha);
    std::vector<std::string> offered;
    driver->WhenModal("PopupMenuWindow", [&](TForm*) {
        for (int i = 0; i < Connect->mnuOffUser->Items()->Count(); ++i)
            offered.push_back(Connect->mnuOffUser->Items()->Items(i)->Caption());
        driver->PressKey(VK_DOWN);
        driver->PressKey(VK_DOWN);
        driver->PressKey(VK_RETURN);
    });
    Connect->mnuOffUser->Popup(0, 0);
    EXPECT_EQ(offered, (std::vector<std::string>{"Отключить Host"_cp, "Отключить Gamma"_cp}));
    ASSERT_TRUE(Run([&] { return !DisconnectRequests(host).empty(); }));
    EXPECT_EQ(DisconnectRequests(host), std::vector<uint32_t>{gamma.Id()});
    Run([] { return false; }, 200);
    EXPECT_TRUE(DisconnectRequests(gamma).empty());
    EXPECT_EQ(gamma.Count("lost"), 0u);
    EXPECT_TRUE(HasLine(Connect->RichEdit1, "<Alpha> Отключен игрок Gamma"_cp));
    // A client has no menu to open.
    ServerIs(host.Id());
    driver->WhenModal("PopupMenuWindow", [&](TForm*) { ADD_FAILURE() << "a client's menu"; });
    Connect->OfferDisconnect(*Connect->Image2, Connect->KitCheckListBox1->BoundsRect(), mbRight,
                             Connect->KitCheckListBox1->Left() + 2,
                             Connect->KitCheckListBox1->Top() + 2);
    NetGameRunning = 0;
    StateYear = 0;
}

// The session's host, a client of the game, disconnects a player when the game's server asks
// it to, and only then: another player's request changes nothing. Asked to disconnect
// itself, the host leaves the session with the message of a lost one.
TEST_F(ConnectTest, TheHostDisconnectsAPlayerOnTheServersWordAlone) {
    OpenLobby("Alpha", true);
    Connect->Show();
    TNetProbe& server = Probe("Server", false);
    TNetProbe& gamma = Probe("Gamma", false);
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 3; }));
    StartNetGame(4, 50);
    NetGameRunning = 1;
    StateYear = YearIndex;
    ServerIs(server.Id());
    const auto ask = [](TNetProbe& from, uint32_t whom) {
        Send(from, EncodeValueMessage(dx_Game_DropPlayer, whom));
    };
    ask(gamma, server.Id());
    ask(gamma, Connect->NetPlay1->LocalPlayer()->ID);
    Run([] { return false; }, 300);
    EXPECT_EQ(server.Count("lost"), 0u);
    EXPECT_TRUE(Connect->NetPlay1->Opened());
    ask(server, gamma.Id());
    ASSERT_TRUE(gamma.WaitFor("lost"));
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 2; }));
    ask(server, Connect->NetPlay1->LocalPlayer()->ID);
    ASSERT_TRUE(Run([&] { return !Connect->NetPlay1->Opened(); }));
    EXPECT_EQ(GameClosed, 3);
    ASSERT_FALSE(driver->MessageBoxes().empty());
    EXPECT_EQ(driver->MessageBoxes().back(), "Связь с сетевой игрой потеряна"_cp);
    ASSERT_TRUE(server.WaitFor("delete Alpha"));
    EXPECT_EQ(server.Count("lost"), 0u);
    NetGameRunning = 0;
    StateYear = 0;
}

// A player removed from the session, in the lobby or in the middle of a year, is told so and
// leaves the lobby: the title menu, not a lobby of a session that no longer exists, comes next.
TEST_F(ConnectTest, APlayerRemovedFromTheSessionLeavesTheLobbyWithTheMessage) {
    TNetProbe& host = Probe("Host", true);
    OpenLobby("Gamma", false);
    Connect->Show();
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 2; }));
    ASSERT_TRUE(host.NetPlay->DestroyPlayer(Connect->NetPlay1->LocalPlayer()->ID));
    ASSERT_TRUE(Run([&] { return !Connect->Visible(); }));
    EXPECT_FALSE(Connect->NetPlay1->Opened());
    ASSERT_FALSE(driver->MessageBoxes().empty());
    EXPECT_EQ(driver->MessageBoxes().back(), "Связь с сетевой игрой потеряна"_cp);

    // Again, in a game: the client waits for the others' turns when the host removes it.
    host.NetPlay->Close();
    TNetProbe& server = ClientOfServersGame();
    const uint32_t gamma = Connect->NetPlay1->LocalPlayer()->ID;
    bool removed = false;
    driver->WhenModal("MultiPlayer", [&](TForm* f) {
        Run([&] { return f->ModalResult() != mrNone; });
        driver->WhenModal("MultiPlayer", [&](TForm* g) {
            removed = server.NetPlay->DestroyPlayer(gamma);
            Run([&] { return g->ModalResult() != mrNone; });
        });
    });
    const size_t boxes = driver->MessageBoxes().size();
    ASSERT_TRUE(Run([&] { return turns == 1 && !NetGameRunning; }));
    EXPECT_TRUE(removed);
    EXPECT_EQ(GameClosed, 3);
    EXPECT_FALSE(Connect->Visible());
    EXPECT_FALSE(Connect->NetPlay1->Opened());
    ASSERT_GT(driver->MessageBoxes().size(), boxes);
    EXPECT_EQ(driver->MessageBoxes().back(), "Связь с сетевой игрой потеряна"_cp);
}

TEST_F(ConnectTest, TheTimerWaitsForAPlayerTheListDoesNotHoldYet) {
    LobbyWithBeta();
    Connect->KitCheckListBox1->Items().Delete(1);
    Connect->KitCheckListBox1->SetItemChecked(0, true);
    Run([] { return false; }, 200);
    EXPECT_EQ(turns, 0);
    EXPECT_TRUE(Connect->Timer1->Enabled());
}

TEST_F(ConnectTest, APlayerWhoLeavesLosesHisCountriesAndHisLine) {
    TNetProbe& beta = LobbyWithBeta();
    StartNetGame(4, 50);
    mGos[1].Owner = beta.Id();
    beta.NetPlay->Close();
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 1; }));
    EXPECT_TRUE(HasLine(Connect->RichEdit1, "<Beta> покинул игру"_cp));
    EXPECT_EQ(mGos[1].Owner, 0u);
    EXPECT_EQ(mGos[1].RulerName, "");
}

// The main window's chat page lists the session's players as they come and go, not only
// when its clock rebuilds the list.
TEST_F(ConnectTest, TheChatPagesPlayerListFollowsTheSessionAtOnce) {
    TNetProbe& beta = LobbyWithBeta();
    const auto listed = [this] { return Items(*Main->ChatKitCheckListBox); };
    Main->ShowChatPlayers();
    EXPECT_EQ(listed(), (std::vector<std::string>{"вне игры: Alpha"_cp, "вне игры: Beta"_cp}));
    TNetProbe& gamma = Probe("Gamma", false);
    ASSERT_TRUE(PumpUntil([&] { return listed().size() == 3; }));
    EXPECT_EQ(listed().back(), "вне игры: Gamma"_cp);
    beta.NetPlay->Close();
    ASSERT_TRUE(PumpUntil([&] { return Connect->KitCheckListBox1->Items().Count() == 2; }));
    EXPECT_EQ(listed(), (std::vector<std::string>{"вне игры: Alpha"_cp, "вне игры: Gamma"_cp}));
    gamma.NetPlay->Close();
    ASSERT_TRUE(PumpUntil([&] { return Connect->KitCheckListBox1->Items().Count() == 1; }));
    EXPECT_EQ(listed(), std::vector<std::string>{"вне игры: Alpha"_cp});
}

// The server's right goes to the player the session names as the next host, who will be the
// server in every player's eyes.
TEST_F(ConnectTest, TheServerWhoLeavesHandsTheServersPartToTheNextHost) {
    OpenLobby("Alpha", true);
    Connect->Show();
    TNetProbe& beta = Probe("Beta", false);
    TNetProbe& gamma = Probe("Gamma", false);
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 3; }));
    driver->Click(Connect->SpeedButton1);
    EXPECT_FALSE(Connect->NetPlay1->Opened());
    EXPECT_EQ(GameMode, 2);
    ASSERT_TRUE(
        Run([&] { return !Types(beta).empty() && Types(beta).back() == dx_Connect_ServerRight; }));
    for (const uint32_t t : Types(gamma))
        EXPECT_NE(t, uint32_t(dx_Connect_ServerRight));
}

// A program told to end closes the lobby as cancelled, without its close handler: the lobby
// leaves the session all the same as its Exit button does, the server's part handed on.
TEST_F(ConnectTest, TheProgramsEndLeavesTheLobbyAsItsExitButtonDoes) {
    OpenLobby("Alpha", true);
    TNetProbe& beta = Probe("Beta", false);
    ASSERT_TRUE(Run([&] { return Connect->NetPlay1->Players().Count() == 2; }));
    driver->WhenModal("Connect", [](TForm*) { Application->RequestTerminate(); });
    EXPECT_EQ(Connect->ShowModal(), mrCancel);
    EXPECT_FALSE(Connect->NetPlay1->Opened());
    EXPECT_EQ(GameMode, 2);
    ASSERT_TRUE(beta.WaitFor("delete Alpha"));
    const auto types = Types(beta);
    EXPECT_NE(std::find(types.begin(), types.end(), uint32_t(dx_Connect_ServerRight)), types.end());
    EXPECT_TRUE(Run([&] { return beta.NetPlay->IsHost(); }));
}

TEST_F(ConnectTest, AClientHandedTheServersPartShowsTheServersPage) {
    TNetProbe& server = Probe("Server", true);
    OpenLobby("Gamma", false);
    Connect->Show();
    const auto right = EncodeValueMessage(dx_Connect_ServerRight, 1);
    server.NetPlay->SendMessage(0, right.data(), int(right.size()));
    ASSERT_TRUE(Run([&] { return GameMode == 1; }));
    EXPECT_EQ(Connect->Notebook1->PageIndex(), 0);
    EXPECT_FALSE(Connect->StartCheck->Enabled());
}

// The server's process ends without a word in the lobby: the player who came first after it
// holds the session's host part now, and has the server's page; the next one stays a client.
TEST_F(ConnectTest, ThePlayerWhoBecomesTheHostHasTheServersPage) {
    TNetProbe& server = Probe("Server", true);
    OpenLobby("Gamma", false);
    Connect->Show();
    TNetProbe& vera = Probe("Vera", false);
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 3; }));
    EXPECT_EQ(Connect->Notebook1->PageIndex(), 1);
    server.NetPlay->Close();
    ASSERT_TRUE(Run([&] { return GameMode == 1; }));
    EXPECT_EQ(Connect->Notebook1->PageIndex(), 0);
    EXPECT_TRUE(Connect->CreateMap->Visible());
    // The new server sends the turn length, as a server does when its lobby shows.
    ASSERT_TRUE(Run([&] {
        const auto t = Types(vera);
        return std::find(t.begin(), t.end(), uint32_t(dx_Connect_TurnDelay)) != t.end();
    }));
    // Vera, who came later, is no host: when she leaves, nothing changes here.
    vera.NetPlay->Close();
    ASSERT_TRUE(Run([&] { return Connect->KitCheckListBox1->Items().Count() == 1; }));
    EXPECT_EQ(GameMode, 1);
}

TEST_F(ConnectTest, TheChatInputSpeaksToEveryone) {
    TNetProbe& beta = LobbyWithBeta();
    Connect->SetActiveControl(Connect->Edit1);
    Connect->Edit1->SetText("");
    driver->TypeText("  hello  ");
    driver->PressKey(VK_RETURN);
    EXPECT_EQ(Connect->Edit1->Text(), "");
    EXPECT_TRUE(HasLine(Connect->RichEdit1, "<Alpha> hello"));
    ASSERT_TRUE(Run([&] {
        const auto t = ChatTexts(beta);
        return !t.empty() && t.back() == "hello";
    }));
}

} // namespace
