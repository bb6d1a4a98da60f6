#pragma once
// THintWindow: the small window of a tool tip, named "HintWindow": the hint's text in
// clInfoText on clInfoBk inside a thin frame, sized to the text. It never takes the focus
// or the mouse, and stays above the other windows. The application shows it (TApplication,
// ShowHint).

#include "platform/ui/Form.h"

#include <string>

class THintWindow : public TForm {
  public:
    explicit THintWindow(TComponent* AOwner);
    ~THintWindow() override;

    // The size the hint's text needs, frame included.
    TSize CalcHintSize(const std::string& Hint);
    // Shows the text with the window's top-left corner at the screen point, moved back onto
    // the screen where it would pass an edge.
    void ActivateHint(int X, int Y, const std::string& Hint);

  protected:
    void Paint() override;
};
