/*
 * Keeps a series' points in two parallel vectors and its look in plain fields. Every setter that
 * changes something, and every point added or cleared, reports through Changed to the parent
 * chart, if there is one. SetParentChart keeps the charts' series lists in step by removing the
 * series from its old chart before adding it to the new one.
 */
#include "platform/chart/LineSeries.h"

#include "platform/chart/Chart.h"

TLineSeries::TLineSeries(TComponent* AOwner) : TComponent(AOwner) {
    pen_.OnChange = [this] { Changed(); };
}

TLineSeries::~TLineSeries() {
    Destroying();
    // Leaving the chart here means the chart's RemoveSeries runs for this series before its memory
    // is freed.
    SetParentChart(nullptr);
}

void TLineSeries::Changed() {
    if (chart_) chart_->Changed();
}

void TLineSeries::SetParentChart(TChart* Value) {
    if (chart_ == Value) return;
    if (chart_) chart_->RemoveSeries(this);
    chart_ = Value;
    if (chart_) chart_->AddSeries(this);
}

void TLineSeries::SetTitle(const std::string& Value) {
    if (title_ == Value) return;
    title_ = Value;
    Changed();
}

void TLineSeries::SetSeriesColor(TColor Value) {
    if (color_ == Value) return;
    color_ = Value;
    Changed();
}

void TLineSeries::SetActive(bool Value) {
    if (active_ == Value) return;
    active_ = Value;
    Changed();
}

void TLineSeries::SetShowInLegend(bool Value) {
    if (showInLegend_ == Value) return;
    showInLegend_ = Value;
    Changed();
}

int TLineSeries::Add(double Y) {
    // X is the current count, so points added only through Add land at X = 0, 1, 2 and so on.
    return AddXY(double(Count()), Y);
}

int TLineSeries::AddXY(double X, double Y) {
    x_.push_back(X);
    y_.push_back(Y);
    Changed();
    return Count() - 1;
}

void TLineSeries::Clear() {
    if (x_.empty()) return;
    x_.clear();
    y_.clear();
    Changed();
}

double TLineSeries::XValue(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("Series point index out of bounds");
    return x_[size_t(Index)];
}

double TLineSeries::YValue(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("Series point index out of bounds");
    return y_[size_t(Index)];
}
