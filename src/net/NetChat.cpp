/*
 * Keeps the three chat views in one ownerless component that watches each registered rich edit for
 * its freeing, so a closed window's view drops out with no call from that window. Chat text leaves
 * through the session in SendAllMessage and comes back to AddChatLine. AddChatLine writes it into
 * every registered view with AddRichEditLine, appends it to the log file through AppendChatLog,
 * and then fires ChatSignal. The registered views and the set of failed log names last for the
 * whole run.
 */
#include "net/NetChat.h"

#include "net/NetLobby.h"
#include "net/NetMessages.h"
#include "net/NetPlay.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "support/aFileFaults.h"

#include <set>

std::function<void()> ChatSignal;
TChatLogSettings ChatLog;

namespace {

// Holds the registered views and forgets each one as it is freed.
class TChatViews : public TComponent {
  public:
    // Has no owner: it exists only to receive the free notifications of the views.
    TChatViews() : TComponent(nullptr) {}
    TRichEdit* Views[ChatViewCount] = {};

    // Stops watching the previous view before replacing it, so freeing that view later cannot
    // clear a slot that now holds another; registering the same view again does nothing.
    void Set(TChatView which, TRichEdit* view) {
        TRichEdit*& slot = Views[int(which)];
        if (slot == view) return;
        if (slot) slot->RemoveFreeNotification(this);
        slot = view;
        if (view) view->FreeNotification(this);
    }

  protected:
    // Runs when a watched view is freed: every slot holding it is cleared, so ChatView and
    // AddChatLine never reach a freed control.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove) return;
        for (TRichEdit*& v : Views)
            if (v == AComponent) v = nullptr;
    }
};

// Created on the first call and kept until the program ends.
TChatViews& Views() {
    static TChatViews views;
    return views;
}

// Logs that could not be written, each reported once.
std::set<std::string> FailedLogs;

} // namespace

void SetChatView(TChatView Which, TRichEdit* View) {
    Views().Set(Which, View);
}

TRichEdit* ChatView(TChatView Which) {
    return Views().Views[int(Which)];
}

void SendAllMessage(const std::string& Text, uint32_t Colour) {
    if (!GameSession || !GameSession->Opened()) return;
    SendToAllAndSelf(EncodeChatMessage(Text, Colour));
}

void ChatInput(TEdit& Input) {
    Input.SetMaxLength(int(MaxChatText));
}

void ChatInputKeyPress(TEdit& Input, char& Key) {
    if (Key != '\r') return;
    const std::string text = Trim(Input.Text());
    // A blank Enter leaves Key as it is, so only a line that is sent swallows the key.
    if (text.empty()) return;
    Key = 0;
    SendAllMessage(text, 0);
    Input.SetText("");
}

void AddChatLine(const std::string& Name, const std::string& Text, uint32_t Colour) {
    const TNetPlayPlayer* self = GameSession ? GameSession->LocalPlayer() : nullptr;
    // Bold unless the name matches the local player's without regard to case; with no session or
    // no local player every line is bold.
    const bool bold = !self || AnsiLowerCase(Name) != AnsiLowerCase(self->Name);
    const std::string line = Format("<%s> %s", {Name, Text.substr(0, MaxChatText)});
    // Each view takes its own visible-line count from ChatVisibleLines by index, in TChatView
    // order.
    for (int i = 0; i < ChatViewCount; ++i)
        if (TRichEdit* view = Views().Views[i])
            AddRichEditLine(*view, line, Colour, bold, ChatVisibleLines[i]);
    if (ChatLog.SaveChat) AppendChatLog(line);
    if (ChatSignal) ChatSignal();
}

void TFocusUnderMouse::MouseMove(TWinControl& Control, int X, int Y) {
    const TPoint at = Control.ClientToScreen(TPoint{X, Y});
    // The first move after Shown only records the screen point, and a later move focuses only when
    // the point differs. A window shown under a still mouse at (100,200) hears (100,200) again and
    // keeps its input focused.
    const bool moved = known_ && at != at_;
    known_ = true;
    at_ = at;
    const TForm* form = GetParentForm(&Control);
    if (moved && form && form->Active() && Control.CanFocus()) Control.SetFocus();
}

void AddRichEditLine(TRichEdit& View, const std::string& Line, uint32_t Colour, bool Bold,
                     int Visible) {
    // Putting the caret at the end makes the colour and style set next apply to the line appended.
    View.SetSelStart(int(View.Text().size()));
    View.SelAttributes().SetColor(TColor(Colour));
    View.SelAttributes().SetStyle(Bold ? TFontStyles(fsBold) : TFontStyles(0));
    TStrings& lines = View.Lines();
    lines.Add(Line);
    // With 52 lines after the add, extra is 3 and the three oldest lines are deleted.
    if (lines.Count() > ChatKeptLines) {
        const int extra = lines.Count() - ChatKeptLines;
        for (int i = 0; i < extra; ++i)
            lines.Delete(0);
    }
    View.SetScrollBars(lines.Count() > Visible ? ssVertical : ssNone);
    View.ScrollToBottom();
}

void AppendChatLog(const std::string& Line) {
    const std::string name = ExpandFileName(ChatLog.ChatFileName);
    const std::string text = FormatDateTime(ChatLog.TimeStamp, Now()) + " " + Line + "\r\n";
    try {
        // An existing file is opened for writing with others denied writing, and a missing one is
        // created; the seek to the end makes both cases append.
        TFileStream file(name,
                         FileExists(name) ? uint16_t(fmOpenWrite | fmShareDenyWrite) : fmCreate);
        file.Seek(0, soFromEnd);
        file.WriteBuffer(text.data(), int64_t(text.size()));
    } catch (const EStreamError& e) {
        if (FailedLogs.insert(name).second)
            ShowMessage(FileFaultMessage(3410, "Чат не записывается в файл."_cp, name,
                                         FaultOf(e, TFileFault::NotWritten)));
    }
}
