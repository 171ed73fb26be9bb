// TChartSeries: the values one series of a chart shows, each with a label
// and a colour (clTeeColor: the series' own colour). A series belongs to
// the chart named as its ParentChart, which draws it; every change of a
// value repaints the chart. Marks are the value texts drawn at each point.
#pragma once

#include "platform/forms/Canvas.h"
#include "platform/forms/Color.h"
#include "platform/forms/Component.h"

#include <string>
#include <vector>

class TChart;

// The colour of a point that takes its series' colour.
constexpr TColor clTeeColor = TColor(0x20000000);

class TChartSeries : public TComponent {
public:
    FORMS_CLASS
    explicit TChartSeries(TComponent* owner);
    ~TChartSeries() override;

    TChart* ParentChart() const { return Chart_; }
    void SetParentChart(TChart* chart);
    TColor SeriesColor() const { return Color_; }
    void SetSeriesColor(TColor color);
    std::string Title() const { return Title_; }
    void SetTitle(const std::string& title) { Title_ = title; }
    bool MarksVisible() const { return MarksVisible_; }
    void SetMarksVisible(bool visible);

    int Count() const { return int(Values_.size()); }
    double YValue(int index) const; // EListError outside
    void SetYValue(int index, double value);
    std::string Label(int index) const;
    int AddY(double value, const std::string& label = "", TColor color = clTeeColor);
    void Clear();
    // The text a mark shows for a point.
    std::string MarkText(int index) const;

    // Draws the series into the plot rectangle of its chart, whose vertical
    // range is low to high.
    virtual void Draw(TCanvas& canvas, const TRect& plot, double low, double high) = 0;

protected:
    void Changed();
    struct Point {
        double y;
        std::string label;
        TColor color;
    };
    std::vector<Point> Values_;
    TColor Color_ = clRed;

private:
    TChart* Chart_ = nullptr;
    std::string Title_;
    bool MarksVisible_ = true;
};
