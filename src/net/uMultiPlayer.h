#pragma once
// TMultiPlayer: the waiting window of the networked year. A client waits on its first page
// for the year's state; every player waits on its second page, with the map, the game log
// and the chat, until every awaited player has ended the turn, and may abort the game there.
// A timer closes the window as soon as its wait is over (net/NetYear.h says when), a second
// timer counts the seconds.
//
// RunNetworkGame plays the network game through this window and the game's front end.

#include "net/NetChat.h"
#include "net/NetYear.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Timer.h"
#include "widgets/KitCtrls.h"

#include <string>
#include <vector>

struct TFormLayout;

class TMultiPlayer : public TForm, public TNetYearWindows {
  public:
    explicit TMultiPlayer(TComponent* AOwner);

    // Page numbers of Notebook1.
    enum : int { ClientWait = 0, ServerWait = 1, ServerClose = 2 };

    // The waits of the year.
    void WaitForState() override;
    void WaitForTurns(const std::vector<std::string>& WaitList) override;
    bool OthersContinue() override;
    // The program's message loop has been told to end.
    bool ProgramEnding() override;
    void ShowSending(bool Visible) override;

    void SetLanguageTexts();

    TNotebook* Notebook1 = nullptr;
    TLabel* Label1 = nullptr; // client wait
    TLabel* Label2 = nullptr; // its seconds
    TImage* MapImage = nullptr;
    TRichEdit* RichEditInWaitEOT = nullptr;
    TEdit* Edit1 = nullptr;
    TKitCheckListBox* KitCheckListBox1 = nullptr; // the players awaited
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;                // seconds
    TKitSpeedButton* SpeedButton1 = nullptr; // abort the game
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr; // seconds
    TTimer* Timer1 = nullptr;
    TTimer* TimerSec = nullptr;

  private:
    void FormActivate();
    void FormClose();
    void FormShow();
    void Timer1Timer();
    void TimerSecTimer();
    void BitBtn1Click();
    void Edit1KeyPress(char& Key);
    void ShowMapClick();
    TLabel* SecondsLabel() const;
    // The wait list's entries in the list's order.
    std::vector<std::string> WaitEntries() const;

    TFocusUnderMouse chatFocus_;
};

extern TMultiPlayer* MultiPlayer;

const TFormLayout& MultiPlayerLayout();

// Plays the network game of GameMode 1 or 2 on this peer through the waiting window.
void RunNetworkGame();
