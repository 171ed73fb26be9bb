// The wafer chamber's geometry and arrows, the switch's halves, the heat
// lamp's filament, and the film-strip animator's frames, orders and speed.
#include "controls_fixture.h"

#include "lab/controls/BmpAnimator.h"
#include "lab/controls/HeatLamp.h"
#include "lab/controls/Switch.h"
#include "lab/controls/WaferChamber.h"
#include "platform/forms/Exception.h"
#include "platform/forms/TypInfo.h"

namespace {

// Checks four small controls by clicking them, reading pixels and moving the test clock.
// Rectangles and points are turned into text so that one comparison covers all their coordinates.
// Clicks go through the window system except where a disabled control is called directly, and the
// animator's frames are collected by a helper that steps the held clock one interval at a time.
// Many tests change the same control in stages, so later expectations rest on the settings made
// before them.
std::string text(const TRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
std::string text(const TPoint& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

using SmallControlsTest = ControlsTest;

TEST_F(SmallControlsTest, ChamberWaferAndArrowsAnswerAtTheirEdges) {
    auto* c = Put<TWaferChamber>(10, 10);
    c->SetBounds(10, 10, 73, 115);
    PumpMessages();
    EXPECT_EQ(text(c->WaferRect()), "18,48,54,66");
    EXPECT_EQ(text(c->LeftArrowRect()), "22,52,31,62");
    EXPECT_EQ(text(c->RightArrowRect()), "41,52,50,62");
    std::vector<std::string> moves;
    c->OnGoLeft = [&](TObject*, TMouseButton, TShiftState, int, int) { moves.push_back("left"); };
    c->OnGoRight = [&](TObject*, TMouseButton, TShiftState, int, int) { moves.push_back("right"); };
    // The first four points are opposite corners of the two arrows, and the right and bottom edges
    // count as inside: (31, 62) still answers for 22,52,31,62. The fifth lies on the wafer between
    // the arrows and moves nothing.
    for (TPoint p : {Point(22, 52), Point(31, 62), Point(41, 52), Point(50, 62), Point(36, 57)})
        ClickControlAt(c, p.x, p.y);
    EXPECT_EQ(moves, (std::vector<std::string>{"left", "left", "right", "right"}));
    c->SetShowLeftArrow(false); // a hidden arrow does not answer
    ClickControlAt(c, 25, 55);
    c->SetShowLeftArrow(true);
    // Without the wafer neither arrow answers, even though the left one is shown again.
    c->SetShowWafer(false);
    ClickControlAt(c, 25, 55);
    ClickControlAt(c, 45, 55);
    c->SetShowWafer(true);
    c->SetEnabled(false);
    // MouseDown is called directly, so it is the control's own handling that has to refuse while
    // disabled.
    c->MouseDown(TMouseButton::mbLeft, 0, 25, 55);
    EXPECT_EQ(moves.size(), 4u);
}

TEST_F(SmallControlsTest, ChamberDrawsTheWaferColourAtOnceAndAnyOtherShapeAsARectangle) {
    auto* c = Put<TWaferChamber>(10, 10);
    c->SetBounds(10, 10, 73, 115);
    c->SetShape(TShapeType::stCircle);
    EXPECT_EQ(PixelOf(c, 1, 1), 0u); // a rectangle's corner, not a circle's
    EXPECT_EQ(PixelOf(c, 36, 50, false), rgb(255, 255, 0));
    c->SetWaferColor(clBlue);
    // Nothing is pumped after the colour is set, so the setter must have drawn the wafer before it
    // returned.
    EXPECT_EQ(PixelOf(c, 36, 50, false), rgb(0, 0, 255));
}

TEST_F(SmallControlsTest, SwitchTurnsByTheHalfPressed) {
    auto* s = Put<TSwitch>(10, 10);
    s->SetWidth(64);
    EXPECT_EQ(s->SwitchValue(), TSwitchValue::On);
    EXPECT_EQ(s->Picture().Width(), 146);
    // The halves meet at the middle of the control's width, not of the 146 wide picture: with 64,
    // x = 32 still belongs to On and 33 is the first of Off.
    ClickControlAt(s, 32, 10);
    EXPECT_EQ(s->SwitchValue(), TSwitchValue::On);
    ClickControlAt(s, 33, 10);
    EXPECT_EQ(s->SwitchValue(), TSwitchValue::Off);
    // A press on the half already chosen leaves the value alone; it does not toggle.
    ClickControlAt(s, 40, 10);
    EXPECT_EQ(s->SwitchValue(), TSwitchValue::Off);
    ClickControlAt(s, 32, 10, TMouseButton::mbRight);
    EXPECT_EQ(s->SwitchValue(), TSwitchValue::Off);
    ClickControlAt(s, 32, 10);
    EXPECT_EQ(s->SwitchValue(), TSwitchValue::On);
}

TEST_F(SmallControlsTest, LampFilamentZigzags) {
    auto* lamp = Put<THeatLamp>(10, 10);
    std::vector<TPoint> f = lamp->Filament();
    // Point i lies at x = 5 + 3 * i, so the last, i = 30, is at 95. Between the ends at y = 10,
    // odd points go up to 7 and even ones down to 13.
    ASSERT_EQ(f.size(), 31u);
    EXPECT_EQ(text(f[0]), "5,10");
    EXPECT_EQ(text(f[1]), "8,7");
    EXPECT_EQ(text(f[2]), "11,13");
    EXPECT_EQ(text(f[29]), "92,7");
    EXPECT_EQ(text(f[30]), "95,10");
    EXPECT_EQ(PixelOf(lamp, 8, 7), 0u);
}

std::vector<int> frames(TBmpAnimator* a, int ticks) {
    std::vector<int> seen;
    for (int i = 0; i < ticks; ++i) {
        // The clock moves before the frame is read, so the list begins with the frame after the
        // starting one. Animating must be on already.
        AdvanceClock(DWORD(a->FrameInterval()));
        seen.push_back(a->CurrentFrame());
    }
    return seen;
}

TEST_F(SmallControlsTest, AnimatorCutsStripsAndPlaysInOrder) {
    auto* a = Put<TBmpAnimator>(10, 10);
    EXPECT_EQ(a->FrameInterval(), 100);
    TBitmap strip;
    strip.SetSize(225, 75);
    a->SetImage(&strip);
    // The long side divided by the short one gives the frames, 225 / 75 = 3, and the longer side
    // gives the orientation.
    EXPECT_EQ(a->NumFrames(), 3);
    EXPECT_EQ(a->Orientation(), TAnimOrientation::toHorizontal);
    EXPECT_EQ(a->FrameWidth(), 75);
    strip.SetSize(75, 225);
    a->SetImage(&strip);
    EXPECT_EQ(a->Orientation(), TAnimOrientation::toVertical);
    EXPECT_EQ(a->FrameHeight(), 75);
    a->SetMax(3);
    // Three frames are numbered 0 to 2, so 3 is brought down to the last one.
    EXPECT_EQ(a->Max(), 2);
    a->SetMin(1);
    a->SetAnimating(true);
    EXPECT_EQ(frames(a, 4), (std::vector<int>{2, 1, 2, 1}));
    a->SetAnimating(false);
    strip.SetSize(300, 75);
    a->SetImage(&strip);
    a->SetMin(0);
    a->SetMax(3);
    a->SetDirection(TAnimDirection::tdFwdBack);
    a->SetAnimating(true);
    // Back and forth shows each end once before turning: 3 is followed by 2, and 0 by 1.
    EXPECT_EQ(frames(a, 7), (std::vector<int>{1, 2, 3, 2, 1, 0, 1}));
    a->SetSpeed(6);
    // 1000 / 6 is 166.67, cut to whole milliseconds.
    EXPECT_EQ(a->FrameInterval(), 166);
}

TEST_F(SmallControlsTest, AnimatorRefusesASpeedBelowOneAndKeepsFramesAndPositionInRange) {
    auto* a = Put<TBmpAnimator>(10, 10);
    EXPECT_THROW(a->SetSpeed(0), EInvalidOperation);
    EXPECT_THROW(a->SetSpeed(-3), EInvalidOperation);
    EXPECT_EQ(a->Speed(), 15);
    a->SetNumFrames(0);
    EXPECT_EQ(a->NumFrames(), 1);
    a->SetNumFrames(-4);
    EXPECT_EQ(a->NumFrames(), 1);
    a->SetPosition(-2);
    EXPECT_EQ(a->Position(), 0);
    a->SetPosition(5);
    // With a single frame 0 is the sole valid position, so both -2 and 5 end there.
    EXPECT_EQ(a->Position(), 0);
    a->SetAnimating(true);
    AdvanceClock(300);
    EXPECT_EQ(a->CurrentFrame(), 0);
}

TEST_F(SmallControlsTest, AnimatorFasterThanAThousandFramesASecondKeepsRunning) {
    auto* a = Put<TBmpAnimator>(10, 10);
    TBitmap strip;
    strip.SetSize(300, 75);
    a->SetImage(&strip);
    SetPropValue(a, "Speed", 2000);
    // 1000 / 2000 would be 0 in whole milliseconds, so the interval is held at 1.
    EXPECT_EQ(a->FrameInterval(), 1);
    a->SetAnimating(true);
    AdvanceClock(30); // the platform's timers go no faster than 10 ms
    // Three ticks of 10 ms go from frame 0 to 3. Thirty ticks of 1 ms would have gone round the
    // four frames and stopped at 2.
    EXPECT_EQ(a->CurrentFrame(), 3);
}

} // namespace
