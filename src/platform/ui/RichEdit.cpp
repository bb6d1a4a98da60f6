/*
 * Stores the text's character styles as runs sorted by start, each lasting until the next run's
 * start; JoinRuns merges neighbours with equal attributes after each change. Edits arrive through
 * TextReplaced, TextSet and SelectionChanged, and TTextAttributes reads and writes the selection's
 * style through SelectionAttributes and ApplyAttributes. With an empty selection only the
 * attributes for the next typed text are stored. ForEachRun cuts a span into pieces of one style
 * each, for measuring and for drawing.
 */
#include "platform/ui/RichEdit.h"

#include "platform/gfx/FontFace.h"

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
    // With no runs, or a position outside the text, the font's own colour and style apply.
    if (Pos < 0 || Pos >= int(Text().size()) || runs_.empty()) return DefaultAttributes();
    return runs_[RunAt(Pos)].attributes;
}

size_t TRichEdit::RunAt(int Pos) const {
    // upper_bound finds the first run starting after Pos, and the one before it holds Pos.
    // Example: starts 0, 5 and 9 with Pos 5 give index 2, so run 1.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), Pos,
                                        [](int P, const Run& R) { return P < R.start; });
    return size_t(after - runs_.begin()) - 1;
}

size_t TRichEdit::SplitAt(int Pos, int Length) {
    // Returns the index of a run beginning exactly at Pos, splitting one when needed; at or past
    // the end it returns the size, and at 0 the first run.
    if (runs_.empty() || Pos >= Length) return runs_.size();
    if (Pos <= 0) return 0;
    const size_t i = RunAt(Pos);
    if (runs_[i].start == Pos) return i;
    // The new piece copies the attributes, so the split changes no character's style.
    runs_.insert(runs_.begin() + std::ptrdiff_t(i) + 1, Run{Pos, runs_[i].attributes});
    return i + 1;
}

void TRichEdit::JoinRuns() {
    size_t kept = 0;
    for (const Run& r : runs_)
        if (kept == 0 || !(runs_[kept - 1].attributes == r.attributes)) runs_[kept++] = r;
    runs_.resize(kept);
}

TCharAttributes TRichEdit::SelectionAttributes() const {
    // A non-empty selection reports the attributes of its first character.
    if (SelLength() > 0) return CharAttributes(SelStart());
    return insertSet_ ? insert_ : DefaultAttributes();
}

void TRichEdit::ApplyAttributes(const TCharAttributes& Value) {
    if (SelLength() == 0) {
        insert_ = Value;
        insertSet_ = true;
        return;
    }
    bool same = true;
    ForEachRun(SelStart(), SelLength(),
               [&](int, int, const TCharAttributes& A) { same = same && A == Value; });
    // When the whole selection already has these attributes nothing changes and no relayout is
    // paid for.
    if (same) return;
    const int length = int(Text().size());
    const size_t first = SplitAt(SelStart(), length);
    const size_t last = SplitAt(SelStart() + SelLength(), length);
    // After both splits, runs first to last-1 cover exactly the selection; the first takes the new
    // attributes and the rest are removed.
    runs_[first].attributes = Value;
    runs_.erase(runs_.begin() + std::ptrdiff_t(first) + 1, runs_.begin() + std::ptrdiff_t(last));
    JoinRuns();
    // Another style changes the widths the lines were wrapped with.
    Relayout();
}

void TRichEdit::TextReplaced(int Start, int Removed, int Inserted) {
    // The text is still the one before the change.
    const int length = int(Text().size());
    Start = std::clamp(Start, 0, length);
    Removed = std::clamp(Removed, 0, length - Start);
    // Inserted text takes the attributes the caret would type with.
    const TCharAttributes added = SelectionAttributes();
    const size_t first = SplitAt(Start, length);
    const size_t last = SplitAt(Start + Removed, length);
    runs_.erase(runs_.begin() + std::ptrdiff_t(first), runs_.begin() + std::ptrdiff_t(last));
    for (size_t i = first; i < runs_.size(); ++i)
        runs_[i].start += Inserted - Removed;
    // Example: runs at 0 and 10, replacing 3 characters at 4 with 5: the splits give 0, 4, 7, 10;
    // erasing the run at 4 leaves 0, 7, 10; shifting by 2 gives 0, 9, 12; the new run makes it 0,
    // 4, 9, 12.
    if (Inserted > 0) runs_.insert(runs_.begin() + std::ptrdiff_t(first), Run{Start, added});
    JoinRuns();
}

void TRichEdit::TextSet() {
    runs_.clear();
    // New text starts as one run in the font's attributes.
    if (!Text().empty()) runs_.push_back({0, DefaultAttributes()});
    insertSet_ = false;
}

void TRichEdit::SelectionChanged() {
    const int caret = CaretPos();
    if (caret > 0) {
        // Typing continues the style of the character left of the caret; at the start, the stored
        // insert attributes are dropped.
        insert_ = CharAttributes(caret - 1);
        insertSet_ = true;
    } else {
        insertSet_ = false;
    }
}

template <class F>
void TRichEdit::ForEachRun(int Start, int Count, F&& Action) const {
    const int length = int(Text().size());
    const int end = Start + Count;
    for (int i = Start; i < end;) {
        if (i >= length || runs_.empty()) {
            // Past the text: the font's own.
            Action(i, end - i, DefaultAttributes());
            return;
        }
        const size_t r = RunAt(i);
        // A piece ends at the next run's start, the text's end or the span's end, whichever comes
        // first.
        const int j = std::min(end, r + 1 < runs_.size() ? runs_[r + 1].start : length);
        Action(i, j - i, runs_[r].attributes);
        i = j;
    }
}

void TRichEdit::CharWidths(int Start, int Count, std::vector<int>& Widths) {
    Widths.resize(size_t(std::max(Count, 0)));
    TCanvas& c = *Canvas();
    c.Font.Assign(Font());
    const std::string& t = Text();
    ForEachRun(Start, Count, [&](int S, int N, const TCharAttributes& A) {
        c.Font.SetStyle(A.Style);
        TFontFace& face = c.Font.Face();
        for (int i = S; i < S + N; ++i)
            Widths[size_t(i - Start)] = face.Advance(t[size_t(i)]);
    });
}

void TRichEdit::DrawTextRun(TCanvas& C, int X, int Y, int Start, int Count, bool Selected) {
    C.Font.Assign(Font());
    C.Brush.SetStyle(bsClear);
    const std::string& t = Text();
    ForEachRun(Start, Count, [&](int s, int n, const TCharAttributes& a) {
        C.Font.SetStyle(a.Style);
        // Selected text takes the highlight text colour whatever its own colour is.
        C.Font.SetColor(Selected ? clHighlightText : a.Color);
        const std::string_view run = std::string_view(t).substr(size_t(s), size_t(n));
        C.TextOut(X, Y, run);
        X += C.TextWidth(run);
    });
}
