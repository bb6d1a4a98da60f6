/*
 * Builds the help window and shows one topic at a time. The constructor places the topic list, the
 * title label, a read-only memo and two buttons, fills the list with every title, and opens at
 * First or at topic 0. ShowTopic is reached from a list click, the Contents button and the
 * constructor. It selects the list entry, sets the title and rewraps the text: each LF-separated
 * paragraph goes through WrapParagraph, measured with the memo's font against its edit width.
 */
#include "platform/ui/HelpForm.h"

#include "platform/gfx/Canvas.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PlaceControl.h"

#include <algorithm>

namespace {

// The paragraph cut into lines no wider than Width at the blanks between words; a word wider
// than Width has a line of its own.
void WrapParagraph(const TCanvas& Canvas, std::string_view Paragraph, int Width, TStrings& Lines) {
    // line gathers words until adding the next one would pass Width.
    std::string line;
    size_t pos = 0;
    while (pos < Paragraph.size()) {
        // Runs of blanks before, between or after words are skipped, so they never reach a line.
        const size_t start = Paragraph.find_first_not_of(' ', pos);
        if (start == std::string_view::npos) break;
        // The last word has no blank after it, so it ends at the paragraph's end.
        const size_t end = std::min(Paragraph.find(' ', start), Paragraph.size());
        const std::string_view word = Paragraph.substr(start, end - start);
        pos = end;
        const std::string longer =
            line.empty() ? std::string(word) : line + " " + std::string(word);
        // The first word of a line is taken whatever its width, so an over-wide word stands alone.
        // With 40-pixel words, "aa bb" at 85 and Width 100, "aa bb cc" (130) breaks into "aa bb"
        // and "cc".
        if (!line.empty() && Canvas.TextWidth(longer) > Width) {
            Lines.Add(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // The last line is added even when empty, so a blank paragraph keeps a blank line.
    Lines.Add(line);
}

} // namespace

THelpForm::THelpForm(std::vector<THelpTopic> Topics, int First)
    : TForm(nullptr), topics_(std::move(Topics)) {
    SetName("HelpWindow");
    SetBorderStyle(bsDialog);
    SetCaption(Application->Title.empty() ? "Справка"_cp
                                          : Application->Title + " - "_cp + "справка"_cp);
    SetClientSize(600, 420);
    Position = poScreenCenter;

    list_ = PlaceControl<TListBox>(this, "Topics", 8, 8, 200, 372);
    for (const THelpTopic& topic : topics_)
        list_->Items().Add(topic.Title);
    // Clicking an entry shows that topic; ShowTopic ignores the topic already shown.
    list_->OnClick = [this](TObject*) { ShowTopic(list_->ItemIndex()); };
    title_ = PlaceControl<TLabel>(this, "TopicTitle", 216, 8, 376, 20);
    title_->SetAutoSize(false);
    title_->Font().SetStyle(fsBold);
    title_->Font().SetHeight(-15);
    text_ = PlaceControl<TMemo>(this, "TopicText", 216, 32, 376, 348);
    text_->SetReadOnly(true);
    text_->SetScrollBars(ssVertical);
    // A text box that takes Enter keeps Escape as well; this one types nothing, so both keys
    // are the window's.
    text_->WantReturns = false;
    contentsButton_ = PlaceControl<TButton>(this, "Contents", 216, 388, 100, 25);
    contentsButton_->SetCaption("Содержание"_cp);
    contentsButton_->OnClick = [this](TObject*) { ShowTopic(0); };
    closeButton_ = PlaceControl<TButton>(this, "Close", 492, 388, 100, 25);
    closeButton_->SetCaption("Закрыть"_cp);
    // Escape presses Close, and its ModalResult ends the modal window.
    closeButton_->SetCancel(true);
    closeButton_->ModalResult = mrOk;

    // A First outside the list falls back to the contents page.
    ShowTopic(First >= 0 && First < int(topics_.size()) ? First : 0);
    SetActiveControl(list_);
}

void THelpForm::ShowTopic(int Index) {
    // index_ starts at -1, so the first valid call always shows its topic.
    if (Index < 0 || Index >= int(topics_.size()) || Index == index_) return;
    index_ = Index;
    const THelpTopic& topic = topics_[size_t(Index)];
    // Keeps the list's selection in step when the topic comes from Contents or the constructor.
    list_->SetItemIndex(Index);
    title_->SetCaption(topic.Title);
    TCanvas measure;
    measure.Font.Assign(text_->Font());
    const int width = text_->EditRect().Width() - 4;
    TStringList lines;
    size_t start = 0;
    // With <=, text ending in LF still ends with an empty paragraph: "a\nb" gives "a" and "b",
    // while "a\n" gives "a" and "".
    while (start <= topic.Text.size()) {
        size_t end = topic.Text.find('\n', start);
        if (end == std::string::npos) end = topic.Text.size();
        WrapParagraph(measure, std::string_view(topic.Text).substr(start, end - start), width,
                      lines);
        start = end + 1;
    }
    text_->SetLines(lines);
    // Caret and scroll go back to the top, so each topic opens at its beginning.
    text_->SetSelStart(0);
    text_->SetTopLine(0);
}
