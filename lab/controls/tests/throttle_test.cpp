// The throttle valve: steps by press and by auto-repeat, the hint, the
// blades' pixels, and the valves that cannot step (disabled, no range).
#include "controls_fixture.h"

#include "lab/controls/ThrottleValve.h"

namespace {

using ThrottleTest = ControlsTest;

// Holds the button at x through the given number of repeats and returns ticks + 1 values: the one
// right after the press, then one per interval. Interval() is read again before each advance, so
// the clock keeps to the valve's pace even if the interval changes during the hold.
std::vector<int> hold(ControlsTest& t, TThrottleValve* v, int x, int ticks) {
    std::vector<int> seen;
    t.Press(v, x, 12, true);
    seen.push_back(v->Value());
    for (int i = 0; i < ticks; ++i) {
        AdvanceClock(DWORD(v->Interval()));
        seen.push_back(v->Value());
    }
    t.Press(v, x, 12, false);
    return seen;
}

TEST_F(ThrottleTest, HoldingAButtonStepsThenRepeats) {
    auto* v = Put<TThrottleValve>(10, 10);
    EXPECT_EQ(v->Hint(), "0  units");
    v->SetValue(7);
    // The press takes one unit (7 to 6) and the first repeat three (6 to 3); from 3 on each repeat
    // takes one, and at 0 a further repeat changes nothing.
    EXPECT_EQ(hold(*this, v, 38, 5), (std::vector<int>{6, 3, 2, 1, 0, 0}));
    EXPECT_FALSE(v->Holding());
    v->SetValue(95);
    EXPECT_EQ(hold(*this, v, 12, 3), (std::vector<int>{96, 99, 100, 100}));
    EXPECT_EQ(v->Hint(), "100  units");
    AdvanceClock(500);
    EXPECT_EQ(v->Value(), 100);
}

TEST_F(ThrottleTest, AtTheLimitsAndDisabledAPressStartsNothing) {
    auto* v = Put<TThrottleValve>(10, 10);
    int changes = 0;
    v->OnChange = [&](TObject*) { ++changes; };
    // A new valve stands at 0, so the closing button has nothing to take away and no hold begins.
    Press(v, 38, 12, true);
    EXPECT_FALSE(v->Holding());
    Press(v, 38, 12, false);
    v->SetValue(100);
    Press(v, 12, 12, true);
    EXPECT_FALSE(v->Holding());
    Press(v, 12, 12, false);
    EXPECT_EQ(changes, 1); // only the write
    v->SetEnabled(false);
    v->MouseDown(TMouseButton::mbLeft, 0, 38, 12);
    EXPECT_EQ(v->Value(), 100);
    EXPECT_FALSE(v->Holding());
}

TEST_F(ThrottleTest, AHoldEndsWhenTheValveIsDisabledOrHidden) {
    for (bool hide : {false, true}) {
        auto* v = Put<TThrottleValve>(10, 10);
        v->SetValue(50);
        Press(v, 38, 12, true);
        AdvanceClock(DWORD(v->Interval()));
        // 50 becomes 49 on the press and 46 on the first repeat.
        EXPECT_EQ(v->Value(), 46);
        if (hide)
            v->SetVisible(false);
        else
            v->SetEnabled(false);
        // Time enough for five more repeats: had the hold lived on, the value would have dropped
        // below 46.
        AdvanceClock(DWORD(5 * v->Interval()));
        EXPECT_EQ(v->Value(), 46) << (hide ? "hidden" : "disabled");
        EXPECT_FALSE(v->Holding());
        Press(v, 38, 12, false);
        delete v;
    }
}

TEST_F(ThrottleTest, ANonPositiveIntervalRunsAtTenMilliseconds) {
    auto* v = Put<TThrottleValve>(10, 10);
    v->SetInterval(0);
    v->SetValue(50);
    Press(v, 12, 12, true);
    AdvanceClock(10);
    // The press gives 51, and the one repeat after 10 ms adds three.
    EXPECT_EQ(v->Value(), 54);
    Press(v, 12, 12, false);
}

TEST_F(ThrottleTest, BladesAtHalfOpenAndClosed) {
    auto* v = Put<TThrottleValve>(10, 10);
    v->SetValue(50);
    PumpMessages();
    const uint32_t gray = rgb(128, 128, 128), black = 0, back = rgb(192, 192, 192);
    EXPECT_EQ(PixelOf(v, 68, 4, false), black); // the blades' outlines
    EXPECT_EQ(PixelOf(v, 94, 20, false), black);
    EXPECT_EQ(PixelOf(v, 80, 12, false), gray);
    // At 50 of 100 the gap runs from x = 95 to 147, between the blade edges at 94 and 148.
    EXPECT_EQ(PixelOf(v, 95, 12, false), back);
    EXPECT_EQ(PixelOf(v, 147, 12, false), back);
    EXPECT_EQ(PixelOf(v, 148, 12, false), black);
    EXPECT_EQ(PixelOf(v, 160, 12, false), gray);
    EXPECT_EQ(PixelOf(v, 160, 3, false), back);
    EXPECT_EQ(PixelOf(v, 160, 21, false), back);
    v->SetMaxValue(0); // cannot open: drawn closed
    EXPECT_EQ(PixelOf(v, 120, 12), gray);
    v->SetMaxValue(100);
    // With the range restored, it is now the value 0 that closes the blades.
    v->SetValue(0);
    EXPECT_EQ(PixelOf(v, 120, 12), gray);
}

} // namespace
