// TChart: a chart of series over a plot area, with title lines above it,
// a left axis with its scale and a bottom axis line. The series drawn are
// those whose ParentChart is this chart, in the order they joined it.
// Without 3-D and legend (the only look built) the plot is a plain
// rectangle.
#pragma once

#include "platform/forms/ChartAxis.h"
#include "platform/forms/CustomControl.h"
#include "platform/forms/StringList.h"

#include <vector>

class TChartSeries;

class TChart : public TCustomControl {
public:
    FORMS_CLASS
    explicit TChart(TComponent* owner);
    ~TChart() override;

    TStringList& Title() { return Title_; }
    TChartAxis& LeftAxis() { return LeftAxis_; }
    TChartAxis& BottomAxis() { return BottomAxis_; }
    bool LegendVisible() const { return LegendVisible_; }
    void SetLegendVisible(bool visible);
    bool View3D() const { return View3D_; }
    void SetView3D(bool view);

    int SeriesCount() const { return int(Series_.size()); }
    TChartSeries* Series(int index) const { return Series_.at(size_t(index)); }
    // The rectangle the series are drawn in, in client coordinates.
    TRect PlotRect();
    // Ends the handling of the mouse action under way (a double click that
    // opened a box must not start a drag when it is closed).
    void CancelMouse();

    // A series' values changed: only the plot is drawn again.
    void InvalidatePlot();
    // Series join and leave through their ParentChart.
    void AddSeries(TChartSeries* series);
    void RemoveSeries(TChartSeries* series);

protected:
    void Paint() override;

private:
    void TitleChanged();
    TStringList Title_;
    TChartAxis LeftAxis_{this}, BottomAxis_{this};
    bool LegendVisible_ = true;
    bool View3D_ = true;
    std::vector<TChartSeries*> Series_;
};
