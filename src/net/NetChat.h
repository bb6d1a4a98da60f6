#pragma once
// The chat of a network session. SendAllMessage speaks to every player, the sender included:
// its own line comes back through its own message queue like everyone else's. AddChatLine
// shows a line "<name> text" in the three chat views (the lobby's, the waiting window's and
// the main window's chat page), bold for other players' lines, and appends it with a time
// stamp to the chat log while the player keeps one.
//
// The windows own the views: each registers its rich edit with SetChatView when it is
// created (a view that is freed drops out by itself), and the main window sets ChatSignal
// to show that new chat has come.

#include "platform/ui/Edit.h"
#include "platform/ui/RichEdit.h"

#include <cstdint>
#include <functional>
#include <string>

enum class TChatView { Lobby, Waiting, Main };
constexpr int ChatViewCount = 3;
// The lines each view shows without scrolling, in TChatView order.
constexpr int ChatVisibleLines[ChatViewCount] = {22, 22, 30};
// What a view keeps of its history.
constexpr int ChatKeptLines = 49;
// The colour of the game's own lines about a player who left and a game the server closed.
constexpr uint32_t ChatRed = 0xFF;

void SetChatView(TChatView Which, TRichEdit* View);
TRichEdit* ChatView(TChatView Which);
// Runs after every chat line.
extern std::function<void()> ChatSignal;

// The chat log, as the preferences window sets it (keys SaveChat, ChatFileName and, only
// read, TimeStamp of section "Preferences").
struct TChatLogSettings {
    bool SaveChat = false;
    std::string ChatFileName = "tavrchat.txt";
    std::string TimeStamp = "yyyy.mm.dd hh:nn:ss";
};
extern TChatLogSettings ChatLog;

// Sends a chat line to all players of the game's session and then to oneself; nothing
// without an open session. A text longer than 65535 characters is cut.
void SendAllMessage(const std::string& Text, uint32_t Colour);

// Makes the edit a chat input (the lobby's, the waiting window's, the main window's chat
// page's): the player types at most what one chat message carries.
void ChatInput(TEdit& Input);
// A chat input's key press: Enter with a text that is not blank sends the trimmed text to
// every player (colour 0), empties the input and swallows the key.
void ChatInputKeyPress(TEdit& Input, char& Key);

// Shows the line in every registered view, the text cut at what a chat input takes, logs it
// and signals it.
void AddChatLine(const std::string& Name, const std::string& Text, uint32_t Colour);

// A chat view takes the focus when the mouse moves over it, so that the wheel scrolls it.
// The move a window hears when it appears under a mouse that stands still is no move: the
// chat input keeps the focus its window gave it. Each window keeps one, told when it shows.
class TFocusUnderMouse {
  public:
    void Shown() { known_ = false; }
    // On a mouse move over the control: focuses it when its window is the active one and
    // the mouse has moved since the window showed.
    void MouseMove(TWinControl& Control, int X, int Y);

  private:
    bool known_ = false;
    TPoint at_{};
};

// Appends one line to one view in the colour and style given, keeps the newest 49 lines,
// shows a vertical scroll bar only with more lines than Visible, and scrolls to the bottom.
void AddRichEditLine(TRichEdit& View, const std::string& Line, uint32_t Colour, bool Bold,
                     int Visible);

// Appends "stamp line" + CR LF to the chat log file (the name expanded against the current
// folder), opened by OpenFileChecked (Files.h): a pipe or a device in its place is refused at
// once. A file that cannot be written is reported once, in a message box (text 3410 and what
// is wrong with the file), and the game goes on.
void AppendChatLog(const std::string& Line);
