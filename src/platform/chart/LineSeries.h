#pragma once
// TLineSeries: one line of a chart: points (X, Y) joined in the order they were added, drawn
// with LinePen in SeriesColor, listed in the legend under its Title. A series that is not
// Active is neither drawn nor listed; one with ShowInLegend off is drawn but not listed.
// The series belongs to the chart set as its ParentChart, at the end of its series order.

#include "platform/gfx/Pen.h"
#include "platform/ui/Component.h"

#include <string>
#include <vector>

class TChart;

class TLineSeries : public TComponent {
  public:
    explicit TLineSeries(TComponent* AOwner);
    // Leaves its chart.
    ~TLineSeries() override;

    TChart* ParentChart() const { return chart_; }
    void SetParentChart(TChart* Value);

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& Value);
    TColor SeriesColor() const { return color_; }
    void SetSeriesColor(TColor Value);
    bool Active() const { return active_; }
    void SetActive(bool Value);
    bool ShowInLegend() const { return showInLegend_; }
    void SetShowInLegend(bool Value);
    // Its width is the line's thickness; its colour is not used (SeriesColor is).
    TPen& LinePen() { return pen_; }

    int Count() const { return int(x_.size()); }
    // Adds a point at X = the number of points before it; returns its index.
    int Add(double Y);
    int AddXY(double X, double Y);
    void Clear();
    // Raise EListError outside 0 .. Count-1.
    double XValue(int Index) const;
    double YValue(int Index) const;

  private:
    friend class TChart;
    void Changed();

    TChart* chart_ = nullptr;
    std::string title_;
    TColor color_ = clRed;
    bool active_ = true;
    bool showInLegend_ = true;
    TPen pen_;
    std::vector<double> x_;
    std::vector<double> y_;
};
