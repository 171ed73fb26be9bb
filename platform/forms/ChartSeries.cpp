#include "platform/forms/ChartSeries.h"

#include "platform/forms/Chart.h"
#include "platform/forms/Exception.h"
#include "platform/forms/NumberText.h"

const TClassInfo& TChartSeries::StaticClassInfo() {
    static const TClassInfo info("TChartSeries", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TChartSeries>("SeriesColor", &TChartSeries::SeriesColor, &TChartSeries::SetSeriesColor,
                            "TColor");
        c.String<TChartSeries>("Title", &TChartSeries::Title, &TChartSeries::SetTitle);
        c.Bool<TChartSeries>("MarksVisible", &TChartSeries::MarksVisible, &TChartSeries::SetMarksVisible);
    });
    return info;
}

TChartSeries::TChartSeries(TComponent* owner) : TComponent(owner) {}

TChartSeries::~TChartSeries() {
    SetParentChart(nullptr);
}

void TChartSeries::SetParentChart(TChart* chart) {
    if (chart == Chart_) return;
    if (Chart_) Chart_->RemoveSeries(this);
    Chart_ = chart;
    if (Chart_) Chart_->AddSeries(this);
}

void TChartSeries::Changed() {
    if (Chart_) Chart_->InvalidatePlot();
}

void TChartSeries::SetSeriesColor(TColor color) {
    Color_ = color;
    Changed();
}

void TChartSeries::SetMarksVisible(bool visible) {
    MarksVisible_ = visible;
    Changed();
}

double TChartSeries::YValue(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return Values_[size_t(index)].y;
}

void TChartSeries::SetYValue(int index, double value) {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    if (Values_[size_t(index)].y == value) return;
    Values_[size_t(index)].y = value;
    Changed();
}

std::string TChartSeries::Label(int index) const {
    return index >= 0 && index < Count() ? Values_[size_t(index)].label : "";
}

int TChartSeries::AddY(double value, const std::string& label, TColor color) {
    Values_.push_back({value, label, color});
    Changed();
    return Count() - 1;
}

void TChartSeries::Clear() {
    Values_.clear();
    Changed();
}

std::string TChartSeries::MarkText(int index) const {
    const std::string label = Label(index);
    return label.empty() ? FloatToStrF(YValue(index), TFloatFormat::ffGeneral, 15, 0) : label;
}
