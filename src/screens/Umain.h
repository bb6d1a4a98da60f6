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
// Pages: information (UmainInfo.cpp), economy (UmainEconomy.cpp), science
// (UmainScience.cpp), borders (UmainBorders.cpp), commander purchase (UmainBuy.cpp) and, in a
// network game, chat (UmainChat.cpp). Each page's
// figures come from the page models over the game records; every action changes the records at once
// and refreshes the page by clicking its hidden refresh button.

#include "game/UstartYear.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Gauge.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Shape.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TrackBar.h"
#include "screens/UmainBordersModel.h"
#include "screens/UmainBuyModel.h"
#include "screens/UmainInfoModel.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitGrids.h"
#include "widgets/KitSpin.h"
#include "widgets/KitSplit.h"

#include <array>
#include <string>
#include <vector>

struct TFormLayout;
struct TControlRow;

// The page numbers of the window: each page's help context less 10 (PageNumber).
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
    // Chat lines no longer light its signal.
    ~TMain() override;
    // The chat page's player list, without the player Leaving (0: none), who is leaving the
    // session; every ten seconds, and at once when the session's players change.
    void ShowChatPlayers(uint32_t Leaving = 0);

    // The game loop's side.
    int PlayTurn() override;
    void BeginGame() override;
    // The charts window, modally, over the main window's place.
    void ShowCharts() override;

    // The page number of the active page, and the choice of a page by its number (the
    // first existing page for one that does not exist).
    int PageNumber() const;
    void SelectPage(int Number);

    void Localize();
    // The buttons' glyphs out of the icon strip.
    void LoadGlyphs();

    // Frame.
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet0 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TTabSheet* TabSheet4 = nullptr;
    TTabSheet* TabSheetChat = nullptr;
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
    TButton* ShowMap = nullptr;
    TButton* ArmyInfo = nullptr;
    TButton* BuyTavrion = nullptr;
    TTimer* Timer1 = nullptr;
    TTimer* Timer2 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    // Information page: the year's messages, the game log, and the year's battles with the
    // text and the charts of the one selected.
    TRichEdit* RichEdit1 = nullptr; // messages
    TRichEdit* RichEdit3 = nullptr; // the game log
    TPanel* BattlePanel = nullptr;  // the list above the battle's text
    TKitDrawGrid* KitDrawGrid1 = nullptr;
    TKitSplitter* KitSplitter1 = nullptr; // sizes the list
    TRichEdit* RichEdit2 = nullptr;       // the battle's text
    TPanel* Panel28 = nullptr;            // the charts
    TChart* Chart1 = nullptr;             // the armies
    TChart* Chart2 = nullptr;             // their morale
    TLineSeries* Series1 = nullptr;       // attacker's troops
    TLineSeries* Series2 = nullptr;       // defender's troops
    TLineSeries* Series3 = nullptr;       // attacker's morale
    TLineSeries* Series4 = nullptr;       // defender's morale
    // This year's battles of the country, row r of the list at r.
    std::vector<TBattleUnit> Battles;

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

    // Borders page: the map with its menu, the countries, the commanders with their order
    // menu, and the army slider of the commander selected.
    TImage* Image6 = nullptr;
    TPopupMenu* mnuMap = nullptr;
    TMenuItem* N1 = nullptr; // normal view
    TMenuItem* N2 = nullptr; // the whole world
    TMenuItem* N3 = nullptr; // names
    TKitDrawGrid* dgrCountries = nullptr;
    TKitDrawGrid* dgrTavrions = nullptr;
    TPopupMenu* mnuTavOrder = nullptr;
    TTrackBar* TrackBar1 = nullptr;
    TLabel* Label1 = nullptr;                // soldiers on the front
    TLabel* Label_km = nullptr;              // squares they would take
    TLabel* Label49 = nullptr;               // "Атакуют"
    TKitLabel* KitLabel5 = nullptr;          // free soldiers
    TKitSpeedButton* SpeedButton6 = nullptr; // all rest
    TKitSpeedButton* ShowGraph = nullptr;
    TRichEdit* RichEdit4 = nullptr; // the game log
    TLabel* Label111 = nullptr;     // the year's battles
    // The commanders of the grid's rows, row r at r - 1.
    std::vector<uint8_t> TavrionList;
    // The countries grid's rows, built when the page is refreshed.
    std::vector<TCountryRow> CountryList;

    // Purchase page: the profile's sliders (age, skill, wit, speed) with their labels, the
    // name and the price.
    struct TBuySlider {
        TTrackBar* Slider = nullptr;
        TLabel* Min = nullptr;
        TLabel* Max = nullptr;
        TLabel* Value = nullptr;
    };
    std::array<TBuySlider, 4> Buy{};
    TEdit* EditName = nullptr;
    TLabel* Label13 = nullptr;               // the price
    TKitSpeedButton* SpeedButton5 = nullptr; // buy
    TSecretPanel* SecretPanel1 = nullptr;    // scrolling help of the purchase page

    // Chat page: the session's chat, the line to send and the players.
    TImage* Image7 = nullptr; // the page's background
    TRichEdit* ChatRichEdit = nullptr;
    TEdit* ChatEdit = nullptr;
    TKitCheckListBox* ChatKitCheckListBox = nullptr;

    // Fills the commanders grid with c's commanders.
    void FillTavrionGrid(uint8_t c);
    // The commander of the grid's selected row; 0 when there is none.
    uint8_t SelectedTavrion() const;
    // Fills the rich edit with the game log, a line a line.
    void ShowGameLog(TRichEdit& R, const std::string& Text);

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
    void SpeedButton7Click();
    void Autosave();
    bool AskToLeave(const std::string& Question);
    // With the preference ConfirmSave, a game hosted here or played alone asks Question and
    // saves on Yes; a league game, which may not be saved, asks nothing.
    void OfferSave(bool ConfirmSave, const std::string& Question);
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

    // Information page (UmainInfo.cpp).
    void BindInfoPage();
    void LocalizeInfoPage();
    void StartInfoTurn();
    void ClearBattleList();
    void KitDrawGrid1DrawCell(int ARow, const TRect& Rect);
    void KitDrawGrid1SelectCell(int ARow);

    // Borders page (UmainBorders.cpp).
    void BindBordersPage();
    void LocalizeBordersPage();
    // The font of the countries and the commanders grids; after the window's font rule.
    void ApplyBordersGridFont();
    void StartBordersTurn();
    void ShowMapClick();
    void RedrawMap();
    void MapItemClick(TMenuItem* Item);
    void DrawGrid2DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void StringGrid2DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void mnuTavOrderPopup();
    void MenuOnClick(int Tag);
    void SpeedButton6Click();
    void ArmyInfoClick();
    void TrackBar1Change();
    void ShowArmyControls(bool Visible);
    void dgrTavrionsMouseDown(TMouseButton Button, int X, int Y);

    TOrderTexts OrderTexts;

    // Chat page (UmainChat.cpp).
    void BindChatPage();
    void StartChatTurn();
    void ChatEditKeyPress(char& Key);
    void Image7MouseUp(TMouseButton Button, int X, int Y);

    // Purchase page (UmainBuy.cpp).
    void BindBuyPage();
    TTavrionProfile ChosenProfile() const;
    void BuyTavrionClick();
    void SpeedButton5Click();
    int RememberedPage = PageInfo;
    bool TurnStarted = false;  // the turn start ran for this showing
    bool ClosingTurn = false;  // a tick already ended the turn
    bool PassKeysHeld = false; // Ctrl and Shift were held at the last Pass
    bool Refreshing = false;   // a refresh sets the controls: their change events wait
};

// The window, created once at start-up.
extern TMain* Main;

// The layout of the window's frame, and the rows of its pages.
const TFormLayout& MainLayout();
const std::vector<TControlRow>& InfoRows();
const std::vector<TControlRow>& EconomyRows();
const std::vector<TControlRow>& ScienceRows();
const std::vector<TControlRow>& BordersRows();
const std::vector<TControlRow>& BuyRows();
const std::vector<TControlRow>& ChatRows();

// The manual save's dialog and the load dialog: LoadGame asks for a saved game in the
// save folder and loads it; false after a cancel or a refused file.
bool LoadGame(TOpenDialog& Dialog);
