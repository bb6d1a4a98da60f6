#pragma once
// TChart: a chart of line series drawn with the graphics layer. From the top: the title
// (centred, TitleFont), the legend (one row or more of a colour stroke and a title per
// listed series), then the plotting area with the left axis (values) and the bottom axis
// (X positions), their labels and the dotted grid at the left axis' labels; the bottom axis'
// range ends short of the plot's right edge by half its last label, which so stands under the
// plot. With View3D the
// plotting area gets depth (Chart3DPercent of its size, at most a third of it): a back wall
// and a floor are drawn, and each shown series becomes a ribbon at its own depth, the first
// series at the back and the last in front. Without AxisVisible the lines fill the area
// without axes, labels or grid.
//
// Series are drawn, and listed, in the chart's series order; ExchangeSeries changes it.
// ZoomPercent fixes both axes at their present ranges widened (below 100) or narrowed (above)
// about their middles; UndoZoom makes them automatic again.

#include "platform/chart/ChartAxis.h"
#include "platform/ui/CustomControl.h"

#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TLineSeries;

class TChart : public TCustomControl {
  public:
    explicit TChart(TComponent* AOwner);
    // Its series stay with their owner, without a chart.
    ~TChart() override;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& Value);
    TFont& TitleFont() { return titleFont_; }
    bool LegendVisible() const { return legendVisible_; }
    void SetLegendVisible(bool Value);
    TFont& LegendFont() { return legendFont_; }
    bool View3D() const { return view3D_; }
    void SetView3D(bool Value);
    // 1 .. 100.
    int Chart3DPercent() const { return chart3DPercent_; }
    void SetChart3DPercent(int Value);
    bool AxisVisible() const { return axisVisible_; }
    void SetAxisVisible(bool Value);

    TChartAxis& LeftAxis() { return leftAxis_; }
    TChartAxis& BottomAxis() { return bottomAxis_; }

    int SeriesCount() const { return int(series_.size()); }
    // Raises EListError outside 0 .. SeriesCount-1.
    TLineSeries* Series(int Index) const;
    int SeriesIndex(const TLineSeries* Series) const;
    void ExchangeSeries(int A, int B);

    void ZoomPercent(int Percent);
    void UndoZoom();

    // The plotting area (front plane) as the chart is laid out at its present size.
    TRect ChartRect();
    // The ranges the axes show now, worked out as for drawing.
    void AxisRange(bool Bottom, double& Min, double& Max) const;
    // Draws the whole chart into the rectangle of a canvas.
    void Draw(TCanvas& Canvas, const TRect& Rect);
    // The chart's image at its size.
    std::unique_ptr<TBitmap> CreateBitmap();
    // Writes the chart's image as a BMP file.
    void SaveToBitmapFile(const std::string& FileName);

  protected:
    void Paint() override;

  private:
    friend class TLineSeries;
    struct Layout;
    void AddSeries(TLineSeries* Series);
    void RemoveSeries(TLineSeries* Series);
    void Changed() { Invalidate(); }
    Layout MakeLayout(TCanvas& C, const TRect& R);
    std::vector<TLineSeries*> ShownSeries() const;

    std::vector<TLineSeries*> series_;
    std::string title_;
    TFont titleFont_;
    bool legendVisible_ = true;
    TFont legendFont_;
    bool view3D_ = true;
    int chart3DPercent_ = 15;
    bool axisVisible_ = true;
    TChartAxis leftAxis_;
    TChartAxis bottomAxis_;
};
