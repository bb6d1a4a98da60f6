#pragma once
// TCustomEdit: an edit box. One line by default; TMemo and TRichEdit switch on several lines
// (lines end in CR LF). Text is edited with the caret, the mouse and the keys a Windows user
// knows: arrows (Ctrl: by word), Home/End (Ctrl: whole text), Page keys, Shift to select,
// Backspace/Delete, Ctrl+A, Ctrl+C/Ctrl+Insert, Ctrl+X/Shift+Delete, Ctrl+V/Shift+Insert; a
// double click selects a word. A single-line box treats Up as Left and Down as Right.
//
// OnChange runs after every change of the text, typed or set by code. Setting Text puts the
// caret at the start. MaxLength limits typing and pasting only. With AutoSelect, getting the
// focus from the keyboard (not by a click) selects everything. The text is laid out in the
// edit rectangle (SetEditRect moves it; by default it is the client area inside the border
// less a margin). The mouse wheel scrolls a box of several lines three lines a notch (a
// single line hands it on). A box of several lines with WordWrap breaks a line that is wider
// than the edit rectangle after its last word that fits (inside a word wider than the
// whole line); Lines still holds the lines between the line breaks of the text. A change of
// the text lays out again only the lines between line breaks that it touches, so that adding
// or dropping a line costs that line, whatever the box holds.

#include "platform/ui/ControlPaint.h"
#include "platform/ui/Form.h"

#include <string>
#include <vector>

enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomEdit : public TWinControl {
  public:
    explicit TCustomEdit(TComponent* AOwner);

    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int Value) { maxLength_ = Value < 0 ? 0 : Value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char Value);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool Value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    bool AutoSelect = true;
    // Set when the user changes the text; the program clears it.
    bool Modified = false;

    // Selection as character offsets (a line break counts 2).
    int SelStart() const;
    void SetSelStart(int Value);
    int SelLength() const;
    void SetSelLength(int Value);
    std::string SelText() const;
    // Replaces the selection as typing would, but without MaxLength.
    void SetSelText(const std::string& Value);
    // The caret's offset (the moving end of the selection).
    int CaretPos() const { return caret_; }
    void SelectAll();
    void ClearSelection();
    void Clear() { SetText(""); }
    virtual void CopyToClipboard();
    virtual void CutToClipboard();
    virtual void PasteFromClipboard();

    // Where the text is laid out, in client coordinates.
    TRect EditRect() const;
    void SetEditRect(const TRect& Value);
    // Back to the rectangle that follows the control's size.
    void ResetEditRect();

    TNotifyEvent OnChange;

  protected:
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool Value);
    bool WantReturns = true;
    bool WantTabs = false;
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle Value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);
    // The text is measured anew (its look changed where the edit cannot see it).
    void Relayout();

    // Line feeds in the text.
    int LineBreakCount() const { return lineBreaks_; }
    // Lines as laid out: index of the first character and length without the break.
    int LineCount() const { return int(lines_.size()); }
    int LineStart(int Line) const { return lines_[Line].start; }
    int LineLength(int Line) const { return lines_[Line].length; }
    int LineFromChar(int Pos) const;
    int TopLine() const { return topLine_; }
    void SetTopLine(int Value);
    int VisibleLineCount() const;
    // Scrolls so that the last line is the bottom visible one.
    void ScrollToBottom();
    void ScrollCaretIntoView();

    // Replaces Count characters at Start by S and puts the caret after them (the one way the
    // text changes from inside).
    void ReplaceRange(int Start, int Count, const std::string& S);
    // Runs OnChange.
    virtual void Change();
    // The text changed at Start: Removed characters went, Inserted came (before OnChange).
    virtual void TextReplaced(int Start, int Removed, int Inserted);
    // The text was set whole (Text, Clear), before OnChange.
    virtual void TextSet() {}
    // The caret or the selection moved.
    virtual void SelectionChanged() {}
    // Draws the characters [Start, Start + Count) of one line at (X, Y) (Y is the line's
    // top), in the selection's colours when Selected.
    virtual void DrawTextRun(TCanvas& C, int X, int Y, int Start, int Count, bool Selected);
    // The advance of each character of [Start, Start + Count) of one line, into Widths
    // (resized to Count).
    virtual void CharWidths(int Start, int Count, std::vector<int>& Widths);
    // Width of the characters [Start, Start + Count) of one line: their advances added up.
    int TextRangeWidth(int Start, int Count);
    virtual int LineHeight();

    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;
    void EnabledChanged() override;
    void Resize() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool MouseWheel(TShiftState Shift, int WheelDelta, const TPoint& ScreenPos) override;
    void DoEnter() override;
    void DoExit() override;
    void FocusChanged(TWinControl* NewFocus) override;
    uint32_t DialogCode() const override;

    // The user replaces the selection with S: the text is modified.
    void EditByUser(const std::string& S);
    // Typing: replaces the selection with S, within MaxLength; false when nothing fit.
    bool InsertTyped(std::string S);
    int PosFromPoint(int X, int Y);

  private:
    struct Line {
        int start;
        int length;
    };
    struct Replacement {
        int start;
        int removed;
        int inserted;
    };
    // Lays out the whole text.
    void BuildLines();
    // Lays out again, after Change, the lines between line breaks that it touched.
    void RebuildLines(const Replacement& Change);
    // Lays out the lines between line breaks from the one starting at From to the one that
    // ends at To (a line feed, or the end of the text), into Out.
    void LayOutLines(int From, int To, std::vector<Line>& Out);
    // Lays out the characters [Start, End) of one line of the text, wrapped when asked.
    void AddWrappedLines(int Start, int End, std::vector<Line>& Out);
    bool VerticalBar() const;
    bool HorizontalBar() const;
    void MoveCaret(int Pos, bool Extend);
    int NormalizePos(int Pos) const;
    int NextPos(int Pos) const;
    int PrevPos(int Pos) const;
    int WordStart(int Pos) const;
    int WordEnd(int Pos) const;
    int LineX(int Line, int Pos);
    int PosAtX(int Line, int X);
    int AlignOffset(int Line);
    void LayoutScrollBars();
    int LongestLineWidth();
    TCanvas& MeasureCanvas();

    bool multiLine_ = false;
    bool wordWrap_ = false;
    TScrollStyle scrollBars_ = ssNone;
    int maxLength_ = 0;
    bool readOnly_ = false;
    char passwordChar_ = 0;
    bool hideSelection_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    TAlignment alignment_ = taLeftJustify;
    std::vector<Line> lines_{{0, 0}};
    int lineBreaks_ = 0;
    // The change ReplaceRange is making.
    Replacement edit_{};
    // Scratch room for the characters' advances (and their running sums).
    std::vector<int> widths_;
    int caret_ = 0;
    int anchor_ = 0;
    int topLine_ = 0;
    int scrollX_ = 0;
    int desiredX_ = -1;
    int textLength_ = 0;
    bool inEdit_ = false;
    bool selecting_ = false;
    bool editRectSet_ = false;
    TRect editRect_{};
    TScrollBarPart vbar_;
    TScrollBarPart hbar_;
    TScrollBarPart* dragBar_ = nullptr;
};

class TEdit : public TCustomEdit {
  public:
    using TCustomEdit::TCustomEdit;
};
