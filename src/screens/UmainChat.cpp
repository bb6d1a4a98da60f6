// The chat page of a network game: the chat of the session, a line to type into (Enter sends
// it to every player), and the players with a tick for each country that has ended its turn.
// A line that arrives while the player is elsewhere lights the chat signal of the window.

#include "forms/FormLayout.h"
#include "net/NetChat.h"
#include "net/NetLobby.h"
#include "net/NetPlay.h"
#include "net/uConnect.h"
#include "platform/rtl/Text1251.h"
#include "screens/Umain.h"
#include "screens/UmainChatModel.h"
#include "screens/UmainStyles.h"

namespace {

using namespace main_window;

constexpr TColor ChatColor = 0xBBE3F7;

void ChatView(TRichEdit& r) {
    r.SetReadOnly(true);
    r.SetColor(ChatColor);
}
void PlayerList(TKitCheckListBox& l) {
    // It only shows who is there and who has ended the turn.
    l.SetEnabled(false);
}

// clang-format off
const std::vector<TControlRow> Rows = {
  // name                   kind                                 parent          bounds                    caption                       style
  {"Image7",              Field<&TMain::Image7>,              "TabSheetChat", PageArea,                 {},                           Style<PageBackground>},
  {"ChatRichEdit",        Field<&TMain::ChatRichEdit>,        "TabSheetChat", Bounds(4, 4, 440, 392),   {},                           Style<ChatView>},
  {"ChatEdit",            Field<&TMain::ChatEdit>,            "TabSheetChat", Bounds(4, 402, 440, 22),  {},                           Style<ChatInput>},
  {"Label42",             Kind<TLabel>,                       "TabSheetChat", Bounds(452, 4, 176, 16),  {1584, "Список игроков:"_cp}, Style<Heading>},
  {"ChatKitCheckListBox", Field<&TMain::ChatKitCheckListBox>, "TabSheetChat", Bounds(452, 22, 176, 402), {},                          Style<PlayerList>},
};
// clang-format on

} // namespace

const std::vector<TControlRow>& ChatRows() {
    return Rows;
}

void TMain::BindChatPage() {
    SetChatView(TChatView::Main, ChatRichEdit);
    ::ChatSignal = [this] { ChatSignal->SetVisible(true); };
    ChatEdit->OnKeyPress = [this](TObject*, char& Key) { ChatEditKeyPress(Key); };
    TabSheetChat->OnExit = [this](TObject*) { ChatSignal->SetVisible(false); };
    // The player list is disabled, so a click on it lands on the page's background.
    Image7->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        Image7MouseUp(Button, X, Y);
    };
}

TMain::~TMain() {
    ::ChatSignal = nullptr;
}

void TMain::StartChatTurn() {
    const bool network = GameMode != 3;
    TabSheetChat->SetTabVisible(network);
    if (!network) ChatSignal->SetVisible(false);
}

void TMain::ChatEditKeyPress(char& Key) {
    if (Key != '\r') return;
    const std::string text = Trim(ChatEdit->Text());
    if (text.empty()) return;
    // The Enter that sent the line types nothing and does not beep.
    Key = 0;
    SendAllMessage(text, 0);
    ChatEdit->Clear();
}

// The lobby's menu that disconnects a player, at the player list.
void TMain::Image7MouseUp(TMouseButton Button, int X, int Y) {
    if (Connect) Connect->OfferDisconnect(*Image7, ChatKitCheckListBox->BoundsRect(), Button, X, Y);
}

void TMain::ShowChatPlayers(uint32_t Leaving) {
    ChatKitCheckListBox->SetVisible(false);
    ChatKitCheckListBox->ClearItems();
    auto players = GameSession ? SessionPlayers(*GameSession) : std::vector<TLobbyPlayer>{};
    std::erase_if(players, [Leaving](const TLobbyPlayer& p) { return p.Id == Leaving; });
    for (const TChatPlayerLine& line : ChatPlayerLines(players)) {
        const int i = ChatKitCheckListBox->Items().Add(line.Text);
        ChatKitCheckListBox->SetItemChecked(i, line.Checked);
    }
    if (PageNumber() == PageChat) ChatKitCheckListBox->SetVisible(true);
}
