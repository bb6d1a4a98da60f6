#pragma once
// TCheckControl: what check boxes and radio buttons share: a mark beside a caption (the mark
// left of the caption unless Alignment is taLeftJustify), the pushed look while the left
// button or Space is held, a focus rectangle around the caption, and the caption's
// accelerator. Releasing the mouse inside, or Space, runs Toggle.

#include "platform/ui/ControlPaint.h"
#include "platform/ui/WinControl.h"

class TCheckControl : public TWinControl {
  public:
    explicit TCheckControl(TComponent* AOwner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);

  protected:
    // What a click or Space does.
    virtual void Toggle() = 0;
    virtual void DrawMark(TCanvas& C, int X, int Y, bool Pushed) = 0;
    static constexpr int MarkSize = 13;

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void DoExit() override;
    void FocusChanged(TWinControl* NewFocus) override;
    bool DialogChar(char Key) override;

  private:
    void SetPushed(bool Value);

    TAlignment alignment_ = taRightJustify;
    bool pushed_ = false;
    bool mouseDown_ = false;
    bool spaceDown_ = false;
};
