// TChartAxis: one axis of a chart: whether it is drawn, and its range,
// either fixed (Automatic off: Minimum to Maximum) or taken from the
// values the chart's series hold.
#pragma once

class TChart;

class TChartAxis {
public:
    explicit TChartAxis(TChart* chart) : Chart_(chart) {}

    bool Visible() const { return Visible_; }
    void SetVisible(bool visible);
    bool Automatic() const { return Automatic_; }
    void SetAutomatic(bool automatic);
    double Minimum() const { return Minimum_; }
    void SetMinimum(double minimum);
    double Maximum() const { return Maximum_; }
    void SetMaximum(double maximum);
    // The range as drawn: fixed, or from the series (a flat one widened by 1).
    void Range(double* low, double* high) const;

private:
    TChart* Chart_;
    bool Visible_ = true;
    bool Automatic_ = true;
    double Minimum_ = 0, Maximum_ = 100;
};
