// The chart control: series, legend, axes, 3-D view, zoom, series order, saving as BMP.

#include "platform/chart/Chart.h"
#include "common/TempDir.h"
#include "platform/chart/LineSeries.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ChartFixture : ::testing::Test {
    TTestDriver driver;
    TForm* form = nullptr;
    TChart* chart = nullptr;

    // A chart of the charts window's size on a form, white, 3-D off, labels at 355 degrees.
    void SetUp() override {
        form = new TForm(Application);
        form->SetName("ChartForm");
        form->SetBorderStyle(bsSingle);
        form->SetClientSize(640, 480);
        chart = new TChart(form);
        chart->SetParent(form);
        chart->SetBounds(0, 0, 640, 374);
        chart->SetColor(clWhite);
        chart->SetView3D(false);
        chart->SetTitle("Territory");
        chart->TitleFont().SetStyle(fsBold);
        chart->BottomAxis().SetLabelsAngle(355);
        chart->BottomAxis().SetLabelsSeparation(20);
        form->AfterConstruction();
    }

    TLineSeries* AddSeries(const std::string& title, TColor color,
                           std::initializer_list<double> ys) {
        auto* s = new TLineSeries(form);
        s->SetTitle(title);
        s->SetSeriesColor(color);
        s->LinePen().SetWidth(3);
        for (double y : ys)
            s->Add(y);
        s->SetParentChart(chart);
        return s;
    }

    // Pixels of a colour inside a rectangle of the chart's image.
    static int Count(const TBitmap& image, TColor color, TRect r) {
        r = TRect{std::max(0, r.Left), std::max(0, r.Top), std::min(image.Width(), r.Right),
                  std::min(image.Height(), r.Bottom)};
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += (image.ScanLine(y)[x] & 0xFFFFFF) == ColorToRGB(color);
        return n;
    }
};

TEST_F(ChartFixture, ThreeSeriesAreDrawnAndSavedAsBmp) {
    AddSeries("Red", clRed, {1, 5, 3, 8, 2});
    AddSeries("Green", clLime, {4, 4, 6, 1, 7});
    AddSeries("Blue", clBlue, {9, 2, 5, 5, 0});
    testing_support::TempDir dir;
    const std::string file = dir.file("chart.bmp");
    chart->SaveToBitmapFile(file);
    TBitmap saved;
    saved.LoadFromFile(file);
    ASSERT_EQ(saved.Width(), 640);
    ASSERT_EQ(saved.Height(), 374);
    const TRect plot = chart->ChartRect();
    const TRect legend{0, 0, 640, plot.Top};
    for (TColor c : {clRed, clLime, clBlue}) {
        EXPECT_GT(Count(saved, c, plot), 200) << std::hex << c;  // a 3-pixel line
        EXPECT_GT(Count(saved, c, legend), 20) << std::hex << c; // the legend's stroke
    }
    // The bold blue title sits above the legend.
    EXPECT_GT(Count(saved, clBlue, TRect{0, 0, 640, 18}), 10);

    // The form's image holds the same chart.
    form->Show();
    form->UpdateWindow();
    auto image = form->GetFormImage();
    for (TColor c : {clRed, clLime, clBlue})
        EXPECT_EQ(Count(*image, c, plot), Count(saved, c, plot));
}

TEST_F(ChartFixture, InactiveAndUnlistedSeries) {
    TLineSeries* red = AddSeries("Red", clRed, {1, 2, 3});
    TLineSeries* blue = AddSeries("Blue", clBlue, {3, 2, 1});
    chart->SetTitle("");
    red->SetActive(false);
    blue->SetShowInLegend(false);
    auto image = chart->CreateBitmap();
    const TRect plot = chart->ChartRect();
    EXPECT_EQ(Count(*image, clRed, TRect{0, 0, 640, 374}), 0);
    EXPECT_GT(Count(*image, clBlue, plot), 100);
    EXPECT_EQ(Count(*image, clBlue, TRect{0, 0, 640, plot.Top}), 0);
    // With no series listed the legend takes no room.
    red->SetActive(true);
    red->SetShowInLegend(false);
    EXPECT_EQ(chart->ChartRect().Top, plot.Top);
    red->SetShowInLegend(true);
    EXPECT_GT(chart->ChartRect().Top, plot.Top);
}

TEST_F(ChartFixture, AxisRangesAutomaticFixedAndZoomed) {
    AddSeries("a", clRed, {2, 10, 6});
    AddSeries("b", clBlue, {4, 4, 4, 4, 4, 4});
    double lo, hi;
    chart->AxisRange(true, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 5);
    chart->AxisRange(false, lo, hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 10);

    chart->BottomAxis().SetMinMax(1, 3);
    chart->AxisRange(true, lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    chart->BottomAxis().SetAutomatic(true);
    chart->LeftAxis().SetMinimum(0);
    chart->AxisRange(false, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    EXPECT_FALSE(chart->LeftAxis().Automatic());
    EXPECT_TRUE(chart->LeftAxis().AutomaticMaximum());

    // 95 percent leaves a margin round the lines; undoing returns to the data.
    chart->LeftAxis().SetAutomatic(true);
    chart->ZoomPercent(95);
    chart->AxisRange(false, lo, hi);
    EXPECT_NEAR(lo, 6 - 4 * 100.0 / 95, 1e-9);
    EXPECT_NEAR(hi, 6 + 4 * 100.0 / 95, 1e-9);
    chart->UndoZoom();
    chart->AxisRange(false, lo, hi);
    EXPECT_EQ(lo, 2);

    // No points, or one value: ranges that can still be drawn.
    for (int i = chart->SeriesCount() - 1; i >= 0; --i)
        chart->Series(i)->Clear();
    chart->AxisRange(false, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
    chart->Series(0)->Add(7);
    chart->AxisRange(false, lo, hi);
    EXPECT_EQ(lo, 6);
    EXPECT_EQ(hi, 8);
    chart->LeftAxis().SetMinMax(5, 5);
    chart->AxisRange(false, lo, hi);
    EXPECT_EQ(hi, 6);
    chart->CreateBitmap();
}

TEST_F(ChartFixture, SeriesOrderDecidesWhichLineIsOnTop) {
    TLineSeries* red = AddSeries("Red", clRed, {1, 1, 1});
    TLineSeries* blue = AddSeries("Blue", clBlue, {1, 1, 1});
    AddSeries("Level", clLime, {0, 2, 0});
    const TRect plot = chart->ChartRect();
    const TRect line{plot.Left + 2, plot.Top, plot.Left + plot.Width() / 4, plot.Bottom};
    auto image = chart->CreateBitmap();
    EXPECT_EQ(Count(*image, clRed, line), 0);
    EXPECT_GT(Count(*image, clBlue, line), 50);
    chart->ExchangeSeries(0, 1);
    EXPECT_EQ(chart->Series(1), red);
    EXPECT_EQ(chart->SeriesIndex(blue), 0);
    image = chart->CreateBitmap();
    EXPECT_EQ(Count(*image, clBlue, line), 0);
    EXPECT_GT(Count(*image, clRed, line), 50);
    EXPECT_THROW(chart->ExchangeSeries(0, 3), EListError);
}

TEST_F(ChartFixture, ThreeDimensionalViewHasDepth) {
    AddSeries("Red", clRed, {1, 5, 3});
    AddSeries("Blue", clBlue, {2, 2, 4});
    const TRect flat = chart->ChartRect();
    chart->SetView3D(true);
    chart->SetChart3DPercent(13);
    const TRect deep = chart->ChartRect();
    const int depth = flat.Right - deep.Right;
    EXPECT_GT(depth, 10);
    EXPECT_EQ(deep.Top - flat.Top, depth);
    chart->SetChart3DPercent(26);
    EXPECT_GT(flat.Right - chart->ChartRect().Right, depth);
    auto image = chart->CreateBitmap();
    const TRect space{flat.Left, flat.Top - 1, flat.Right + 1, flat.Bottom + 1};
    EXPECT_GT(Count(*image, clRed, space), 100);
    EXPECT_GT(Count(*image, clBlue, space), 100);
    EXPECT_GT(Count(*image, clSilver, space), 100); // the floor
}

TEST_F(ChartFixture, AxesOffAndTurnedLabels) {
    AddSeries("Red", clRed, {0, 100, 50, 75});
    const TRect labelled = chart->ChartRect();
    chart->BottomAxis().SetLabelsAngle(0);
    const TRect upright = chart->ChartRect();
    // Labels turned by 5 degrees need a little more height than upright ones.
    EXPECT_LE(labelled.Bottom, upright.Bottom);
    chart->SetAxisVisible(false);
    chart->SetLegendVisible(false);
    chart->SetTitle("");
    const TRect bare = chart->ChartRect();
    EXPECT_LT(bare.Left, upright.Left);
    EXPECT_GT(bare.Bottom, upright.Bottom);
    EXPECT_LT(bare.Top, upright.Top);
    auto image = chart->CreateBitmap();
    // Only the line: nothing black is drawn without axes.
    EXPECT_EQ(Count(*image, clBlack, TRect{0, 0, 640, 374}), 0);
    EXPECT_GT(Count(*image, clRed, bare), 100);
}

TEST_F(ChartFixture, TurnedLabelsKeepTheShapeOfUprightOnes) {
    AddSeries("Red", clRed, {0, 100, 50, 75, 20, 60, 90, 10, 40, 30, 80});
    // The darkness of each pixel of the strip under the plot, where the bottom labels are.
    const auto ink = [&] {
        auto image = chart->CreateBitmap();
        const TRect plot = chart->ChartRect();
        std::vector<double> dark;
        for (int y = plot.Bottom + 3; y < plot.Bottom + 20; ++y)
            for (int x = 20; x < 620; ++x) {
                const uint32_t p = image->ScanLine(y)[x];
                dark.push_back(255 - (GetRValue(p) * 77 + GetGValue(p) * 150 + GetBValue(p) * 29) /
                                         256.0);
            }
        return dark;
    };
    const std::vector<double> turned = ink();
    chart->BottomAxis().SetLabelsAngle(0);
    const std::vector<double> upright = ink();
    ASSERT_EQ(turned.size(), upright.size());
    // Turned by 5 degrees about their middles the labels move by less than a pixel, so they
    // cover nearly the same pixels as upright ones, strokes and smoothed edges alike.
    double st = 0, su = 0, stt = 0, suu = 0, stu = 0;
    const double n = double(turned.size());
    for (size_t i = 0; i < turned.size(); ++i) {
        st += turned[i], su += upright[i];
        stt += turned[i] * turned[i], suu += upright[i] * upright[i];
        stu += turned[i] * upright[i];
    }
    const double correlation =
        (stu - st * su / n) / std::sqrt((stt - st * st / n) * (suu - su * su / n));
    EXPECT_GT(correlation, 0.8);
}

TEST_F(ChartFixture, TheLastBottomLabelStaysOnTheChart) {
    // A game of 120 years: the label 120 stands under the plot's right end, its lines ending
    // short of the plot's edge.
    auto* s = AddSeries("Red", clRed, {});
    for (int year = 0; year <= 120; ++year)
        s->Add(year % 7);
    const TRect plot = chart->ChartRect();
    auto image = chart->CreateBitmap();
    int edgeInk = 0;
    for (int y = plot.Bottom + 2; y < image->Height(); ++y)
        for (int x = image->Width() - 2; x < image->Width(); ++x)
            edgeInk += (image->ScanLine(y)[x] & 0xFFFFFF) != ColorToRGB(clWhite);
    EXPECT_EQ(edgeInk, 0);
    EXPECT_GT(Count(*image, clRed, plot), 0);
    EXPECT_EQ(Count(*image, clRed, TRect{plot.Right - 2, plot.Top, plot.Right + 1, plot.Bottom}),
              0);
}

// The years of a game of 2 and of 120 years, twenty countries, some dead at the end, flat and
// in depth: the years are whole numbers, and the band of the year labels holds nothing but
// their ink (no line of the chart crosses them) and ends within the plot's right edge.
TEST_F(ChartFixture, YearLabelsAreWholeNumbersClearOfEverythingAndOnTheChart) {
    const TColor ink = clFuchsia; // a colour no line has: any other ink in the band is a fault
    chart->BottomAxis().SetIncrement(1);
    chart->LeftAxis().SetIncrement(1);
    chart->BottomAxis().LabelsFont().SetColor(ink);
    chart->LeftAxis().LabelsFont().SetColor(ink);
    const TColor colors[] = {clRed, clBlue, clGreen, clBlack, clNavy, clTeal, clOlive, clGray};
    for (const int years : {2, 120})
        for (const bool depth : {false, true}) {
            const std::string what = std::to_string(years) + (depth ? " years in depth" : " years");
            std::vector<std::unique_ptr<TLineSeries>> lines;
            for (int k = 0; k < 20; ++k) {
                auto s = std::make_unique<TLineSeries>(nullptr);
                s->SetSeriesColor(colors[k % 8]);
                s->LinePen().SetWidth(3);
                for (int year = 0; year <= years; ++year)
                    s->Add(year == years && k % 4 == 0 ? 0 : (k * 37 + year * 13) % 500);
                s->SetParentChart(chart);
                lines.push_back(std::move(s));
            }
            chart->SetView3D(depth);
            const TRect plot = chart->ChartRect();
            double min, max;
            chart->AxisRange(true, min, max);
            EXPECT_GE(chart->BottomAxis().LabelStep(min, max, plot.Width(), 30), 1) << what;
            const auto image = chart->CreateBitmap();
            int foreign = 0, left = image->Width(), right = -1;
            for (int y = plot.Bottom + 5; y < image->Height(); ++y)
                for (int x = 0; x < image->Width(); ++x) {
                    const TColor c = image->ScanLine(y)[x] & 0xFFFFFF;
                    if (c == ColorToRGB(clWhite)) continue;
                    // The labels' smoothed edges mix their ink with the white under them.
                    if (GetRValue(c) != 255 || GetBValue(c) != 255) {
                        ++foreign;
                        continue;
                    }
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            EXPECT_EQ(foreign, 0) << what;
            EXPECT_GE(left, 1) << what;
            EXPECT_LE(right, plot.Right) << what;
        }
}

TEST(ChartAxis, LabelStepsAndTexts) {
    TChartAxis axis(nullptr);
    axis.SetLabelsSeparation(20);
    struct Case {
        double min, max;
        int pixels, size;
        double step;
    } cases[] = {
        // 600 / (20 + 20) = 15 labels at most: 120 / 15 = 8 rounds up to 10.
        {0, 120, 600, 20, 10},
        {0, 120, 100, 20, 100},
        {0, 1, 400, 10, 0.1},
        {-3, 3, 60, 10, 5},
        {0, 1e6, 500, 30, 100000},
        {0, 7, 400, 10, 1},
        // An empty range or no room: one step per unit.
        {0, 0, 100, 10, 1},
        {5, 7, 0, 10, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(axis.LabelStep(c.min, c.max, c.pixels, c.size), c.step)
            << c.min << ".." << c.max << " over " << c.pixels;
    // An axis of whole numbers: two years over the whole width are labelled 0, 1, 2.
    axis.SetIncrement(1);
    for (const Case& c : std::initializer_list<Case>{
             {0, 2, 600, 20, 1}, {0, 1, 400, 10, 1}, {0, 120, 600, 20, 10}, {5, 7, 0, 10, 1}})
        EXPECT_DOUBLE_EQ(axis.LabelStep(c.min, c.max, c.pixels, c.size), c.step)
            << c.min << ".." << c.max << " over " << c.pixels << ", whole numbers";
    axis.SetIncrement(-2);
    EXPECT_EQ(axis.Increment(), 0);
    EXPECT_EQ(TChartAxis::LabelText(12, 2), "12");
    EXPECT_EQ(TChartAxis::LabelText(0.25, 0.05), "0.25");
    EXPECT_EQ(TChartAxis::LabelText(-1e-17, 0.5), "0.0");
    EXPECT_EQ(TChartAxis::LabelText(3, 0.5), "3.0");
    axis.SetLabelsAngle(-5);
    EXPECT_EQ(axis.LabelsAngle(), 355);
}

TEST_F(ChartFixture, SeriesAndChartLeaveEachOtherWhenFreed) {
    TLineSeries* a = AddSeries("a", clRed, {1});
    TLineSeries* b = AddSeries("b", clBlue, {1});
    delete a;
    EXPECT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(chart->Series(0), b);
    EXPECT_THROW(b->XValue(1), EListError);
    EXPECT_EQ(b->XValue(0), 0);
    delete chart;
    EXPECT_EQ(b->ParentChart(), nullptr);
    b->Add(3);
    EXPECT_EQ(b->Count(), 2);
}

} // namespace
