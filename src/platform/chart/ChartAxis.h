#pragma once
// TChartAxis: one axis of a chart. Its range is worked out from the shown series while it is
// automatic, or fixed at either end by Minimum / Maximum (SetMinMax fixes both; Automatic
// frees both again). Labels sit at round steps (1, 2 or 5 times a power of ten) chosen so
// that neighbouring labels keep LabelsSeparation pixels between them, and never closer than
// Increment (1 keeps an axis of whole numbers, years say, to whole numbers); they may be drawn
// at an angle (degrees counter-clockwise, so 355 leans them down to the right).

#include "platform/gfx/Font.h"

#include <functional>
#include <string>

class TChartAxis {
  public:
    // Runs whenever a property changes (the chart repaints).
    explicit TChartAxis(std::function<void()> OnChange);
    TChartAxis(const TChartAxis&) = delete;
    TChartAxis& operator=(const TChartAxis&) = delete;

    bool Automatic() const { return automaticMinimum_ && automaticMaximum_; }
    void SetAutomatic(bool Value);
    bool AutomaticMinimum() const { return automaticMinimum_; }
    bool AutomaticMaximum() const { return automaticMaximum_; }
    double Minimum() const { return minimum_; }
    void SetMinimum(double Value);
    double Maximum() const { return maximum_; }
    void SetMaximum(double Value);
    void SetMinMax(double AMin, double AMax);

    bool Visible() const { return visible_; }
    void SetVisible(bool Value);
    int LabelsAngle() const { return labelsAngle_; }
    // Taken modulo 360.
    void SetLabelsAngle(int Value);
    int LabelsSeparation() const { return labelsSeparation_; }
    void SetLabelsSeparation(int Value);
    // The smallest step between labels; 0 (the default) leaves it to the room. Below 0 is 0.
    double Increment() const { return increment_; }
    void SetIncrement(double Value);
    TFont& LabelsFont() { return labelsFont_; }

    // The step between labels for a range shown over Pixels pixels, each label needing
    // LabelSize pixels plus the separation; at least Increment.
    double LabelStep(double Min, double Max, int Pixels, int LabelSize) const;
    // A label's text: whole numbers plainly, others with as many decimals as the step needs.
    static std::string LabelText(double Value, double Step);

  private:
    void Changed();

    std::function<void()> onChange_;
    bool automaticMinimum_ = true;
    bool automaticMaximum_ = true;
    double minimum_ = 0;
    double maximum_ = 0;
    bool visible_ = true;
    int labelsAngle_ = 0;
    int labelsSeparation_ = 10;
    double increment_ = 0;
    TFont labelsFont_;
};
