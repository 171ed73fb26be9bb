// The shape control: its rectangles with a shadow, the see-through tints
// over what lies below, the gradient's ends, and the settings it ignores.
#include "controls_fixture.h"

#include "lab/controls/ManyShape.h"

namespace {

using ManyShapeTest = ControlsTest;

// Checks the shape control by its computed rectangles and by the pixels it leaves on the silver
// form. Rectangles are compared as text. The pixel tests pump messages once after changing
// settings and then read many points of the same painting. Colours and places are chosen so that
// the form below, the tint and the outline can be told apart, and out-of-range settings are
// followed by a reading of the value that must have stayed.
std::string text(const TRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST_F(ManyShapeTest, ALowerRightShadowMovesByItsDepth) {
    auto* s = Put<TManyShape>(10, 10);
    s->SetShadowOrient(TShadowOrient::soLowerRight);
    EXPECT_EQ(text(s->ShapeRect()), "0,0,20,20");
    EXPECT_EQ(text(s->ShadowRect()), "5,5,25,25");
    // A depth that is too large is ignored, not cut down: 13 leaves the 5, while 12, half of 25
    // rounded down, is taken.
    s->SetShadowDepth(13); // more than half of 25
    EXPECT_EQ(s->ShadowDepth(), 5);
    s->SetShadowDepth(12);
    EXPECT_EQ(s->ShadowDepth(), 12);
    s->SetOutlineWidth(-4); // counts as 0
    s->SetShadowDepth(5);
    // With the same depth of 5 as at first, an outline of 0 gives the shape one more pixel each
    // way, 21 in place of 20.
    EXPECT_EQ(text(s->ShapeRect()), "0,0,21,21");
    EXPECT_EQ(PixelOf(s, 22, 22), 0u); // the solid black shadow
    EXPECT_EQ(PixelOf(s, 10, 10, false), rgb(255, 255, 255));
}

TEST_F(ManyShapeTest, TintsAndTheirPatternAgainstTheFormBelow) {
    auto* s = Put<TManyShape>(16, 16); // on the 8-pixel grid of the window
    s->SetBounds(16, 16, 40, 40);
    // The outline takes the form's own colour so that it adds no third colour to the counts.
    s->SetOutlineColor(clSilver);
    s->SetBackColor(clRed);
    s->SetSurfaceType(TSurfaceType::stBrush25PercentOpaque);
    PumpMessages();
    // An 8 by 8 block holds one whole repeat of the pattern: 16 of 64 is 25 percent, and 16 + 48 =
    // 64 shows that no other colour occurs. The tint keeps just the red of what lies below, so
    // silver becomes (192, 0, 0) and not (255, 0, 0).
    int tinted = 0, kept = 0;
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x) {
            uint32_t p = PixelOf(s, x, y, false);
            tinted += p == rgb(192, 0, 0);
            kept += p == rgb(192, 192, 192);
        }
    EXPECT_EQ(tinted, 16);
    EXPECT_EQ(kept, 48);
    s->SetSurfaceType(TSurfaceType::stBrush50PercentOpaque);
    PumpMessages();
    for (int y = 8; y < 12; ++y)
        for (int x = 8; x < 12; ++x)
            EXPECT_EQ(PixelOf(s, x, y, false), ((x + y) % 2 == 0) ? rgb(192, 0, 0) : rgb(192, 192, 192))
                << x << "," << y;
}

TEST_F(ManyShapeTest, ATintStaysInsideItsRoundedShape) {
    auto* s = Put<TManyShape>(16, 16);
    s->SetBounds(16, 16, 100, 60);
    s->SetShape(TGPShapeType::gstRoundRect);
    s->SetRoundPerc(30);
    s->SetOutlineColor(clSilver);
    s->SetBackColor(clRed);
    s->SetSurfaceType(TSurfaceType::stBrush50PercentOpaque);
    PumpMessages();
    // Both points have an even x + y, which the 50 percent pattern tints inside the shape, so
    // silver here means the corner was cut off and not that a gap in the pattern was hit.
    EXPECT_EQ(PixelOf(s, 2, 2, false), rgb(192, 192, 192)); // outside the corner
    EXPECT_EQ(PixelOf(s, 3, 3, false), rgb(192, 192, 192));
    bool any = false;
    for (int x = 40; x < 44; ++x)
        any = any || PixelOf(s, x, 30, false) == rgb(192, 0, 0);
    EXPECT_TRUE(any);
    s->SetRoundPerc(-10); // counts as 0: a plain rectangle
    PumpMessages();
    // Of two neighbours in a row the pattern tints one, so either may be the red one.
    EXPECT_TRUE(PixelOf(s, 2, 2, false) == rgb(192, 0, 0) || PixelOf(s, 3, 2, false) == rgb(192, 0, 0));
}

TEST_F(ManyShapeTest, GradientRunsFromOneEndToTheOther) {
    // The form is made taller so that all 256 rows of the shape are on it and can be read.
    form->SetBounds(40, 30, 420, 360);
    auto* s = Put<TManyShape>(10, 0);
    s->SetBounds(10, 0, 10, 256);
    // No outline may cover the first or last row, since these hold the gradient's ends.
    s->SetOutlineStyle(TPenStyle::psClear);
    s->SetBackColor(clWhite);
    s->SetGradientToColor(clBlack);
    s->SetFillDirection(TFillDirection::gdDown);
    s->SetSurfaceType(TSurfaceType::stGradientFill);
    EXPECT_EQ(PixelOf(s, 5, 0), 0u);
    EXPECT_EQ(PixelOf(s, 5, 255, false), rgb(255, 255, 255));
    // With 256 rows each row is one grey level: row 0 is the GradientToColor, row 128 is 128, and
    // row 255 is the BackColor.
    EXPECT_EQ(PixelOf(s, 5, 128, false), rgb(128, 128, 128));
}

TEST_F(ManyShapeTest, OutOfRangeSettingsAreIgnoredAndAStarHasTenPointsAtLeast) {
    auto* s = Put<TManyShape>(10, 10);
    s->SetVectors(2);
    s->SetVectors(101);
    EXPECT_EQ(s->Vectors(), 10);
    s->SetStartingAngle(360);
    s->SetStartingAngle(-1);
    EXPECT_EQ(s->StartingAngle(), 90);
    s->SetInVectorPercent(101);
    EXPECT_EQ(s->InVectorPercent(), 50);
    s->SetShadowOrient(TShadowOrient(7));
    EXPECT_EQ(s->ShadowOrient(), TShadowOrient::soNone);
    s->SetVectors(5);
    s->SetShape(TGPShapeType::gstStar);
    EXPECT_EQ(s->Vectors(), 10);
    EXPECT_EQ(s->StarPoints(Rect(0, 0, 25, 25)).size(), 10u);
}

TEST_F(ManyShapeTest, SquareKindsKeepSquareAndAlignedOnesBecomeFree) {
    auto* s = Put<TManyShape>(10, 10);
    s->SetBounds(10, 10, 40, 25);
    s->SetShape(TGPShapeType::gstSquare);
    PumpMessages();
    // The height decides: 40 by 25 becomes 25 wide, while 25 by 40 below keeps its height of 40.
    EXPECT_EQ(s->Width(), 25);
    auto* t = Put<TManyShape>(10, 60);
    t->SetBounds(10, 60, 25, 40);
    t->SetShape(TGPShapeType::gstSquare);
    PumpMessages();
    EXPECT_EQ(t->Height(), 40);
    t->SetShape(TGPShapeType::gstCircle);
    t->SetAlign(TAlign::alClient);
    PumpMessages();
    t->SetAlign(TAlign::alNone);
    // The circle became an ellipse through being aligned, and taking the alignment away does not
    // bring it back.
    EXPECT_EQ(t->Shape(), TGPShapeType::gstEllipse);
}

} // namespace
