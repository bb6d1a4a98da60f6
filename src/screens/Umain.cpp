/*
 * Builds and runs the main game window. The constructor lays out the frame from Layout, adds each
 * page's controls, wires every event to a TMain method and then localizes. PlayTurn shows the
 * window modally, and the first activation of that showing runs StartTurn, which fills the status
 * bar and pages and starts Timer1. Each one-second tick advances TurnClock and may end the turn by
 * clicking a button. Next, Pass and Exit set CloseReason before the modal result closes the
 * window, so FormClose asks only when no button has done so.
 */
#include "screens/Umain.h"
#include "screens/UmainStyles.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/FormPlacement.h"
#include "forms/Glyphs.h"
#include "game/UpreferenceModel.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartSave.h"
#include "net/NetLobby.h"
#include "net/NetMessageQueue.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keyboard.h"
#include "screens/Ugraph.h"
#include "screens/UmainTurn.h"
#include "screens/Upreference.h"
#include "screens/Ustart.h"
#include "support/aLanguage.h"

TMain* Main = nullptr;
bool RememberPage = false;

namespace {

using namespace main_window;

// Next returns TurnNext as its modal result and starts disabled; StartTurn disables it again at
// every turn start.
void NextButton(TBitBtn& b) {
    b.ModalResult = TurnNext;
    b.SetEnabled(false);
}
// Pass is the cancel button, so Escape ends the turn with TurnPass.
void PassButton(TBitBtn& b) {
    b.ModalResult = TurnPass;
    b.SetCancel(true);
}
void HelpButton(TBitBtn& b) {
    b.SetKind(bkHelp);
}
// A hidden button that ends the turn like Next; Timer1Timer clicks it when a network game has been
// closed.
void EndTurnButton(TButton& b) {
    b.ModalResult = TurnNext;
    b.SetVisible(false);
}
void Tabs(TPageControl& p) {
    p.SetHotTrack(true);
}
// The chat signal starts hidden; in a network game every tick swaps its colour between red and
// blue, and opening the chat page hides it.
void SignalPanel(TPanel& p) {
    p.SetColor(clRed);
    p.SetVisible(false);
}
// Eight panels: 0 the year, 1 the country, 2 the ruler, 3 money, 4 science, 7 the turn clock; only
// panel 6 is left-aligned.
void StatusPanels(TStatusBar& s) {
    s.SetSizeGrip(false);
    static constexpr int widths[] = {60, 110, 120, 80, 110, 20, 100, 50};
    for (int i = 0; i < 8; ++i) {
        TStatusPanel* p = s.Panels().Add();
        p->SetWidth(widths[i]);
        p->SetAlignment(i == 6 ? taLeftJustify : taCenter);
    }
}

// clang-format off
const TFormLayout Layout = {"Main", 640, 480, {1500, "Таврион"_cp}, 29, {
  // name           kind                           parent          bounds                  caption                 style
  {"PageControl1", Field<&TMain::PageControl1>,   "",             Bounds(0, 0, 640, 458), {},                     Style<Tabs>},
  {"TabSheet0",    Field<&TMain::TabSheet0>,      "PageControl1", {},                     {1505, "Информация"_cp}, nullptr, 10},
  {"TabSheet1",    Field<&TMain::TabSheet1>,      "PageControl1", {},                     {1513, "Экономика"_cp}, nullptr, 11},
  {"TabSheet2",    Field<&TMain::TabSheet2>,      "PageControl1", {},                     {1545, "Наука"_cp},     nullptr, 12},
  {"TabSheet3",    Field<&TMain::TabSheet3>,      "PageControl1", {},                     {1564, "Границы"_cp},   nullptr, 13},
  {"TabSheet4",    Field<&TMain::TabSheet4>,      "PageControl1", {},                     {1574, "Таврионы"_cp},  nullptr, 14},
  {"TabSheetChat", Field<&TMain::TabSheetChat>,   "PageControl1", {},                     {1583, "Чат"_cp},       nullptr, 15},
  {"StatusBar1",   Field<&TMain::StatusBar1>,     "",             Bounds(0, 458, 640, 22), {},                    Style<StatusPanels>},
  {"ChatSignal",   Field<&TMain::ChatSignal>,     "",             Bounds(344, 7, 10, 10), {},                     Style<SignalPanel>},
  {"BitBtn1",      Field<&TMain::BitBtn1>,        "",             Bounds(356, 1, 74, 22), {1586, "&Next"},        Style<NextButton>,  0, {1501, "Конец хода"_cp}},
  {"BitBtn3",      Field<&TMain::BitBtn3>,        "",             Bounds(432, 1, 56, 22), {1588, "&Pass"},        Style<PassButton>,  0, {1503, "Доверить ход компьютеру"_cp}},
  {"BitBtn2",      Field<&TMain::BitBtn2>,        "",             Bounds(490, 1, 68, 22), {1587, "&Exit"},        nullptr,            0, {1502, "Выйти из игры"_cp}},
  {"BitBtn4",      Field<&TMain::BitBtn4>,        "",             Bounds(560, 1, 78, 22), {1589, "&Help"},        Style<HelpButton>,  0, {1504, "Помощь"_cp}},
  {"ExtraExit",    Field<&TMain::ExtraExit>,      "",             {},                     {},                     Style<EndTurnButton>},
  {"EconomyInfo",  Field<&TMain::EconomyInfo>,    "",             {},                     {},                     Style<HiddenButton>},
  {"ScnInfo",      Field<&TMain::ScnInfo>,        "",             {},                     {},                     Style<HiddenButton>},
  {"SpinRefresh",  Field<&TMain::SpinRefresh>,    "",             {},                     {},                     Style<HiddenButton>},
}};
// clang-format on

bool NetworkGame() {
    // Every game mode other than 3 counts as networked, and the chat signal, the status clock and
    // the closed-game check depend on it.
    return GameMode != 3;
}

// A league game counts as hosted here only in mode 1; in any other mode no heartbeat is sent.
bool LeagueHostedHere() {
    return LeagueGame != 0 && GameMode == 1;
}

// Runs at each turn start and on each Timer2 tick (300000 ms, five minutes), reporting the current
// year.
void SendLeagueHeartbeat() {
    if (!LeagueHostedHere()) return;
    SendLeagueGameUpdate(YearIndex);
}

// With no language loaded the save is never offered; a missing key also reads as false.
bool ConfirmSaveGame() {
    return Language && Language->ReadBool("Preferences", "ConfirmSaveGame", false);
}

// GetKeyState sets the high bit while the key is down.
bool KeyHeld(uint16_t key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// The pages show the new-game window's backdrop (when that window exists), and the labels
// that sit on a page let it show through.
void DressPages(TMain& Main) {
    // The images get the backdrop only when the start window exists; a name with no image on the
    // form is skipped.
    for (const char* name : {"Image1", "Image2", "Image3", "Image4", "Image5", "Image7"})
        if (auto* image = Named<TImage>(Main, name); image && Start)
            image->Picture.Assign(Start->Image3->Picture);
    // Every label placed directly on a page becomes transparent so the backdrop shows through.
    for (TTabSheet* page : {Main.TabSheet0, Main.TabSheet1, Main.TabSheet2, Main.TabSheet3,
                            Main.TabSheet4, Main.TabSheetChat})
        for (int i = 0; i < page->ControlCount(); ++i)
            if (auto* label = dynamic_cast<TLabel*>(page->Controls(i))) label->SetTransparent(true);
}

} // namespace

const TFormLayout& MainLayout() {
    return Layout;
}

TMain::TMain(TComponent* Owner) : TForm(Owner) {
    // The frame first: the client area of the layout is what stays when the frame changes.
    SetBorderStyle(bsSingle);
    BuildForm(*this, Layout);
    BorderIcons = biSystemMenu | biMinimize;
    KeyPreview = true;
    // The page rows are built after the frame, so the tab sheets they sit on already exist;
    // DressPages must follow them to find their images and labels.
    BuildControls(*this, InfoRows());
    BuildControls(*this, EconomyRows());
    BuildControls(*this, ScienceRows());
    BuildControls(*this, BordersRows());
    BuildControls(*this, BuyRows());
    BuildControls(*this, ChatRows());
    DressPages(*this);
    // The turn clock runs while a turn is open only.
    Timer1 = AddFormTimer(*this, 1000, [this] { Timer1Timer(); });
    // Timer2 drives the league heartbeat; SendLeagueHeartbeat does nothing outside a league game
    // hosted here.
    Timer2 = new TTimer(this);
    Timer2->SetInterval(300000);
    Timer2->OnTimer = [this](TObject*) { Timer2Timer(); };
    // Saved games get the .tav extension by default, and overwriting a file asks first.
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->DefaultExt = "tav";
    SaveDialog1->Options |= ofNoChangeDir | ofPathMustExist | ofOverwritePrompt;

    OnActivate = [this](TObject*) { FormActivate(); };
    OnDeactivate = [this](TObject*) { FormDeactivate(); };
    OnClose = [this](TObject*, TCloseAction& Action) { FormClose(Action); };
    // The window that was in front goes once this one shows.
    OnShow = [](TObject*) { HideCurrentForm(); };
    // Hiding the window stops the turn clock, so no tick runs between turns.
    OnHide = [this](TObject*) { Timer1->SetEnabled(false); };
    OnKeyUp = [this](TObject*, uint16_t& Key, TShiftState Shift) { FormKeyUp(Key, Shift); };
    PageControl1->OnChange = [this](TObject*) { PageControl1Change(); };
    BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
    BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
    BitBtn3->OnClick = [this](TObject*) { BitBtn3Click(); };
    BitBtn3->OnKeyPress = [this](TObject*, char& Key) { BitBtn3KeyPress(Key); };
    ExtraExit->OnClick = [this](TObject*) { ExtraExitClick(); };
    SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
    EconomyInfo->OnClick = [this](TObject*) { EconomyInfoClick(); };
    ScnInfo->OnClick = [this](TObject*) { ScnInfoClick(); };
    SpinRefresh->OnClick = [this](TObject*) { SpinRefreshClick(); };
    BindInfoPage();
    BindEconomyPage();
    BindSciencePage();
    BindBordersPage();
    BindBuyPage();
    BindChatPage();
    SpeedButton7->OnClick = [this](TObject*) { SpeedButton7Click(); };

    // Localize writes into the page controls and the save dialog, so it must follow their
    // creation.
    Localize();
    LoadGlyphs();
    PageControl1->SetActivePageIndex(0);
    // Pass has the focus when the window opens, but is no default button: Enter in the
    // chat's line sends the line, not the turn.
    SetActiveControl(BitBtn3);
}

// The small-screen fit comes before the captions, and the fonts come last so they apply to the
// finished controls; the intro panels are filled only when a language is loaded.
void TMain::Localize() {
    FitSmallScreen(*this);
    LocalizeForm(*this, Layout);
    LocalizeInfoPage();
    LocalizeControls(*this, EconomyRows());
    LocalizeControls(*this, ScienceRows());
    LocalizeBordersPage();
    LocalizeControls(*this, BuyRows());
    LocalizeControls(*this, ChatRows());
    SaveDialog1->InitialDir = SaveFolder();
    SaveDialog1->Title = LangText(1585, "Сохранить игру"_cp);
    SaveDialog1->Filter = SavedGameFilter();
    if (Language) {
        Language->LoadIntro(1, SecretPanel2->Lines());
        Language->LoadIntro(2, SecretPanel3->Lines());
        Language->LoadIntro(3, SecretPanel1->Lines());
    }
    ApplyFormFont(*this);
    ApplyBordersGridFont();
}

// NewTurn is 1 only during the modal loop, so activation and deactivation outside a turn do
// nothing. TurnStarted and ClosingTurn are reset so the first activation starts this turn and only
// one tick can end it.
int TMain::PlayTurn() {
    NewTurn = 1;
    TurnStarted = false;
    ClosingTurn = false;
    const TModalResult r = ShowModal();
    NewTurn = 0;
    // A program told to end (a terminate signal) closes every modal window with the result
    // that means Pass here; it leaves the game instead of playing it on by itself.
    if (Application->Terminated()) return TurnLeave;
    // Any modal result other than the three turn results becomes TurnLeave.
    return r == TurnNext || r == TurnPass || r == TurnLeave ? r : TurnLeave;
}

// Resets the charts' country choice and the closed-game flag, and makes the information page the
// remembered one.
void TMain::BeginGame() {
    ResetGraph();
    GameClosed = 0;
    RememberedPage = PageInfo;
    SelectPage(PageInfo);
}

void TMain::ShowCharts() {
    AlignFormsTo(this);
    if (Graph) Graph->ShowModal();
}

// A page's help context is 10 + its number.
int TMain::PageNumber() const {
    const int i = PageControl1->ActivePageIndex();
    // With no active page (index -1) the information page is reported; for example, the chat page
    // with help context 15 gives 5.
    return i < 0 ? PageInfo : int(PageControl1->Pages(i)->HelpContext) - 10;
}

// Searches by help context rather than by position; when no page has the number, the first page is
// chosen.
void TMain::SelectPage(int Number) {
    for (int i = 0; i < PageControl1->PageCount(); ++i)
        if (PageControl1->Pages(i)->HelpContext - 10 == Number) {
            PageControl1->SetActivePageIndex(i);
            return;
        }
    PageControl1->SetActivePageIndex(0);
}

void TMain::FormActivate() {
    if (NewTurn != 1) return;
    // A message box or a dialog closing activates the window again: the turn goes on, only
    // the scrolling help starts again.
    if (TurnStarted) {
        RunScrollHelp(PreferenceModel.CheckBoxScroll);
        return;
    }
    // Set before StartTurn so that an activation raised inside it, such as a message box closing,
    // cannot start the turn twice.
    TurnStarted = true;
    StartTurn();
}

void TMain::StartTurn() {
    const uint8_t c = CurrentGos;
    // Every turn opens as the window first did, with the focus on Pass: the button clicked to
    // leave an earlier game (Exit) shows no focus frame in this one.
    SetActiveControl(BitBtn3);
    BitBtn4->SetKind(bkHelp);
    BuildNeighbourFlags(c);
    StartBordersTurn();
    ShowTurnFigures();
    StartChatTurn();
    SendLeagueHeartbeat();
    // Manual saving is off in mode 2 and in every league game.
    SpeedButton3->SetEnabled(GameMode != 2 && LeagueGame == 0);
    // CloseOpen records that no button has ended the turn yet; FormClose asks only in this state.
    CloseReason = CloseOpen;
    BitBtn1->SetEnabled(false);
    // Panels 0 to 2 show the year, the country's name and its ruler.
    StatusBar1->Panels()[0]->SetText(
        FormatSafe(LangText(1590, "Год %d"_cp), "Год %d"_cp, {int(YearIndex)}));
    StatusBar1->Panels()[1]->SetText(mGos[c].Name);
    StatusBar1->Panels()[2]->SetText(mGos[c].RulerName);
    StartInfoTurn();
    RunScrollHelp(PreferenceModel.CheckBoxScroll);
    ReturnUnledTroops(c);
    // With the preference off, every turn opens on the information page; with it on, it opens on
    // the page FormDeactivate last recorded.
    SelectPage(RememberPage ? RememberedPage : PageInfo);
    // Choosing the page from code does not run the change handler, so the page is refreshed here,
    // as FormKeyUp also does.
    PageControl1Change();
    Timer1->SetEnabled(true);
    // The clock restarts at 0 and ticks once at once, so the status clock shows before the first
    // second passes.
    TurnClock = 0;
    Timer1Timer();
}

void TMain::ShowTurnFigures() {
    StatusBar1->Panels()[3]->SetText(MoneyPanelText(CurrentGos));
    StatusBar1->Panels()[4]->SetText(SciencePanelText(CurrentGos));
}

// Each page refreshes by clicking its hidden refresh button; the purchase page first resets the
// commander's name to the default text.
void TMain::PageControl1Change() {
    switch (PageNumber()) {
    case PageEconomy:
        EconomyInfo->Click();
        break;
    case PageScience:
        ScnInfo->Click();
        break;
    case PageBorders:
        ArmyInfo->Click();
        break;
    case PagePurchase:
        EditName->SetText(LangText(1164, "По умолчанию"_cp));
        BuyTavrion->Click();
        break;
    case PageChat:
        ChatKitCheckListBox->SetVisible(true);
        ChatSignal->SetVisible(false);
        if (ChatEdit->CanFocus()) ChatEdit->SetFocus();
        break;
    default:
        break;
    }
    // The chat's help topic follows the others' with a gap: 16.
    BitBtn4->HelpContext = PageNumber() == PageChat ? 16 : 10 + PageNumber();
}

// Leaving the window during a turn stops the scrolling help and records the page for RememberPage.
void TMain::FormDeactivate() {
    if (NewTurn != 1) return;
    RunScrollHelp(false);
    RememberedPage = PageNumber();
}

void TMain::RunScrollHelp(bool Run) {
    SecretPanel1->SetActive(Run);
    SecretPanel2->SetActive(Run);
    SecretPanel3->SetActive(Run);
}

// No language change, league list change or rule change during a game.
void TMain::SpeedButton7Click() {
    if (!Preference) return;
    // Rule changes are blocked before the dialog shows; afterwards the scrolling help follows the
    // preference as it now stands.
    AllowRuleChanges(*Preference, false);
    Preference->ShowModal();
    RunScrollHelp(PreferenceModel.CheckBoxScroll);
}

void TMain::Autosave() {
    // The save folder is created even when no autosave is allowed.
    ForceDirectories(SaveFolder());
    if (AutosaveAllowed()) SaveGame(AutosaveFileName());
}

void TMain::BitBtn1Click() {
    // The save comes first; the button's ModalResult then ends ShowModal with TurnNext.
    Autosave();
    CloseReason = CloseNext;
}

void TMain::BitBtn3Click() {
    // One hold of Ctrl and Shift switches the computer's play once: the next turn's first
    // tick, which comes at once, finds them still held and must not switch it back.
    const bool held = KeyHeld(VK_CONTROL) && KeyHeld(VK_SHIFT);
    // Example: with Ctrl and Shift held and PassKeysHeld false, AutoPass flips; a later Pass with
    // them still held leaves it as it is.
    if (held && !PassKeysHeld) AutoPass = !AutoPass;
    PassKeysHeld = held;
    Autosave();
    CloseReason = ClosePass;
}

void TMain::BitBtn3KeyPress(char& Key) {
    // Lowercase a or p pressed on the focused Pass button acts as a click.
    if (Key == 'a' || Key == 'p') BitBtn3->Click();
}

void TMain::ExtraExitClick() {
    // Records the reason only; the button's ModalResult TurnNext ends the turn.
    CloseReason = CloseNext;
}

bool TMain::AskToLeave(const std::string& Question) {
    return MessageDlg(Question, mtConfirmation, mbYes | mbNo, 0) == mrYes;
}

void TMain::OfferSave(bool ConfirmSave, const std::string& Question) {
    if (LeagueGame == 0 && (GameMode == 1 || GameMode == 3) && ConfirmSave && AskToLeave(Question))
        SpeedButton3->Click();
}

// A No keeps the turn open. CloseReason is set before the modal result so that FormClose, which
// runs as the window closes, does not ask a second time.
void TMain::BitBtn2Click() {
    const bool confirmSave = ConfirmSaveGame();
    if (!AskToLeave(LangText(3119, "Вы уверены, что хотите закончить игру ?"_cp))) return;
    OfferSave(confirmSave, LangText(3120, "Сохранить игру желаете ?"_cp));
    CloseReason = CloseExit;
    SetModalResult(TurnLeave);
}

void TMain::FormClose(TCloseAction&) {
    // The close box and the button closes both come here; only a close with no reason set asks,
    // and a No resets the modal result.
    if (CloseReason != CloseOpen) return;
    const bool confirmSave = ConfirmSaveGame();
    if (AskToLeave(LangText(3119, "Вы уверены, что хотите закончить игру?"_cp))) {
        OfferSave(confirmSave, LangText(3120, "Сохранить игру желаете?"_cp));
        CloseReason = CloseExit;
        SetModalResult(TurnLeave);
    } else {
        SetModalResult(mrNone);
    }
}

void TMain::FormKeyUp(uint16_t& Key, TShiftState Shift) {
    // Ctrl+1 to Ctrl+6 choose pages 0 to 5; for example, Ctrl+4 opens the borders page (3).
    if ((Shift & ssCtrl) == 0 || Key < '1' || Key > '6') return;
    const int page = Key - '1';
    if (page == PageChat && !TabSheetChat->TabVisible()) return; // a network game's page
    const int before = PageControl1->ActivePageIndex();
    SelectPage(page);
    // When the page does not exist (SelectPage fell back to the first page) or was already active,
    // nothing is refreshed and the key passes on.
    if (PageNumber() != page || PageControl1->ActivePageIndex() == before) return;
    PageControl1Change();
    // Zeroing the key keeps the keystroke from reaching the focused control.
    Key = 0;
}

void TMain::Timer1Timer() {
    TurnClock = TickTurnClock(TurnClock);
    // The turn ends once: the first of Pass, the turn limit and the closed game that
    // comes due ends it, and later ticks before the window hides do nothing.
    if (ClosingTurn) return;
    // AutoPass comes before the turn limit, and the limit before a closed network game, so only
    // the first of them that applies ends the turn.
    if (AutoPass) {
        ClosingTurn = true;
        BitBtn3->Click();
        return;
    }
    if (TurnLimitReached(TurnClock)) {
        ClosingTurn = true;
        BitBtn1->Click();
        return;
    }
    const bool network = NetworkGame();
    // The signal blinks on every tick, even while it is hidden.
    if (network) ChatSignal->SetColor(ChatSignal->Color() == clRed ? clBlue : clRed);
    ShowStatusClock(StatusSeconds(TurnClock, network));
    if (network && (GameClosed == 1 || GameClosed == 3)) {
        ClosingTurn = true;
        ExtraExit->Click();
        return;
    }
    // The player list refreshes when the clock's seconds end in 1: at 11, for example, (11 + 9) %
    // 10 is 0.
    if (network && (ClockSeconds(TurnClock) + 9) % 10 == 0) ShowChatPlayers();
}

// Panel 7 shows the clock, lowered or raised as StatusClock decides; the money and science panels
// refresh on every tick.
void TMain::ShowStatusClock(int32_t Seconds) {
    const TStatusClock clock = StatusClock(Seconds, NetworkGame());
    StatusBar1->Panels()[7]->SetBevel(clock.Lowered ? pbLowered : pbRaised);
    StatusBar1->Panels()[7]->SetText(clock.Text);
    ShowTurnFigures();
}

void TMain::Timer2Timer() {
    SendLeagueHeartbeat();
}

void TMain::SpeedButton3Click() {
    // League games are never saved by hand; StartTurn also disables the button for them.
    if (LeagueGame != 0) return;
    ForceDirectories(SaveFolder());
    SaveDialog1->FileName = ManualSaveName();
    if (SaveDialog1->Execute()) SaveGame(SaveDialog1->FileName);
}

void TMain::LoadGlyphs() {
    LoadGlyph(*ShowGraph, 25);
    LoadGlyph(*SpeedButton6, 26);
    LoadGlyph(*SpeedButton5, 27);
    LoadGlyph(*SpeedButton4, 24);
    LoadGlyph(*SpeedButton3, 17);
    LoadGlyph(*SpeedButton7, 10);
    LoadGlyph(*BitBtn1, 14);
    LoadGlyph(*BitBtn4, 15);
    LoadGlyph(*BitBtn3, 16);
    LoadGlyph(*BitBtn2, 13);
}

// The options are added to the caller's dialog; a cancel returns false without loading anything.
bool LoadGame(TOpenDialog& Dialog) {
    ForceDirectories(SaveFolder());
    Dialog.InitialDir = SaveFolder();
    Dialog.DefaultExt = "tav";
    Dialog.Options |= ofFileMustExist;
    if (!Dialog.Execute()) return false;
    return LoadGameFile(Dialog.FileName);
}
