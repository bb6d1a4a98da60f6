#include "platform/ui/RichEdit.h"

#include <algorithm>

TColor TTextAttributes::Color() const {
    return owner_.SelectionAttributes().Color;
}

void TTextAttributes::SetColor(TColor Value) {
    TCharAttributes a = owner_.SelectionAttributes();
    a.Color = Value;
    owner_.ApplyAttributes(a);
}

TFontStyles TTextAttributes::Style() const {
    return owner_.SelectionAttributes().Style;
}

void TTextAttributes::SetStyle(TFontStyles Value) {
    TCharAttributes a = owner_.SelectionAttributes();
    a.Style = Value;
    owner_.ApplyAttributes(a);
}

TRichEdit::TRichEdit(TComponent* AOwner) : TCustomMemo(AOwner), selAttributes_(*this) {}

TCharAttributes TRichEdit::DefaultAttributes() const {
    return TCharAttributes{Font().Color(), Font().Style()};
}

TCharAttributes TRichEdit::CharAttributes(int Pos) const {
    if (Pos < 0 || Pos >= int(attrs_.size())) return DefaultAttributes();
    return attrs_[size_t(Pos)];
}

TCharAttributes TRichEdit::SelectionAttributes() const {
    if (SelLength() > 0) return CharAttributes(SelStart());
    return insertSet_ ? insert_ : DefaultAttributes();
}

void TRichEdit::ApplyAttributes(const TCharAttributes& Value) {
    if (SelLength() == 0) {
        insert_ = Value;
        insertSet_ = true;
        return;
    }
    const auto first = attrs_.begin() + SelStart();
    const auto last = first + SelLength();
    if (std::all_of(first, last, [&](const TCharAttributes& a) { return a == Value; })) return;
    std::fill(first, last, Value);
    // Another style changes the widths the lines were wrapped with.
    Relayout();
}

void TRichEdit::TextReplaced(int Start, int Removed, int Inserted) {
    Start = std::clamp(Start, 0, int(attrs_.size()));
    Removed = std::clamp(Removed, 0, int(attrs_.size()) - Start);
    attrs_.erase(attrs_.begin() + Start, attrs_.begin() + Start + Removed);
    attrs_.insert(attrs_.begin() + Start, size_t(Inserted), SelectionAttributes());
}

void TRichEdit::TextSet() {
    attrs_.assign(Text().size(), DefaultAttributes());
    insertSet_ = false;
}

void TRichEdit::SelectionChanged() {
    const int caret = CaretPos();
    if (caret > 0) {
        insert_ = CharAttributes(caret - 1);
        insertSet_ = true;
    } else {
        insertSet_ = false;
    }
}

template <class F>
void TRichEdit::ForEachRun(int Start, int Count, F&& Action) const {
    int i = Start;
    const int end = Start + Count;
    while (i < end) {
        const TCharAttributes a = CharAttributes(i);
        int j = i + 1;
        while (j < end && CharAttributes(j) == a)
            ++j;
        Action(i, j - i, a);
        i = j;
    }
}

int TRichEdit::TextRangeWidth(int Start, int Count) {
    TCanvas& c = *Canvas();
    c.Font.Assign(Font());
    int width = 0;
    const std::string& t = Text();
    ForEachRun(Start, Count, [&](int s, int n, const TCharAttributes& a) {
        c.Font.SetStyle(a.Style);
        width += c.TextWidth(std::string_view(t).substr(size_t(s), size_t(n)));
    });
    return width;
}

void TRichEdit::DrawTextRun(TCanvas& C, int X, int Y, int Start, int Count, bool Selected) {
    C.Font.Assign(Font());
    C.Brush.SetStyle(bsClear);
    const std::string& t = Text();
    ForEachRun(Start, Count, [&](int s, int n, const TCharAttributes& a) {
        C.Font.SetStyle(a.Style);
        C.Font.SetColor(Selected ? clHighlightText : a.Color);
        const std::string_view run = std::string_view(t).substr(size_t(s), size_t(n));
        C.TextOut(X, Y, run);
        X += C.TextWidth(run);
    });
}
