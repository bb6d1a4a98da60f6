#pragma once
// TPanel: a container painted as a raised or lowered plate: an optional single border, the
// outer bevel, BorderWidth pixels of Color, the inner bevel, then the face with the caption.
// Aligned children fill what the border and bevels leave.

#include "platform/ui/CustomControl.h"
#include "platform/ui/Form.h"

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TCustomControl {
  public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut Value);
    int BevelWidth() const { return bevelWidth_; }
    // Values below 1 count as 1.
    void SetBevelWidth(int Value);
    int BorderWidth() const { return borderWidth_; }
    // Negative values count as 0.
    void SetBorderWidth(int Value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);

  protected:
    void Paint() override;
    TRect AdjustClientRect() const override;
    void Changed();

  private:
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TBorderStyle borderStyle_ = bsNone;
    TAlignment alignment_ = taCenter;
};
