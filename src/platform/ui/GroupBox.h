#pragma once
// TGroupBox: an etched frame with a caption at its top left that holds other controls;
// aligned children sit inside the frame. The caption's accelerator focuses the first child.

#include "platform/ui/WinControl.h"

class TGroupBox : public TWinControl {
  public:
    explicit TGroupBox(TComponent* AOwner);

  protected:
    void Paint() override;
    TRect AdjustClientRect() const override;
    bool DialogChar(char Key) override;
    void TextChanged() override;
    void FontChanged() override;
    // Height of the caption's text.
    int CaptionHeight() const;
};
