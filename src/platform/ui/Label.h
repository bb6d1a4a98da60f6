#pragma once
// TLabel: a caption drawn on the parent. AutoSize (on by default) fits the bounds to the
// text (keeping the width and growing downwards while WordWrap is on; keeping the right edge
// when right-aligned); Transparent leaves the parent showing around the letters; a disabled
// label draws its text engraved. With ShowAccelChar the "&" marks an accelerator that
// focuses FocusControl.

#include "platform/ui/GraphicControl.h"

enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

class TWinControl;

class TLabel : public TGraphicControl {
  public:
    explicit TLabel(TComponent* AOwner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout Value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);
    bool Transparent() const { return (ControlStyle & csOpaque) == 0; }
    void SetTransparent(bool Value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool Value);
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* Value);

  protected:
    void Paint() override;
    void Loaded() override;
    void TextChanged() override;
    void FontChanged() override;
    bool DialogChar(char Key) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Draws the caption in Rect, or with DT_CALCRECT measures it there.
    virtual void DoDrawText(TCanvas& Canvas, TRect& Rect, uint32_t Flags);
    // Fits the bounds to the caption while AutoSize is on.
    virtual void AdjustBounds();

  private:
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    TWinControl* focusControl_ = nullptr;
};
