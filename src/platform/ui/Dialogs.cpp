/*
 * Builds the modal message box: a label holding the text, sized to fit it, above a centred row of
 * buttons, one for each requested kind, in the order of kButtons. The constructor measures the
 * text on a separate canvas with the form's font, after breaking any word too wide for the box. It
 * then sizes the client area from the text and the button row. MessageDlg, ShowMessage and
 * ShowMessageBox each build a box on the stack and run it modally; ShowMessageBox first turns the
 * MB_ flags into button kinds.
 */
#include "platform/ui/Dialogs.h"

#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {
// One button the box can show: the flag that asks for it, the name its control gets, its caption
// and the modal result it closes the box with.
struct ButtonKind {
    TMsgDlgBtn button;
    const char* name;
    std::string caption;
    TModalResult result;
};

// The captions are the system's own, in the program's language.
const ButtonKind kButtons[] = {
    {mbYes, "Yes", "&Да"_cp, mrYes},
    {mbNo, "No", "&Нет"_cp, mrNo},
    {mbOK, "OK", "OK"_cp, mrOk},
    {mbCancel, "Cancel", "Отмена"_cp, mrCancel},
    {mbAbort, "Abort", "&Прервать"_cp, mrAbort},
    {mbRetry, "Retry", "&Повтор"_cp, mrRetry},
    {mbIgnore, "Ignore", "&Пропустить"_cp, mrIgnore},
};

// The text with a line break wherever a word runs past Width, so that word wrapping, which
// breaks between words only, keeps a long file name inside the box too.
std::string BreakLongWords(const TCanvas& Canvas, const std::string& Text, int Width) {
    std::string result;
    size_t pos = 0;
    // Each pass takes one word, up to the next blank, tab, CR or LF (or the end), and then copies
    // that separator as it is. Two separators in a row give an empty word, so runs of blanks come
    // through unchanged.
    while (pos < Text.size()) {
        const size_t end = std::min(Text.find_first_of(" \t\r\n", pos), Text.size());
        std::string line;
        for (size_t i = pos; i < end; ++i) {
            // A break goes in only once the line holds a character, so a character wider than
            // Width still gets a line of its own. E.g. with Width 100 and characters 30 wide, a
            // 7-character word becomes lines of 3, 3 and 1.
            if (!line.empty() && Canvas.TextWidth(line + Text[i]) > Width) {
                result += line + '\n';
                line.clear();
            }
            line += Text[i];
        }
        result += line;
        if (end < Text.size()) result += Text[end];
        pos = end + 1;
    }
    return result;
}

// Layout sizes in pixels: the margin round the text and the buttons, the size of a button and the
// gap between buttons.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
} // namespace

TMessageForm::TMessageForm(const std::string& Msg, const std::string& Caption,
                           TMsgDlgButtons Buttons)
    : TForm(nullptr), message_(Msg) {
    SetName("MessageBox");
    SetBorderStyle(bsDialog);
    BorderIcons = biSystemMenu;
    Position = poScreenCenter;
    SetFormStyle(fsStayOnTop);
    SetCaption(Caption);
    // With none of the seven known button flags set, the box falls back to a lone OK button, so it
    // still has a button to close it.
    if ((Buttons & (mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore)) == 0)
        Buttons = mbOK;

    // The label starts without word wrap and is switched to wrapping only after its caption and
    // bounds come from the measurement below.
    auto* label = new TLabel(this);
    label->SetName("Message");
    label->SetParent(this);
    label->SetShowAccelChar(false);
    label->SetWordWrap(false);
    label->SetLeft(kMargin);
    label->SetTop(kMargin);

    // The text keeps its own lines; a line wider than most of the screen wraps.
    TCanvas measure;
    measure.Font.Assign(Font());
    // The text may take up to three quarters of the screen width, but no less than 200 pixels.
    // DrawText with DT_CALCRECT then fits the rectangle to the wrapped text, and the label takes
    // that width and height.
    TRect text{0, 0, std::max(Screen->Width() * 3 / 4, 200), 0};
    const std::string shown = BreakLongWords(measure, Msg, text.Width());
    label->SetCaption(shown);
    // An empty message is measured as one blank, so the label keeps the height of a line.
    measure.DrawText(shown.empty() ? " " : shown, text,
                     DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    label->SetWordWrap(true);
    label->SetAutoSize(false);
    label->SetBounds(kMargin, kMargin, text.Width(), text.Height());

    std::vector<const ButtonKind*> kinds;
    for (const ButtonKind& k : kButtons)
        if (Buttons & k.button) kinds.push_back(&k);
    // The width of the button row. E.g. three buttons give 3 * 75 + 2 * 8 = 241 pixels. At least
    // one kind is always chosen here, because of the fallback to OK.
    const int row = int(kinds.size()) * kButtonWidth + (int(kinds.size()) - 1) * kButtonGap;
    const int clientWidth = std::max(text.Width(), row) + 2 * kMargin;
    const int buttonTop = kMargin + text.Height() + kMargin;
    SetClientSize(clientWidth, buttonTop + kButtonHeight + kMargin);

    // Escape goes to Cancel when it is shown, else to No, else to OK. When none of these is shown
    // (say only Abort and Retry), no button is marked as the cancel one.
    const TMsgDlgBtn cancel = (Buttons & mbCancel) ? mbCancel : (Buttons & mbNo) ? mbNo : mbOK;
    // The row is centred. E.g. a client width of 265 and a row of 241 put the first button at x
    // 12.
    int x = (clientWidth - row) / 2;
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto* b = new TButton(this);
        b->SetName(kinds[i]->name);
        b->SetParent(this);
        b->SetCaption(kinds[i]->caption);
        b->ModalResult = kinds[i]->result;
        b->SetBounds(x, buttonTop, kButtonWidth, kButtonHeight);
        // The first button in table order is the default and takes the focus.
        b->SetDefault(i == 0);
        b->SetCancel(kinds[i]->button == cancel);
        if (i == 0) SetActiveControl(b);
        x += kButtonWidth + kButtonGap;
    }
    AfterConstruction();
}

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType, TMsgDlgButtons Buttons,
                        int32_t HelpCtx) {
    TMessageForm box(Msg, Application->Title, Buttons);
    // The help context is stored on the form before it runs.
    box.HelpContext = HelpCtx;
    return box.ShowModal();
}

void ShowMessage(const std::string& Msg) {
    TMessageForm box(Msg, Application->Title, mbOK);
    box.ShowModal();
}

int ShowMessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags) {
    TMsgDlgButtons buttons = mbOK;
    // Only the low four bits of Flags choose the buttons. Any other value there, MB_OK included,
    // gives a lone OK button.
    switch (Flags & 0xF) {
    case MB_OKCANCEL:
        buttons = mbOK | mbCancel;
        break;
    case MB_YESNOCANCEL:
        buttons = mbYes | mbNo | mbCancel;
        break;
    case MB_YESNO:
        buttons = mbYes | mbNo;
        break;
    default:
        break;
    }
    TMessageForm box(Text, Caption, buttons);
    return box.ShowModal();
}
