#pragma once
// TMain: the window in which a human plays one turn of one country. The year loops show it
// modally once per turn (PlayTurn); its result is TurnNext, TurnPass or TurnLeave. The turn
// starts when the window is first activated for it and runs once: a re-activation after a
// message box or a dialog leaves the clock, the page and Next as they are. Next and Pass
// save the game automatically first (not at expert difficulty, not on a network client);
// Exit and the close box ask before leaving. A one-second clock counts the turn and ends it
// at the turn limit; in a league game hosted here a heartbeat tells the league server the
// game still runs.
//
// Pages: economy (UmainEconomy.cpp) and science (UmainScience.cpp). Each page's figures
// come from the page models over the country record; every action changes the record at
// once and refreshes the page by clicking its hidden refresh button.

#include "game/UstartYear.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Button.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Gauge.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TrackBar.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitSpin.h"

#include <array>
#include <string>
#include <vector>

struct TFormLayout;
struct TControlRow;

// The page numbers of the window; only the economy and science pages exist in this build.
enum : int {
    PageInfo = 0,
    PageEconomy = 1,
    PageScience = 2,
    PageBorders = 3,
    PagePurchase = 4,
    PageChat = 5
};

// The preference "RememberPage": a new turn opens the page the last one was left on.
extern bool RememberPage;

class TMain : public TForm, public TGameFrontEnd {
  public:
    explicit TMain(TComponent* Owner);

    // The game loop's side.
    int PlayTurn() override;
    void BeginGame() override;

    // The page number of the active page, and the choice of a page by its number (the
    // first existing page for one that does not exist).
    int PageNumber() const;
    void SelectPage(int Number);

    void Localize();
    // The buttons' glyphs out of the icon strip.
    void LoadGlyphs();

    // Frame.
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;              // Next
    TBitBtn* BitBtn2 = nullptr;              // Exit
    TBitBtn* BitBtn3 = nullptr;              // Pass
    TBitBtn* BitBtn4 = nullptr;              // Help
    TKitSpeedButton* SpeedButton3 = nullptr; // save
    TKitSpeedButton* SpeedButton7 = nullptr; // preferences
    TPanel* ChatSignal = nullptr;
    TButton* ExtraExit = nullptr;
    TButton* EconomyInfo = nullptr;
    TButton* ScnInfo = nullptr;
    TButton* SpinRefresh = nullptr;
    TTimer* Timer1 = nullptr;
    TTimer* Timer2 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    // Economy page: the country's figures.
    TLabel* Label20 = nullptr;  // population
    TLabel* Label23 = nullptr;  // peasants
    TLabel* Label24 = nullptr;  // scientists
    TLabel* Label25 = nullptr;  // soldiers
    TLabel* Label21 = nullptr;  // territory
    TLabel* Label22 = nullptr;  // population limit
    TLabel* Label40 = nullptr;  // money
    TLabel* Label86 = nullptr;  // harvest of the sown land
    TLabel* Label103 = nullptr; // grain
    TLabel* Label90 = nullptr;  // growth
    TLabel* Label119 = nullptr; // upkeep of science
    TLabel* Label121 = nullptr; // upkeep of the army
    TLabel* Label123 = nullptr; // balance
    TLabel* Label133 = nullptr; // the sell panel's caption

    // One action panel of the economy page.
    struct TEconomyPanel {
        TPanel* Panel = nullptr;
        TTrackBar* Slider = nullptr;
        TShape* Ok = nullptr;
        TStaticText* OkText = nullptr;
        TKitLabel* Max = nullptr; // "MAX"
        TLabel* Low = nullptr;    // the slider's minimum
        TLabel* High = nullptr;   // the slider's maximum
        TLabel* Amount = nullptr; // the position
        TLabel* Value = nullptr;  // what the position costs or brings, where shown
        TButton* Action = nullptr;
    };
    enum : int {
        Sowing,
        Selling,
        TrainScientists,
        TrainSoldiers,
        DismissScientists,
        DismissSoldiers,
        Buying,
        EconomyPanels
    };
    std::array<TEconomyPanel, EconomyPanels> Economy{};
    TKitSpeedButton* SpeedButton1 = nullptr; // ">" scientists
    TKitSpeedButton* SpeedButton2 = nullptr; // ">" soldiers
    TKitLabel* KitLabel1 = nullptr;          // "ALL"
    TSecretPanel* SecretPanel2 = nullptr;    // scrolling help of the economy page

    // One branch of the science page.
    struct TSciencePanel {
        TPanel* Panel = nullptr;
        TGauge* Gauge = nullptr;
        TLabel* Level = nullptr;
        TLabel* Years = nullptr;
        TLabel* Effect = nullptr;
        TLabel* Needed = nullptr;
        TKitSpinEdit* Spin = nullptr;
        TKitSpeedButton* OneYear = nullptr;
        TKitSpeedButton* MaxButton = nullptr;
        TKitSpeedButton* MinButton = nullptr;
    };
    std::array<TSciencePanel, 6> Science{};  // by branch
    TLabel* Label84 = nullptr;               // free scientists
    TKitSpeedButton* SpeedButton4 = nullptr; // "Снять всех"
    TSecretPanel* SecretPanel3 = nullptr;    // scrolling help of the science page

  private:
    // Turn control (Umain.cpp).
    void FormActivate();
    void FormDeactivate();
    void FormClose(TCloseAction& Action);
    void FormKeyUp(uint16_t& Key, TShiftState Shift);
    void StartTurn();
    void PageControl1Change();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn3KeyPress(char& Key);
    void ExtraExitClick();
    void Timer1Timer();
    void Timer2Timer();
    void SpeedButton3Click();
    void Autosave();
    bool AskToLeave(const std::string& Question);
    void ShowStatusClock(int32_t Seconds);
    void ShowTurnFigures();
    // The scrolling help panels run while the turn is open, when the preference asks.
    void RunScrollHelp(bool Run);

    // Economy page (UmainEconomy.cpp).
    void BindEconomyPage();
    void EconomyInfoClick();
    void EconomySliderChange(int Panel);
    void EconomyAction(int Panel);
    void PaintOk(int Panel, bool Down);
    void OkPress(int Panel);
    void OkRelease(int Panel);
    void MaxClick(int Panel);
    void RaiseClick(int Panel);
    void AllPress(bool Down);
    void AllClick();

    // Science page (UmainScience.cpp).
    void BindSciencePage();
    void ScnInfoClick();
    void SpinRefreshClick();
    void SpinChange(int Branch);
    // The spin edit shows Value without acting on it.
    void ShowBranchScientists(int Branch, int Value);
    void OneYearClick(int Branch);
    void MaxBranchClick(int Branch);
    void MinBranchClick(int Branch);
    void SpeedButton4Click();

    int RememberedPage = PageInfo;
    bool TurnStarted = false; // the turn start ran for this showing
    bool ClosingTurn = false; // a tick already ended the turn
    bool Refreshing = false;  // a refresh sets the controls: their change events wait
};

// The window, created once at start-up.
extern TMain* Main;

// The layout of the window's frame, and the rows of its two pages.
const TFormLayout& MainLayout();
const std::vector<TControlRow>& EconomyRows();
const std::vector<TControlRow>& ScienceRows();

// The manual save's dialog and the load dialog: LoadGame asks for a saved game in the
// save folder and loads it; false after a cancel or a refused file.
bool LoadGame(TOpenDialog& Dialog);
