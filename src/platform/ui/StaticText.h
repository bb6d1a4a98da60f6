#pragma once
// TStaticText: a caption in a control of its own (so it can sit over windowed controls),
// with an optional border. AutoSize fits the control to its one-line caption. The caption's
// accelerator focuses FocusControl.

#include "platform/ui/WinControl.h"

enum TStaticBorderStyle : uint8_t { sbsNone, sbsSingle, sbsSunken };

class TStaticText : public TWinControl {
  public:
    explicit TStaticText(TComponent* AOwner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TStaticBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TStaticBorderStyle Value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool Value);
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* Value);

  protected:
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;
    bool DialogChar(char Key) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

  private:
    void AdjustBounds();
    int BorderWidth() const {
        return borderStyle_ == sbsNone ? 0 : borderStyle_ == sbsSingle ? 1 : 2;
    }

    TAlignment alignment_ = taLeftJustify;
    TStaticBorderStyle borderStyle_ = sbsNone;
    bool autoSize_ = true;
    bool showAccelChar_ = true;
    TWinControl* focusControl_ = nullptr;
};
