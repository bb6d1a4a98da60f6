#pragma once
// TSpinEdit: an edit box for a whole number with up and down buttons at its right edge.
// Value is the text read as a number (MinValue when it is not one); with MinValue <>
// MaxValue it is kept within them. The buttons (an up-down control) and the Up/Down keys step
// by Increment; a button held steps again after 400 ms and then every 100 ms. Only digits and signs
// can be typed, nothing at all when EditorEnabled is off. Leaving the box puts a value outside the
// range back inside. OnChange runs after every change of the text.

#include "platform/ui/Edit.h"

class TUpDown;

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
    void StepUp() { StepBy(Increment); }
    void StepDown() { StepBy(-Increment); }

    void CutToClipboard() override;
    void PasteFromClipboard() override;

    // The buttons.
    TUpDown* Buttons() const { return buttons_; }

  protected:
    void Resize() override;
    void EnabledChanged() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void DoExit() override;

  private:
    // A step unless the box is read-only.
    void StepBy(int Delta);

    int minValue_ = 0;
    int maxValue_ = 0;
    TUpDown* buttons_ = nullptr;
};
