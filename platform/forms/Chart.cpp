#include "platform/forms/Chart.h"

#include "platform/forms/ChartSeries.h"
#include "platform/forms/NumberText.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int MARGIN = 4;      // around the plot, inside the control
constexpr int SCALE_WIDTH = 4; // of a tick on the left axis
constexpr int TICKS = 5;       // spaces between the left axis' scale texts

} // namespace

const TClassInfo& TChart::StaticClassInfo() {
    static const TClassInfo info("TChart", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<TChart>("LegendVisible", &TChart::LegendVisible, &TChart::SetLegendVisible);
        c.Bool<TChart>("View3D", &TChart::View3D, &TChart::SetView3D);
    });
    return info;
}

TChart::TChart(TComponent* owner) : TCustomControl(owner) {
    Width_ = 200, Height_ = 150;
    Color_ = clWhite;
    Title_.OnChange = [this](TObject*) { TitleChanged(); };
}

TChart::~TChart() {
    // The series outlive the chart when another owner holds them.
    std::vector<TChartSeries*> series = Series_;
    for (TChartSeries* s : series)
        s->SetParentChart(nullptr);
}

void TChart::SetLegendVisible(bool visible) {
    LegendVisible_ = visible;
    Invalidate();
}

void TChart::SetView3D(bool view) {
    View3D_ = view;
    Invalidate();
}

void TChart::TitleChanged() {
    Invalidate();
}

void TChart::AddSeries(TChartSeries* series) {
    if (std::find(Series_.begin(), Series_.end(), series) == Series_.end()) Series_.push_back(series);
    Invalidate();
}

void TChart::RemoveSeries(TChartSeries* series) {
    Series_.erase(std::remove(Series_.begin(), Series_.end(), series), Series_.end());
    Invalidate();
}

void TChart::InvalidatePlot() {
    // The scale of an automatic axis follows the values, so all of it changes.
    if (LeftAxis_.Automatic()) return Invalidate();
    if (!HandleAllocated()) return;
    TRect plot = PlotRect();
    InvalidateRect(Handle(), &plot, TRUE);
}

void TChart::CancelMouse() {
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

TRect TChart::PlotRect() {
    // Laid out from the font's size, so the plot lies where it is drawn
    // whether or not the chart is being painted.
    int lineHeight = std::abs(Font().Height()) + 4;
    int top = MARGIN + Title_.Count() * lineHeight + lineHeight / 2;
    int left = MARGIN;
    if (LeftAxis_.Visible()) {
        double low, high;
        LeftAxis_.Range(&low, &high);
        size_t widest = 0;
        for (double v : {low, high})
            widest = std::max(widest, FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0).size());
        left += int(widest) * (std::abs(Font().Height()) * 6 / 11) + SCALE_WIDTH + 2;
    }
    int bottom = Height_ - MARGIN - (BottomAxis_.Visible() ? lineHeight / 2 : 0);
    return Rect(left, top, std::max(left + 1, Width_ - MARGIN), std::max(top + 1, bottom));
}

void TChart::Paint() {
    TCanvas& c = Canvas_;
    c.Brush().SetColor(Color_);
    c.FillRect(ClientRect());
    c.Brush().SetStyle(TBrushStyle::bsClear);
    int lineHeight = std::abs(Font().Height()) + 4;
    for (int i = 0; i < Title_.Count(); i++) {
        const std::string& line = Title_[i];
        c.TextOut((Width_ - c.TextExtent(line).cx) / 2, MARGIN + i * lineHeight, line);
    }
    TRect plot = PlotRect();
    double low, high;
    LeftAxis_.Range(&low, &high);
    c.Pen().SetColor(clBlack);
    if (LeftAxis_.Visible()) {
        c.MoveTo(plot.left - 1, plot.top);
        c.LineTo(plot.left - 1, plot.bottom);
        for (int k = 0; k <= TICKS; k++) {
            int y = plot.bottom - 1 - (plot.bottom - 1 - plot.top) * k / TICKS;
            double v = low + (high - low) * k / TICKS;
            c.MoveTo(plot.left - 1 - SCALE_WIDTH, y);
            c.LineTo(plot.left - 1, y);
            std::string text = FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0);
            TSize size = c.TextExtent(text);
            c.TextOut(plot.left - 2 - SCALE_WIDTH - size.cx, y - size.cy / 2, text);
        }
    }
    if (BottomAxis_.Visible()) {
        c.MoveTo(plot.left - 1, plot.bottom);
        c.LineTo(plot.right, plot.bottom);
    }
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    for (TChartSeries* s : Series_) {
        c.IntersectClip(plot);
        s->Draw(c, plot, low, high);
        c.RemoveClip();
    }
}

// ---- TChartAxis ----

void TChartAxis::SetVisible(bool visible) {
    Visible_ = visible;
    Chart_->Invalidate();
}

void TChartAxis::SetAutomatic(bool automatic) {
    Automatic_ = automatic;
    Chart_->Invalidate();
}

void TChartAxis::SetMinimum(double minimum) {
    Minimum_ = minimum;
    Chart_->Invalidate();
}

void TChartAxis::SetMaximum(double maximum) {
    Maximum_ = maximum;
    Chart_->Invalidate();
}

void TChartAxis::Range(double* low, double* high) const {
    *low = Minimum_, *high = Maximum_;
    if (Automatic_) {
        bool any = false;
        for (int s = 0; s < Chart_->SeriesCount(); s++) {
            TChartSeries* series = Chart_->Series(s);
            for (int i = 0; i < series->Count(); i++) {
                double v = series->YValue(i);
                if (!std::isfinite(v)) continue;
                *low = any ? std::min(*low, v) : std::min(0.0, v);
                *high = any ? std::max(*high, v) : v;
                any = true;
            }
        }
    }
    if (!(*high > *low)) *high = *low + 1;
}
