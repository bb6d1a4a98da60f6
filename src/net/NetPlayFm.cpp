/*
 * Builds and drives a four-page connection wizard on a notebook. A layout table creates the
 * controls, and the constructor wires their events. Each Next click checks the current page and
 * acts on it. The provider page makes a connection. The session-type page either goes on to naming
 * a new session or lists the sessions found at the current address. The last two pages open the
 * session through the TCustomNetPlay and pass it to Finish, which stores the results and closes
 * with mrOk. Connection is shared by every page and is dropped when Back leaves the last two pages
 * or when opening a session fails.
 */
#include "net/NetPlayFm.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "net/DIB.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Bevel.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/Timer.h"
#include "support/aFileFaults.h"
#include "widgets/KitCtrls.h"

namespace {

// Style hook for the page prompts: with autosize off and word wrap on, a long text wraps inside
// the label's fixed bounds instead of resizing the label.
void Prompt(TLabel& L) {
    L.SetAutoSize(false);
    L.SetWordWrap(true);
}

void Separator(TBevel& B) {
    B.SetShape(bsTopLine);
}

void Frame(TBevel& B) {
    B.SetShape(bsBox);
}

void SessionFont(TListBox& L) {
    L.Font().SetHeight(-15);
}

void Disabled(TControl& C) {
    C.SetEnabled(false);
}

void Checked(TRadioButton& R) {
    R.SetChecked(true);
}

void Cancel(TKitSpeedButton& B) {
    B.ModalResult = mrCancel;
}

// clang-format off
const TFormLayout NetPlayLayout = {"NetPlayForm", 500, 282, {6100, ""}, 0, {
    // name                  kind                                       parent            bounds                    caption      style
    {"Bevel2",               Field<&TNetPlayForm::Bevel2>,              "",               Bounds(8, 10, 140, 210),  {},          Style<Frame>},
    {"DibPaintBox1",         Field<&TNetPlayForm::DibPaintBox1>,        "",               Bounds(9, 11, 138, 208)},
    {"Notebook",             Field<&TNetPlayForm::Notebook>,            "",               Bounds(160, 10, 332, 214)},
    {"SelectProvider",       Kind<TPage>,                               "Notebook"},
    {"SessionType",          Kind<TPage>,                               "Notebook"},
    {"SessionNew",           Kind<TPage>,                               "Notebook"},
    {"SessionJoin",          Kind<TPage>,                               "Notebook"},
    {"Label1",               Field<&TNetPlayForm::Label1>,              "SelectProvider", Bounds(0, 0, 332, 32),    {6101, ""},  Style<Prompt>},
    {"ProviderList",         Field<&TNetPlayForm::ProviderList>,        "SelectProvider", Bounds(0, 36, 332, 178)},
    {"Label2",               Field<&TNetPlayForm::Label2>,              "SessionType",    Bounds(0, 0, 332, 32),    {6105, ""},  Style<Prompt>},
    {"Quendal",              Field<&TNetPlayForm::Quendal>,             "SessionType",    Bounds(8, 44, 316, 20),   {6106, ""},  Style<Checked>},
    {"JoinGame",             Field<&TNetPlayForm::JoinGame>,            "SessionType",    Bounds(8, 72, 316, 20),   {6107, ""}},
    {"AddressLabel",         Field<&TNetPlayForm::AddressLabel>,        "SessionType",    Bounds(26, 102, 306, 16), {0, "Адрес компьютера (пусто: поиск в локальной сети):"_cp}},
    {"JoinGameAddress",      Field<&TNetPlayForm::JoinGameAddress>,     "SessionType",    Bounds(26, 120, 306, 21)},
    {"Label3",               Field<&TNetPlayForm::Label3>,              "SessionNew",     Bounds(0, 0, 332, 32),    {6108, ""},  Style<Prompt>},
    {"Label4",               Field<&TNetPlayForm::Label4>,              "SessionNew",     Bounds(0, 44, 332, 16),   {6109, ""}},
    {"QuendalSessionName",   Field<&TNetPlayForm::QuendalSessionName>,  "SessionNew",     Bounds(0, 62, 332, 21),   {6111, ""}},
    {"Label5",               Field<&TNetPlayForm::Label5>,              "SessionNew",     Bounds(0, 96, 332, 16),   {6110, ""}},
    {"QuendalPlayerName",    Field<&TNetPlayForm::QuendalPlayerName>,   "SessionNew",     Bounds(0, 114, 332, 21)},
    {"Label8",               Field<&TNetPlayForm::Label8>,              "SessionJoin",    Bounds(0, 0, 332, 32),    {6112, ""},  Style<Prompt>},
    {"JoinGameSessionList",  Field<&TNetPlayForm::JoinGameSessionList>, "SessionJoin",    Bounds(0, 36, 196, 126),  {},          Style<SessionFont>},
    {"JoinGamePlayerList",   Field<&TNetPlayForm::JoinGamePlayerList>,  "SessionJoin",    Bounds(204, 36, 128, 126),{},          Style<Disabled>},
    {"Label7",               Field<&TNetPlayForm::Label7>,              "SessionJoin",    Bounds(0, 170, 332, 16),  {6110, ""}},
    {"JoinGamePlayerName",   Field<&TNetPlayForm::JoinGamePlayerName>,  "SessionJoin",    Bounds(0, 188, 332, 21)},
    {"Bevel1",               Field<&TNetPlayForm::Bevel1>,              "",               Bounds(8, 234, 484, 2),   {},          Style<Separator>},
    {"BackButton",           Field<&TNetPlayForm::BackButton>,          "",               Bounds(228, 246, 84, 26), {6102, ""}},
    {"NextButton",           Field<&TNetPlayForm::NextButton>,          "",               Bounds(316, 246, 84, 26), {6103, ""}},
    {"CancelButton",         Field<&TNetPlayForm::CancelButton>,        "",               Bounds(408, 246, 84, 26), {6104, ""},  Style<Cancel>},
}};
// clang-format on

constexpr int TcpIpProviderIndex = 0;

// A session that could not be created or joined, named in the game's words (Text, a pattern
// with the session's name).
std::string NoSessionText(const TLayoutText& Text, const std::string& Session) {
    // The pattern looked up for Text gets the session name in place of its %s; Text.Default is
    // handed to FormatSafe along with it.
    return FormatSafe(LayoutText(Text), Text.Default, {Session});
}

} // namespace

// Nothing here contacts the network: the constructor only builds the controls, arms no timer,
// selects the first page, loads the picture and attaches the handlers.
TNetPlayForm::TNetPlayForm(TComponent* AOwner, TCustomNetPlay& NetPlay)
    : TForm(AOwner), netPlay_(NetPlay) {
    SetBorderStyle(bsDialog);
    BuildForm(*this, NetPlayLayout);
    Position = poMainFormCenter;
    // KeyPreview lets FormKeyDown see Escape before the focused control does, so Escape cancels
    // from any page.
    KeyPreview = true;
    JoinGameGetPlayerListTimer = new TTimer(this);
    // The timer stays off until a session-list click arms it; each such click switches it off and
    // on again, so the peek runs 200 ms after the last click.
    JoinGameGetPlayerListTimer->SetEnabled(false);
    JoinGameGetPlayerListTimer->SetInterval(200);
    JoinGameGetPlayerListTimer->OnTimer = [this](TObject*) { JoinGameGetPlayerListTimerTimer(); };
    // The switches on PageIndex compare it with TPageIndex, so the order of the pages in the
    // layout has to match that enum.
    Notebook->SetActivePage("SelectProvider");
    // The wizard works without its picture.
    const std::string picture = ExeDir() + "wizard.bmp";
    // A picture that fails to load is only reported through NoticePictureFault; the exception
    // never leaves the constructor.
    try {
        DibPaintBox1->DIB().LoadFromFile(picture);
    } catch (const Exception& e) {
        NoticePictureFault(picture, e);
    }

    OnShow = [this](TObject*) { FormShow(); };
    OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) { FormKeyDown(Key); };
    // Every SetPageIndex made by Next or Back comes back here, which refreshes the buttons and the
    // caption for the new page.
    Notebook->OnPageChanged = [this](TObject*) { UpdateButtons(true); };
    NextButton->OnClick = [this](TObject*) { NextButtonClick(); };
    BackButton->OnClick = [this](TObject*) { BackButtonClick(); };
    // The button's ModalResult, set by its style, closes the form; Tag 0 marks that there is no
    // result.
    CancelButton->OnClick = [this](TObject*) { Tag = 0; };
    const auto update = [this](TObject*) { UpdateButtons(); };
    ProviderList->OnClick = update;
    Quendal->OnClick = update;
    JoinGame->OnClick = update;
    QuendalSessionName->OnChange = update;
    QuendalPlayerName->OnChange = update;
    JoinGamePlayerName->OnChange = update;
    JoinGameSessionList->OnClick = [this](TObject*) { JoinGameSessionListClick(); };
    // A session picked with the mouse leads on to the name still to be typed; the arrow keys
    // leave the focus in the list, to walk it.
    JoinGameSessionList->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
        if (Button == mbLeft && JoinGameSessionList->ItemIndex() >= 0 &&
            JoinGamePlayerName->Text().empty() && JoinGamePlayerName->CanFocus())
            SetActiveControl(JoinGamePlayerName);
    };

    // These controls let Enter act at any time, but because they pass no fallback, EnterKey does
    // nothing while Next is disabled.
    ProviderList->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) { EnterKey(Key, true); };
    const auto radioEnter = [this](TObject*, uint16_t& Key, TShiftState) { EnterKey(Key, true); };
    Quendal->OnKeyDown = radioEnter;
    JoinGame->OnKeyDown = radioEnter;
    JoinGameAddress->OnKeyDown = radioEnter;
    // Enter in the session name acts only once that name is filled. If Next is still disabled
    // because the player name is empty, the focus moves to the player name instead.
    QuendalSessionName->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
        EnterKey(Key, !QuendalSessionName->Text().empty(),
                 QuendalPlayerName->Text().empty() ? QuendalPlayerName : nullptr);
    };
    QuendalPlayerName->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
        EnterKey(Key, !QuendalPlayerName->Text().empty(),
                 QuendalSessionName->Text().empty() ? QuendalSessionName : nullptr);
    };
    // In the session list Enter needs a selection. It then either clicks Next or, if no player
    // name has been typed yet, moves the focus to the name edit.
    JoinGameSessionList->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
        EnterKey(Key, JoinGameSessionList->ItemIndex() >= 0,
                 JoinGamePlayerName->Text().empty() ? JoinGamePlayerName : nullptr);
    };
    JoinGamePlayerName->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
        EnterKey(Key, !JoinGamePlayerName->Text().empty(),
                 JoinGameSessionList->ItemIndex() < 0 ? JoinGameSessionList : nullptr);
    };
}

TNetPlayForm::~TNetPlayForm() {
    Destroying();
    // The session goes before the connection it was made on.
    Session.reset();
    // unique_ptr reset destroys the object at once, so this order is the order of teardown.
    Connection.reset();
}

// Runs on every show. It localizes the controls and caches the two captions that UpdateButtons
// switches between. It then refills the provider list in GetProviders order, which NextButtonClick
// and IsTcpIp rely on when they index that list.
void TNetPlayForm::FormShow() {
    LocalizeForm(*this, NetPlayLayout);
    nextCaption_ = LayoutText({6103, ""});
    finishCaption_ = LayoutText({6113, ""});
    ProviderList->Items().Clear();
    for (const auto& p : netPlay_.GetProviders())
        ProviderList->Items().Add(p.Name);
    UpdateButtons();
    ApplyFormFont(*this);
}

void TNetPlayForm::FormKeyDown(uint16_t& Key) {
    if (Key != VK_ESCAPE) return;
    // Key is zeroed so the focused control does not handle Escape as well; the Cancel click then
    // takes the same path as the button.
    Key = 0;
    CancelButton->Click();
}

bool TNetPlayForm::IsTcpIp() const {
    // TCP/IP is taken to be the provider at index 0. The size check stops an empty provider list
    // from being indexed.
    const auto& providers = netPlay_.GetProviders();
    return size_t(TcpIpProviderIndex) < providers.size() &&
           providers[TcpIpProviderIndex].Guid == provider_;
}

std::string TNetPlayForm::Address() const {
    // Trim removes surrounding blanks, so an address made only of spaces is passed on as empty.
    return IsTcpIp() ? Trim(JoinGameAddress->Text()) : std::string();
}

// Back is enabled on every page except the first. Next depends on the controls of the current
// page: for example, on SessionJoin a selected session with an empty player name leaves Next
// disabled.
void TNetPlayForm::UpdateButtons(bool PageEntered) {
    const int page = Notebook->PageIndex();
    // The focus is moved only when the page was just entered and the form is showing.
    const bool focus = PageEntered && Showing();
    BackButton->SetEnabled(page != SelectProvider);
    bool next = false;
    switch (page) {
    case SelectProvider:
        next = ProviderList->ItemIndex() >= 0;
        break;
    case SessionType:
        next = Quendal->Checked() || JoinGame->Checked();
        // The address applies only to joining with TCP/IP. Choosing to create a session, or
        // picking another provider, disables it.
        AddressLabel->SetEnabled(JoinGame->Checked() && IsTcpIp());
        JoinGameAddress->SetEnabled(AddressLabel->Enabled());
        break;
    case SessionNew: {
        const bool noSession = QuendalSessionName->Text().empty();
        const bool noPlayer = QuendalPlayerName->Text().empty();
        next = !noSession && !noPlayer;
        // The empty session name wins when both are empty.
        if (focus && noSession)
            SetActiveControl(QuendalSessionName);
        else if (focus && noPlayer)
            SetActiveControl(QuendalPlayerName);
        break;
    }
    case SessionJoin:
        next = JoinGameSessionList->ItemIndex() >= 0 && !JoinGamePlayerName->Text().empty();
        if (focus && JoinGamePlayerName->Text().empty()) SetActiveControl(JoinGamePlayerName);
        break;
    }
    NextButton->SetEnabled(next);
    // The last two pages end the wizard, so Next carries the finish caption there.
    NextButton->SetCaption(page == SessionNew || page == SessionJoin ? finishCaption_
                                                                     : nextCaption_);
}

void TNetPlayForm::EnterKey(uint16_t& Key, bool Acts, TWinControl* Fallback) {
    // When Enter is not handled, Key is left as it was, so the control still sees the keystroke.
    if (Key != VK_RETURN || !Acts || (!NextButton->Enabled() && !Fallback)) return;
    Key = 0;
    if (NextButton->Enabled())
        NextButton->Click();
    else
        SetActiveControl(Fallback);
}

void TNetPlayForm::MakeConnection() {
    // Assigning to the unique_ptr destroys any previous connection before the new one is kept.
    Connection = netPlay_.MakeConnection(provider_, Address());
}

// Failures reach the caller as ENetPlayError and the page stays where it is. Other exceptions pass
// through without being translated.
void TNetPlayForm::NextButtonClick() {
    switch (Notebook->PageIndex()) {
    case SelectProvider: {
        // at() throws on an index out of range, such as -1 cast to size_t; Next is enabled only
        // while an item is selected.
        const auto& p = netPlay_.GetProviders().at(size_t(ProviderList->ItemIndex()));
        provider_ = p.Guid;
        ProviderName = p.Name;
        // The connection is made at once for the chosen provider, using Address() as it stands at
        // that moment.
        MakeConnection();
        Notebook->SetPageIndex(SessionType);
        return;
    }
    case SessionType:
        if (Quendal->Checked()) {
            // A failed attempt or Back may have dropped the connection, so it is made again before
            // the session is named.
            if (!Connection) MakeConnection();
            Notebook->SetPageIndex(SessionNew);
            return;
        }
        // The sessions are looked for afresh, at the address now given.
        JoinGameSessionList->Items().Clear();
        JoinGamePlayerList->Items().Clear();
        sessions_.clear();
        // The connection is always made again here, even when one exists, so the address typed now
        // is used.
        MakeConnection();
        try {
            for (const auto& s : Connection->EnumSessions(netPlay_.guid_)) {
                sessions_.push_back({s.Name, s.Instance});
                JoinGameSessionList->Items().Add(s.Name);
            }
        } catch (const ESessionError&) {
            throw ENetPlayError(LayoutText(
                {3424, "Не удалось найти сетевые игры: адрес не найден или сеть недоступна."_cp}));
        }
        Notebook->SetPageIndex(SessionJoin);
        return;
    case SessionNew: {
        if (!Connection) MakeConnection();
        const std::string name = QuendalSessionName->Text();
        try {
            Finish(netPlay_.CreateSession(*Connection, name, QuendalPlayerName->Text()),
                   QuendalPlayerName->Text(), name);
        } catch (const ESessionError&) {
            // After a failed create the connection is dropped, and the next Next makes a new one.
            Connection.reset();
            throw ENetPlayError(
                NoSessionText({3425, "Не удалось создать сетевую игру %s: сетевой порт игры "
                                     "занят другой программой."_cp},
                              name));
        }
        return;
    }
    case SessionJoin: {
        if (!Connection) MakeConnection();
        // sessions_ runs parallel to the list, so the selected index gives the instance to join.
        const TNetPlaySessionEntry& s = sessions_.at(size_t(JoinGameSessionList->ItemIndex()));
        try {
            Finish(netPlay_.JoinSession(*Connection, s.Instance, JoinGamePlayerName->Text()),
                   JoinGamePlayerName->Text(), s.Name);
        } catch (const ESessionError&) {
            // The connection is dropped here just as after a failed create.
            Connection.reset();
            throw ENetPlayError(
                NoSessionText({3426, "Не удалось войти в сетевую игру %s: она уже закончилась, "
                                     "заполнена или не отвечает."_cp},
                              s.Name));
        }
        return;
    }
    }
}

// Takes ownership of the opened session and records the names. Tag 1 and mrOk end the modal loop
// and leave Connection in place for the caller.
void TNetPlayForm::Finish(std::unique_ptr<TSession> Opened, const std::string& Player,
                          const std::string& Name) {
    Session = std::move(Opened);
    PlayerName = Player;
    SessionName = Name;
    Tag = 1;
    SetModalResult(mrOk);
}

void TNetPlayForm::BackButtonClick() {
    // The timer is stopped first, so a pending player peek does not run after the page is left.
    JoinGameGetPlayerListTimer->SetEnabled(false);
    const int page = Notebook->PageIndex();
    // From either final page Back returns to SessionType and drops the connection, so the next
    // Next reconnects with the current choices. From SessionType it steps back to SelectProvider.
    if (page == SessionNew || page == SessionJoin) {
        Connection.reset();
        Notebook->SetPageIndex(SessionType);
    } else {
        Notebook->SetPageIndex(page - 1);
    }
}

void TNetPlayForm::JoinGameSessionListClick() {
    UpdateButtons();
    JoinGamePlayerList->Items().Clear();
    // Switching the timer off and then on restarts its 200 ms. A click that leaves nothing
    // selected only stops it.
    JoinGameGetPlayerListTimer->SetEnabled(false);
    if (JoinGameSessionList->ItemIndex() >= 0) JoinGameGetPlayerListTimer->SetEnabled(true);
}

// A look at the selected session's players, unseen by them; a failure shows nothing.
void TNetPlayForm::JoinGameGetPlayerListTimerTimer() {
    // One-shot: the timer is switched off at once, so each arming gives at most one peek.
    JoinGameGetPlayerListTimer->SetEnabled(false);
    JoinGamePlayerList->Items().Clear();
    const int i = JoinGameSessionList->ItemIndex();
    // The selection may have been cleared since the timer was armed.
    if (i < 0) return;
    try {
        std::unique_ptr<TSessionConnection> temporary;
        TSessionConnection* connection = Connection.get();
        // When there is no connection, for example after a failed join, a temporary one is made
        // for this peek only and destroyed when the try block ends.
        if (!connection) {
            temporary = netPlay_.MakeConnection(provider_, Address());
            connection = temporary.get();
        }
        for (const auto& name :
             connection->PeekPlayers(netPlay_.guid_, sessions_[size_t(i)].Instance))
            if (!name.empty()) JoinGamePlayerList->Items().Add(name);
    } catch (const Exception&) {
    }
}
