// TBarSeries: a series drawn as bars from the bottom of the vertical range
// up to each value, side by side across the plot, each with its mark (the
// value) above it while marks are shown.
#pragma once

#include "platform/forms/ChartSeries.h"

class TBarSeries : public TChartSeries {
public:
    FORMS_CLASS
    explicit TBarSeries(TComponent* owner) : TChartSeries(owner) {}

    // Percent of a bar's slot the bar fills.
    int BarWidthPercent() const { return BarWidthPercent_; }
    void SetBarWidthPercent(int percent);
    // Where point index's bar lies within the plot, for the range low..high.
    TRect BarRect(int index, const TRect& plot, double low, double high) const;

    void Draw(TCanvas& canvas, const TRect& plot, double low, double high) override;

private:
    int BarWidthPercent_ = 70;
};
