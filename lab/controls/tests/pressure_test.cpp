// The decade gauge: the split, the bands and their colours, the bar's
// length, partial redraws counted by a spy, bad ranges and colours, values
// that are not finite, and the stored size of a vertical gauge.
#include "controls_fixture.h"

#include "lab/controls/Pressure.h"
#include "platform/forms/Exception.h"

#include <cmath>
#include <limits>

namespace {

// Checks the gauge through its decade split, its band colour, the pixels of its bar and the number
// of partial redraws. The spy counts calls of the two drawing methods and passes them on, so the
// gauge still paints as usual. A value is split into mantissa and exponent; the tests show that
// the marker strip follows the first and the bar the second, with the colour taken from the range
// the value falls in. The pixel checks compare the bar's filled length with its rectangle.
class SpyGauge : public TPressure {
public:
    using TPressure::TPressure;
    int strips = 0, bars = 0;

protected:
    void DrawMarkerStrip(double m) override {
        ++strips;
        TPressure::DrawMarkerStrip(m);
    }
    void DrawBar(int e) override {
        ++bars;
        TPressure::DrawBar(e);
    }
};

using PressureTest = ControlsTest;

TEST_F(PressureTest, DecadeSplit) {
    const struct {
        double x, m;
        // 9.995 rounds up to a mantissa of 10, which has to carry into the next decade as 1 and 1.
        // Zero has no logarithm and is given as 1 and 0.
        int e;
    } cases[] = {{5e-8, 5, -8}, {760, 7.6, 2}, {9.995, 1, 1}, {0, 1, 0}, {1, 1, 0}, {1e-14, 1, -14}};
    for (const auto& k : cases) {
        double m;
        int e;
        TPressure::SplitDecade(k.x, m, e);
        EXPECT_NEAR(m, k.m, 1e-9) << k.x;
        EXPECT_EQ(e, k.e) << k.x;
    }
    double m;
    int e;
    TPressure::SplitDecade(std::numeric_limits<double>::infinity(), m, e);
    // Values that are not finite get exponents at the ends of the double range, so code that uses
    // the exponent still has an ordinary number.
    EXPECT_EQ(e, 308);
    TPressure::SplitDecade(std::nan(""), m, e);
    EXPECT_EQ(e, -308);
}

// The length of the band colour along the middle row of the bar.
int filled(ControlsTest& t, TPressure* g, uint32_t color) {
    TRect bar = g->BarRect();
    int y = (bar.top + bar.bottom) / 2, n = 0;
    // The left outline is skipped, and messages are pumped for the first column alone, as the rest
    // of the row belongs to the same painting.
    for (int x = bar.left + 1; x < bar.right; ++x)
        n += t.PixelOf(g, x, y, x == bar.left + 1) == color;
    return n;
}

TEST_F(PressureTest, BarLengthFollowsTheExponentAndColourTheBand) {
    auto* g = Put<TPressure>(10, 10);
    EXPECT_EQ(g->Width(), 125);
    EXPECT_EQ(g->Height(), 35);
    g->SetValue(1e-8);
    PumpMessages();
    TRect bar = g->BarRect();
    int length = bar.right - bar.left;
    // The limits run from 1e-14 to 9.9e2, that is 16 decades, and 1e-8 lies 6 above the first. One
    // column is taken off because the count starts after the left outline.
    EXPECT_EQ(filled(*this, g, rgb(255, 0, 0)), int(std::lround(length / 16.0 * 6)) - 1);
    g->SetValue(760);
    EXPECT_EQ(filled(*this, g, rgb(0, 128, 0)), length - 2); // the outline covers its last column
    // A limit belongs to the band below it: 1e-7 is still red, and 2e-7 is the next colour.
    g->SetValue(1e-7);
    EXPECT_EQ(g->BandColor(), clRed);
    g->SetValue(2e-7);
    EXPECT_EQ(g->BandColor(), clYellow);
    g->SetValue(1e-20); // below the first limit: the first colour
    EXPECT_EQ(g->BandColor(), clRed);
    g->SetValue(5e3); // above the last: the last colour
    EXPECT_EQ(g->BandColor(), clGreen);
    g->SetBarRanges("");
    EXPECT_EQ(g->BandColor(), clWhite);
}

TEST_F(PressureTest, OnlyWhatChangedIsRedrawn) {
    auto* g = new SpyGauge(form);
    g->SetParent(form);
    g->SetBounds(10, 10, 125, 35);
    g->SetValue(5e-8); // before the first paint: nothing drawn
    EXPECT_EQ(g->strips + g->bars, 0);
    PumpMessages();
    // The first paint drew both parts, so the counts start again from zero.
    g->strips = g->bars = 0;
    g->SetValue(5e-8);
    EXPECT_EQ(g->strips + g->bars, 0);
    g->SetValue(6e-8);
    // The mantissa goes from 5 to 6 while the exponent stays -8. No messages are pumped, so the
    // setter does the drawing itself.
    EXPECT_EQ(g->strips, 1);
    EXPECT_EQ(g->bars, 0);
    g->SetValue(6e-7); // a new exponent and band, the same mantissa
    EXPECT_EQ(g->strips, 1);
    EXPECT_EQ(g->bars, 1);
}

TEST_F(PressureTest, BadRangesAndColoursRaiseAndKeepTheOldTables) {
    auto* g = Put<TPressure>(10, 10);
    // An empty item between two spaces, a word that is no number, and twelve limits, which are too
    // many.
    const char* badRanges[] = {"1e-14  1e-7", "1e-14 x", "1 2 3 4 5 6 7 8 9 10 11 12"};
    for (const char* text : badRanges) {
        EXPECT_THROW(g->SetBarRanges(text), EConvertError) << text;
        EXPECT_EQ(g->BarRanges(), "1e-14 1e-7 1e-2 9.9e2");
    }
    g->SetValue(2e-7);
    EXPECT_EQ(g->BandColor(), clYellow);
    // The first colour is good and the second is not; the yellow checked below shows that nothing
    // was taken from the half-read list.
    EXPECT_THROW(g->SetBarColors("clRed clNoSuch"), EConvertError);
    EXPECT_THROW(g->SetBarColors("clRed clRed clRed clRed clRed clRed clRed clRed clRed clRed clRed clRed"),
                 EConvertError);
    EXPECT_EQ(g->BandColor(), clYellow);
    g->SetBarColors("");
    EXPECT_EQ(g->BandColor(), clYellow);
    g->SetBarColors("clBlue $00FF00FF 255");
    // Names, hexadecimal and decimal numbers may be mixed. 2e-7 lies in the second band, so it
    // gets the second colour, $00FF00FF.
    EXPECT_EQ(g->BandColor(), clFuchsia);
    g->SetBarRanges("1.5 2.5");
    EXPECT_EQ(g->BarRanges(), "1.5 2.5");
}

TEST_F(PressureTest, LimitsInOneDecadeAndValuesNotFiniteDrawWithoutDividingOrLooping) {
    auto* g = Put<TPressure>(10, 10);
    // 2 and 5 both have exponent 0, so the bar spans no decades and there is nothing to divide by;
    // it is drawn full.
    g->SetBarRanges("2 5");
    g->SetValue(3);
    PumpMessages();
    TRect bar = g->BarRect();
    EXPECT_EQ(filled(*this, g, rgb(255, 0, 0)), bar.right - bar.left - 2);
    g->SetBarRanges("1e-14 1e-7 1e-2 9.9e2");
    g->SetValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(filled(*this, g, rgb(0, 128, 0)), bar.right - bar.left - 2);
    g->SetValue(std::nan(""));
    EXPECT_EQ(filled(*this, g, rgb(255, 0, 0)), 0);
}

TEST_F(PressureTest, AVerticalGaugeLoadedKeepsItsStoredSize) {
    auto* g = new TPressure(form);
    form->BeginLoading();
    g->SetParent(form);
    g->SetBounds(10, 10, 35, 90);
    // While loading, the orientation must not swap the sides, because the stored bounds already
    // fit a vertical gauge. After loading the same setter does swap them, 35 by 90 to 90 by 35.
    g->SetOrientation(TGaugeOrientation::Vertical);
    form->EndLoading();
    EXPECT_EQ(g->Width(), 35);
    EXPECT_EQ(g->Height(), 90);
    g->SetOrientation(TGaugeOrientation::Horizontal);
    EXPECT_EQ(g->Width(), 90);
    EXPECT_EQ(g->Height(), 35);
}

} // namespace
