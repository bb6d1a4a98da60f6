#pragma once
// TGauge: a bar (horizontal or vertical) or a bare text showing Progress between MinValue
// and MaxValue in ForeColor on BackColor, with the percentage written over it when ShowText.
// Progress stays within MinValue..MaxValue.

#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"

enum TGaugeKind : uint8_t { gkText, gkHorizontalBar, gkVerticalBar };

class TGauge : public TGraphicControl {
  public:
    explicit TGauge(TComponent* AOwner);

    TGaugeKind Kind() const { return kind_; }
    void SetKind(TGaugeKind Value);
    int MinValue() const { return minValue_; }
    void SetMinValue(int Value);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int Value);
    int Progress() const { return progress_; }
    void SetProgress(int Value);
    void AddProgress(int Value) { SetProgress(progress_ + Value); }
    // 0..100, rounded down.
    int PercentDone() const;
    TColor ForeColor() const { return foreColor_; }
    void SetForeColor(TColor Value);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor Value);
    bool ShowText() const { return showText_; }
    void SetShowText(bool Value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);

  protected:
    void Paint() override;

  private:
    TGaugeKind kind_ = gkHorizontalBar;
    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    TColor foreColor_ = clBlack;
    TColor backColor_ = clWhite;
    bool showText_ = true;
    TBorderStyle borderStyle_ = bsSingle;
};
