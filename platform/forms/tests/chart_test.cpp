// The chart and its bar series: a single bar set and replaced, the left
// axis fixed or taken from the values, marks on and off, a series leaving
// its chart, and the pixels of a bar on the screen.
#include "forms_fixture.h"

#include "platform/forms/BarSeries.h"
#include "platform/forms/Chart.h"
#include "platform/forms/Exception.h"
#include "platform/forms/Form.h"

#include <cmath>

namespace {

class ChartTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = new TForm(app.get());
        form->SetBounds(0, 0, 300, 300);
        chart = new TChart(form);
        chart->SetParent(form);
        chart->SetBounds(10, 10, 150, 220);
        chart->Title().Add("Wafer");
        chart->Title().Add("Temperature (C)");
        chart->SetLegendVisible(false);
        chart->SetView3D(false);
        chart->BottomAxis().SetVisible(false);
        chart->LeftAxis().SetAutomatic(false);
        chart->LeftAxis().SetMinimum(0);
        chart->LeftAxis().SetMaximum(1000);
        series = new TBarSeries(form);
        series->SetSeriesColor(clRed);
        series->SetMarksVisible(false);
        series->SetParentChart(chart);
    }
    // The colour on the screen at a point of the chart.
    uint32_t pixel(const PixelImage& image, TPoint p) {
        TPoint s = chart->ClientToScreen(p);
        return image.at(s.x - form->Left(), s.y - form->Top()) & 0xFFFFFF;
    }
    static uint32_t rgb(TColor c) { return uint32_t((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF)); }
    TForm* form = nullptr;
    TChart* chart = nullptr;
    TBarSeries* series = nullptr;
};

TEST_F(ChartTest, ASingleBarIsAddedOnceAndThenReplaced) {
    EXPECT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(chart->Series(0), series);
    EXPECT_EQ(series->Count(), 0);
    series->AddY(400);
    series->SetYValue(0, 600);
    EXPECT_EQ(series->Count(), 1);
    EXPECT_EQ(series->YValue(0), 600);
    EXPECT_THROW(series->YValue(1), EListError);
    EXPECT_THROW(series->SetYValue(-1, 1), EListError);
    EXPECT_EQ(series->MarkText(0), "600");
    series->Clear();
    EXPECT_EQ(series->Count(), 0);
}

TEST_F(ChartTest, TheBarReachesItsShareOfTheFixedAxis) {
    series->AddY(500);
    TRect plot = chart->PlotRect();
    TRect bar = series->BarRect(0, plot, 0, 1000);
    EXPECT_EQ(bar.bottom, plot.bottom);
    EXPECT_EQ(bar.top, plot.bottom - int(std::lround((plot.bottom - plot.top) / 2.0)));
    EXPECT_GT(bar.right - bar.left, (plot.right - plot.left) / 2);
    // Values past the axis fill it; below it or not numbers, nothing.
    series->SetYValue(0, 5000);
    EXPECT_EQ(series->BarRect(0, plot, 0, 1000).top, plot.top);
    series->SetYValue(0, -3);
    EXPECT_EQ(series->BarRect(0, plot, 0, 1000).top, plot.bottom);
    series->SetYValue(0, std::nan(""));
    EXPECT_EQ(series->BarRect(0, plot, 0, 1000).top, plot.bottom);
    double low, high;
    chart->LeftAxis().Range(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1000);
    // An automatic axis takes the values' range; a flat one is widened.
    chart->LeftAxis().SetAutomatic(true);
    series->SetYValue(0, 250);
    chart->LeftAxis().Range(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 250);
    series->SetYValue(0, 0);
    chart->LeftAxis().Range(&low, &high);
    EXPECT_EQ(high, 1);
}

TEST_F(ChartTest, TheBarIsDrawnInTheSeriesColourAndMarksOnlyWhenShown) {
    series->AddY(500);
    form->Show();
    TRect plot = chart->PlotRect();
    TRect bar = series->BarRect(0, plot, 0, 1000);
    TPoint inside = Point((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
    TPoint above = Point((bar.left + bar.right) / 2, bar.top - 8);
    PixelImage shown = FormImage(form);
    EXPECT_EQ(pixel(shown, inside), rgb(clRed));
    EXPECT_EQ(pixel(shown, above), rgb(clWhite));
    series->SetYValue(0, 800);
    series->SetSeriesColor(clBlue);
    shown = FormImage(form);
    EXPECT_EQ(pixel(shown, above), rgb(clBlue));
    // With marks, a label box stands above the bar.
    series->SetYValue(0, 500);
    series->SetMarksVisible(true);
    shown = FormImage(form);
    EXPECT_NE(pixel(shown, Point(inside.x, bar.top - 4)), rgb(clWhite));
}

TEST_F(ChartTest, ASeriesLeavesItsChartAndAChartItsSeries) {
    auto* other = new TBarSeries(form);
    other->SetParentChart(chart);
    EXPECT_EQ(chart->SeriesCount(), 2);
    delete other;
    EXPECT_EQ(chart->SeriesCount(), 1);
    delete chart;
    EXPECT_EQ(series->ParentChart(), nullptr);
    series->AddY(1); // no chart to draw it: nothing happens
}

} // namespace
