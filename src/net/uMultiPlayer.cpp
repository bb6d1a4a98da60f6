/*
 * Builds the networked game's waiting window from a layout table and runs its waits as modal
 * loops. WaitForState shows the ClientWait page and WaitForTurns shows the ServerWait page with
 * the awaited players, the game log and the map; each then blocks in ShowModal. While the window
 * is up, Timer1 polls StateWaitOver or TurnsWaitOver and GameClosed and closes the window once the
 * wait ends, and TimerSec counts seconds into the current page's label. FormActivate starts both
 * timers and FormClose stops them; the abort button sends a close or an exit message and leaves
 * with TurnLeave.
 */
#include "net/uMultiPlayer.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/FormPlacement.h"
#include "forms/Glyphs.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "net/NetChat.h"
#include "net/NetLobby.h"
#include "net/NetMessageQueue.h"
#include "net/NetScreens.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "support/aLanguage.h"

// Global instance; RunNetworkGame does nothing while it is null.
TMultiPlayer* MultiPlayer = nullptr;

namespace {

// Style for the centred headline labels: fixed size, wrapped, bold, font height -16.
void Notice(TLabel& L) {
    L.SetAutoSize(false);
    L.SetWordWrap(true);
    L.SetAlignment(taCenter);
    L.Font().SetHeight(-16);
    L.Font().SetStyle(fsBold);
}

void Seconds(TLabel& L) {
    L.SetAutoSize(false);
    L.SetAlignment(taCenter);
    L.Font().SetHeight(-16);
}

void Prompt(TLabel& L) {
    L.SetAutoSize(false);
    L.SetWordWrap(true);
}

// The list is disabled so the player cannot tick names; only Timer1Timer sets checks. Sorting
// means its order can differ from the WaitList that was passed in.
void WaitList(TKitCheckListBox& L) {
    L.SetColumns(3);
    L.SetSorted(true);
    L.SetEnabled(false);
}

void ReadOnly(TRichEdit& R) {
    R.SetReadOnly(true);
}

void GlyphButton(TKitSpeedButton& B) {
    B.SetLayout(blGlyphLeft);
}

// clang-format off
const TFormLayout Layout = {"MultiPlayer", 640, 480, {1400, ""}, 0, {
    // name                 kind                                     parent        bounds                    caption      style
    {"Notebook1",           Field<&TMultiPlayer::Notebook1>,         "",           Bounds(0, 0, 640, 480)},
    {"ClientWait",          Kind<TPage>,                             "Notebook1"},
    {"ServerWait",          Kind<TPage>,                             "Notebook1"},
    {"ServerClose",         Kind<TPage>,                             "Notebook1"},
    {"Label1",              Field<&TMultiPlayer::Label1>,            "ClientWait", Bounds(80, 190, 480, 48),  {1403, ""},  Style<Notice>},
    {"Label2",              Field<&TMultiPlayer::Label2>,            "ClientWait", Bounds(80, 246, 480, 24),  {},          Style<Seconds>},
    {"MapImage",            Field<&TMultiPlayer::MapImage>,          "ServerWait", Bounds(8, 8, 202, 202)},
    {"KitCheckListBox1",    Field<&TMultiPlayer::KitCheckListBox1>,  "ServerWait", Bounds(8, 218, 202, 206), {},          Style<WaitList>},
    {"SpeedButton1",        Field<&TMultiPlayer::SpeedButton1>,      "ServerWait", Bounds(8, 432, 202, 40),  {1401, ""},  Style<GlyphButton>},
    {"RichEditInWaitEOT",   Field<&TMultiPlayer::RichEditInWaitEOT>, "ServerWait", Bounds(218, 8, 414, 398), {},          Style<ReadOnly>},
    {"Edit1",               Field<&TMultiPlayer::Edit1>,             "ServerWait", Bounds(218, 412, 414, 21), {},          Style<ChatInput>},
    {"Label3",              Field<&TMultiPlayer::Label3>,            "ServerWait", Bounds(218, 442, 330, 30), {1402, ""},  Style<Prompt>},
    {"Label4",              Field<&TMultiPlayer::Label4>,            "ServerWait", Bounds(556, 442, 76, 30),  {},          Style<Seconds>},
    {"Label5",              Field<&TMultiPlayer::Label5>,            "ServerClose",Bounds(80, 190, 480, 48),  {},          Style<Notice>},
    {"Label6",              Field<&TMultiPlayer::Label6>,            "ServerClose",Bounds(80, 246, 480, 24),  {},          Style<Seconds>},
}};
// clang-format on

} // namespace

// Hands the layout table to code outside this file.
const TFormLayout& MultiPlayerLayout() {
    return Layout;
}

// BuildForm must run first: it creates the controls that the following lines use. Timer1 polls
// every millisecond, and TimerSec ticks once a second.
TMultiPlayer::TMultiPlayer(TComponent* AOwner) : TForm(AOwner) {
    BuildForm(*this, Layout);
    SetBorderStyle(bsSingle);
    Timer1 = AddFormTimer(*this, 1, [this] { Timer1Timer(); });
    TimerSec = AddFormTimer(*this, 1000, [this] { TimerSecTimer(); });
    // The bitmap matches MapImage's 202×202 bounds and the rectangle that ShowMapClick fills.
    MapImage->Picture.Bitmap()->SetSize(202, 202);

    OnActivate = [this](TObject*) { FormActivate(); };
    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    SpeedButton1->OnClick = [this](TObject*) { BitBtn1Click(); };
    Edit1->OnKeyPress = [this](TObject*, char& Key) { Edit1KeyPress(Key); };
    RichEditInWaitEOT->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
        chatFocus_.MouseMove(*RichEditInWaitEOT, X, Y);
    };
    SetChatView(TChatView::Waiting, RichEditInWaitEOT);
    // Starts on the client page; the wait methods choose the page again before each show.
    Notebook1->SetPageIndex(ClientWait);
    SetLanguageTexts();
}

// Captions come from the text numbers in the layout table, such as 1401 to 1403.
void TMultiPlayer::SetLanguageTexts() {
    FitSmallScreen(*this);
    LocalizeForm(*this, Layout);
    ApplyFormFont(*this);
    LoadGlyph(*SpeedButton1, 13);
}

// ShowModal returns only after Timer1Timer closes the window, once GameClosed is set or
// StateWaitOver reports that the wait is over.
void TMultiPlayer::WaitForState() {
    Notebook1->SetPageIndex(ClientWait);
    ShowModal();
    AlignFormsTo(this);
}

void TMultiPlayer::WaitForTurns(const std::vector<std::string>& WaitList) {
    // Clearing first drops the names and check marks left from the previous wait.
    KitCheckListBox1->ClearItems();
    for (const std::string& name : WaitList)
        KitCheckListBox1->Items().Add(name);
    Notebook1->SetPageIndex(ServerWait);
    NetScreens().ShowGameLog(*RichEditInWaitEOT, GameLog);
    ShowMapClick();
    ShowModal();
    AlignFormsTo(this);
}

// Yes gives true and No gives false. Any other result, such as a dialog closed without an answer,
// gives true only while the application is terminating.
bool TMultiPlayer::OthersContinue() {
    const TModalResult answer =
        MessageDlg(LangText(3122, "Будут ли другие игроки продолжать игру без Вас ?"_cp),
                   mtConfirmation, mbYes | mbNo, 0);
    // A question closed by the program's end is no answer: the others go on.
    return answer == mrYes || (answer != mrNo && ProgramEnding());
}

bool TMultiPlayer::ProgramEnding() {
    return Application->Terminated();
}

void TMultiPlayer::ShowSending(bool Visible) {
    NetScreens().ShowSending(Visible);
}

void TMultiPlayer::FormActivate() {
    // Counting restarts from 0 on each activation, so the first tick shows 1.
    WaitSeconds = 0;
    Timer1->SetEnabled(true);
    TimerSec->SetEnabled(true);
}

void TMultiPlayer::FormClose() {
    Timer1->SetEnabled(false);
    // The lobby sets the short interval again when it shows.
    Timer1->SetInterval(1000);
    TimerSec->SetEnabled(false);
}

void TMultiPlayer::FormShow() {
    // Blanks the count of the previous wait until the first tick arrives.
    SecondsLabel()->SetCaption("");
    // While the others end their turns the player may chat; the log above is read-only.
    chatFocus_.Shown();
    if (Notebook1->PageIndex() == ServerWait && Edit1->CanFocus()) SetActiveControl(Edit1);
}

// The default branch covers the ServerClose page.
TLabel* TMultiPlayer::SecondsLabel() const {
    switch (Notebook1->PageIndex()) {
    case ClientWait:
        return Label2;
    case ServerWait:
        return Label4;
    default:
        return Label6;
    }
}

std::vector<std::string> TMultiPlayer::WaitEntries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < KitCheckListBox1->Items().Count(); ++i)
        entries.push_back(KitCheckListBox1->Items()[i]);
    return entries;
}

void TMultiPlayer::Timer1Timer() {
    // Returns while hidden, because the timers can still fire between a close and the next show.
    if (!Visible()) return;
    // A closed game ends either wait, whichever page is showing.
    if (GameClosed != 0) {
        Close();
        return;
    }
    if (Notebook1->PageIndex() == ClientWait) {
        if (StateWaitOver()) Close();
        return;
    }
    // Names and checks are read in the list's own sorted order, so the indices in checked line up
    // with the list rows.
    const std::vector<std::string> entries = WaitEntries();
    std::vector<bool> checked(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        checked[i] = KitCheckListBox1->GetItemChecked(int(i));
    // TurnsWaitOver may mark more players as done in checked. Marks are only ever added here and
    // never cleared.
    const bool over = TurnsWaitOver(entries, checked);
    for (size_t i = 0; i < entries.size(); ++i)
        if (checked[i]) KitCheckListBox1->SetItemChecked(int(i), true);
    if (over) Close();
}

void TMultiPlayer::TimerSecTimer() {
    ++WaitSeconds;
    SecondsLabel()->SetCaption(std::to_string(WaitSeconds));
}

// Only a Yes goes on. A serving peer tells everyone the game is closed, while a client only
// announces its own exit.
void TMultiPlayer::BitBtn1Click() {
    if (MessageDlg(LangText(3123, ""), mtConfirmation, mbYes | mbNo, 0) != mrYes) return;
    if (ThisPeerServes())
        SendCloseGame();
    else
        SendExit();
    // Setting GameClosed makes Timer1Timer close the window even if the modal result were not
    // acted on.
    GameClosed = 2;
    SetModalResult(TurnLeave);
}

void TMultiPlayer::Edit1KeyPress(char& Key) {
    ChatInputKeyPress(*Edit1, Key);
}

void TMultiPlayer::ShowMapClick() {
    // Repaints the whole 202×202 bitmap in the button colour first. The map is drawn inside a
    // one-pixel border only when Squares is nonzero.
    TCanvas* canvas = MapImage->Canvas();
    canvas->Brush.SetColor(clBtnFace);
    canvas->FillRect(TRect{0, 0, 202, 202});
    if (Squares) NetScreens().PaintMap(*canvas, TRect{1, 1, 200, 200});
    MapImage->SetVisible(true);
    MapImage->Invalidate();
}

void RunNetworkGame() {
    if (MultiPlayer) PlayNetworkGame(*MultiPlayer);
}
