/*
 * Turns each value into a bar rectangle and paints it with its mark. Draw takes all bar geometry
 * from BarRect, so a caller passing the same plot and range gets exactly the rectangle that was
 * drawn.
 */
#include "platform/forms/BarSeries.h"

#include <algorithm>
#include <cmath>

const TClassInfo& TBarSeries::StaticClassInfo() {
    static const TClassInfo info("TBarSeries", &TChartSeries::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TBarSeries>("BarWidthPercent", &TBarSeries::BarWidthPercent, &TBarSeries::SetBarWidthPercent);
    });
    return info;
}

void TBarSeries::SetBarWidthPercent(int percent) {
    BarWidthPercent_ = std::clamp(percent, 1, 100);
    Changed();
}

TRect TBarSeries::BarRect(int index, const TRect& plot, double low, double high) const {
    int slots = std::max(Count(), 1);
    int width = plot.right - plot.left, height = plot.bottom - plot.top;
    // Multiplying before dividing lets neighbouring slots share an edge: a width of 100 with 3
    // slots gives edges 0, 33, 66 and 100, with no gap or lost pixel.
    int slotLeft = plot.left + width * index / slots, slotRight = plot.left + width * (index + 1) / slots;
    int bar = std::max(1, (slotRight - slotLeft) * BarWidthPercent_ / 100);
    int left = slotLeft + (slotRight - slotLeft - bar) / 2;
    double v = YValue(index);
    // In the range 0..200 a value of 50 gives a share of 0.25, or 25 pixels of a height of 100. A
    // value that is not finite gets no height, and Draw then paints only its mark.
    double share = std::isfinite(v) ? (v - low) / (high - low) : 0;
    share = std::clamp(share, 0.0, 1.0);
    int top = plot.bottom - int(std::lround(share * height));
    return Rect(left, top, left + bar, plot.bottom);
}

void TBarSeries::Draw(TCanvas& canvas, const TRect& plot, double low, double high) {
    for (int i = 0; i < Count(); i++) {
        TRect r = BarRect(i, plot, low, high);
        TColor color = Values_[size_t(i)].color == clTeeColor ? Color_ : Values_[size_t(i)].color;
        canvas.Brush().SetColor(color);
        canvas.Pen().SetColor(clBlack);
        if (r.bottom > r.top) canvas.Rectangle(r);
        if (MarksVisible()) {
            std::string text = MarkText(i);
            TSize size = canvas.TextExtent(text);
            // The mark sits 2 pixels above the bar but is held at the plot's top edge, so it
            // overlaps a very tall bar.
            int x = (r.left + r.right - size.cx) / 2, y = std::max(plot.top, r.top - size.cy - 2);
            canvas.Brush().SetColor(TColor(0xE1FFFF));
            TRect box = Rect(x - 2, y, x + size.cx + 2, y + size.cy);
            canvas.FillRect(box);
            canvas.Brush().SetStyle(TBrushStyle::bsClear);
            canvas.TextOut(x, y, text);
            // Put back explicitly, since TBrush::SetColor makes a clear brush solid only when the
            // colour changes.
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        }
    }
}
