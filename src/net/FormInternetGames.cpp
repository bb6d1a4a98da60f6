/*
 * Runs the league hall: builds the dialog from a layout table, fills the address box with this
 * machine's IPv4 addresses, and fetches the game list on a worker thread that a 300 ms timer
 * polls, blinking the status line until the thread ends and ShowGameList parses its reply.
 * Register, create and join each send one blocking request through QueryHttp; on success they
 * remember the player name, and create and join also fill the league globals and end the modal
 * loop with LeagueCreateResult or LeagueJoinResult. thread_ is made on the first refresh and freed
 * on close or destruction, which cancels an unfinished request. The free helpers parse replies,
 * pick the TCP/IP provider and open the chosen session afterwards.
 */
#include "net/FormInternetGames.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "net/FormInternetCreateGame.h"
#include "net/FormInternetGameInfo.h"
#include "net/InternetUtil.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "support/aLanguage.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitGrids.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

TInternetGames* InternetGames = nullptr;

namespace {

// Put first in the address list, so a machine that reports no other address still offers one
// entry.
constexpr char Loopback[] = "127.0.0.1";
// Caps on what the edits accept; CheckNameAndPassword separately requires both texts to pass
// IsValidLeagueName.
constexpr int NameLength = 12;
constexpr int PasswordLength = 15;
// Poll period for the list thread, and so also the blink rate of the status line while it runs.
constexpr uint32_t RefreshTickMs = 300;

void AddressList(TComboBox& C) {
    C.SetStyle(csDropDownList);
}

void NameEdit(TEdit& E) {
    E.SetMaxLength(NameLength);
}

void PasswordEdit(TEdit& E) {
    E.SetMaxLength(PasswordLength);
    E.SetPasswordChar('*');
}

// Hidden until the league has answered with a list.
void Hidden(TControl& C) {
    C.SetVisible(false);
}

void CloseButton(TButton& B) {
    // mrCancel is the closed result (2) the hall returns when this button ends it.
    B.ModalResult = mrCancel;
    B.SetCancel(true);
}

void GameGrid(TKitDrawGrid& G) {
    G.SetColCount(4);
    G.SetRowCount(2);
    G.SetFixedCols(0);
    G.SetFixedRows(1);
    // Whole-row selection matches SelectedGame, which reads only the grid's current row.
    G.SetOptions(G.Options() | goRowSelect);
    const int widths[] = {32, 110, 64, 56};
    for (int i = 0; i < 4; ++i)
        G.SetColWidths(i, widths[i]);
}

// clang-format off
const TFormLayout HallLayout = {"InternetGames", 415, 336, {3182, "Зал Интернет"_cp}, 0, {
    // name              kind                                   parent       bounds                      caption                            style
    {"GroupBox3",        Field<&TInternetGames::GroupBox3>,      "",          Bounds(8, 4, 399, 50)},
    {"CBAddress",        Field<&TInternetGames::CBAddress>,      "GroupBox3", Bounds(12, 18, 180, 21),    {},                                Style<AddressList>},
    {"GroupBox2",        Field<&TInternetGames::GroupBox2>,      "",          Bounds(8, 58, 399, 76)},
    {"Label1",           Field<&TInternetGames::Label1>,         "GroupBox2", Bounds(12, 22, 56, 16),     {3183, ""}},
    {"EditName",         Field<&TInternetGames::EditName>,       "GroupBox2", Bounds(72, 18, 120, 21),    {},                                Style<NameEdit>},
    {"Label2",           Field<&TInternetGames::Label2>,         "GroupBox2", Bounds(12, 48, 56, 16),     {3184, ""}},
    {"EditPassword",     Field<&TInternetGames::EditPassword>,   "GroupBox2", Bounds(72, 44, 120, 21),    {},                                Style<PasswordEdit>},
    {"SpeedPlayerNew",   Field<&TInternetGames::SpeedPlayerNew>, "GroupBox2", Bounds(232, 30, 156, 25),   {3170, "Зарегистрировать"_cp},     Hidden},
    {"GroupBox1",        Field<&TInternetGames::GroupBox1>,      "",          Bounds(8, 138, 399, 160)},
    {"GridGameList",     Field<&TInternetGames::GridGameList>,   "GroupBox1", Bounds(10, 18, 282, 132),   {},                                Style<GameGrid>},
    {"SpeedUpdate",      Field<&TInternetGames::SpeedUpdate>,    "GroupBox1", Bounds(300, 18, 90, 25),    {3171, "Обновить"_cp}},
    {"ButQuendal",       Field<&TInternetGames::ButQuendal>,     "GroupBox1", Bounds(300, 50, 90, 25),    {3172, "Создать"_cp},              Hidden},
    {"ButJoin",          Field<&TInternetGames::ButJoin>,        "GroupBox1", Bounds(300, 82, 90, 25),    {3173, "Присоедениться"_cp},       Hidden},
    {"LabelCom",         Field<&TInternetGames::LabelCom>,       "",          Bounds(12, 309, 300, 16)},
    {"btnClose",         Field<&TInternetGames::btnClose>,       "",          Bounds(323, 304, 84, 25),   {3174, "Закрыть"_cp},              Style<CloseButton>},
}};
// clang-format on

// A group box's caption stands off its frame by blanks on both sides.
std::string GroupCaption(int Id, const std::string& Default) {
    // Three blanks on either side of the text looked up by Id, with Default as its default.
    return Format("   %s   ", {LayoutText({Id, Default})});
}

int32_t LenientInt(const std::string& Text) {
    // Trimmed first so padded fields still parse; text StrToIntDef rejects gives 0.
    return StrToIntDef(Trim(Text), 0);
}

} // namespace

std::vector<TInternetGamesUnit> ParseGameList(const std::string& Reply) {
    std::vector<TInternetGamesUnit> games;
    for (const std::vector<std::string>& row : SplitLeagueReply(Reply)) {
        // Six fields are needed: name, GUID, server address, year, language, players; a row with
        // more keeps only these.
        if (row.size() < 6) continue;
        TInternetGamesUnit game;
        // StrToGUID raises Exception on a bad GUID; the row is skipped rather than listed with a
        // zero GUID, since join and the info window identify the game by it.
        try {
            game.Guid = StrToGUID(row[1]);
        } catch (const Exception&) {
            continue;
        }
        game.Name = row[0];
        game.ServerAddress = row[2];
        game.Year = LenientInt(row[3]);
        game.Language = row[4];
        game.Players = LenientInt(row[5]);
        games.push_back(std::move(game));
    }
    return games;
}

bool ReadInterfaceAddresses(std::vector<std::string>& Addresses) {
    ifaddrs* list = nullptr;
    // On failure Addresses is left untouched, so the caller's vector keeps whatever it held.
    if (getifaddrs(&list) != 0) return false;
    Addresses.clear();
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // Keeps only IPv4 entries of interfaces that are up; entries without an address are
        // skipped before sa_family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        // A failed conversion drops just that entry.
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) Addresses.emplace_back(text);
    }
    // The getifaddrs list is freed after every string has been copied out of it.
    freeifaddrs(list);
    return true;
}

std::vector<std::string> LeagueAddressList(const std::vector<std::string>& Addresses) {
    std::vector<std::string> list{Loopback};
    for (const std::string& a : Addresses)
        if (std::find(list.begin(), list.end(), a) == list.end()) list.push_back(a);
    return list;
}

TInternetGamesThread::~TInternetGamesThread() {
    // The flag is set before waiting, because Execute passed it to QueryHttp, so the request in
    // flight can end before the join.
    cancel_ = true;
    WaitFor(-1);
}

void TInternetGamesThread::Execute() {
    // The client version is appended so the league can answer "error version", which ShowGameList
    // reports; Reply is written on the worker thread and read by the hall only once Running() is
    // false.
    Reply = QueryHttp(Url, std::string("gamelist;") + LeagueClientVersion, &cancel_);
}

std::string FindTcpIpProvider(const std::vector<TNetPlayProvider>& Providers) {
    std::string found;
    for (const TNetPlayProvider& p : Providers)
        if (AnsiLowerCase(p.Name).find("tcp/ip") != std::string::npos) found = p.Name;
    return found;
}

void OpenLeagueSession(TCustomNetPlay& NetPlay, const std::string& Provider,
                       TModalResult HallResult) {
    const bool join = HallResult == LeagueJoinResult;
    // Creating leaves HostName empty and the TCP/IP setting disabled; joining points it at the
    // server address the game list gave.
    NetPlay.TCPIPSetting.HostName = join ? LeagueServerIP : "";
    NetPlay.TCPIPSetting.Enabled = join;
    NetPlay.SetProviderName(Provider);
    if (!join) {
        NetPlay.Open2(true, LeagueGameName, LeaguePlayer);
        return;
    }
    // The old cursor comes back on both the normal and the throwing path, and the exception then
    // passes on to the caller.
    const TCursor cursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    try {
        NetPlay.Open2(false, LeagueGameName, LeaguePlayer);
    } catch (...) {
        Screen->SetCursor(cursor);
        throw;
    }
    Screen->SetCursor(cursor);
}

std::string ReadLeaguePlayerName() {
    // With Language null the hall starts with an empty name.
    return Language ? Language->ReadString("Preferences", "PlayerName", "") : "";
}

void WriteLeaguePlayerName(const std::string& Name) {
    if (!Language) return;
    try {
        Language->WriteString("Preferences", "PlayerName", Name);
    } catch (const EIniFileException&) {
        // The name is only remembered for the next time; the league has it already.
    }
}

TInternetGames::TInternetGames(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsDialog);
    BuildForm(*this, HallLayout);
    Position = poMainFormCenter;
    TimerUpdate = new TTimer(this);
    // The timer starts disabled; only SpeedUpdateClick arms it, right after starting the thread.
    TimerUpdate->SetEnabled(false);
    TimerUpdate->SetInterval(RefreshTickMs);
    TimerUpdate->OnTimer = [this](TObject*) { TimerUpdateTimer(); };

    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    CBAddress->OnChange = [this](TObject*) { CBAddressChange(); };
    SpeedUpdate->OnClick = [this](TObject*) { SpeedUpdateClick(); };
    SpeedPlayerNew->OnClick = [this](TObject*) { SpeedPlayerNewClick(); };
    ButQuendal->OnClick = [this](TObject*) { ButQuendalClick(); };
    ButJoin->OnClick = [this](TObject*) { ButJoinClick(); };
    GridGameList->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& Rect,
                                      TGridDrawState) { GridGameListDrawCell(ACol, ARow, Rect); };
    GridGameList->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
        // Records the row under the press; GridGameListDblClick reads it to ignore double clicks
        // on the header.
        pressedRow_ = GridGameList->MouseCoord(X, Y).Y;
    };
    GridGameList->OnDblClick = [this](TObject*) { GridGameListDblClick(); };
}

TInternetGames::~TInternetGames() {
    Destroying();
    // Freeing thread_ cancels a running list request and waits for the worker to end.
    thread_.reset();
}

bool TInternetGames::Refreshing() const {
    return thread_ && thread_->Running();
}

void TInternetGames::FormShow() {
    const std::string remembered = ReadLeaguePlayerName();
    // The remembered name fills the edit only when it is not blank and the edit is still empty, so
    // a name typed before the hall was closed survives a reopen.
    if (!Trim(remembered).empty() && EditName->Text().empty()) EditName->SetText(remembered);

    LocalizeForm(*this, HallLayout);
    GroupBox3->SetCaption(GroupCaption(3167, ""));
    GroupBox2->SetCaption(GroupCaption(3168, "Игрок"_cp));
    GroupBox1->SetCaption(GroupCaption(3169, "Игры"_cp));
    ApplyFormFont(*this);

    // Cleared on each show; if no reader is set or it fails, the box stays empty, LeagueIP keeps
    // its old value and no list is fetched.
    CBAddress->Items().Clear();
    std::vector<std::string> addresses;
    if (!ReadAddresses || !ReadAddresses(addresses)) return;
    for (const std::string& a : LeagueAddressList(addresses))
        CBAddress->Items().Add(a);
    CBAddress->SetItemIndex(CBAddress->Items().Count() - 1);
    LeagueIP = CBAddress->Text();
    SpeedUpdateClick();
}

void TInternetGames::FormClose() {
    // Returns the hall to its first-show state: action buttons hidden until a list arrives, the
    // thread freed (cancelling a running request), and the grid back to a header and one empty
    // row.
    TimerUpdate->SetEnabled(false);
    SpeedPlayerNew->Hide();
    ButQuendal->Hide();
    ButJoin->Hide();
    thread_.reset();
    games_.clear();
    GridGameList->SetRowCount(2);
    LabelCom->Show();
}

void TInternetGames::CBAddressChange() {
    LeagueIP = CBAddress->Text();
}

void TInternetGames::SpeedUpdateClick() {
    // The thread object is made once and reused; a click while it runs is ignored, so one list
    // request at most is in flight.
    if (!thread_) thread_ = std::make_unique<TInternetGamesThread>();
    if (thread_->Running()) return;
    // Join and Update hide while fetching; ShowGameList brings Update back, and Join only when
    // games were found.
    ButJoin->Hide();
    SpeedUpdate->Hide();
    LabelCom->SetCaption(LayoutText({3185, ""}));
    // LeagueUrl is read at the click, so a later change applies to the next refresh only.
    thread_->Url = LeagueUrl;
    thread_->Start();
    TimerUpdate->SetEnabled(true);
}

void TInternetGames::TimerUpdateTimer() {
    // Off while it works: whatever the reply holds, the next tick comes only when asked for.
    TimerUpdate->SetEnabled(false);
    // With no thread there is nothing to wait for; Update comes back so another refresh can start.
    if (!thread_) {
        SpeedUpdate->Show();
        return;
    }
    if (thread_->Running()) {
        // Toggling each tick blinks the status line while the request runs, then the timer is
        // rearmed.
        LabelCom->SetVisible(!LabelCom->Visible());
        TimerUpdate->SetEnabled(true);
        return;
    }
    ShowGameList(thread_->Reply);
}

void TInternetGames::ShowGameList(const std::string& Reply) {
    // LabelCom may have been left hidden mid-blink, so it is shown first.
    LabelCom->Show();
    LabelCom->SetCaption("");
    SpeedUpdate->Show();
    games_.clear();
    // Only a list reply shows the register and create buttons; on either error they keep their
    // earlier visibility.
    if (Reply.empty()) {
        LabelCom->SetCaption(LayoutText({3150, "Ошибка соеденения"_cp}));
    } else if (Reply == "error version") {
        LabelCom->SetCaption(LayoutText({3151, "Некорректная версия"_cp}));
    } else {
        SpeedPlayerNew->Show();
        ButQuendal->Show();
        games_ = ParseGameList(Reply);
        LabelCom->SetCaption(LayoutText({3152, "Найдено игр : "_cp}) + IntToStr(games_.size()));
        // Join is offered only when at least one game parsed.
        ButJoin->SetVisible(!games_.empty());
    }
    // The rows follow the list in every case, so that no row shows a game that has gone.
    GridGameList->SetRowCount(std::max<int>(2, int(games_.size()) + 1));
    GridGameList->Invalidate();
}

void TInternetGames::GridGameListDrawCell(int ACol, int ARow, const TRect& Rect) {
    TCanvas& canvas = *GridGameList->Canvas();
    if (ARow == 0) {
        static const TLayoutText headers[] = {
            {3178, "Год"_cp}, {3153, "Name"}, {3180, "Язык"_cp}, {3154, "Игроков"_cp}};
        canvas.Font.SetStyle(fsBold);
        GridGameList->DrawCellString(Rect, LayoutText(headers[ACol]), taCenter);
        return;
    }
    // Rows past the list stay blank.
    if (size_t(ARow - 1) >= games_.size()) return;
    const TInternetGamesUnit& game = games_[size_t(ARow - 1)];
    // Columns are year, name, language and players, matching the headers and the GameGrid widths.
    const std::string values[] = {IntToStr(game.Year), game.Name, game.Language,
                                  IntToStr(game.Players)};
    canvas.Font.SetStyle(0);
    GridGameList->DrawCellString(Rect, " " + values[ACol], taLeftJustify);
}

const TInternetGamesUnit* TInternetGames::SelectedGame() const {
    // Grid row 1 is games_[0]; the header row gives index -1 and rows past the list give nullptr.
    const int index = GridGameList->Row() - 1;
    return index >= 0 && size_t(index) < games_.size() ? &games_[size_t(index)] : nullptr;
}

void TInternetGames::GridGameListDblClick() {
    // A press on the header row, or no press yet since pressedRow_ starts at -1, opens nothing.
    if (pressedRow_ < 1) return;
    const TInternetGamesUnit* game = SelectedGame();
    if (!game) return;
    // The GUID is set before ShowModal, whose OnShow fetches that game's players.
    InternetGameInfo->GameGuid = game->Guid;
    InternetGameInfo->ShowModal();
}

bool TInternetGames::CheckNameAndPassword(const std::string& Refusal) {
    // The trimmed texts are written back, so what is sent and remembered is the trimmed form.
    EditName->SetText(Trim(EditName->Text()));
    EditPassword->SetText(Trim(EditPassword->Text()));
    if (IsValidLeagueName(EditName->Text()) && IsValidLeagueName(EditPassword->Text())) return true;
    // All callers share one text id, so each caller's wording is only the default used without a
    // translation.
    ShowMessage(LayoutText({3155, Refusal}));
    return false;
}

void TInternetGames::SpeedPlayerNewClick() {
    if (!CheckNameAndPassword("Имя или пароль не правильны"_cp)) return;
    if (MessageDlg(LayoutText({3156, "Зарегистрировать ?"_cp}), mtConfirmation, mbYes | mbNo, 0) !=
        mrYes)
        return;
    const std::string name = EditName->Text();
    // Name and password are joined with semicolons; IsValidLeagueName admits no ';', so neither
    // can split the fields.
    const std::string reply =
        QueryHttp(LeagueUrl, "playernew;" + name + ";" + EditPassword->Text());
    if (reply.empty()) {
        ShowMessage(LayoutText({3150, "Ошибка соеденения"_cp}));
    } else if (reply == "error") {
        ShowMessage(LayoutText({3157, "Игрок с эти именем уже существует"_cp}));
    } else {
        ShowMessage(LayoutText({3158, "Игрок успешно зарегистрирован"_cp}));
        WriteLeaguePlayerName(name);
    }
}

void TInternetGames::ButQuendalClick() {
    if (!CheckNameAndPassword("Указано неправильное имя или пароль"_cp)) return;
    // Goes on only when the create dialog returned LeagueCreateResult, its Create.
    if (InternetCreateGame->ShowModal() != LeagueCreateResult) return;
    const std::string name = EditName->Text();
    const std::string password = EditPassword->Text();
    // The globals are set before asking; on a refusal the hall stays open and the next attempt
    // overwrites them.
    LeagueServerIP = LeagueIP;
    // A fresh GUID for each attempt identifies the game to the league and later to the info
    // window.
    LeagueGameGuid = NewGUID();
    LeagueGameName = Trim(InternetCreateGame->EditName->Text());
    LeaguePlayer = name;
    LeaguePassword = password;
    // Fields are game name, GUID, the chosen own address, player, password and language text, in
    // that order.
    const std::string reply = QueryHttp(
        LeagueUrl, "gamecreate;" + LeagueGameName + ";" + GUIDToStr(LeagueGameGuid) + ";" +
                       LeagueIP + ";" + name + ";" + password + ";" + LeagueLanguage());
    if (reply.empty()) {
        ShowMessage(LayoutText({3150, "Ошибка соединения"_cp}));
    } else if (reply == "error_player") {
        ShowMessage(LayoutText({3159, "Игрок не найден. Зарегистрируйтесь!"_cp}));
    } else if (reply == "error_password") {
        ShowMessage(LayoutText({3160, "Неправильный пароль"_cp}));
    } else if (reply == "error_game") {
        ShowMessage(LayoutText({3161, "Игра с таким именем уже существует"_cp}));
    } else {
        WriteLeaguePlayerName(name);
        // Ends the hall's modal loop; the caller then hosts through OpenLeagueSession.
        SetModalResult(LeagueCreateResult);
    }
}

void TInternetGames::ButJoinClick() {
    // The selected game is checked first, so with no game nothing is trimmed or reported.
    const TInternetGamesUnit* game = SelectedGame();
    if (!game) return;
    if (!CheckNameAndPassword("Имя или пароль не правильны"_cp)) return;
    const std::string name = EditName->Text();
    const std::string password = EditPassword->Text();
    // Only the player is verified; the game is not queried again before joining.
    const std::string reply = QueryHttp(LeagueUrl, "playercheck;" + name + ";" + password);
    if (reply.empty()) {
        ShowMessage(LayoutText({3150, "Ошибка соеденения"_cp}));
    } else if (reply == "error_player") {
        ShowMessage(LayoutText({3159, "Игрок не найден. Зарегистрируйтесь"_cp}));
    } else if (reply == "error_password") {
        ShowMessage(LayoutText({3160, "Пароль не правилен"_cp}));
    } else {
        WriteLeaguePlayerName(name);
        // The server address is taken from the list as the league gave it; OpenLeagueSession
        // connects there.
        LeagueServerIP = game->ServerAddress;
        LeagueGameGuid = game->Guid;
        LeagueGameName = game->Name;
        LeaguePlayer = name;
        LeaguePassword = password;
        SetModalResult(LeagueJoinResult);
    }
}
