#pragma once
// TBitBtn: a push button with a glyph beside its caption. Kind gives a stock button: its
// caption, glyph, modal result and Default/Cancel; bkClose closes the form and bkHelp opens
// help at the button's HelpContext before the click runs. Assigning a Glyph replaces the
// stock one. Setting the Kind it already has changes nothing.

#include "platform/ui/Button.h"
#include "platform/ui/ButtonGlyph.h"

#include <memory>

enum TBitBtnKind : uint8_t {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll,
};

class TBitBtn : public TButton {
  public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;

    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind Value);
    // The glyph strip; empty for none.
    TBitmap& Glyph() { return *glyph_.Glyph; }
    void SetGlyph(const TBitmap& Value);
    int NumGlyphs() const { return glyph_.NumGlyphs; }
    // 1..4.
    void SetNumGlyphs(int Value);
    TButtonLayout Layout() const { return glyph_.Layout; }
    void SetLayout(TButtonLayout Value);
    int Margin() const { return glyph_.Margin; }
    void SetMargin(int Value);
    int Spacing() const { return glyph_.Spacing; }
    void SetSpacing(int Value);

    void Click() override;

  protected:
    void Paint() override;

  private:
    TButtonGlyphSettings glyph_;
    TBitBtnKind kind_ = bkCustom;
};
