// The chat page: its list of players, the page hidden in a local game, and a line typed in a
// session of one player (over the in-process provider) that comes back through the game's
// own message queue into the page, lighting the window's chat signal; and the page's image.

#include "MainPagesFixture.h"

#include "net/NetChat.h"
#include "net/NetMessageQueue.h"
#include "net/NetProbe.h"
#include "net/uConnect.h"
#include "platform/rtl/Text1251.h"
#include "platform/session/SessionProbe.h"
#include "platform/ui/Keyboard.h"
#include "screens/UmainChatModel.h"
#include "screens/UmainTurn.h"

namespace {

using main_pages::MainPages;

TEST(ChatPlayers, ALinePerLiveCountryTickedWhenItsTurnEnded) {
    save_fixture::StartLocalGame(4, 50, 3, 0);
    mGos[1].Owner = 20;
    mGos[1].SquaresWon = 39;
    mGos[2].Owner = 10;
    mGos[2].SquaresWon = 38;
    mGos[3].Owner = 20;
    mGos[4].Owner = 30;
    mGos[4].Alive = 0;
    for (int a = 1; a <= 3; ++a)
        mGos[a].Alive = 1;
    const auto lines = ChatPlayerLines({{10, "Alpha"}, {20, "Beta"}, {30, "Gamma"}, {40, "Delta"}});
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].Text, "Alpha");
    EXPECT_FALSE(lines[0].Checked);
    EXPECT_EQ(lines[1].Text, "Beta");
    EXPECT_TRUE(lines[1].Checked);
    EXPECT_EQ(lines[2].Text, "Beta");
    EXPECT_FALSE(lines[2].Checked);
    EXPECT_EQ(lines[3].Text, "вне игры: Gamma"_cp) << "his only country is dead";
    EXPECT_EQ(lines[4].Text, "вне игры: Delta"_cp);
    EXPECT_TRUE(ChatPlayerLines({}).empty());
}

class ChatPage : public MainPages {
  protected:
    void SetUp() override {
        MainPages::SetUp();
        OfferInProcessProvider(true);
        TSessionOptions options;
        options.Port = session_test::FreePort();
        probe = std::make_unique<net_test::TNetProbe>(1, options);
        probe->Create("Alpha");
        GameSession = probe->NetPlay.get();
        probe->NetPlay->OnMessage = [](TObject*, TNetPlayPlayer* from, const void* data, int size) {
            ReceiveNetMessage(from->ID, data, size_t(size));
        };
        FreeNetMessageQueue();
        SetNetMessageFilter(FilterAll);
        GameClosed = 0;
        mGos[1].Owner = probe->Id();
        mGos[2].Owner = probe->Id() + 1;
    }
    void TearDown() override {
        GameSession = nullptr;
        FreeNetMessageQueue();
        probe.reset();
        OfferInProcessProvider(false);
        GameMode = 3;
        MainPages::TearDown();
    }
    std::vector<std::string> ChatLines() {
        std::vector<std::string> lines;
        for (int i = 0; i < Main->ChatRichEdit->Lines().Count(); ++i)
            lines.push_back(Main->ChatRichEdit->Lines()[i]);
        return lines;
    }

    std::unique_ptr<net_test::TNetProbe> probe;
};

TEST_F(ChatPage, ASessionPlayerIsFoundByNameWhateverItsCase) {
    EXPECT_EQ(FindSessionPlayer("Alpha"), 0);
    EXPECT_EQ(FindSessionPlayer("aLPHA"), 0);
    EXPECT_EQ(FindSessionPlayer("Alph"), -1);
    GameSession = nullptr;
    EXPECT_EQ(FindSessionPlayer("Alpha"), -1);
}

TEST_F(ChatPage, ALocalGameHasNoChatPage) {
    Turn([&] {
        EXPECT_FALSE(Main->TabSheetChat->TabVisible());
        driver->PressKey('3', ssCtrl);
        driver->PressKey('6', ssCtrl);
        EXPECT_EQ(Main->PageNumber(), PageScience);
    });
}

TEST_F(ChatPage, ALineTypedComesBackThroughTheQueueAndLightsTheSignal) {
    GameMode = 1;
    Turn([&] {
        ASSERT_TRUE(Main->TabSheetChat->TabVisible());
        driver->PressKey('6', ssCtrl);
        ASSERT_EQ(Main->PageNumber(), PageChat);
        EXPECT_EQ(Main->BitBtn4->HelpContext, 16);
        EXPECT_EQ(Main->ActiveControl(), Main->ChatEdit);
        EXPECT_FALSE(Main->ChatSignal->Visible());

        // A blank line sends nothing and stays.
        driver->TypeText("   ");
        driver->PressKey(VK_RETURN);
        EXPECT_EQ(Main->ChatEdit->Text(), "   ");
        Main->ChatEdit->Clear();

        driver->TypeText("  Привет всем  "_cp);
        driver->PressKey(VK_RETURN);
        EXPECT_EQ(Main->ChatEdit->Text(), "") << "the line left and nothing was typed after it";
        ASSERT_TRUE(net_test::PumpUntil([&] { return !ChatLines().empty(); }));
        EXPECT_EQ(ChatLines(), (std::vector<std::string>{"<Alpha> Привет всем"_cp}));
        EXPECT_TRUE(Main->ChatSignal->Visible());

        // The focus leaving the page puts the signal out; a line lights it again, and
        // entering the page puts it out.
        Main->BitBtn3->SetFocus();
        EXPECT_FALSE(Main->ChatSignal->Visible());
        driver->PressKey('1', ssCtrl);
        AddChatLine("Beta", "ответ"_cp, 0);
        EXPECT_TRUE(Main->ChatSignal->Visible());
        driver->PressKey('6', ssCtrl);
        EXPECT_FALSE(Main->ChatSignal->Visible());
        driver->PressKey('1', ssCtrl);

        // The player list: Alpha plays country 1; the tenth second after one rebuilds it.
        mGos[1].SquaresWon = 39;
        driver->AdvanceClock(10000);
        auto* list = Main->ChatKitCheckListBox;
        ASSERT_EQ(list->Items().Count(), 1);
        EXPECT_EQ(list->Items()[0], "Alpha");
        EXPECT_TRUE(list->GetItemChecked(0));
        EXPECT_FALSE(list->Visible()) << "shown only on the chat page";
        driver->PressKey('6', ssCtrl);
        EXPECT_TRUE(list->Visible());
        // Lines of any length the message can carry are taken.
        EXPECT_EQ(Main->ChatEdit->MaxLength(), 65535);
    });
}

// The list is disabled: a right click on it reaches the page's background, which opens the
// lobby's disconnect menu there when the INI file allows disconnecting.
TEST_F(ChatPage, ARightClickOnThePlayerListOpensTheLobbysDisconnectMenu) {
    GameMode = 1;
    Connect = new TConnect(Application);
    struct Case {
        bool allowed;
        TMouseButton button;
        bool onList;
        bool opens;
    };
    for (const Case& c : {Case{true, mbRight, true, true}, Case{false, mbRight, true, false},
                          Case{true, mbLeft, true, false}, Case{true, mbRight, false, false}}) {
        Language->WriteBool("Preferences", "BreakPlayers", c.allowed);
        // The lobby fills the menu as it opens (with nobody to disconnect here).
        bool opened = false;
        Connect->mnuOffUser->OnPopup = [&](TObject*) { opened = true; };
        Turn([&] {
            driver->PressKey('6', ssCtrl);
            driver->AdvanceClock(10000);
            const TRect list = Main->ChatKitCheckListBox->BoundsRect();
            const TPoint at = c.onList ? TPoint{list.Left + 20, list.Top + 20}
                                       : TPoint{list.Left - 20, list.Top + 20};
            const TPoint onForm = Main->ScreenToClient(Main->TabSheetChat->ClientToScreen(at));
            driver->PressAt(Main, onForm.X, onForm.Y, c.button);
        });
        EXPECT_EQ(opened, c.opens) << c.allowed << " " << c.button << " " << c.onList;
    }
    delete Connect;
    Connect = nullptr;
    Language->WriteBool("Preferences", "BreakPlayers", false);
}

TEST_F(ChatPage, Image) {
    GameMode = 1;
    Turn([&] {
        driver->PressKey('6', ssCtrl);
        AddChatLine("Beta", "Кто идёт на Скифию?"_cp, 0x800000);
        AddChatLine("Alpha", "Я, в этом году."_cp, 0);
        AddChatLine("Beta", "Тогда я на Боспор."_cp, 0x008000);
        driver->TypeText("Удачи!"_cp);
        driver->AdvanceClock(10000); // the player list is rebuilt at second 11
        SaveImage("window_main_chat.png");
    });
}

} // namespace
