/*
 * Implements the axis setters and the label arithmetic. Each setter normalises its argument,
 * returns early when nothing would change, and otherwise calls Changed, which runs the callback
 * given at construction. LabelStep turns a value range and a pixel budget into a round step
 * between labels, and LabelText formats one label with just the decimals that step needs.
 */
#include "platform/chart/ChartAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TChartAxis::TChartAxis(std::function<void()> OnChange) : onChange_(std::move(OnChange)) {
    labelsFont_.SetName("Arial");
    labelsFont_.SetHeight(-11);
    labelsFont_.SetColor(clBlack);
    // Editing the labels font reports through Changed too, so a font change repaints the chart
    // like any other property change.
    labelsFont_.OnChange = [this] { Changed(); };
}

void TChartAxis::Changed() {
    if (onChange_) onChange_();
}

void TChartAxis::SetAutomatic(bool Value) {
    if (automaticMinimum_ == Value && automaticMaximum_ == Value) return;
    automaticMinimum_ = automaticMaximum_ = Value;
    Changed();
}

void TChartAxis::SetMinimum(double Value) {
    // While the minimum is automatic, setting it counts as a change even with an equal value,
    // because the call also fixes that end of the range.
    if (!automaticMinimum_ && minimum_ == Value) return;
    automaticMinimum_ = false;
    minimum_ = Value;
    Changed();
}

void TChartAxis::SetMaximum(double Value) {
    if (!automaticMaximum_ && maximum_ == Value) return;
    automaticMaximum_ = false;
    maximum_ = Value;
    Changed();
}

void TChartAxis::SetMinMax(double AMin, double AMax) {
    if (!automaticMinimum_ && !automaticMaximum_ && minimum_ == AMin && maximum_ == AMax) return;
    automaticMinimum_ = automaticMaximum_ = false;
    minimum_ = AMin;
    maximum_ = AMax;
    Changed();
}

void TChartAxis::SetVisible(bool Value) {
    if (visible_ == Value) return;
    visible_ = Value;
    Changed();
}

void TChartAxis::SetLabelsAngle(int Value) {
    // The double modulo brings negative angles into 0..359: -5 % 360 is -5, adding 360 gives 355,
    // and 355 % 360 stays 355.
    Value = ((Value % 360) + 360) % 360;
    if (labelsAngle_ == Value) return;
    labelsAngle_ = Value;
    Changed();
}

void TChartAxis::SetLabelsSeparation(int Value) {
    Value = std::max(0, Value);
    if (labelsSeparation_ == Value) return;
    labelsSeparation_ = Value;
    Changed();
}

void TChartAxis::SetIncrement(double Value) {
    Value = std::isfinite(Value) ? std::max(0.0, Value) : 0.0;
    if (increment_ == Value) return;
    increment_ = Value;
    Changed();
}

double TChartAxis::LabelStep(double Min, double Max, int Pixels, int LabelSize) const {
    const double range = Max - Min;
    // An empty, reversed or NaN range, or no pixels to draw on, falls back to Increment, or to 1
    // when Increment is below 1.
    if (!(range > 0) || Pixels <= 0) return std::max(1.0, increment_);
    const int room = std::max(1, LabelSize + labelsSeparation_);
    const double most = std::max(1.0, std::floor(double(Pixels) / room));
    const double raw = std::max(range / most, increment_);
    // Worked example: the range 0..100 over 300 pixels with 20-pixel labels and separation 10
    // gives room 30, at most 10 labels and raw 10, so power is 10 and the step is 1 × 10. A raw of
    // 13 gives 2 × 10 = 20. The small tolerance lets a raw step that equals a round value up to
    // rounding error keep that value.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw * (1 - 1e-9)) return m * power;
    return 10 * power;
}

std::string TChartAxis::LabelText(double Value, double Step) {
    int decimals = 0;
    // Counts decimals by scaling the step by 10 until it is whole, capped at 6. For a step of
    // 0.25, the values 2.5 and then 25 give two decimals.
    for (double s = Step; decimals < 6 && std::fabs(s - std::round(s)) > 1e-9; s *= 10)
        ++decimals;
    // Snaps values that are tiny next to the step to exactly 0, so a sum such as -1e-17 prints as
    // "0.00" rather than "-0.00".
    if (std::fabs(Value) < Step * 1e-9) Value = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, Value);
    return buf;
}
