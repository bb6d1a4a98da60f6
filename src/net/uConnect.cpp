/*
 * Builds and runs the lobby window of a network game. The layout table places every control, and
 * the constructor ties the session component's events and the controls' handlers to TConnect
 * methods. It also registers the form as the game session, the lobby and the lobby's chat view.
 * NetPlay1Open fills the player list on entry and may refuse the player. The timer then waits for
 * every listed ready mark; on the server it seats the players on countries, and PlayGame hides the
 * lobby for the game and shows it again afterwards. Hidden buttons carry the map and turn length
 * to the other peers when clicked.
 */
#include "net/uConnect.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/FormPictures.h"
#include "forms/Glyphs.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartNewGame.h"
#include "game/UstartSave.h"
#include "net/InternetUtil.h"
#include "net/NetChat.h"
#include "net/NetLobby.h"
#include "net/NetScreens.h"
#include "net/NetYear.h"
#include "net/uMultiPlayer.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Keyboard.h"
#include "support/aLanguage.h"

#include <algorithm>

// Global pointer to the lobby form; this file only defines it, as null, and never assigns it.
TConnect* Connect = nullptr;

namespace {

// Identifier handed to the session component with SetGUID in the constructor.
constexpr char SessionGuid[] = "{00000000-0000-0000-0000-123000000000}";
// Chat line colours as used below: green greets the local player, olive carries refusals, blue the
// version announcement and disconnections, navy a player's departure.
constexpr uint32_t ChatGreen = 0x8000;
constexpr uint32_t ChatOlive = 0x8080;
constexpr uint32_t ChatBlue = 0xFF0000;
constexpr uint32_t ChatNavy = 0x800000;

// Style hooks named in the layout table; each one sets the look of one kind of control.
void Background(TImage& I) {
    I.SetStretch(true);
}

void Heading(TLabel& L) {
    L.Font().SetStyle(fsBold);
    L.SetTransparent(true);
}

void Caption(TLabel& L) {
    L.SetTransparent(true);
}

// Disabled, so the player cannot tick items: only ReadyMark, AllPlayersReady and Timer1Timer
// change the marks.
void PlayerList(TKitCheckListBox& L) {
    L.SetColumns(2);
    L.SetEnabled(false);
}

void Circle(TShape& S) {
    S.SetShape(stCircle);
}

void ReadySwitch(TKitSwitch& S) {
    S.SetTextPosition(tpAbove);
    S.SetColor(ReadyColor);
}

void MapNotice(TLabel& L) {
    L.SetAutoSize(false);
    L.SetWordWrap(true);
    L.SetAlignment(taCenter);
    L.SetLayout(tlCenter);
    L.Font().SetHeight(-24);
    L.Font().SetStyle(fsBold);
    L.SetTransparent(true);
}

void ReadOnly(TRichEdit& R) {
    R.SetReadOnly(true);
}

// Turn length in minutes, from 0 to 10, starting at 3; SpinEdit1Change clamps to the same range.
void TurnMinutes(TKitSpinEdit& S) {
    S.MinValue = 0;
    S.MaxValue = 10;
    S.SetIntValue(3);
}

// Country count from 2 to 20 in steps of 5, starting at 20; FormShow restores these bounds and
// this value each time the lobby shows.
void CountrySlider(TKitSlider& S) {
    S.SetIncrement(5);
    S.SetMinValue(2);
    S.SetMaxValue(20);
    S.SetValue(20);
}

void GlyphButton(TKitSpeedButton& B) {
    B.SetLayout(blGlyphLeft);
}

// Three buttons stay hidden: code calls Click() on them to send the map, send the turn length or
// draw the preview.
void Hidden(TButton& B) {
    B.SetVisible(false);
}

// clang-format off
const TFormLayout Layout = {"Connect", 640, 480, {7000, ""}, 20, {
    // name              kind                                parent     bounds                    caption                 style
    {"Image2",           Field<&TConnect::Image2>,           "",        Bounds(0, 0, 640, 480),   {},                     Style<Background>},
    {"Label9",           Field<&TConnect::Label9>,           "",        Bounds(16, 10, 200, 16),  {7011, "Игроки:"_cp},   Style<Heading>},
    {"KitCheckListBox1", Field<&TConnect::KitCheckListBox1>, "",        Bounds(16, 28, 206, 150), {},                     Style<PlayerList>},
    {"StartShape",       Field<&TConnect::StartShape>,       "",        Bounds(232, 40, 82, 82),  {},                     Style<Circle>},
    {"StartCheck",       Field<&TConnect::StartCheck>,       "",        Bounds(248, 51, 50, 60),  {7004, "Готов"_cp},     Style<ReadySwitch>},
    {"MapCaption",       Field<&TConnect::MapCaption>,       "",        Bounds(324, 10, 302, 302), {7006, "Карта"_cp},    Style<MapNotice>},
    {"Image1",           Field<&TConnect::Image1>,           "",        Bounds(324, 10, 302, 302)}, // over the caption
    {"RichEdit1",        Field<&TConnect::RichEdit1>,        "",        Bounds(16, 188, 298, 226), {},                    Style<ReadOnly>},
    {"Edit1",            Field<&TConnect::Edit1>,            "",        Bounds(16, 420, 298, 21), {7005, ""},             Style<ChatInput>},
    {"SpeedButton1",     Field<&TConnect::SpeedButton1>,     "",        Bounds(16, 448, 120, 26), {7001, "Выход"_cp},     Style<GlyphButton>},
    {"Notebook1",        Field<&TConnect::Notebook1>,        "",        Bounds(324, 318, 302, 156)},
    {"Server",           Kind<TPage>,                        "Notebook1"},
    {"Client",           Kind<TPage>,                        "Notebook1"},
    {"Label4",           Field<&TConnect::Label4>,           "Server",  Bounds(0, 0, 302, 16),    {7007, "Сервер"_cp},    Style<Heading>},
    {"Label1",           Field<&TConnect::Label1>,           "Server",  Bounds(0, 22, 120, 16),   {7008, ""},             Style<Caption>},
    {"SpinEdit1",        Field<&TConnect::SpinEdit1>,        "Server",  Bounds(124, 19, 48, 21),  {},                     Style<TurnMinutes>},
    {"Label6",           Field<&TConnect::Label6>,           "Server",  Bounds(0, 46, 200, 16),   {7009, ""},             Style<Caption>},
    {"KitSlider1",       Field<&TConnect::KitSlider1>,       "Server",  Bounds(0, 62, 256, 30),   {},                     Style<CountrySlider>},
    {"CntGosCaption",    Field<&TConnect::CntGosCaption>,    "Server",  Bounds(264, 70, 36, 16),  {0, "20"},              Style<Heading>},
    {"CheckBox1",        Field<&TConnect::CheckBox1>,        "Server",  Bounds(0, 94, 148, 17),   {7014, "Не соседи"_cp}},
    {"CheckBox2",        Field<&TConnect::CheckBox2>,        "Server",  Bounds(154, 94, 148, 17), {7015, "Не в углу"_cp}},
    {"CheckBox3",        Field<&TConnect::CheckBox3>,        "Server",  Bounds(0, 112, 148, 17),  {7016, ">3"}},
    {"CheckBox4",        Field<&TConnect::CheckBox4>,        "Server",  Bounds(154, 112, 148, 17),{7017, "Случайное кол-во"_cp}},
    {"CreateMap",        Field<&TConnect::CreateMap>,        "Server",  Bounds(0, 132, 148, 24),  {7002, "Новая игра"_cp}, Style<GlyphButton>},
    {"LoadGame",         Field<&TConnect::LoadGame>,         "Server",  Bounds(154, 132, 148, 24),{7003, "Загрузить игру"_cp}, Style<GlyphButton>},
    {"Label5",           Field<&TConnect::Label5>,           "Client",  Bounds(0, 0, 302, 16),    {7010, ""},             Style<Heading>},
    {"Label2",           Field<&TConnect::Label2>,           "Client",  Bounds(0, 22, 120, 16),   {7008, ""},             Style<Caption>},
    {"Label3",           Field<&TConnect::Label3>,           "Client",  Bounds(124, 22, 60, 16),  {},                     Style<Heading>},
    {"RichEdit4",        Field<&TConnect::RichEdit4>,        "Client",  Bounds(0, 44, 302, 112),  {},                     Style<ReadOnly>},
    {"SendMap",          Field<&TConnect::SendMap>,          "",        {},                       {},                     Style<Hidden>},
    {"SendTurnDelay",    Field<&TConnect::SendTurnDelay>,    "",        {},                       {},                     Style<Hidden>},
    {"ShowMap",          Field<&TConnect::ShowMap>,          "",        {},                       {},                     Style<Hidden>},
}};
// clang-format on

enum : int { ServerPage = 0, ClientPage = 1 };

// True only while both keys are down, shown by the high bit of each GetKeyState result; holding
// Ctrl+Shift skips the shared-address refusal in NetPlay1Open.
bool BothHeld(uint16_t a, uint16_t b) {
    return (GetKeyState(a) & 0x8000) != 0 && (GetKeyState(b) & 0x8000) != 0;
}

// Reads BreakPlayers of [Preferences]; false when Language is null or the key is absent.
bool BreakPlayersAllowed() {
    return Language && Language->ReadBool("Preferences", "BreakPlayers", false);
}

} // namespace

// The same table the constructor builds from and that SetLanguageTexts translates.
const TFormLayout& ConnectLayout() {
    return Layout;
}

// The session component is created for up to 20 players before the form is built. The handlers
// come after BuildForm because they dereference control fields that stay null until the layout
// fills them.
TConnect::TConnect(TComponent* AOwner) : TForm(AOwner) {
    NetPlay1 = new TNetPlay(this);
    NetPlay1->SetGUID(SessionGuid);
    NetPlay1->MaxPlayers = 20;
    BuildForm(*this, Layout);
    SetBorderStyle(bsSingle);
    Timer1 = AddFormTimer(*this, 1, [this] { Timer1Timer(); });
    mnuOffUser = new TPopupMenu(this);
    mnuOffUser->OnPopup = [this](TObject*) { mnuOffUserPopup(); };
    // The bitmap matches the 302×302 area that ShowMapClick paints; the preview stays hidden until
    // a map is drawn.
    Image1->Picture.Bitmap()->SetSize(302, 302);
    Image1->SetVisible(false);
    // Without its picture the lobby works on its plain background.
    LoadLanguagePicture(*Image2, 5);

    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) { FormHide(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    NetPlay1->OnOpen = [this](TObject*) { NetPlay1Open(); };
    NetPlay1->OnAddPlayer = [this](TObject*, TNetPlayPlayer* P) { NetPlay1AddPlayer(P); };
    NetPlay1->OnDeletePlayer = [this](TObject*, TNetPlayPlayer* P) { NetPlay1DeletePlayer(P); };
    NetPlay1->OnClose = [this](TObject*) { NetPlay1Close(); };
    NetPlay1->OnSessionLost = [this](TObject*) { NetPlay1SessionLost(); };
    // Every incoming message goes to the shared network dispatcher by sender ID; the lobby's own
    // messages come back through the TNetLobbyEvents overrides.
    NetPlay1->OnMessage = [](TObject*, TNetPlayPlayer* From, const void* Data, int Size) {
        ReceiveNetMessage(From->ID, Data, size_t(Size));
    };
    StartCheck->OnOn = [this](TObject*) { StartCheckOn(); };
    StartCheck->OnOff = [this](TObject*) { StartCheckOff(); };
    // Besides its on and off handlers, any click on the ready switch stops automatic turn passing.
    StartCheck->OnClick = [](TObject*) { NetScreens().StopAutoPass(); };
    SpinEdit1->OnChange = [this](TObject*) { SpinEdit1Change(); };
    SendTurnDelay->OnClick = [](TObject*) { ::SendTurnDelay(); };
    KitSlider1->OnChange = [this](TObject*) { KitSlider1Change(); };
    CreateMap->OnClick = [this](TObject*) { CreateMapClick(); };
    SendMap->OnClick = [](TObject*) { ::SendMap(); };
    ShowMap->OnClick = [this](TObject*) { ShowMapClick(); };
    LoadGame->OnClick = [this](TObject*) { LoadGameClick(); };
    Edit1->OnKeyPress = [this](TObject*, char& Key) { ChatInputKeyPress(*Edit1, Key); };
    Image2->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        Image2MouseUp(Button, X, Y);
    };
    RichEdit1->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
        chatFocus_.MouseMove(*RichEdit1, X, Y);
    };
    RichEdit4->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
        chatFocus_.MouseMove(*RichEdit4, X, Y);
    };
    SpeedButton1->OnClick = [this](TObject*) { Close(); };

    // From here this session is the game's session, and this form hears lobby events and shows the
    // lobby chat; the destructor undoes the first two.
    GameSession = NetPlay1;
    SetNetLobby(this);
    SetChatView(TChatView::Lobby, RichEdit1);
    SetLanguageTexts();
}

// Unregisters first, so no lobby event reaches a form being destroyed. OnClose and OnDeletePlayer
// are cleared before closing, so closing cannot run NetPlay1Close or NetPlay1DeletePlayer on this
// form. GameSession is cleared only while it still points at this session.
TConnect::~TConnect() {
    SetNetLobby(nullptr);
    if (GameSession == NetPlay1) GameSession = nullptr;
    NetPlay1->OnClose = nullptr;
    NetPlay1->OnDeletePlayer = nullptr;
    NetPlay1->Close();
}

// Fits the form to a small screen, translates captions by the layout table's text numbers, applies
// the form font and reloads the three button glyphs.
void TConnect::SetLanguageTexts() {
    FitSmallScreen(*this);
    LocalizeForm(*this, Layout);
    ApplyFormFont(*this);
    LoadGlyph(*CreateMap, 7);
    LoadGlyph(*LoadGame, 8);
    LoadGlyph(*SpeedButton1, 13);
}

// Runs once this peer has entered the session. It resets the game flags, takes the server or
// client part, lists the players and greets the local one in green. A league game refuses a peer
// that shares an address unless Ctrl+Shift are held. A peer that finds another player with its own
// name refuses itself. Both refusals close the session and return before the version announcement.
void TConnect::NetPlay1Open() {
    SetNetMessageFilter(FilterAll);
    LeaveAfterGame = 0;
    NetGameRunning = 0;
    // The session's host is the server: the player who created it.
    TakeLobbyPart();
    KitCheckListBox1->ClearItems();
    AddRichEditLine(*RichEdit1, LangText(3127, "--------------- Игровой чат ----------------"_cp),
                    0, false, ChatVisibleLines[int(TChatView::Lobby)]);
    if (LeagueGame && !BothHeld(VK_CONTROL, VK_SHIFT) && SharesAddress()) {
        Refuse(3140, "IP адрес должен быть уникальным"_cp, 3141,
               "Некто пытается зайти под одинаковым IP адресом"_cp);
        return;
    }
    const TNetPlayPlayer* self = NetPlay1->LocalPlayer();
    // Example: with the local player first and a second player whose name matches it by SameName,
    // both are listed and the greeting shown, then the loop stops at the second one and refuses.
    for (const TLobbyPlayer& p : SessionPlayers(*NetPlay1)) {
        KitCheckListBox1->Items().Add(p.Name);
        if (p.Id == self->ID) {
            AddRichEditLine(*RichEdit1, FormatSafe(LangText(3128, ""), "", {p.Name}), ChatGreen,
                            false, ChatVisibleLines[int(TChatView::Lobby)]);
        } else if (SameName(p.Name, self->Name)) {
            ReportDuplicateName();
            return;
        }
    }
    SendAllMessage(Announcement(3129, "", GameVersion), ChatBlue);
    // Tells the league server this player joined; the reply is not awaited.
    if (LeagueGame)
        QueryHttpAsync(LeagueUrl,
                       "gameuserupdate;" + GUIDToStr(LeagueGameGuid) + ";" + self->Name + ";0");
}

// True when any other player's address list shares an entry with the local player's. Each other
// player's addresses are fetched once and searched linearly in the local list.
bool TConnect::SharesAddress() {
    const uint32_t self = NetPlay1->LocalPlayer()->ID;
    const std::vector<std::string> own = NetPlay1->PlayerAddresses(self);
    for (const TLobbyPlayer& p : SessionPlayers(*NetPlay1)) {
        if (p.Id == self) continue;
        for (const std::string& a : NetPlay1->PlayerAddresses(p.Id))
            if (std::find(own.begin(), own.end(), a) != own.end()) return true;
    }
    return false;
}

void TConnect::ReportDuplicateName() {
    Refuse(3125, "Игрок с таким именем в игре уже есть.\r\nСмените имя пожалуйста."_cp, 3126,
           "Некто пытался зайти под зарегистрированным именем"_cp);
}

// Shows the notice here, sends the chat line to every player, and then closes the session. The
// lobby itself closes only if it is already showing.
void TConnect::Refuse(int Notice, const std::string& NoticeText, int Chat,
                      const std::string& ChatText) {
    ShowMessage(LangText(Notice, NoticeText));
    SendAllMessage(LangText(Chat, ChatText), ChatOlive);
    NetPlay1->Close();
    if (Visible()) Close();
}

// Rebuilds the lobby for a round: switch disabled and grey, no preview, 20 countries, and the
// server or client page by this peer's part. The server resends the turn length through
// SpinEdit1Change, and the previous game is forgotten. ServerRightReceived calls this again when
// the part changes while the lobby shows.
void TConnect::FormShow() {
    if (LeagueGame && ThisPeerServes()) SendLeagueGameUpdate(0);
    if (MultiPlayer) MultiPlayer->Timer1->SetInterval(1);
    SetReadySwitch(false, clBtnFace);
    Image1->SetVisible(false);
    KitSlider1->SetMinValue(2);
    KitSlider1->SetMaxValue(20);
    KitSlider1->SetValue(20);
    CntGosCaption->SetCaption("20");
    Notebook1->SetPageIndex(ThisPeerServes() ? ServerPage : ClientPage);
    if (ThisPeerServes()) SpinEdit1Change();
    ForgetNetworkGame();
    Timer1->SetEnabled(true);
    // The player types into the chat; the chat's view above it is read-only.
    chatFocus_.Shown();
    if (Edit1->CanFocus()) SetActiveControl(Edit1);
}

// The ready poll stops whenever the lobby hides, including while PlayGame runs a game; FormShow
// starts it again.
void TConnect::FormHide() {
    Timer1->SetEnabled(false);
    // A program told to end closes every modal window as cancelled, without its close
    // handler: the lobby leaves the session all the same, as its Exit button leaves it.
    if (Application->Terminated()) FormClose();
}

// The server hands its part on only when at least one other player remains (two or more counting
// itself); a lone server just closes the session.
void TConnect::FormClose() {
    if (ThisPeerServes() && NetPlay1->Players().Count() >= 2) {
        SendServerRight();
        StopServing();
    }
    NetPlay1->Close();
}

// The local player is skipped because NetPlay1Open lists him already. Every peer updates its list
// and screens, but only the server, outside a game, sends the newcomer the lobby state.
void TConnect::NetPlay1AddPlayer(TNetPlayPlayer* Player) {
    if (!Player->RemotePlayer) return;
    KitCheckListBox1->Items().Add(Player->Name);
    NetScreens().PlayersChanged();
    if (!ThisPeerServes() || NetGameRunning) return;
    // The newcomer gets the map when there is one, and the turn length in any case: the
    // length went out when the lobby showed, before he came, and his lobby would show none.
    if (StartCheck->Enabled()) SendMap->Click();
    SendTurnDelay->Click();
}

// Index of the first listed name matching by SameName, or -1; the list holds names, not IDs.
int TConnect::PlayerItem(const std::string& Name) const {
    for (int i = 0; i < KitCheckListBox1->Items().Count(); ++i)
        if (SameName(KitCheckListBox1->Items()[i], Name)) return i;
    return -1;
}

// The league hears of the departure only when exactly one session player bears the name, compared
// exactly rather than by SameName. The list, the chat, the shared player state and the screens
// then drop him. If he hosted, no game runs and the session names this peer next, then this peer
// takes the server's page and controls.
void TConnect::NetPlay1DeletePlayer(TNetPlayPlayer* Player) {
    if (LeagueGame) {
        int named = 0;
        for (const TLobbyPlayer& p : SessionPlayers(*NetPlay1))
            named += p.Name == Player->Name ? 1 : 0;
        if (named == 1)
            QueryHttpAsync(LeagueUrl,
                           "gameuserdelete;" + GUIDToStr(LeagueGameGuid) + ";" + Player->Name);
    }
    const int item = PlayerItem(Player->Name);
    if (item >= 0) KitCheckListBox1->Items().Delete(item);
    AddChatLine(Player->Name, LangText(3124, ""), ChatNavy);
    PlayerLeft(Player->ID, TDeparture::Session);
    NetScreens().PlayersChanged(Player->ID);
    // The server's controls go with the host's part.
    if (!NetGameRunning && !ThisPeerServes() && SessionHostAfter(Player->ID) == LocalPlayerId()) {
        ServeLobby();
        ServerRightReceived();
    }
}

// Only the server of a league game tells the league the game is gone.
void TConnect::NetPlay1Close() {
    if (LeagueGame && ThisPeerServes())
        QueryHttpAsync(LeagueUrl, "gamedestroy;" + GUIDToStr(LeagueGameGuid));
}

// The session is over for this player (removed, cut off, its link lost): the message, and
// the lobby closes, at once or as soon as the game running here has ended, so that the player
// is back at the title menu.
void TConnect::NetPlay1SessionLost() {
    GameClosed = 3;
    ShowMessage(LangText(3136, "Связь с сетевой игрой потеряна"_cp));
    // During a game the lobby is left open here; PlayGame checks whether the session is still open
    // once the game ends.
    if (!NetGameRunning && Visible()) Close();
}

// The server cut this peer off: treated as a lost session, and then the local session component
// closes too.
void TConnect::DisconnectedByServer() {
    NetPlay1SessionLost();
    NetPlay1->Close();
}

void TConnect::SetReadySwitch(bool Enabled, TColor Color) {
    StartCheck->SetEnabled(Enabled);
    StartCheck->SetColor(Color);
    StartShape->Brush.SetColor(Color);
    StartShape->Invalidate();
}

// Red caption while ready, and every peer gets this player's mark. StartCheckOff withdraws it and
// lets every message through again.
void TConnect::StartCheckOn() {
    StartCheck->Font().SetColor(TColor(0x0000FF));
    // About to play: a player who has played his first turn already may end it before this
    // peer's first state has come; his end of turn waits for this peer's year.
    SetNetMessageFilter(FilterAwaitState);
    SendStartQuendal(true);
}

void TConnect::StartCheckOff() {
    StartCheck->Font().SetColor(clBlack);
    SetNetMessageFilter(FilterAll);
    SendStartQuendal(false);
}

// Sets the named player's mark. On the server, the loop returns at the first unchecked item, so
// SendAllLoadGame goes out only when every listed player is checked.
void TConnect::ReadyMark(const std::string& PlayerName, bool Ready) {
    const int item = PlayerItem(PlayerName);
    if (item >= 0) KitCheckListBox1->SetItemChecked(item, Ready);
    if (!ThisPeerServes()) return;
    for (int i = 0; i < KitCheckListBox1->Items().Count(); ++i)
        if (!KitCheckListBox1->GetItemChecked(i)) return;
    SendAllLoadGame();
}

// Shown on the client page's label; the server sets its own value through SpinEdit1Change.
void TConnect::TurnLength(uint8_t Minutes) {
    Label3->SetCaption(std::to_string(Minutes));
}

// Clients draw the received map; the server drew its own in CreateMapClick. Every switch is
// enabled and set back off, so marks given for an earlier map do not carry over.
void TConnect::MapReceived() {
    if (!ThisPeerServes()) ShowMap->Click();
    SetReadySwitch(true, ReadyColor);
    StartCheck->SetStateOn(false);
}

void TConnect::WaitingMapReceived() {
    ShowMap->Click();
}

// Checks every item at once; the timer then sees all marks and starts the game.
void TConnect::AllPlayersReady() {
    SetNetMessageFilter(FilterAwaitState);
    for (int i = 0; i < KitCheckListBox1->Items().Count(); ++i)
        KitCheckListBox1->SetItemChecked(i, true);
}

// On becoming server, this peer's switch is set off and disabled until it makes or loads a map; a
// league game is told the current year, or 0 outside a game.
void TConnect::ServerRightReceived() {
    StartCheck->SetStateOn(false);
    SetReadySwitch(false, clBtnFace);
    if (LeagueGame) SendLeagueGameUpdate(NetGameRunning ? YearIndex : 0);
    // The lobby builds itself again for the server's part.
    if (Visible()) FormShow();
}

// An empty text only clears the notice.
void TConnect::WaitingNotice(const std::string& Text) {
    RichEdit4->Lines().Clear();
    if (!Text.empty()) NetScreens().ShowGameLog(*RichEdit4, Text);
}

// Clamped to 0–10 whatever the spin edit holds; for example, 12 becomes 10. The value is shown on
// the label and sent to every peer by the hidden button.
void TConnect::SpinEdit1Change() {
    TurnLimit = uint8_t(std::clamp(SpinEdit1->GetIntValue(), 0, 10));
    // The client's page shows it too once this peer hands the server's part on.
    TurnLength(TurnLimit);
    SendTurnDelay->Click();
}

// Only the caption follows the slider; CreateMapClick reads the slider's value itself.
void TConnect::KitSlider1Change() {
    CntGosCaption->SetCaption(std::to_string(KitSlider1->Value()));
}

// Makes a new map on the server. With CheckBox4 ticked the count is Random(11) + 10, and it is
// written back to the slider. Either way it is clamped to 2–20, and the map size is fixed at 100.
void TConnect::CreateMapClick() {
    NetScreens().StopAutoPass();
    SetReadySwitch(true, ReadyColor);
    int count = KitSlider1->Value();
    if (CheckBox4->Checked()) {
        count = Random(11) + 10;
        KitSlider1->SetValue(count);
    }
    TNewGameOptions options;
    options.GosCount = uint8_t(std::clamp(count, 2, 20));
    options.MapSize = 100;
    options.Balanced = CheckBox3->Checked();
    Image1->SetVisible(false);
    // The caption is saved, then replaced by the wait text, which Repaint draws before the
    // synchronous NewGame call; NewGame may redraw the preview through its callback.
    const std::string caption = MapCaption->Caption();
    MapCaption->SetCaption(LangText(3108, "Подождите\r\n\r\nсоздается\r\nновая\r\nкарта"_cp));
    MapCaption->Repaint();
    const TMapResult result = NewGame(options, [this] { ShowMap->Click(); });
    DiffLevel = 1;
    MapCaption->SetCaption(caption);
    ShowMap->Click();
    // Peers get the version and the option flags, plus the attempt count when generation
    // succeeded, before the map itself.
    SendAllMessage(Announcement(3142, "", GameVersion), 0);
    SendAllMessage(Announcement(3144, "", GivePopOnDestroy ? 1 : 0), 0);
    SendAllMessage(Announcement(3148, "", AdvancedAI ? 1 : 0), 0);
    SendAllMessage(Announcement(3149, "", CheckBox4->Checked() ? 1 : 0), 0);
    if (result.Success) SendAllMessage(Announcement(3147, "", result.Try), 0);
    SendMap->Click();
}

// Fills the 302×302 bitmap with the button colour, then paints the overview inside a one-pixel
// margin; with Squares null only the blank fill shows.
void TConnect::ShowMapClick() {
    Image1->SetVisible(false);
    TCanvas* canvas = Image1->Canvas();
    canvas->Brush.SetColor(clBtnFace);
    canvas->FillRect(TRect{0, 0, 302, 302});
    if (Squares) NetScreens().PaintMapOverview(*canvas, TRect{1, 1, 300, 300});
    Image1->SetVisible(true);
    Image1->Repaint();
}

// Polled by the timer. It returns while the session is empty or the list trails it; for example, 3
// in the session but 2 listed returns until the next tick. Once every session player's item is
// checked, the timer stops and the server sends the placement flags and seats the players.
void TConnect::Timer1Timer() {
    // The list may trail the session by a player: a player it does not hold yet is not ready.
    const int count = NetPlay1->Players().Count();
    if (count == 0 || KitCheckListBox1->Items().Count() < count) return;
    for (int i = 0; i < count; ++i)
        if (!KitCheckListBox1->GetItemChecked(i)) return;
    Timer1->SetEnabled(false);
    if (ThisPeerServes()) {
        SendAllMessage(Announcement(3145, "", CheckBox1->Checked() ? 1 : 0), 0);
        SendAllMessage(Announcement(3146, "", CheckBox2->Checked() ? 1 : 0), 0);
        const auto players = SessionPlayers(*NetPlay1);
        // Each country from 1 to GosCount loses its owner before DrawCountries deals them out
        // afresh.
        for (int c = 1; c <= GosCount; ++c)
            mGos[c].Owner = 0;
        DrawCountries(players, AdjustPlacement({CheckBox1->Checked(), CheckBox2->Checked()},
                                               GosCount, int(players.size())));
    }
    // On false the lobby is closing, so the timer stays off; otherwise the preview, the switch and
    // every mark are reset and polling resumes.
    if (!PlayGame()) return;
    Image1->SetVisible(false);
    StartCheck->SetStateOn(false);
    for (int i = 0; i < KitCheckListBox1->Items().Count(); ++i)
        KitCheckListBox1->SetItemChecked(i, false);
    Timer1->SetEnabled(true);
}

// Hide runs FormHide, which stops the ready poll for the whole game, and RunNetworkGame returns
// only when the game ends. Afterwards the filter opens again, the game flag clears, and the league
// result goes out before the lobby reappears.
bool TConnect::PlayGame() {
    BeginNetworkGame();
    Hide();
    // The flags of a state are not cleared here (showing the lobby cleared them): the first
    // state of this game may have come before this peer saw every mark. The ends of turn of
    // players who played already wait for the year.
    SetNetMessageFilter(FilterAwaitState);
    RunNetworkGame();
    SetNetMessageFilter(FilterAll);
    NetGameRunning = 0;
    SendLeagueGameEnd();
    // A session lost meanwhile has no lobby to show: the player goes back to the title menu.
    if (!NetPlay1->Opened()) {
        Close();
        return false;
    }
    // Whoever served the game, the lobby's server is the session's host.
    TakeLobbyPart();
    Show();
    if (!LeaveAfterGame) return true;
    CloseAfterGame();
    return false;
}

void TConnect::CloseAfterGame() {
    NetPlay1->Close();
    Close();
}

// Loads a saved game on the server. The switch is disabled because no new map is offered, and the
// save folder is created if missing so the dialog can open in it. A cancelled dialog or failed
// load leaves the switch disabled. When some players have no saved seat, the server sees who plays
// and who is left over, and goes on only if it is seated itself and confirms. Every peer is then
// told to load, and the server plays at once without waiting for marks.
void TConnect::LoadGameClick() {
    NetScreens().StopAutoPass();
    Image1->SetVisible(false);
    StartCheck->SetStateOn(false);
    SetReadySwitch(false, clBtnFace);
    TOpenDialog dialog(nullptr);
    ForceDirectories(SaveFolder());
    dialog.InitialDir = SaveFolder();
    dialog.Title = LangText(2020, "");
    dialog.Filter = SavedGameFilter();
    dialog.DefaultExt = "tav";
    dialog.Options |= ofFileMustExist;
    if (!dialog.Execute() || !LoadGameFile(dialog.FileName)) return;
    const auto players = SessionPlayers(*NetPlay1);
    const TLoadedSeats seats = SeatLoadedGame(players, LocalPlayerId());
    if (!seats.Complete(int(players.size()))) {
        std::string text = LangText(3133, "") + seats.Playing;
        if (!seats.Left.empty()) text += LangText(3134, "") + seats.Left;
        ShowMessage(text);
        if (!seats.LocalSeated) return;
        if (MessageDlg(LangText(3135, ""), mtConfirmation, mbYes | mbNo, 0) != mrYes) return;
    }
    SendAllLoadGame();
    PlayGame();
}

// Only the server of a league game reports. It repeats the query until the league answers "ok";
// answering No gives up the report.
void TConnect::SendLeagueGameEnd() {
    if (!LeagueGame || GameClosed == 1 || !ThisPeerServes()) return;
    const std::string command = LeagueGameEndCommand();
    while (QueryHttp(LeagueUrl, command) != "ok")
        if (MessageDlg(LangText(3175, "Ошибка соединения с Internet сервером. Повторить ?"_cp),
                       mtConfirmation, mbYes | mbNo, 0) != mrYes)
            return;
}

// Hit-tests the list's rectangle in the background's coordinates, which equal the form's because
// the background starts at 0,0.
void TConnect::Image2MouseUp(TMouseButton Button, int X, int Y) {
    OfferDisconnect(*Image2, KitCheckListBox1->BoundsRect(), Button, X, Y);
}

void TConnect::OfferDisconnect(TControl& Under, const TRect& List, TMouseButton Button, int X,
                               int Y) {
    if (!ThisPeerServes() || Button != mbRight || !BreakPlayersAllowed() ||
        !PtInRect(List, TPoint{X, Y}))
        return;
    // The popup needs screen coordinates, so the release point is converted from the control under
    // the mouse.
    const TPoint at = Under.ClientToScreen(TPoint{X, Y});
    mnuOffUser->Popup(at.X, at.Y);
}

// Rebuilt at each popup from the current session. Each item's Tag holds the player's index in that
// list, and EscapeAccelChars keeps characters in a name from turning into a menu accelerator.
void TConnect::mnuOffUserPopup() {
    mnuOffUser->Items()->Clear();
    const auto players = SessionPlayers(*NetPlay1);
    for (const int i : BreakablePlayers(players, LocalPlayerId())) {
        auto* item = new TMenuItem(mnuOffUser);
        item->SetCaption(FormatSafe(LangText(7012, "Отключить %s"_cp), "Отключить %s"_cp,
                                    {EscapeAccelChars(players[size_t(i)].Name)}));
        item->Tag = i;
        item->OnClick = [this, item](TObject*) { MenuOnClick(item); };
        mnuOffUser->Items()->Add(item);
    }
}

// The Tag is checked against a fresh player list; an index outside it ignores the click. Otherwise
// every peer is told of the disconnection before the player is dropped.
void TConnect::MenuOnClick(TMenuItem* Item) {
    const auto players = SessionPlayers(*NetPlay1);
    if (Item->Tag < 0 || Item->Tag >= int(players.size())) return;
    const TLobbyPlayer& p = players[size_t(Item->Tag)];
    SendAllMessage(
        FormatSafe(LangText(7013, "Отключен игрок %s"_cp), "Отключен игрок %s"_cp, {p.Name}),
        ChatBlue);
    DisconnectPlayer(p.Id);
}
