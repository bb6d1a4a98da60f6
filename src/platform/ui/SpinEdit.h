#pragma once
// TSpinEdit: an edit box for a whole number with up and down buttons at its right edge.
// Value is the text read as a number (MinValue when it is not one); with MinValue <>
// MaxValue it is kept within them. The buttons and the Up/Down keys step by Increment; a
// button held steps again after 400 ms and then every 100 ms. Only digits and signs can be
// typed, nothing at all when EditorEnabled is off. Leaving the box puts a value outside the
// range back inside. OnChange runs after every change of the text.

#include "platform/ui/Edit.h"

class TTimer;

class TSpinEdit : public TCustomEdit {
  public:
    explicit TSpinEdit(TComponent* AOwner);

    int MinValue() const { return minValue_; }
    void SetMinValue(int Value);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int Value);
    int Increment = 1;
    bool EditorEnabled = true;
    int Value() const;
    void SetValue(int Value);
    // Value clamped to MinValue..MaxValue when they differ.
    int CheckValue(int Value) const;
    void StepUp() { SetValue(Value() + Increment); }
    void StepDown() { SetValue(Value() - Increment); }

    void CutToClipboard() override;
    void PasteFromClipboard() override;

  protected:
    void Paint() override;
    void Resize() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoExit() override;

  private:
    enum TPart : uint8_t { spNone, spUp, spDown };
    TRect ButtonsRect() const;
    TPart PartAt(int X, int Y) const;
    void StepPart(TPart Part);
    void RepeatTimer(TObject* Sender);

    int minValue_ = 0;
    int maxValue_ = 0;
    TPart pressed_ = spNone;
    TPart held_ = spNone;
    TTimer* timer_ = nullptr;
};
