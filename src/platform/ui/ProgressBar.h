#pragma once
// TProgressBar: how far something has got, as a bar filling a sunken frame from the left (or
// the bottom when vertical), in blocks unless Smooth. Position stays within Min..Max.

#include "platform/ui/WinControl.h"

enum TProgressBarOrientation : uint8_t { pbHorizontal, pbVertical };

class TProgressBar : public TWinControl {
  public:
    explicit TProgressBar(TComponent* AOwner);

    int Min() const { return min_; }
    void SetMin(int Value);
    int Max() const { return max_; }
    void SetMax(int Value);
    int Position() const { return position_; }
    void SetPosition(int Value);
    int Step = 10;
    // Position + Step, or + Delta; past Max it starts again from Min.
    void StepIt() { StepBy(Step); }
    void StepBy(int Delta);
    TProgressBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TProgressBarOrientation Value);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool Value);

  protected:
    void Paint() override;

  private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    TProgressBarOrientation orientation_ = pbHorizontal;
    bool smooth_ = false;
};
