// Colours by name and number, and the canvas on a bitmap.
#include "platform/forms/Bitmap.h"
#include "platform/forms/BitmapResources.h"
#include "platform/forms/Color.h"
#include "platform/forms/Exception.h"
#include "platform/window_test.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTest, NamedColoursHaveTheirValuesAndNames) {
    struct Case {
        TColor color;
        const char* name;
        uint32_t rgb;
    };
    // clBtnFace and clSilver have the same RGB value but must keep separate names, so a name
    // cannot be found from the resolved colour. The system colours get their RGB value only
    // through ColorToRGB.
    const Case cases[] = {
        {clRed, "clRed", RGB(255, 0, 0)},
        {clGreen, "clGreen", RGB(0, 128, 0)},
        {clNavy, "clNavy", RGB(0, 0, 128)},
        {clSilver, "clSilver", RGB(192, 192, 192)},
        {clGray, "clGray", RGB(128, 128, 128)},
        {clBtnFace, "clBtnFace", RGB(192, 192, 192)},
        {clWindow, "clWindow", RGB(255, 255, 255)},
        {clWindowFrame, "clWindowFrame", RGB(0, 0, 0)},
        {clMoneyGreen, "clMoneyGreen", RGB(192, 220, 192)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToString(c.color), c.name);
        EXPECT_EQ(StringToColor(c.name), c.color);
        EXPECT_EQ(ColorToRGB(c.color), c.rgb) << c.name;
    }
    EXPECT_EQ(StringToColor("CLRED"), clRed);
    EXPECT_EQ(StringToColor("$00FF8000"), 0x00FF8000);
    // Red is the lowest byte of a colour, so plain 255 is clRed. Names are read without regard to
    // case, and a colour without a name is written as a dollar sign and eight hex digits.
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
    try {
        StringToColor("reddish");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'reddish' is not a valid colour");
    }
}

TEST(CanvasTest, DrawsShapesPatternsAndTransparentBitmaps) {
    // These tests have no forms fixture, so this one resets the window system itself.
    resetWindowSystem();
    TBitmap bitmap;
    bitmap.SetSize(20, 10);
    TCanvas& c = bitmap.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 20, 10));
    c.Pen().SetColor(clRed);
    c.Brush().SetColor(clBlue);
    c.Rectangle(0, 0, 5, 5);
    EXPECT_EQ(c.Pixels(0, 0), clRed);
    EXPECT_EQ(c.Pixels(2, 2), clBlue);
    // The right and bottom edges are left out: the rectangle covers 0 to 4, so (5, 5) is still
    // background.
    EXPECT_EQ(c.Pixels(5, 5), clWhite);
    // A pattern brush tiles its bitmap from the origin.
    TBitmap pattern;
    pattern.SetSize(2, 1);
    pattern.Canvas().SetPixels(0, 0, clBlack);
    pattern.Canvas().SetPixels(1, 0, clLime);
    c.Brush().SetBitmap(&pattern);
    c.FillRect(Rect(10, 0, 14, 2));
    EXPECT_EQ(c.Pixels(10, 0), clBlack);
    // The pattern is 2 x 1, so even columns are black and odd ones lime, and row 1 repeats row 0.
    EXPECT_EQ(c.Pixels(11, 1), clLime);
    EXPECT_EQ(c.Pixels(12, 0), clBlack);
    // The pattern is destroyed before the bitmap whose brush was given its address, so the brush
    // lets go of it here.
    c.Brush().SetBitmap(nullptr);
    // A transparent bitmap leaves out the colour of its bottom-left pixel.
    TBitmap glyph;
    glyph.SetSize(2, 2);
    glyph.Canvas().Brush().SetColor(clFuchsia);
    glyph.Canvas().FillRect(Rect(0, 0, 2, 2));
    glyph.Canvas().SetPixels(1, 0, clYellow);
    glyph.SetTransparent(true);
    c.Draw(16, 6, &glyph);
    // The glyph's bottom-left pixel is fuchsia, so three of its four pixels are skipped and only
    // (1, 0) is drawn, at (17, 6).
    EXPECT_EQ(c.Pixels(16, 6), clWhite);
    EXPECT_EQ(c.Pixels(17, 6), clYellow);
    EXPECT_EQ(c.Pixels(17, 7), clWhite);
    EXPECT_GT(c.TextWidth("Start"), 20);
    EXPECT_EQ(c.TextHeight("Start"), c.TextHeight("Quit"));
}

TEST(CanvasTest, BitmapsLoadFromResourcesByName) {
    RegisterBitmapResource("TWOBYONE", {"RG"}, {{'R', 0xFF0000}, {'G', 0x00FF00}});
    TBitmap b;
    // The name is found whatever its case. Resource colours are written red first, so 0xFF0000
    // loads as clRed.
    b.LoadFromResourceName("twobyone");
    ASSERT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(b.Canvas().Pixels(1, 0), clLime);
    try {
        b.LoadFromResourceName("NOSUCH");
        ADD_FAILURE();
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Resource NOSUCH not found");
    }
    // A failed load throws and leaves the earlier picture in place.
    EXPECT_EQ(b.Width(), 2);
}

} // namespace
