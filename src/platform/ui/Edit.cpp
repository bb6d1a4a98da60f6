/*
 * Implements the edit box. The text is kept in a list of laid-out lines: one for each line break,
 * or several when multi-line word wrap splits one. A caret and an anchor mark the selection
 * between them, and the box has its own scroll bars. Every edit goes through ReplaceRange, which
 * records the change and sets inEdit_. When TextChanged runs with inEdit_ set, it lays out again
 * only the lines that the change touched. Text set whole is laid out from scratch and resets the
 * caret. Positions are character offsets into the text. Painting, hit testing and scrolling take x
 * positions from the advances of the current font.
 */
#include "platform/ui/Edit.h"

#include "platform/gfx/FontFace.h"
#include "platform/ui/Clipbrd.h"

#include <algorithm>
#include <numeric>

namespace {

// Anything other than a blank, tab, CR or LF counts as part of a word, so punctuation joins the
// word it touches.
bool IsWordChar(char C) {
    return C != ' ' && C != '\t' && C != '\r' && C != '\n';
}

// Where the line of T that starts at Start and has its break at Break (a line feed, or the end
// of the text) ends: a CR before the line feed belongs to the break.
int LineEnd(const std::string& T, int Start, int Break) {
    // A break at the end of the text, or at the line's own start, drops no character. E.g.
    // "ab\r\n" with Start 0 and Break 3 gives 2.
    return Break < int(T.size()) && Break > Start && T[size_t(Break) - 1] == '\r' ? Break - 1
                                                                                  : Break;
}

// The text cut at its first line break (what a single line can hold).
std::string FirstLine(const std::string& S) {
    // A lone CR cuts the text as well.
    const size_t end = S.find_first_of("\r\n");
    return end == std::string::npos ? S : S.substr(0, end);
}

} // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
    SetCursor(crIBeam);
}

void TCustomEdit::SetReadOnly(bool Value) {
    if (readOnly_ == Value) return;
    readOnly_ = Value;
    Invalidate();
}

void TCustomEdit::SetPasswordChar(char Value) {
    if (passwordChar_ == Value) return;
    passwordChar_ = Value;
    Invalidate();
}

void TCustomEdit::SetHideSelection(bool Value) {
    if (hideSelection_ == Value) return;
    hideSelection_ = Value;
    Invalidate();
}

// Border, multi-line, word wrap and scroll bars change where lines break or how much room they
// have, so these setters lay the lines out again. The other setters only repaint.
void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    Relayout();
}

void TCustomEdit::SetAlignment(TAlignment Value) {
    if (alignment_ == Value) return;
    alignment_ = Value;
    Invalidate();
}

void TCustomEdit::SetMultiLine(bool Value) {
    if (multiLine_ == Value) return;
    multiLine_ = Value;
    Relayout();
}

void TCustomEdit::SetWordWrap(bool Value) {
    if (wordWrap_ == Value) return;
    wordWrap_ = Value;
    Relayout();
}

void TCustomEdit::SetScrollBars(TScrollStyle Value) {
    if (scrollBars_ == Value) return;
    scrollBars_ = Value;
    // A scroll bar takes its width from the text.
    Relayout();
}

// A new layout can move line ends, so caret and anchor are pulled back inside the new lines before
// the caret is scrolled into view.
void TCustomEdit::Relayout() {
    BuildLines();
    caret_ = NormalizePos(caret_);
    anchor_ = NormalizePos(anchor_);
    ScrollCaretIntoView();
    Invalidate();
}

// The selection runs between caret and anchor, in either order; the caret may sit at either end.
int TCustomEdit::SelStart() const {
    return std::min(caret_, anchor_);
}

int TCustomEdit::SelLength() const {
    return std::abs(caret_ - anchor_);
}

// Collapses the selection to one position and forgets the x kept for Up and Down. A selection
// already collapsed there changes nothing and does not run SelectionChanged.
void TCustomEdit::SetSelStart(int Value) {
    const int pos = NormalizePos(Value);
    if (caret_ == pos && anchor_ == pos) return;
    caret_ = anchor_ = pos;
    desiredX_ = -1;
    SelectionChanged();
    Invalidate();
}

// Keeps the start, puts the anchor there and the caret Value characters on, so the caret ends at
// the selection's far end. A negative Value collapses the selection. E.g. SelStart 3 and Value 4
// in a 5-character text give anchor 3 and caret 5.
void TCustomEdit::SetSelLength(int Value) {
    const int start = SelStart();
    const int pos = NormalizePos(start + std::max(0, Value));
    if (anchor_ == start && caret_ == pos) return;
    anchor_ = start;
    caret_ = pos;
    SelectionChanged();
    Invalidate();
}

std::string TCustomEdit::SelText() const {
    return Text().substr(SelStart(), SelLength());
}

// A single-line box keeps only the text before the first line break. This calls ReplaceRange
// directly, so ReadOnly, MaxLength and Modified play no part.
void TCustomEdit::SetSelText(const std::string& Value) {
    ReplaceRange(SelStart(), SelLength(), multiLine_ ? Value : FirstLine(Value));
}

// Leaves the caret at the end of the text; it runs SelectionChanged even when all was already
// selected.
void TCustomEdit::SelectAll() {
    anchor_ = 0;
    caret_ = int(Text().size());
    SelectionChanged();
    Invalidate();
}

// Goes straight to ReplaceRange, so Modified is not set, unlike with cutting.
void TCustomEdit::ClearSelection() {
    if (SelLength() > 0 && !readOnly_) ReplaceRange(SelStart(), SelLength(), "");
}

void TCustomEdit::CopyToClipboard() {
    // An empty selection, or a box with a password character, copies nothing and leaves the
    // clipboard as it was.
    if (SelLength() == 0 || passwordChar_) return;
    Clipboard().SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
    if (readOnly_ || SelLength() == 0 || passwordChar_) return;
    CopyToClipboard();
    EditByUser("");
}

// Goes through InsertTyped, so pasted text is cut to one line and to MaxLength like typed text.
void TCustomEdit::PasteFromClipboard() {
    if (readOnly_) return;
    InsertTyped(Clipboard().AsText());
}

// Unless a rectangle was set, the text area is the client area inside the border (2 pixels for
// bsSingle) and one more pixel, less the scroll bars on the right and bottom. E.g. a 121 by 21
// single-line box with bsSingle gives 3..118 by 3..18. A 13-pixel line then starts at y 3 + (15 -
// 13) / 2 = 4.
TRect TCustomEdit::EditRect() const {
    if (editRectSet_) return editRect_;
    const int border = borderStyle_ == bsSingle ? 2 : 0;
    TRect r = Rect(border + 1, border + 1, Width() - border - 1, Height() - border - 1);
    // On a side with a bar the pixel of padding is dropped, so the text runs right up to the bar.
    if (VerticalBar()) r.Right = Width() - border - ScrollBarSize;
    if (HorizontalBar()) r.Bottom = Height() - border - ScrollBarSize;
    if (!multiLine_) {
        // A single line sits in the middle of the box.
        const int h = const_cast<TCustomEdit*>(this)->LineHeight();
        const int free = r.Height() - h;
        if (free > 0) r.Top += free / 2;
        r.Bottom = r.Top + h;
    }
    // The rectangle never comes out inverted: a box smaller than its border gives an empty
    // rectangle.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

// A rectangle set here replaces the computed one until ResetEditRect. Both lay the lines out
// again, since wrapping depends on the width.
void TCustomEdit::SetEditRect(const TRect& Value) {
    editRect_ = Value;
    editRectSet_ = true;
    Relayout();
}

void TCustomEdit::ResetEditRect() {
    editRectSet_ = false;
    Relayout();
}

int TCustomEdit::LineFromChar(int Pos) const {
    auto it = std::upper_bound(lines_.begin(), lines_.end(), Pos,
                               [](int p, const Line& l) { return p < l.start; });
    return std::max(0, int(it - lines_.begin()) - 1);
}

// Clamped to 0..the last line, so the last line can be scrolled up to the top. The scroll bars are
// updated before the repaint.
void TCustomEdit::SetTopLine(int Value) {
    const int top = std::clamp(Value, 0, std::max(0, LineCount() - 1));
    if (top == topLine_) return;
    topLine_ = top;
    LayoutScrollBars();
    Invalidate();
}

int TCustomEdit::VisibleLineCount() const {
    const int h = const_cast<TCustomEdit*>(this)->LineHeight();
    // Counts whole lines that fit, but at least 1, so paging always moves. E.g. a 100-pixel area
    // with 13-pixel lines shows 7.
    return h > 0 ? std::max(1, EditRect().Height() / h) : 1;
}

void TCustomEdit::ScrollToBottom() {
    SetTopLine(std::max(0, LineCount() - VisibleLineCount()));
}

// Only multi-line boxes scroll vertically, and only as far as brings the caret's line inside.
// Across, x is the caret's offset in the unscrolled line. When it leaves the width, the view jumps
// a further quarter of the width. E.g. width 100, scrollX_ 0 and x 120 give scrollX_ 120 - 100 + 1
// + 25 = 46.
void TCustomEdit::ScrollCaretIntoView() {
    const int line = LineFromChar(caret_);
    if (multiLine_) {
        if (line < topLine_) topLine_ = line;
        const int visible = VisibleLineCount();
        if (line >= topLine_ + visible) topLine_ = line - visible + 1;
    }
    const TRect r = EditRect();
    const int x = LineX(line, caret_) - r.Left + scrollX_;
    if (x < scrollX_)
        scrollX_ = std::max(0, x - r.Width() / 4);
    else if (x >= scrollX_ + r.Width())
        scrollX_ = x - r.Width() + 1 + r.Width() / 4;
    // A single line that fits completely is always shown from its start.
    if (!multiLine_ && TextRangeWidth(0, textLength_) < r.Width()) scrollX_ = 0;
    LayoutScrollBars();
}

// Start and Count are clamped into the text, so a range that is out of bounds shrinks. Caret and
// anchor go to the end of the inserted text, and TextReplaced is called while the old text is
// still in place.
void TCustomEdit::ReplaceRange(int Start, int Count, const std::string& S) {
    const std::string& text = Text();
    Start = std::clamp(Start, 0, int(text.size()));
    Count = std::clamp(Count, 0, int(text.size()) - Start);
    caret_ = anchor_ = Start + int(S.size());
    desiredX_ = -1;
    TextReplaced(Start, Count, int(S.size()));
    const auto removed = text.begin() + Start;
    // The line-feed count is adjusted from the removed and inserted parts, counted before the old
    // text is replaced.
    lineBreaks_ +=
        int(std::count(S.begin(), S.end(), '\n')) - int(std::count(removed, removed + Count, '\n'));
    // edit_ and inEdit_ tell TextChanged, when it runs during ReplaceText, which range changed.
    // The flag is cleared again even when ReplaceText throws.
    edit_ = {Start, Count, int(S.size())};
    inEdit_ = true;
    try {
        ReplaceText(size_t(Start), size_t(Count), S);
    } catch (...) {
        inEdit_ = false;
        throw;
    }
    inEdit_ = false;
    SelectionChanged();
}

void TCustomEdit::EditByUser(const std::string& S) {
    // Set before the change, so that OnChange sees it.
    Modified = true;
    ReplaceRange(SelStart(), SelLength(), S);
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

// Hook for controls built on the box; the base does nothing.
void TCustomEdit::TextReplaced(int, int, int) {}

// After an edit made through ReplaceRange, only the touched lines are laid out again and the caret
// stays where ReplaceRange put it. Otherwise everything is laid out again and caret and scrolling
// go back to the start. OnChange comes last, once the lines and the caret agree.
void TCustomEdit::TextChanged() {
    textLength_ = int(Text().size());
    if (inEdit_) {
        RebuildLines(edit_);
    } else {
        // Text set whole takes its attributes first: the lines are measured with them.
        TextSet();
        BuildLines();
        caret_ = anchor_ = 0;
        topLine_ = 0;
        scrollX_ = 0;
        desiredX_ = -1;
    }
    caret_ = NormalizePos(caret_);
    anchor_ = NormalizePos(anchor_);
    ScrollCaretIntoView();
    Invalidate();
    Change();
}

void TCustomEdit::FontChanged() {
    Relayout();
    TWinControl::FontChanged();
}

void TCustomEdit::EnabledChanged() {
    TWinControl::EnabledChanged();
}

void TCustomEdit::Resize() {
    // Only wrapped text depends on the width, so only then are the lines laid out again.
    if (multiLine_ && wordWrap_) BuildLines();
    LayoutScrollBars();
    ScrollCaretIntoView();
    TWinControl::Resize();
}

bool TCustomEdit::VerticalBar() const {
    // A single-line box never has a scroll bar, whatever ScrollBars says.
    return multiLine_ && (scrollBars_ == ssVertical || scrollBars_ == ssBoth);
}

bool TCustomEdit::HorizontalBar() const {
    return multiLine_ && (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth);
}

void TCustomEdit::BuildLines() {
    const std::string& t = Text();
    lineBreaks_ = int(std::count(t.begin(), t.end(), '\n'));
    lines_.clear();
    // A single-line box gets its whole text as one line, CRs and LFs included, because
    // AddWrappedLines never wraps it.
    if (multiLine_)
        LayOutLines(0, int(t.size()), lines_);
    else
        AddWrappedLines(0, int(t.size()), lines_);
    // Pulls topLine_ back when the text now has fewer lines.
    topLine_ = std::min(topLine_, LineCount() - 1);
}

void TCustomEdit::RebuildLines(const Replacement& Change) {
    if (!multiLine_) {
        BuildLines();
        return;
    }
    // Positions are in the new text; the laid-out lines, until they are replaced, in the old
    // one, which is the new one but for [start, start + removed) in place of
    // [start, start + inserted).
    const std::string& t = Text();
    // E.g. replacing 2 characters by 5 at 10 gives delta 3 and changedEnd 15.
    const int n = int(t.size());
    const int delta = Change.inserted - Change.removed;
    const int changedEnd = Change.start + Change.inserted;
    // The lines between breaks that hold the change: from the one holding its start to the
    // break (or the end) after it. Their starts and ends lie outside the change, so the old
    // text had lines between breaks starting at `from` and ending at `to - delta`.
    int from = Change.start > 0 ? int(t.rfind('\n', size_t(Change.start - 1)) + 1) : 0;
    const size_t after = t.find('\n', size_t(changedEnd));
    int to = after == std::string::npos ? n : int(after);
    const auto starts = [](const Line& L, int Pos) { return L.start < Pos; };
    const auto startsAfter = [](int Pos, const Line& L) { return Pos < L.start; };
    // first is the first laid-out line starting at or after from. last is one past the lines
    // starting at or before the old end, to - delta. So first..last are the old lines of the span.
    int first = int(std::lower_bound(lines_.begin(), lines_.end(), from, starts) - lines_.begin());
    const int last = int(std::upper_bound(lines_.begin(), lines_.end(), to - delta, startsAfter) -
                         lines_.begin());
    // Its first line keeps its layout when its text ends before the change, as it did (a line
    // added after it).
    const size_t breakAt = t.find('\n', size_t(from));
    const int firstBreak = breakAt == std::string::npos ? n : int(breakAt);
    const int firstEnd = LineEnd(t, from, firstBreak);
    if (firstEnd <= Change.start && first < last) {
        // k walks the wrapped pieces of that first old line, which follow each other with no gap.
        // If they end exactly where the line ends now, the line is skipped and from moves past its
        // break.
        int k = first;
        while (k + 1 < last && lines_[k + 1].start == lines_[k].start + lines_[k].length)
            ++k;
        if (lines_[k].start + lines_[k].length == firstEnd) {
            first = k + 1;
            from = firstBreak + 1;
        }
    }
    // Its last line keeps its layout when it lies after the change and a laid-out line of the
    // old text began where it begins (the oldest line dropped before it): a line's layout
    // depends only on the characters from its start on.
    int kept = last;
    // from passes to when the skipped line was the only one in the span.
    if (from <= to) {
        const int lastStart = to > from ? int(t.rfind('\n', size_t(to - 1)) + 1) : from;
        if (lastStart >= changedEnd) {
            // old is where this line began in the old text. The old layout is kept from there only
            // when a laid-out line starts exactly at old.
            const int old = lastStart - delta;
            const auto it =
                std::lower_bound(lines_.begin() + first, lines_.begin() + last, old, starts);
            if (it != lines_.begin() + last && it->start == old) {
                kept = int(it - lines_.begin());
                to = lastStart - 1;
            }
        }
    }
    std::vector<Line> fresh;
    if (from <= to) LayOutLines(from, to, fresh);
    // The new layout replaces lines first..kept. Every line after it shifts by delta to its
    // position in the new text.
    lines_.erase(lines_.begin() + first, lines_.begin() + kept);
    lines_.insert(lines_.begin() + first, fresh.begin(), fresh.end());
    for (size_t i = size_t(first) + fresh.size(); i < lines_.size(); ++i)
        lines_[i].start += delta;
    topLine_ = std::min(topLine_, LineCount() - 1);
}

// From must be the start of a line between breaks. Lays out at least one such line, and goes on
// until a break reaches To. The CR LF of each line stays out of its pieces.
void TCustomEdit::LayOutLines(int From, int To, std::vector<Line>& Out) {
    const std::string& t = Text();
    const int n = int(t.size());
    for (int start = From;;) {
        const size_t found = t.find('\n', size_t(start));
        const int brk = found == std::string::npos ? n : int(found);
        AddWrappedLines(start, LineEnd(t, start, brk), Out);
        if (brk >= To) return;
        start = brk + 1;
    }
}

void TCustomEdit::AddWrappedLines(int Start, int End, std::vector<Line>& Out) {
    if (!multiLine_ || !wordWrap_ || End <= Start) {
        Out.push_back({Start, End - Start});
        return;
    }
    // Greedy: each laid-out line takes the words that fit, with the blanks after the last one
    // (they hang past the edge, as the system's edit boxes do); a word wider than the whole
    // line is cut where it fills the line. No characters lie between two such lines.
    const std::string& t = Text();
    // The width is at least 1 pixel, and each piece gets at least one character, so a box with no
    // room still makes progress.
    const int width = std::max(1, EditRect().Width());
    // Running sums of the advances, so that each width costs one subtraction.
    CharWidths(Start, End - Start, widths_);
    std::partial_sum(widths_.begin(), widths_.end(), widths_.begin());
    // at(i) is the width from Start to i. E.g. advances 5, 7 and 6 give at(Start + 2) = 12, so the
    // second character alone measures 7.
    const auto at = [&](int i) { return i == Start ? 0 : widths_[size_t(i - Start - 1)]; };
    const auto rangeWidth = [&](int From, int To) { return at(To) - at(From); };
    auto blank = [&](int i) { return t[size_t(i)] == ' ' || t[size_t(i)] == '\t'; };
    int line = Start;
    // A tail that fits becomes the last line, however many characters it holds.
    while (End - line > 0 && rangeWidth(line, End) > width) {
        int next = line;
        for (int p = line; p < End;) {
            // A word is read only as far as the line holds it: one that does not fit ends it.
            int wordEnd = p;
            while (wordEnd < End && !blank(wordEnd) && rangeWidth(line, wordEnd + 1) <= width)
                ++wordEnd;
            // A word cut short by the width ends the line before that word. When it is the line's
            // first word, next stays at line.
            if (wordEnd < End && !blank(wordEnd)) break;
            while (wordEnd < End && blank(wordEnd))
                ++wordEnd;
            next = p = wordEnd;
        }
        // A word wider than the line is split after as many characters as fit, but at least one.
        if (next == line) {
            next = line + 1;
            while (next < End && rangeWidth(line, next + 1) <= width)
                ++next;
        }
        // Trailing blanks can reach End; the rest then joins the final line.
        if (next >= End) break;
        Out.push_back({line, next - line});
        line = next;
    }
    Out.push_back({line, End - line});
}

int TCustomEdit::NormalizePos(int Pos) const {
    Pos = std::clamp(Pos, 0, textLength_);
    // Never between the CR and the LF of a break: back to the end of the line.
    const int line = LineFromChar(Pos);
    // E.g. in "ab\r\ncd", position 3, between the CR and the LF, becomes 2.
    return std::min(Pos, LineStart(line) + LineLength(line));
}

// At a line's end the position jumps to the next line's start, over a CR LF in one step; at the
// end of the text it stays.
int TCustomEdit::NextPos(int Pos) const {
    const int line = LineFromChar(Pos);
    if (Pos < LineStart(line) + LineLength(line)) return Pos + 1;
    return line + 1 < LineCount() ? LineStart(line + 1) : Pos;
}

int TCustomEdit::PrevPos(int Pos) const {
    const int line = LineFromChar(Pos);
    // Position 0 stays where it is.
    if (Pos > LineStart(line) || line == 0) return Pos > LineStart(line) ? Pos - 1 : Pos;
    // Over the line break; a wrapped line has none and gives up its last character.
    const int end = LineStart(line - 1) + LineLength(line - 1);
    return end < Pos ? end : Pos - 1;
}

// Steps back once, then over any separators, then to the first character of that word. E.g. in
// "one two", 7 gives 4 and 4 gives 0.
int TCustomEdit::WordStart(int Pos) const {
    const std::string& t = Text();
    int p = PrevPos(Pos);
    while (p > 0 && p < int(t.size()) && !IsWordChar(t[p]))
        p = PrevPos(p);
    while (p > 0 && IsWordChar(t[p - 1]))
        --p;
    return p;
}

// Skips the rest of the word and the blanks or tabs after it, stopping at the next word. E.g. 0 in
// "one two" gives 4. At a CR or LF, where neither loop moves, it falls back to NextPos.
int TCustomEdit::WordEnd(int Pos) const {
    const std::string& t = Text();
    int p = Pos;
    const int n = int(t.size());
    while (p < n && IsWordChar(t[p]))
        ++p;
    while (p < n && (t[p] == ' ' || t[p] == '\t'))
        ++p;
    if (p == Pos) p = NextPos(Pos);
    return NormalizePos(p);
}

// With Extend the anchor stays and the selection grows or shrinks; without it, both move and the
// selection collapses. An unchanged result does nothing, not even SelectionChanged. desiredX_ is
// left as it was.
void TCustomEdit::MoveCaret(int Pos, bool Extend) {
    Pos = NormalizePos(Pos);
    if (caret_ == Pos && (Extend || anchor_ == Pos)) return;
    caret_ = Pos;
    if (!Extend) anchor_ = Pos;
    ScrollCaretIntoView();
    SelectionChanged();
    Invalidate();
}

// Uses the control's own canvas and assigns the font at each call, so measuring follows the
// current font.
TCanvas& TCustomEdit::MeasureCanvas() {
    TCanvas& c = *Canvas();
    c.Font.Assign(Font());
    return c;
}

int TCustomEdit::LineHeight() {
    return MeasureCanvas().TextHeight("Wy");
}

void TCustomEdit::CharWidths(int Start, int Count, std::vector<int>& Widths) {
    Widths.resize(size_t(std::max(Count, 0)));
    TFontFace& face = MeasureCanvas().Font.Face();
    const std::string& t = Text();
    for (int i = 0; i < Count; ++i)
        Widths[size_t(i)] = face.Advance(passwordChar_ ? passwordChar_ : t[size_t(Start + i)]);
}

int TCustomEdit::TextRangeWidth(int Start, int Count) {
    if (Count <= 0) return 0;
    CharWidths(Start, Count, widths_);
    return std::accumulate(widths_.begin(), widths_.end(), 0);
}

// Selected runs use the highlight text colour and a disabled box uses grey. The brush is cleared
// so that text goes over the fill that is already drawn.
void TCustomEdit::DrawTextRun(TCanvas& C, int X, int Y, int Start, int Count, bool Selected) {
    C.Font.Assign(Font());
    if (Selected)
        C.Font.SetColor(clHighlightText);
    else if (!EnabledChain())
        C.Font.SetColor(clGrayText);
    C.Brush.SetStyle(bsClear);
    if (passwordChar_)
        C.TextOut(X, Y, std::string(size_t(Count), passwordChar_));
    else
        C.TextOut(X, Y, std::string_view(Text()).substr(size_t(Start), size_t(Count)));
}

// Only single-line boxes align, and a line wider than the area stays left-aligned. Right alignment
// leaves one pixel free, so the caret after the last character stays inside. E.g. width 100 and
// text 60 give 20 when centred and 39 when right-aligned.
int TCustomEdit::AlignOffset(int Line) {
    if (multiLine_ || alignment_ == taLeftJustify) return 0;
    const int free = EditRect().Width() - TextRangeWidth(LineStart(Line), LineLength(Line));
    if (free <= 0) return 0;
    return alignment_ == taCenter ? free / 2 : free - 1;
}

int TCustomEdit::LineX(int Line, int Pos) {
    return EditRect().Left - scrollX_ + AlignOffset(Line) +
           TextRangeWidth(LineStart(Line), Pos - LineStart(Line));
}

// Returns the caret position nearest X: a point left of a character's midpoint lands before it.
// E.g. advances 6 and 8 from base 0: X 2 gives the start, X 3..9 the next position, and X 10 or
// more the end.
int TCustomEdit::PosAtX(int Line, int X) {
    const int start = LineStart(Line);
    const int base = EditRect().Left - scrollX_ + AlignOffset(Line);
    CharWidths(start, LineLength(Line), widths_);
    int prev = 0;
    for (int k = 1; k <= LineLength(Line); ++k) {
        const int w = prev + widths_[size_t(k - 1)];
        if (X < base + (prev + w) / 2) return start + k - 1;
        prev = w;
    }
    return start + LineLength(Line);
}

int TCustomEdit::PosFromPoint(int X, int Y) {
    const TRect r = EditRect();
    int line = 0;
    if (multiLine_) {
        const int h = std::max(1, LineHeight());
        const int dy = Y - r.Top;
        line = topLine_ + (dy < 0 ? -1 : dy / h);
        line = std::clamp(line, 0, LineCount() - 1);
    }
    return PosAtX(line, X);
}

int TCustomEdit::LongestLineWidth() {
    int w = 0;
    for (int i = 0; i < LineCount(); ++i)
        w = std::max(w, TextRangeWidth(LineStart(i), LineLength(i)));
    return w;
}

// The bars lie inside the border on the right and at the bottom, each shortened by the other when
// both show. The vertical bar counts lines from topLine_; the horizontal bar counts pixels from
// scrollX_, up to the widest line.
void TCustomEdit::LayoutScrollBars() {
    const int border = borderStyle_ == bsSingle ? 2 : 0;
    const bool v = VerticalBar();
    const bool h = HorizontalBar();
    const int right = Width() - border;
    const int bottom = Height() - border;
    vbar_.Vertical = true;
    hbar_.Vertical = false;
    vbar_.Bounds =
        v ? Rect(right - ScrollBarSize, border, right, bottom - (h ? ScrollBarSize : 0)) : TRect{};
    hbar_.Bounds =
        h ? Rect(border, bottom - ScrollBarSize, right - (v ? ScrollBarSize : 0), bottom) : TRect{};
    if (v) {
        vbar_.Min = 0;
        vbar_.Max = std::max(0, LineCount() - 1);
        vbar_.PageSize = VisibleLineCount();
        vbar_.Position = topLine_;
        vbar_.Enabled = EnabledChain();
    }
    if (h) {
        hbar_.Min = 0;
        hbar_.Max = LongestLineWidth();
        hbar_.PageSize = std::max(1, EditRect().Width());
        hbar_.Position = scrollX_;
        hbar_.SmallChange = 8;
        hbar_.Enabled = EnabledChain();
    }
}

// Draws the border, the background, the bars and the corner square between them. Then, clipped to
// the text area, it draws each visible line in up to three runs (before, in and after the
// selection). Last comes a one-pixel caret when the box has the focus.
void TCustomEdit::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    if (borderStyle_ == bsSingle) c.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    c.Brush.SetStyle(bsSolid);
    // A disabled single-line box gets the button-face background; a disabled multi-line box keeps
    // its colour.
    c.Brush.SetColor(EnabledChain() || multiLine_ ? Color() : clBtnFace);
    c.FillRect(r);
    LayoutScrollBars();
    vbar_.Paint(c);
    hbar_.Paint(c);
    if (!IsRectEmpty(vbar_.Bounds) && !IsRectEmpty(hbar_.Bounds)) {
        c.Brush.SetColor(clBtnFace);
        c.FillRect(
            Rect(vbar_.Bounds.Left, hbar_.Bounds.Top, vbar_.Bounds.Right, hbar_.Bounds.Bottom));
    }

    const TRect er = EditRect();
    c.SaveState();
    c.IntersectClipRect(er);
    const int h = LineHeight();
    const bool showSel = SelLength() > 0 && (Focused() || !hideSelection_);
    const int selA = SelStart();
    const int selB = SelStart() + SelLength();
    // One line beyond the visible count is drawn, so that a partly visible bottom line still
    // shows.
    const int last = multiLine_ ? std::min(LineCount(), topLine_ + VisibleLineCount() + 1) : 1;
    for (int line = multiLine_ ? topLine_ : 0; line < last; ++line) {
        const int y = er.Top + (line - (multiLine_ ? topLine_ : 0)) * h;
        const int start = LineStart(line);
        const int end = start + LineLength(line);
        const int x0 = LineX(line, start);
        // Without a shown selection, a and b both sit at the line end, so the whole line is drawn
        // as one unselected run.
        const int a = showSel ? std::clamp(selA, start, end) : end;
        const int b = showSel ? std::clamp(selB, start, end) : end;
        if (a > start) DrawTextRun(c, x0, y, start, a - start, false);
        if (b > a) {
            const int xa = LineX(line, a);
            const int xb = LineX(line, b);
            c.Brush.SetStyle(bsSolid);
            c.Brush.SetColor(clHighlight);
            c.FillRect(Rect(xa, y, xb, y + h));
            DrawTextRun(c, xa, y, a, b - a, true);
        }
        if (end > b) DrawTextRun(c, LineX(line, b), y, b, end - b, false);
        // A selected line break shows as a small highlighted block.
        if (showSel && multiLine_ && selA <= end && selB > end && line + 1 < LineCount()) {
            const int xe = LineX(line, end);
            c.Brush.SetStyle(bsSolid);
            c.Brush.SetColor(clHighlight);
            c.FillRect(Rect(xe, y, xe + 4, y + h));
        }
    }
    if (Focused()) {
        const int line = LineFromChar(caret_);
        if (!multiLine_ || (line >= topLine_ && line < topLine_ + VisibleLineCount())) {
            const int x = LineX(line, caret_);
            const int y = er.Top + (line - (multiLine_ ? topLine_ : 0)) * h;
            c.Brush.SetStyle(bsSolid);
            c.Brush.SetColor(clWindowText);
            c.FillRect(Rect(x, y, x + 1, y + h));
        }
    }
    c.RestoreState();
}

// Returns false when nothing changed: a read-only box, no room left under MaxLength, or nothing to
// insert over an empty selection. The selection counts as freed room. E.g. MaxLength 10, 9
// characters and 2 selected give room 3.
bool TCustomEdit::InsertTyped(std::string S) {
    if (readOnly_) return false;
    if (!multiLine_) S = FirstLine(S);
    if (maxLength_ > 0) {
        const int room = maxLength_ - (textLength_ - SelLength());
        if (room <= 0) return false;
        if (int(S.size()) > room) {
            S.resize(size_t(room));
            // Never keep half of a line break.
            if (!S.empty() && S.back() == '\r') S.pop_back();
        }
    }
    if (S.empty() && SelLength() == 0) return false;
    EditByUser(S);
    ScrollCaretIntoView();
    return true;
}

void TCustomEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
    // The base runs first and may take the key by zeroing it, and Alt combinations are left alone.
    // A handled key is taken by zeroing it; the early returns pass it on.
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    const bool shift = (Shift & ssShift) != 0;
    const bool ctrl = (Shift & ssCtrl) != 0;
    if (Shift & ssAlt) return;
    const int line = LineFromChar(caret_);
    // Up, Down and the page keys keep the x where vertical movement began, so passing through a
    // short line comes back to the same column.
    auto vertical = [&](int Lines) {
        if (desiredX_ < 0) desiredX_ = LineX(line, caret_);
        const int target = std::clamp(line + Lines, 0, LineCount() - 1);
        const int keep = desiredX_;
        MoveCaret(PosAtX(target, keep), shift);
        desiredX_ = keep;
    };
    switch (Key) {
    // Without Shift, Left and Right collapse a selection to its start or its end instead of
    // moving.
    case VK_LEFT:
        MoveCaret(ctrl ? WordStart(caret_) : (!shift && SelLength() ? SelStart() : PrevPos(caret_)),
                  shift);
        break;
    case VK_RIGHT:
        MoveCaret(ctrl ? WordEnd(caret_)
                       : (!shift && SelLength() ? SelStart() + SelLength() : NextPos(caret_)),
                  shift);
        break;
    case VK_UP:
        if (multiLine_)
            vertical(-1);
        else
            MoveCaret(PrevPos(caret_), shift);
        break;
    case VK_DOWN:
        if (multiLine_)
            vertical(1);
        else
            MoveCaret(NextPos(caret_), shift);
        break;
    case VK_PRIOR:
        // In a single-line box the page keys are passed on.
        if (!multiLine_) return;
        vertical(-VisibleLineCount());
        break;
    case VK_NEXT:
        if (!multiLine_) return;
        vertical(VisibleLineCount());
        break;
    case VK_HOME:
        MoveCaret(ctrl ? 0 : LineStart(line), shift);
        break;
    case VK_END:
        MoveCaret(ctrl ? textLength_ : LineStart(line) + LineLength(line), shift);
        break;
    case VK_DELETE:
        if (shift) {
            CutToClipboard();
        } else if (!readOnly_) {
            // Delete with no selection selects the next character (or CR LF pair) and removes it.
            // At the end of the text nothing gets selected, so nothing changes.
            if (SelLength() == 0) anchor_ = NextPos(caret_);
            if (SelLength() > 0) {
                EditByUser("");
            }
        }
        break;
    case VK_INSERT:
        if (ctrl)
            CopyToClipboard();
        else if (shift)
            PasteFromClipboard();
        else
            return;
        break;
    default:
        // Ctrl with A, C, X or V is handled; other Ctrl keys are passed on.
        if (!ctrl) return;
        if (Key == 'A')
            SelectAll();
        else if (Key == 'C')
            CopyToClipboard();
        else if (Key == 'X')
            CutToClipboard();
        else if (Key == 'V')
            PasteFromClipboard();
        else
            return;
        break;
    }
    if (Key != VK_UP && Key != VK_DOWN && Key != VK_PRIOR && Key != VK_NEXT) desiredX_ = -1;
    Key = 0;
}

// Backspace removes the selection or the character before the caret. Enter and Tab insert only in
// a multi-line box that wants them, Enter as CR LF. Other control characters are passed on, and
// printable ones are typed.
void TCustomEdit::KeyPress(char& Key) {
    TWinControl::KeyPress(Key);
    if (Key == 0) return;
    const unsigned char k = static_cast<unsigned char>(Key);
    if (Key == '\b') {
        if (!readOnly_) {
            if (SelLength() == 0) anchor_ = PrevPos(caret_);
            if (SelLength() > 0) {
                EditByUser("");
            }
        }
    } else if (Key == '\r') {
        if (!multiLine_ || !WantReturns) return;
        InsertTyped("\r\n");
    } else if (Key == '\t') {
        if (!multiLine_ || !WantTabs) return;
        InsertTyped("\t");
    } else if (k >= 32) {
        InsertTyped(std::string(1, Key));
    } else {
        return;
    }
    Key = 0;
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // A press takes the focus first. A press on a scroll bar scrolls to the bar's position and
        // starts a drag. A double click selects the word under the point without starting drag
        // selection. A plain press places the caret (Shift extends) and starts drag selection.
        if (CanFocus() && !Focused()) SetFocus();
        TScrollBarPart* bar = vbar_.MouseDown(X, Y)   ? &vbar_
                              : hbar_.MouseDown(X, Y) ? &hbar_
                                                      : nullptr;
        if (bar) {
            dragBar_ = bar;
            if (bar == &vbar_)
                SetTopLine(vbar_.Position);
            else
                scrollX_ = hbar_.Position;
            Invalidate();
        } else if (Shift & ssDouble) {
            const int p = PosFromPoint(X, Y);
            const std::string& t = Text();
            int a = p;
            int b = p;
            // The word bounds scan the characters directly, so they stop at a CR or LF as at any
            // separator.
            while (a > 0 && IsWordChar(t[a - 1]))
                --a;
            while (b < textLength_ && IsWordChar(t[b]))
                ++b;
            anchor_ = a;
            MoveCaret(b, true);
        } else {
            MoveCaret(PosFromPoint(X, Y), (Shift & ssShift) != 0);
            selecting_ = true;
        }
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, int X, int Y) {
    // A drag goes to the bar that was pressed; otherwise it extends the selection to the point.
    if (dragBar_) {
        if (dragBar_->MouseMove(X, Y)) {
            if (dragBar_ == &vbar_)
                SetTopLine(vbar_.Position);
            else
                scrollX_ = hbar_.Position;
            Invalidate();
        }
    } else if (selecting_) {
        MoveCaret(PosFromPoint(X, Y), true);
    }
    TWinControl::MouseMove(Shift, X, Y);
}

bool TCustomEdit::MouseWheel(TShiftState, int WheelDelta, const TPoint&) {
    if (!multiLine_) return false;
    // Each WHEEL_DELTA is WheelScrollLines lines, so part of a notch scrolls nothing. E.g. a delta
    // of -240 with 3 lines a notch gives -6, and the text scrolls 6 lines down.
    const int lines = WheelDelta / WHEEL_DELTA * WheelScrollLines;
    // The wheel stops where the last line is the bottom one, but never pulls a text that
    // code scrolled further back up.
    const int last = std::max({0, LineCount() - VisibleLineCount(), topLine_});
    SetTopLine(std::clamp(topLine_ - lines, 0, lines < 0 ? last : topLine_));
    return true;
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // Ends drag selection and any bar drag.
        selecting_ = false;
        if (dragBar_) {
            dragBar_->MouseUp();
            dragBar_ = nullptr;
            Invalidate();
        }
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TCustomEdit::DoEnter() {
    // Entering from the keyboard selects all of a single-line box with AutoSelect. With the left
    // button down the selection is left alone, so the click can place the caret.
    if (AutoSelect && !multiLine_ && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::DoExit() {
    selecting_ = false;
    TWinControl::DoExit();
}

void TCustomEdit::FocusChanged(TWinControl* NewFocus) {
    TWinControl::FocusChanged(NewFocus);
    // Repaints because the caret, and a selection hidden without focus, depend on the focus.
    Invalidate();
}

uint32_t TCustomEdit::DialogCode() const {
    // Arrows and characters always go to the box. A multi-line box that wants returns takes all
    // keys, and one that wants tabs takes Tab.
    uint32_t code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (multiLine_ && WantReturns) code |= DLGC_WANTALLKEYS;
    if (multiLine_ && WantTabs) code |= DLGC_WANTTAB;
    return code;
}
