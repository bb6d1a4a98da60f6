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
    int TextRangeWidth(int Start, int Count) override;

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

    std::vector<TCharAttributes> attrs_;
    TCharAttributes insert_;
    bool insertSet_ = false;
    TTextAttributes selAttributes_;
};
