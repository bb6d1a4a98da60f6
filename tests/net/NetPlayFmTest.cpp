// The connection wizard through the test driver, over the in-process provider, with the
// shipped language file; an image of each page beside the tests.

#include "NetProbe.h"

#include "common/TestFolder.h"
#include "net/NetPlayFm.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "support/aLanguage.h"
#include "widgets/KitCtrls.h"

#include <gtest/gtest.h>

using namespace net_test;

namespace {

using Strings = std::vector<std::string>;

class NetPlayFmTest : public ::testing::Test {
  protected:
    // The language file supplies the captions and the offered session name. Each fixture gets a
    // free port, and each search is limited to 300 ms.
    void SetUp() override {
        // With the in-process provider offered, the list holds two entries, and the in-process one
        // is at index 1.
        OfferInProcessProvider(true);
        Language = new TLanguageFile("tavrion.INI");
        options.Port = session_test::FreePort();
        options.SearchMs = 300;
    }
    // Probes are dropped before the driver. Language is freed and set to null. After a test that
    // has already freed it and set it to null, the delete does nothing.
    void TearDown() override {
        probes.clear();
        driver.reset();
        delete Language;
        Language = nullptr;
    }

    // Each call adds a probe that uses the fixture's options at that moment. The probe stays alive
    // until TearDown, and the vector holds unique_ptrs, so the returned reference stays valid as
    // more probes are added.
    TNetProbe& Probe() {
        probes.push_back(std::make_unique<TNetProbe>(1, options));
        return *probes.back();
    }

    // The result of dynamic_cast is dereferenced without a check, so call this only while the
    // wizard is open.
    TNetPlayForm& Wizard() { return *dynamic_cast<TNetPlayForm*>(driver->FindForm("NetPlayForm")); }
    // Looks among the screen's forms by name, so it can show that the wizard is freed once Open
    // returns.
    static bool WizardShown() {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->Name() == "NetPlayForm") return true;
        return false;
    }
    std::string Page() { return Wizard().Notebook->ActivePage(); }
    TKitSpeedButton& Next() { return *Wizard().NextButton; }
    TKitSpeedButton& Back() { return *Wizard().BackButton; }
    // Chooses a list's item as a user would, with the arrow keys.
    void Choose(TListBox* list, int index) {
        Wizard().SetActiveControl(list);
        // Home first makes the outcome independent of any earlier selection: index Down presses
        // then land on the item.
        driver->PressKey(VK_HOME);
        for (int i = 0; i < index; ++i)
            driver->PressKey(VK_DOWN);
        ASSERT_EQ(list->ItemIndex(), index);
    }
    // A click on a list's item.
    void ClickItem(TListBox* list, int index) {
        const TRect r = list->ItemRect(index);
        // Presses and releases 4 and 2 pixels inside the item's rectangle, so the click falls
        // within the item.
        driver->MouseDown(list, r.Left + 4, r.Top + 2);
        driver->MouseUp(list, r.Left + 4, r.Top + 2);
        ASSERT_EQ(list->ItemIndex(), index);
    }
    void Type(TEdit* edit, const std::string& text) {
        Wizard().SetActiveControl(edit);
        driver->TypeText(text);
    }
    // The in-process provider, then the session type page.
    void ToSessionType() {
        EXPECT_EQ(Page(), "SelectProvider");
        Choose(Wizard().ProviderList, 1);
        driver->Click(&Next());
        EXPECT_EQ(Page(), "SessionType");
    }
    void ToJoinPage() {
        ToSessionType();
        driver->Click(Wizard().JoinGame);
        driver->Click(&Next());
        EXPECT_EQ(Page(), "SessionJoin");
    }
    // Opens the wizard of the probe's component with the actions given for it.
    void OpenWith(TNetProbe& p, std::function<void()> actions) {
        // The actions run when the wizard is shown modally. Open does not return until the wizard
        // closes, so the actions run inside Open, and a cancel comes out of Open as EAbort.
        driver->WhenModal("NetPlayForm", [actions](TForm*) { actions(); });
        p.NetPlay->Open();
    }

    // Each test gets its own driver, which owns the clock, keys, mouse and reports used below.
    std::unique_ptr<TTestDriver> driver = std::make_unique<TTestDriver>();
    TSessionOptions options;
    std::vector<std::unique_ptr<TNetProbe>> probes;
};

TEST_F(NetPlayFmTest, CreatingASessionThroughTheFourPages) {
    TNetProbe& a = Probe();
    OpenWith(a, [&] {
        TNetPlayForm& w = Wizard();
        EXPECT_EQ(w.Caption(), "Настройка соединения"_cp);
        EXPECT_EQ(w.ClientWidth(), 500);
        EXPECT_EQ(w.ClientHeight(), 282);
        // The provider list starts with nothing chosen, so Back and Next are both disabled.
        EXPECT_EQ(w.ProviderList->Items().Count(), 2);
        EXPECT_FALSE(Back().Enabled());
        EXPECT_FALSE(Next().Enabled());
        EXPECT_EQ(Next().Caption(), "Далее >"_cp);
        // Enter without a provider does nothing.
        w.SetActiveControl(w.ProviderList);
        // PressKey returns false when the key does nothing.
        EXPECT_FALSE(driver->PressKey(VK_RETURN));
        EXPECT_EQ(Page(), "SelectProvider");
        driver->SaveImage(&w, testing_support::ImageFile("window_netplay_provider.png"));

        ToSessionType();
        EXPECT_TRUE(Back().Enabled());
        EXPECT_TRUE(w.Quendal->Checked());
        EXPECT_FALSE(w.JoinGameAddress->Enabled()); // no address for the in-process provider
        driver->SaveImage(&w, testing_support::ImageFile("window_netplay_type.png"));
        w.SetActiveControl(w.Quendal);
        // Quendal is checked by default, so Enter on it goes to the new-session page.
        EXPECT_TRUE(driver->PressKey(VK_RETURN));

        EXPECT_EQ(Page(), "SessionNew");
        EXPECT_EQ(w.QuendalSessionName->Text(), "Таврион"_cp);
        // On the last page Next reads Готово and stays disabled until a player name is typed.
        EXPECT_EQ(Next().Caption(), "Готово"_cp);
        EXPECT_FALSE(Next().Enabled());
        EXPECT_EQ(w.ActiveControl(), w.QuendalPlayerName);
        driver->TypeText("Alpha");
        EXPECT_TRUE(Next().Enabled());
        driver->SaveImage(&w, testing_support::ImageFile("window_netplay_new.png"));
        EXPECT_TRUE(driver->PressKey(VK_RETURN));
    });
    EXPECT_TRUE(a.NetPlay->Opened());
    EXPECT_TRUE(a.NetPlay->IsHost());
    EXPECT_EQ(a.NetPlay->SessionName(), "Таврион"_cp);
    EXPECT_EQ(a.NetPlay->ProviderName(), "In-process connection");
    EXPECT_EQ(a.NetPlay->LocalPlayer()->Name, "Alpha");
    // Open did two things in order: it opened the session and added the local player.
    EXPECT_EQ(a.Log, (Strings{"open", "add Alpha"}));
    EXPECT_FALSE(WizardShown()); // freed after use
}

TEST_F(NetPlayFmTest, JoiningPeeksAtThePlayersOfTheLastSessionClicked) {
    TNetProbe& host = Probe();
    host.Create("Host", "First");
    TNetProbe& other = Probe();
    other.NetPlay->SessionOptions.Port = session_test::FreePort();
    // This probe searches on the fixture's port, so a session on another port is not listed.
    other.Create("Other", "Second"); // at another port: not found by this search
    TNetProbe& b = Probe();
    OpenWith(b, [&] {
        TNetPlayForm& w = Wizard();
        ToJoinPage();
        EXPECT_EQ(w.JoinGameSessionList->Items().Count(), 1);
        EXPECT_FALSE(Next().Enabled());
        EXPECT_FALSE(w.JoinGamePlayerList->Enabled());
        // The players come 200 ms after the last click, from a look the host does not see.
        ClickItem(w.JoinGameSessionList, 0);
        // The name still to be typed takes the keys.
        EXPECT_EQ(w.ActiveControl(), w.JoinGamePlayerName);
        // The first click is at 0 and the second at 150. At 300, only 150 ms have passed since the
        // last click and nothing is listed. At 360, 210 ms have passed and the host's player
        // appears. So each click restarts the 200 ms wait.
        driver->AdvanceClock(150);
        ClickItem(w.JoinGameSessionList, 0);
        driver->AdvanceClock(150);
        EXPECT_EQ(w.JoinGamePlayerList->Items().Count(), 0);
        driver->AdvanceClock(60);
        ASSERT_EQ(w.JoinGamePlayerList->Items().Count(), 1);
        EXPECT_EQ(w.JoinGamePlayerList->Items()[0], "Host");
        Pump(50);
        // The peek shows up in neither log entry, so the host saw no player added by it.
        EXPECT_EQ(host.Log, (Strings{"open", "add Host"}));

        // Enter in the empty name's place goes on to it; with a name, Enter joins.
        w.SetActiveControl(w.JoinGameSessionList);
        EXPECT_TRUE(driver->PressKey(VK_RETURN));
        EXPECT_EQ(w.ActiveControl(), w.JoinGamePlayerName);
        driver->SaveImage(&w, testing_support::ImageFile("window_netplay_join.png"));
        driver->TypeText("Beta");
        EXPECT_TRUE(driver->PressKey(VK_RETURN));
    });
    ASSERT_TRUE(b.NetPlay->Opened());
    EXPECT_EQ(b.NetPlay->SessionName(), "First");
    EXPECT_EQ(b.NetPlay->Players().Count(), 2);
    EXPECT_FALSE(b.NetPlay->IsHost());
    EXPECT_TRUE(host.WaitFor("add Beta"));
}

TEST_F(NetPlayFmTest, BackAndOnAgainLooksForTheSessionsAfresh) {
    TNetProbe& b = Probe();
    // Cancel ends Open with EAbort, which EXPECT_THROW expects.
    EXPECT_THROW(OpenWith(b,
                          [&] {
                              TNetPlayForm& w = Wizard();
                              ToJoinPage();
                              EXPECT_EQ(w.JoinGameSessionList->Items().Count(), 0);
                              // This host appears only after the first search, so the list can
                              // hold it only if Next searches again.
                              Probe().Create("Host", "Late");
                              driver->Click(&Back());
                              EXPECT_EQ(Page(), "SessionType");
                              driver->Click(&Next());
                              ASSERT_EQ(w.JoinGameSessionList->Items().Count(), 1);
                              EXPECT_EQ(w.JoinGameSessionList->Items()[0], "Late");
                              // Back from the session type page goes to the providers.
                              driver->Click(&Back());
                              driver->Click(&Back());
                              EXPECT_EQ(Page(), "SelectProvider");
                              driver->Click(w.CancelButton);
                          }),
                 EAbort);
}

TEST_F(NetPlayFmTest, ACancelAnywhereEndsOpenSilently) {
    TNetProbe& a = Probe();
    // There are three cancels: the Cancel button, Escape on the second page, and closing the form
    // on the third page.
    const std::function<void()> cancels[] = {
        [&] { driver->Click(Wizard().CancelButton); },
        [&] {
            ToSessionType();
            driver->PressKey(VK_ESCAPE);
        },
        [&] {
            ToSessionType();
            driver->Click(&Next());
            Wizard().Close();
        },
    };
    for (const auto& cancel : cancels) {
        try {
            OpenWith(a, cancel);
            ADD_FAILURE() << "Open went on after a cancel";
        } catch (const EAbort&) {
        }
        EXPECT_FALSE(a.NetPlay->Opened());
        EXPECT_EQ(a.NetPlay->ProviderName(), "");
        EXPECT_FALSE(WizardShown());
    }
    // No cancel opened a session, added a player or showed a message box.
    EXPECT_EQ(a.Log, Strings{});
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

// The failures are told in the game's words, with the session's name.
TEST_F(NetPlayFmTest, AFailedNextIsReportedAndTheWizardStaysOnItsPage) {
    TNetProbe& host = Probe();
    // The host uses the fixture's port, so creating a second session on that port fails below.
    host.Create("Host", "Busy");
    TNetProbe& b = Probe();
    try {
        OpenWith(b, [&] {
            TNetPlayForm& w = Wizard();
            ToSessionType();
            driver->Click(&Next());
            Type(w.QuendalPlayerName, "Beta");
            driver->Click(&Next()); // the session port is taken
            EXPECT_EQ(Page(), "SessionNew");
            // A session that ends between the search and the join.
            driver->Click(&Back());
            driver->Click(w.JoinGame);
            driver->Click(&Next());
            ASSERT_EQ(w.JoinGameSessionList->Items().Count(), 1);
            // The host closes after the search has listed it, so the join that follows fails.
            host.NetPlay->Close();
            ClickItem(w.JoinGameSessionList, 0);
            Type(w.JoinGamePlayerName, "Beta");
            driver->Click(&Next());
            EXPECT_EQ(Page(), "SessionJoin");
            // A TCP/IP search at an address that does not exist.
            driver->Click(&Back());
            driver->Click(&Back());
            Choose(w.ProviderList, 0);
            driver->Click(&Next());
            driver->Click(w.JoinGame);
            EXPECT_TRUE(w.JoinGameAddress->Enabled());
            // An address under .invalid cannot resolve, so the TCP/IP search fails and the wizard
            // stays on the session type page.
            Type(w.JoinGameAddress, "no-such-host.invalid");
            driver->Click(&Next());
            EXPECT_EQ(Page(), "SessionType");
            driver->Click(w.CancelButton);
        });
    } catch (const EAbort&) {
    }
    // The three failures come out as exception reports in this order, not as message boxes.
    EXPECT_EQ(driver->TakeExceptionReports(),
              (Strings{"Не удалось создать сетевую игру Таврион: сетевой порт игры занят "
                       "другой программой."_cp,
                       "Не удалось войти в сетевую игру Busy: она уже закончилась, заполнена "
                       "или не отвечает."_cp,
                       "Не удалось найти сетевые игры: адрес не найден или сеть недоступна."_cp}));
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

TEST_F(NetPlayFmTest, WithoutTheOfferedNameFinishWaitsForOne) {
    // Without the language file the session name is not filled in, and focus starts on that edit.
    delete Language;
    Language = nullptr;
    TNetProbe& a = Probe();
    try {
        OpenWith(a, [&] {
            TNetPlayForm& w = Wizard();
            ToSessionType();
            driver->Click(&Next());
            EXPECT_EQ(w.QuendalSessionName->Text(), "");
            EXPECT_EQ(w.ActiveControl(), w.QuendalSessionName);
            // What is typed stays in the edit it is typed in.
            Type(w.QuendalPlayerName, "Alpha");
            EXPECT_EQ(w.QuendalPlayerName->Text(), "Alpha");
            EXPECT_EQ(w.QuendalSessionName->Text(), "");
            EXPECT_FALSE(Next().Enabled());
            // Enter with a name goes to the empty other edit, as Next cannot act yet.
            EXPECT_TRUE(driver->PressKey(VK_RETURN));
            EXPECT_EQ(w.ActiveControl(), w.QuendalSessionName);
            driver->TypeText("Game");
            EXPECT_TRUE(Next().Enabled());
            driver->Click(w.CancelButton);
        });
    } catch (const EAbort&) {
    }
}

} // namespace
