// One player of the two-process test: it opens a session through the connection wizard,
// driven by the headless test driver, says one chat line and prints the chat it has seen.
//
//   net_wizard_peer create|join <session port> <player name>
//
// The creator waits until the other player has come and gone; the joiner leaves once it
// has heard the creator. Each ends by itself within its time limit; the exit code is 0 when
// both lines were seen.

#include "net/NetChat.h"
#include "net/NetMessageQueue.h"
#include "net/NetPlay.h"
#include "net/NetPlayFm.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/TestDriver.h"
#include "support/aLanguage.h"
#include "widgets/KitCtrls.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

bool RunUntil(TTestDriver& driver, const std::function<bool()>& done, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() >= end) return false;
        driver.ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Choose(TTestDriver& driver, TNetPlayForm& w, TListBox* list, int index) {
    w.SetActiveControl(list);
    driver.PressKey(VK_HOME);
    for (int i = 0; i < index; ++i)
        driver.PressKey(VK_DOWN);
}

// The wizard's pages as a player goes through them.
void DriveWizard(TTestDriver& driver, bool create, const std::string& player) {
    auto& w = *dynamic_cast<TNetPlayForm*>(driver.FindForm("NetPlayForm"));
    Choose(driver, w, w.ProviderList, 0); // TCP/IP
    driver.Click(w.NextButton);
    if (create) {
        driver.Click(w.NextButton);
        w.SetActiveControl(w.QuendalSessionName);
        w.QuendalSessionName->SetText("Duel");
        w.SetActiveControl(w.QuendalPlayerName);
        driver.TypeText(player);
        driver.PressKey(VK_RETURN);
        return;
    }
    driver.Click(w.JoinGame);
    w.SetActiveControl(w.JoinGameAddress);
    driver.TypeText("127.0.0.1");
    // The creator may not be there yet: look again until it is.
    for (int i = 0; i < 100; ++i) {
        driver.Click(w.NextButton);
        if (w.JoinGameSessionList->Items().Count() > 0) break;
        driver.Click(w.BackButton);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Choose(driver, w, w.JoinGameSessionList, 0);
    w.SetActiveControl(w.JoinGamePlayerName);
    driver.TypeText(player);
    driver.PressKey(VK_RETURN);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: net_wizard_peer create|join <port> <player>\n");
        return 2;
    }
    const bool create = std::string(argv[1]) == "create";
    const auto port = uint16_t(std::atoi(argv[2]));
    const std::string player = argv[3];

    TTestDriver driver;
    // A peer works in the folder of the test that started it: its current folder.
    SetExeDir(GetCurrentDir());
    Language = new TLanguageFile(ExeDir() + "tavrion.INI");
    auto* netPlay = new TNetPlay(Application);
    netPlay->SetGUID("{00000000-0000-0000-0000-123000000000}");
    netPlay->MaxPlayers = 20;
    netPlay->SessionOptions.Port = port;
    netPlay->SessionOptions.PlayerPortFirst = uint16_t(port + 1);
    netPlay->SessionOptions.PlayerPortCount = 4;
    netPlay->SessionOptions.SearchMs = 300;
    netPlay->OnMessage = [](TObject*, TNetPlayPlayer* from, const void* data, int size) {
        ReceiveNetMessage(from->ID, data, size_t(size));
    };
    bool otherLeft = false;
    netPlay->OnDeletePlayer = [&](TObject*, TNetPlayPlayer*) { otherLeft = true; };
    GameSession = netPlay;
    SetNetMessageFilter(FilterAll);

    auto* form = new TForm(Application);
    form->SetName("Lobby");
    form->SetClientSize(300, 200);
    form->AfterConstruction();
    auto* chat = new TRichEdit(form);
    chat->SetParent(form);
    chat->SetBounds(0, 0, 300, 200);
    SetChatView(TChatView::Lobby, chat);
    form->Show();

    driver.WhenModal("NetPlayForm", [&](TForm*) { DriveWizard(driver, create, player); });
    try {
        netPlay->Open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", player.c_str(), e.what());
        return 1;
    }
    const bool met = RunUntil(
        driver, [&] { return netPlay->Players().Count() == 2; }, 10000);
    SendAllMessage("hello from " + player, 0);
    const bool heard = met && RunUntil(
                                  driver, [&] { return chat->Lines().Count() >= 2; }, 10000);
    if (create)
        RunUntil(
            driver, [&] { return otherLeft; }, 10000);
    for (int i = 0; i < chat->Lines().Count(); ++i)
        std::printf("%s\n", chat->Lines()[i].c_str());
    netPlay->Close();
    GameSession = nullptr;
    // An exception the program reported is a fault here as in the test programs.
    const bool reported = driver.ReportUntaken();
    return heard && !reported ? 0 : 1;
}
