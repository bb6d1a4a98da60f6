#pragma once
// TRichEdit: a memo whose characters each carry a colour and a style. SelAttributes reads
// the attributes of the selection (its first character) and changes them; with nothing
// selected it sets the attributes that typed or added text takes at the caret. The caret
// otherwise takes the attributes of the character before it; text set whole (Text, Clear)
// takes the control's font.

#include "platform/ui/Memo.h"

#include <vector>

class TRichEdit;

struct TCharAttributes {
    TColor Color = clWindowText;
    TFontStyles Style = 0;
    bool operator==(const TCharAttributes&) const = default;
};

class TTextAttributes {
  public:
    explicit TTextAttributes(TRichEdit& Owner) : owner_(Owner) {}
    TColor Color() const;
    void SetColor(TColor Value);
    TFontStyles Style() const;
    void SetStyle(TFontStyles Value);

  private:
    TRichEdit& owner_;
};

class TRichEdit : public TCustomMemo {
  public:
    explicit TRichEdit(TComponent* AOwner);

    TTextAttributes& SelAttributes() { return selAttributes_; }
    // The attributes of character Pos.
    TCharAttributes CharAttributes(int Pos) const;

  protected:
    void TextReplaced(int Start, int Removed, int Inserted) override;
    void TextSet() override;
    void SelectionChanged() override;
    void DrawTextRun(TCanvas& C, int X, int Y, int Start, int Count, bool Selected) override;
    void CharWidths(int Start, int Count, std::vector<int>& Widths) override;

  private:
    friend class TTextAttributes;
    TCharAttributes DefaultAttributes() const;
    // The attributes selected text would show: the first selected character's, or those
    // waiting at the caret.
    TCharAttributes SelectionAttributes() const;
    void ApplyAttributes(const TCharAttributes& Value);
    // Calls Action(start, count, attributes) for each run of equal attributes.
    template <class F>
    void ForEachRun(int Start, int Count, F&& Action) const;
    // The run holding character Pos of the text (which has one).
    size_t RunAt(int Pos) const;
    // Makes a run start at Pos of a text Length long; returns the index of the first run that
    // starts at Pos or later.
    size_t SplitAt(int Pos, int Length);
    // Joins neighbouring runs of equal attributes.
    void JoinRuns();

    // The characters' attributes by runs: each reaches to the next one's start, the last to
    // the end of the text; none while the text is empty. A change costs the runs, not the
    // characters.
    struct Run {
        int start;
        TCharAttributes attributes;
    };
    std::vector<Run> runs_;
    TCharAttributes insert_;
    bool insertSet_ = false;
    TTextAttributes selAttributes_;
};
