/*
 * Draws a chart of line series: a title, a wrapped and centred legend, axes with labels and a
 * dotted grid, and an optional 3D depth. MakeLayout works out every position from the canvas's
 * text metrics and the target rectangle each time; Draw then paints with that layout, and
 * ChartRect measures on a 1×1 scratch bitmap. Setters and axis changes only invalidate the
 * control. The chart keeps non-owning pointers to TLineSeries, which register through the friend
 * AddSeries and RemoveSeries, and the destructor clears their back pointers.
 */
#include "platform/chart/Chart.h"

#include "platform/chart/LineSeries.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Gap in pixels around the title, legend and plot.
constexpr int kMargin = 4;
// Length in pixels of the colour stroke in front of each legend title.
constexpr int kLegendStroke = 18;
// Length in pixels of the axis tick marks.
constexpr int kTick = 4;
// Screen positions are kept well inside what the canvas takes, however far a zoom goes.
constexpr double kFar = 1e6;

// Maps a value to a pixel, clamped to ±kFar. Infinities clamp to their own sign, and NaN gives
// -kFar because NaN > 0 is false. Example: 2.5e7 gives 1000000, and 3.6 gives 4.
int ToPixel(double V) {
    if (!std::isfinite(V)) return V > 0 ? int(kFar) : -int(kFar);
    return int(std::lround(std::clamp(V, -kFar, kFar)));
}

// The values at which an axis from Min to Max gets a label; never more than a thousand.
std::vector<double> LabelValues(double Min, double Max, double Step) {
    std::vector<double> values;
    if (!(Step > 0) || !std::isfinite(Min) || !std::isfinite(Max)) return values;
    // Starts at the first multiple of Step at or above Min. Example: Min -0.3, Max 2.1, Step 0.5
    // gives 0, 0.5, 1, 1.5, 2. The tiny tolerance keeps a value that equals Max up to rounding.
    const double first = std::ceil(Min / Step) * Step;
    for (int i = 0; i < 1000; ++i) {
        const double v = first + i * Step;
        if (v > Max + Step * 1e-9) break;
        values.push_back(v);
    }
    return values;
}

// Bounding box of a rectangle turned by Angle degrees. Example: 40×12 at 45° gives ceil(52×0.7071)
// = 37 on both sides.
TSize RotatedExtent(TSize Size, int Angle) {
    const double a = Angle * std::numbers::pi / 180;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    return TSize{int(std::ceil(Size.cx * c + Size.cy * s)),
                 int(std::ceil(Size.cx * s + Size.cy * c))};
}

// Writes the text turned by Angle degrees counter-clockwise, its turned extent centred on
// X with its top at Y. The text is drawn upright on a scratch bitmap; each turned pixel
// takes the ink in the measure of the upright text's darkness under it, read between the
// four nearest pixels, so that thin strokes and the glyphs' smoothed edges survive a turn.
void RotatedText(TCanvas& C, int X, int Y, const std::string& Text, int Angle) {
    const TSize size = C.TextExtent(Text);
    // An unturned label skips the scratch bitmap and is written directly, centred on X.
    if (Angle == 0) {
        C.Brush.SetStyle(bsClear);
        C.TextOut(X - size.cx / 2, Y, Text);
        return;
    }
    TBitmap upright(size.cx, size.cy);
    upright.Canvas()->Font.Assign(C.Font);
    upright.Canvas()->Font.SetColor(clBlack);
    upright.Canvas()->Brush.SetStyle(bsClear);
    upright.Canvas()->TextOut(0, 0, Text);
    const auto darkness = [&](int sx, int sy) -> double {
        if (sx < 0 || sy < 0 || sx >= size.cx || sy >= size.cy) return 0;
        const uint32_t p = upright.ScanLine(sy)[sx];
        // Luminance weights 77 + 150 + 29 sum to 256, so the shift gives 0 to 255. White reads as
        // darkness 0 and black as 1. Points outside the bitmap read as 0, so edges fade out.
        return 1.0 - ((GetRValue(p) * 77 + GetGValue(p) * 150 + GetBValue(p) * 29) >> 8) / 255.0;
    };
    const TSize out = RotatedExtent(size, Angle);
    const double a = Angle * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    const double cx = size.cx / 2.0, cy = size.cy / 2.0, ox = out.cx / 2.0, oy = out.cy / 2.0;
    const TColor ink = ColorToRGB(C.Font.Color());
    const int left = X - out.cx / 2;
    for (int y = 0; y < out.cy; ++y)
        for (int x = 0; x < out.cx; ++x) {
            // Screen y grows downwards, so a counter-clockwise turn maps back like this.
            const double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
            // Each output pixel's centre, taken relative to the turned box's centre, is rotated
            // back into upright coordinates. The -0.5 turns a centre position into the index of
            // the pixel at its upper left, for the bilinear weights wx and wy.
            const double fx = cx + dx * c - dy * s - 0.5, fy = cy + dx * s + dy * c - 0.5;
            const int sx = int(std::floor(fx)), sy = int(std::floor(fy));
            const double wx = fx - sx, wy = fy - sy;
            const double cover =
                (darkness(sx, sy) * (1 - wx) + darkness(sx + 1, sy) * wx) * (1 - wy) +
                (darkness(sx, sy + 1) * (1 - wx) + darkness(sx + 1, sy + 1) * wx) * wy;
            // Near-empty coverage leaves the background untouched instead of tinting it.
            if (cover < 0.05) continue;
            const TColor under = ColorToRGB(C.Pixels(left + x, Y + y));
            const auto mix = [&](uint8_t from, uint8_t to) {
                // Coverage is boosted by 1.25 and capped at 1, so 0.8 or more gives full ink.
                // Example: cover 0.4 blends halfway from the background toward the ink. The
                // operands promote to int, so to - from may go negative.
                return uint8_t(std::lround(from + (to - from) * std::min(cover * 1.25, 1.0)));
            };
            C.SetPixels(left + x, Y + y,
                        RGB(mix(GetRValue(under), GetRValue(ink)),
                            mix(GetGValue(under), GetGValue(ink)),
                            mix(GetBValue(under), GetBValue(ink))));
        }
}

// Scales each channel to three quarters; for example, 200 becomes 150.
TColor Darker(TColor Color) {
    const TColor c = ColorToRGB(Color);
    return RGB(uint8_t(GetRValue(c) * 3 / 4), uint8_t(GetGValue(c) * 3 / 4),
               uint8_t(GetBValue(c) * 3 / 4));
}

} // namespace

struct TChart::Layout {
    struct LegendEntry {
        TRect Rect;
        TLineSeries* Series;
    };
    int TitleTop = 0;
    std::vector<LegendEntry> Legend;
    TRect Plot; // the front plane
    int Depth = 0;
    double XMin = 0, XMax = 1, YMin = 0, YMax = 1;
    double XStep = 1, YStep = 1;
    int XPad = 0; // pixels at the plot's right end that the bottom axis' range leaves free

    // The X scale uses the plot width minus XPad, and at least 1 pixel, so XMax lands XPad pixels
    // left of the right edge. Example: Left 50, width 300, XPad 20, range 0 to 10: V = 10 maps to
    // 330.
    double X(double V) const {
        return Plot.Left + (V - XMin) * std::max(1, Plot.Width() - XPad) / (XMax - XMin);
    }
    // YMin maps to the plot's bottom and YMax to its top.
    double Y(double V) const { return Plot.Bottom - (V - YMin) * Plot.Height() / (YMax - YMin); }
};

TChart::TChart(TComponent* AOwner)
    : TCustomControl(AOwner), leftAxis_([this] { Changed(); }), bottomAxis_([this] { Changed(); }) {
    // csOpaque holds because Draw fills its whole rectangle.
    ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    SetColor(clBtnFace);
    titleFont_.SetName("Arial");
    titleFont_.SetHeight(-11);
    titleFont_.SetColor(clBlue);
    titleFont_.OnChange = [this] { Changed(); };
    legendFont_.SetName("Arial");
    legendFont_.SetHeight(-11);
    legendFont_.SetColor(clBlack);
    legendFont_.OnChange = [this] { Changed(); };
    SetBounds(Left(), Top(), 400, 250);
}

TChart::~TChart() {
    // The series' back pointers are cleared so that series outliving the chart do not reach into
    // it.
    Destroying();
    for (TLineSeries* s : series_)
        s->chart_ = nullptr;
}

void TChart::SetTitle(const std::string& Value) {
    // Setting an equal value does not trigger a repaint.
    if (title_ == Value) return;
    title_ = Value;
    Changed();
}

void TChart::SetLegendVisible(bool Value) {
    if (legendVisible_ == Value) return;
    legendVisible_ = Value;
    Changed();
}

void TChart::SetView3D(bool Value) {
    if (view3D_ == Value) return;
    view3D_ = Value;
    Changed();
}

void TChart::SetChart3DPercent(int Value) {
    // Example: 0 becomes 1 and 150 becomes 100.
    Value = std::clamp(Value, 1, 100);
    if (chart3DPercent_ == Value) return;
    chart3DPercent_ = Value;
    Changed();
}

void TChart::SetAxisVisible(bool Value) {
    if (axisVisible_ == Value) return;
    axisVisible_ = Value;
    Changed();
}

TLineSeries* TChart::Series(int Index) const {
    if (Index < 0 || Index >= SeriesCount()) throw EListError("Series index out of bounds");
    return series_[size_t(Index)];
}

int TChart::SeriesIndex(const TLineSeries* Series) const {
    auto it = std::find(series_.begin(), series_.end(), Series);
    return it == series_.end() ? -1 : int(it - series_.begin());
}

void TChart::ExchangeSeries(int A, int B) {
    // These calls serve only as range checks: either one throws EListError before anything is
    // swapped.
    Series(A);
    Series(B);
    if (A == B) return;
    std::swap(series_[size_t(A)], series_[size_t(B)]);
    Changed();
}

void TChart::AddSeries(TLineSeries* Series) {
    // Duplicates are not checked; RemoveSeries erases every copy.
    series_.push_back(Series);
    Changed();
}

void TChart::RemoveSeries(TLineSeries* Series) {
    series_.erase(std::remove(series_.begin(), series_.end(), Series), series_.end());
    Changed();
}

std::vector<TLineSeries*> TChart::ShownSeries() const {
    std::vector<TLineSeries*> shown;
    for (TLineSeries* s : series_)
        if (s->Active()) shown.push_back(s);
    return shown;
}

void TChart::AxisRange(bool Bottom, double& Min, double& Max) const {
    const TChartAxis& axis = Bottom ? bottomAxis_ : leftAxis_;
    bool any = false;
    double lo = 0, hi = 0;
    // Only active series count, and non-finite values are skipped.
    for (const TLineSeries* s : ShownSeries())
        for (double v : Bottom ? s->x_ : s->y_) {
            if (!std::isfinite(v)) continue;
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    // With no finite data the range is 0 to 1. A single value 5 widens to 4 to 6, so the scales
    // never divide by zero.
    if (!any) {
        lo = 0;
        hi = 1;
    } else if (lo == hi) {
        lo -= 1;
        hi += 1;
    }
    Min = axis.AutomaticMinimum() ? lo : axis.Minimum();
    Max = axis.AutomaticMaximum() ? hi : axis.Maximum();
    // A fixed minimum above the maximum, or a NaN, is repaired. Example: fixed minimum 10 with an
    // automatic maximum of 3 gives a range of 10 to 11.
    if (!(Max > Min)) Max = Min + 1;
}

void TChart::ZoomPercent(int Percent) {
    if (Percent <= 0) return;
    for (bool bottom : {true, false}) {
        double lo, hi;
        AxisRange(bottom, lo, hi);
        // The half-width is scaled by 100/Percent. Example: range 0 to 10 at 200 gives 2.5 to 7.5,
        // and at 50 it gives -5 to 15.
        const double middle = (lo + hi) / 2, half = (hi - lo) / 2 * 100 / Percent;
        (bottom ? bottomAxis_ : leftAxis_).SetMinMax(middle - half, middle + half);
    }
}

void TChart::UndoZoom() {
    leftAxis_.SetAutomatic(true);
    bottomAxis_.SetAutomatic(true);
}

TChart::Layout TChart::MakeLayout(TCanvas& C, const TRect& R) {
    Layout L;
    // top moves down past the title and the legend rows; the plot starts below them.
    int top = R.Top + kMargin;
    L.TitleTop = top;
    if (!title_.empty()) {
        C.Font.Assign(titleFont_);
        top += C.TextHeight(title_) + kMargin;
    }
    if (legendVisible_) {
        C.Font.Assign(legendFont_);
        const int rowHeight = C.TextHeight("W") + 2;
        const int room = R.Width() - 2 * kMargin;
        std::vector<std::vector<Layout::LegendEntry>> rows(1);
        int used = 0;
        for (TLineSeries* s : ShownSeries()) {
            if (!s->ShowInLegend()) continue;
            const int w = kLegendStroke + 4 + C.TextWidth(s->Title()) + 12;
            // An entry starts a new row only if the row already holds something, so an entry wider
            // than the room sits alone on its row.
            if (used > 0 && used + w > room) {
                rows.emplace_back();
                used = 0;
            }
            rows.back().push_back({TRect{used, 0, used + w, rowHeight}, s});
            used += w;
        }
        // The first row is empty only when no series is listed, because new rows are opened only
        // after a filled one.
        if (!rows.front().empty()) {
            for (auto& row : rows) {
                // Entries start at 0, so the last entry's Right is the row's width, which is used
                // to centre it.
                const int width = row.back().Rect.Right;
                const int left = R.Left + (R.Width() - width) / 2;
                for (auto& e : row) {
                    e.Rect = OffsetRect(e.Rect, left, top);
                    L.Legend.push_back(e);
                }
                top += rowHeight;
            }
            top += kMargin;
        }
    }
    AxisRange(true, L.XMin, L.XMax);
    AxisRange(false, L.YMin, L.YMax);

    TRect plot{R.Left + kMargin, top + kMargin, R.Right - 2 * kMargin, R.Bottom - kMargin};
    if (axisVisible_) {
        // Room below for the bottom labels (turned), then left for the values.
        C.Font.Assign(bottomAxis_.LabelsFont());
        const int angle = bottomAxis_.LabelsAngle();
        // A first step is estimated from the end labels at step 1. It formats the end labels,
        // whose turned height sets the room below the plot.
        int estimate = std::max(C.TextWidth(TChartAxis::LabelText(L.XMin, 1)),
                                C.TextWidth(TChartAxis::LabelText(L.XMax, 1)));
        L.XStep = bottomAxis_.LabelStep(L.XMin, L.XMax, plot.Width(),
                                        RotatedExtent({estimate, C.TextHeight("0")}, angle).cx);
        int below = 0;
        for (double v : {L.XMin, L.XMax}) {
            const std::string t = TChartAxis::LabelText(v, L.XStep);
            below = std::max(below, RotatedExtent(C.TextExtent(t), angle).cy);
        }
        if (bottomAxis_.Visible()) plot.Bottom -= below + kTick + 2;
        C.Font.Assign(leftAxis_.LabelsFont());
        L.YStep = leftAxis_.LabelStep(L.YMin, L.YMax, plot.Height(), C.TextHeight("0"));
        int widest = 0;
        for (double v : LabelValues(L.YMin, L.YMax, L.YStep))
            widest = std::max(widest, C.TextWidth(TChartAxis::LabelText(v, L.YStep)));
        if (leftAxis_.Visible()) plot.Left += widest + kTick + 4;
    }
    if (axisVisible_ && bottomAxis_.Visible()) {
        // The range ends short of the plot's right edge by half the last label, with room for
        // the little that a turn adds: that label, centred under the last value, stands under
        // the plot, and the lines that end there end clear of the edge.
        C.Font.Assign(bottomAxis_.LabelsFont());
        // Half the last label plus 3 pixels. It is capped later at a quarter of the plot width.
        L.XPad = C.TextWidth(TChartAxis::LabelText(L.XMax, L.XStep)) / 2 + 3;
    }
    if (view3D_) {
        // The depth is a percentage of the smaller side, capped at a third. Example: plot 300×150
        // at 15% gives 22, and at 50% it gives 75, capped to 50.
        L.Depth = std::min(plot.Width(), plot.Height()) * chart3DPercent_ / 100;
        L.Depth = std::min(L.Depth, std::min(plot.Width(), plot.Height()) / 3);
        plot.Right -= L.Depth;
        plot.Top += L.Depth;
    }
    // Keeps the plot at least one pixel in each direction, so Layout::X and Layout::Y have a width
    // and height to divide by.
    plot.Right = std::max(plot.Right, plot.Left + 1);
    plot.Bottom = std::max(plot.Bottom, plot.Top + 1);
    L.Plot = plot;
    L.XPad = std::min(L.XPad, plot.Width() / 4);
    if (axisVisible_) {
        C.Font.Assign(bottomAxis_.LabelsFont());
        int widest = 0;
        for (double v : {L.XMin, L.XMax})
            widest = std::max(widest, C.TextWidth(TChartAxis::LabelText(v, L.XStep)));
        // The step is recomputed here because the width used earlier did not yet lose the left
        // labels, the depth or XPad.
        L.XStep = bottomAxis_.LabelStep(
            L.XMin, L.XMax, plot.Width() - L.XPad,
            RotatedExtent({widest, C.TextHeight("0")}, bottomAxis_.LabelsAngle()).cx);
    }
    return L;
}

TRect TChart::ChartRect() {
    // The 1×1 bitmap gives a canvas to measure text on without painting the control.
    TBitmap scratch(1, 1);
    return MakeLayout(*scratch.Canvas(), ClientRect()).Plot;
}

void TChart::Draw(TCanvas& C, const TRect& R) {
    // The saved state is restored at the end, so the clip, pen and brush do not leak to the
    // caller.
    C.SaveState();
    C.IntersectClipRect(R);
    const Layout L = MakeLayout(C, R);
    const TRect& P = L.Plot;
    const int d = L.Depth;

    C.Pen.SetWidth(1);
    C.Pen.SetStyle(psSolid);
    C.Brush.SetStyle(bsSolid);
    C.Brush.SetColor(Color());
    C.FillRect(R);

    if (!title_.empty()) {
        C.Font.Assign(titleFont_);
        C.Brush.SetStyle(bsClear);
        C.TextOut(R.Left + (R.Width() - C.TextWidth(title_)) / 2, L.TitleTop, title_);
    }
    C.Font.Assign(legendFont_);
    for (const auto& e : L.Legend) {
        const int y = (e.Rect.Top + e.Rect.Bottom) / 2;
        C.Brush.SetStyle(bsSolid);
        C.Brush.SetColor(e.Series->SeriesColor());
        C.FillRect(TRect{e.Rect.Left, y - 1, e.Rect.Left + kLegendStroke, y + 2});
        C.Brush.SetStyle(bsClear);
        C.TextOut(e.Rect.Left + kLegendStroke + 4, e.Rect.Top + 1, e.Series->Title());
    }

    // Walls: the back one behind the lines, the floor and the left one joining it to the front.
    if (d > 0) {
        C.Pen.SetColor(clGray);
        C.Brush.SetStyle(bsSolid);
        C.Brush.SetColor(clWhite);
        // The back wall is the plot moved d pixels right and up. The +1 includes the right and
        // bottom edges in Rectangle.
        C.Rectangle(P.Left + d, P.Top - d, P.Right + d + 1, P.Bottom - d + 1);
        C.Brush.SetColor(clSilver);
        const TPoint floor[4] = {{P.Left, P.Bottom},
                                 {P.Right, P.Bottom},
                                 {P.Right + d, P.Bottom - d},
                                 {P.Left + d, P.Bottom - d}};
        C.Polygon(floor);
        const TPoint wall[4] = {{P.Left, P.Bottom},
                                {P.Left, P.Top},
                                {P.Left + d, P.Top - d},
                                {P.Left + d, P.Bottom - d}};
        C.Polygon(wall);
    }

    if (axisVisible_) {
        // Grid on the back plane at the value labels, then the axes on the front plane.
        C.Pen.SetColor(clGray);
        C.Pen.SetStyle(psDot);
        for (double v : LabelValues(L.YMin, L.YMax, L.YStep)) {
            const int y = ToPixel(L.Y(v));
            // Grid lines are drawn on the back plane, offset by d right and d up.
            C.MoveTo(P.Left + d, y - d);
            C.LineTo(P.Right + d, y - d);
        }
        C.Pen.SetStyle(psSolid);
        C.Pen.SetColor(clBlack);
        if (leftAxis_.Visible()) {
            C.MoveTo(P.Left, P.Top);
            C.LineTo(P.Left, P.Bottom + 1);
            C.Font.Assign(leftAxis_.LabelsFont());
            C.Brush.SetStyle(bsClear);
            for (double v : LabelValues(L.YMin, L.YMax, L.YStep)) {
                const int y = ToPixel(L.Y(v));
                C.MoveTo(P.Left - kTick, y);
                C.LineTo(P.Left, y);
                const std::string t = TChartAxis::LabelText(v, L.YStep);
                const TSize s = C.TextExtent(t);
                // Labels are right-aligned just left of the tick and centred vertically on it.
                C.TextOut(P.Left - kTick - 2 - s.cx, y - s.cy / 2, t);
            }
        }
        if (bottomAxis_.Visible()) {
            C.MoveTo(P.Left, P.Bottom);
            C.LineTo(P.Right + 1, P.Bottom);
            C.Font.Assign(bottomAxis_.LabelsFont());
            for (double v : LabelValues(L.XMin, L.XMax, L.XStep)) {
                const int x = ToPixel(L.X(v));
                C.MoveTo(x, P.Bottom);
                C.LineTo(x, P.Bottom + kTick);
                RotatedText(C, x, P.Bottom + kTick + 2, TChartAxis::LabelText(v, L.XStep),
                            bottomAxis_.LabelsAngle());
            }
        }
    }

    // The lines, from the first series (at the back) to the last (in front).
    C.IntersectClipRect(TRect{P.Left, P.Top - d, P.Right + d + 1, P.Bottom + 1});
    // Everything drawn after this is clipped to the front plane plus the depth area.
    const std::vector<TLineSeries*> shown = ShownSeries();
    const int n = int(shown.size());
    for (int k = 0; k < n; ++k) {
        const TLineSeries* s = shown[size_t(k)];
        if (s->Count() == 0) continue;
        std::vector<TPoint> points;
        points.reserve(size_t(s->Count()));
        // Each series takes its own depth slice. Example: d 30 with three series gives slices
        // 20–30, 10–20 and 0–10, so the last series lies on the front plane.
        const int zFront = n > 0 ? d * (n - 1 - k) / n : 0;
        const int zBack = n > 0 ? d * (n - k) / n : 0;
        for (int i = 0; i < s->Count(); ++i)
            points.push_back(TPoint{ToPixel(L.X(s->x_[size_t(i)])) + zFront,
                                    ToPixel(L.Y(s->y_[size_t(i)])) - zFront});
        const TColor color = s->SeriesColor();
        if (d > 0 && zBack > zFront) {
            // A ribbon from the series' back edge to its front line.
            const int z = zBack - zFront;
            C.Pen.SetWidth(1);
            C.Pen.SetColor(Darker(color));
            C.Brush.SetStyle(bsSolid);
            C.Brush.SetColor(Darker(color));
            for (size_t i = 1; i < points.size(); ++i) {
                const TPoint a = points[i - 1], b = points[i];
                // Each segment gets a quad reaching z pixels back, toward the upper right.
                const TPoint quad[4] = {a, b, {b.X + z, b.Y - z}, {a.X + z, a.Y - z}};
                C.Polygon(quad);
            }
        }
        C.Pen.SetColor(color);
        C.Pen.SetWidth(s->pen_.Width());
        // A series with a single point gets a 3×3 square instead of a line.
        if (points.size() == 1) {
            C.Brush.SetStyle(bsSolid);
            C.Brush.SetColor(color);
            const TPoint p = points.front();
            C.FillRect(TRect{p.X - 1, p.Y - 1, p.X + 2, p.Y + 2});
        } else {
            C.Polyline(points);
        }
    }
    C.RestoreState();
}

void TChart::Paint() {
    Draw(*Canvas(), ClientRect());
}

std::unique_ptr<TBitmap> TChart::CreateBitmap() {
    // Draws at the control's size into a new bitmap, independent of the screen.
    auto bitmap = std::make_unique<TBitmap>(Width(), Height());
    Draw(*bitmap->Canvas(), Rect(0, 0, Width(), Height()));
    return bitmap;
}

void TChart::SaveToBitmapFile(const std::string& FileName) {
    CreateBitmap()->SaveToFile(FileName);
}
