// The diagram font: points and pixels, the small, scaled, superscript and
// vertical texts, zooming within 2..60 with a beep past them, sizes from
// the settings held to the same bounds, the plot font, the rotated font's
// double-byte face, the comparison of fonts and re-snapping to a new grid.
#include "sim/model/diagram_font.h"

#include "platform/gdi_test.h"
#include "platform/msgbox.h"
#include "sim/dravel.h"
#include "sim/model/aux_records.h"
#include "sim/model/host.h"
#include "sim/model/settings.h"
#include "sim/model/tests/drawing_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Checks the size, face and metrics of the diagram's font, mostly through measured widths, LOGFONT
// records and the ink left on a white bitmap of 200 by 200 pixels. The chosen size, the font made
// from it and the metrics are shared state: a test stores a size, has the font made at once or on
// demand, and then reads the metrics. The fixture resets that state before and after every test.
// Sizes are signed points, and the tests cover both signs because zooming and clamping treat the
// sign differently.
struct DiagramFont : DrawingFixture {
    void SetUp() override {
        makeHomeAndBitmap("font", 200, WHITE_BRUSH);
        resetDiagramFont();
    }
    void TearDown() override {
        resetDiagramFont();
        freeHomeAndBitmap();
    }
    // The ink's bounding box on the bitmap.
    RECT ink() {
        // The box starts inside out, so the first inked pixel sets all four edges; a blank bitmap
        // returns it unchanged. Right and bottom lie one past the last ink.
        RECT box{200, 200, -1, -1};
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 200; x++)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
};

// Points turn into pixels by 96 / 72 with rounding and the sign kept: -10 gives -13.3 and so -13,
// and back again -13 gives -9.75 and so -10.
TEST_F(DiagramFont, PointsAndPixelsAtNinetySixDotsPerInch) {
    EXPECT_EQ(pointsToPixels(-10), -13);
    EXPECT_EQ(pointsToPixels(12), 16);
    EXPECT_EQ(pointsToPixels(0), 0);
    EXPECT_EQ(pixelsToPoints(-13), -10);
    EXPECT_EQ(pixelsToPoints(16), 12);
    EXPECT_EQ(getDiagramFontSize(), -10);
    EXPECT_STREQ(getDiagramFontFace(), "Times New Roman");
}

// The expected sizes fit three quarters of the diagram's with the fraction dropped, and never less
// than 6 points: -10 gives -7, -20 gives -15, and -4 gives -3, which is raised to -6.
TEST_F(DiagramFont, SmallTextIsSmallFontsOnTheScreenAndArialOnPaper) {
    EXPECT_EQ(lastSmallTextFont(), nullptr);
    int width = drawSmallText(dc, "u1", 10, 10, 0);
    ASSERT_NE(lastSmallTextFont(), nullptr);
    EXPECT_STREQ(lastSmallTextFont()->lfFaceName, "Small Fonts");
    EXPECT_EQ(lastSmallTextFont()->lfHeight, pointsToPixels(-7));
    EXPECT_GT(width, 0);
    EXPECT_LT(ink().bottom, 200);
    std::string pdf = home + "/page.pdf";
    HDC paper = createPdfPrinterDC(pdf.c_str(), 8.5, 11);
    DOCINFO doc{sizeof(DOCINFO), "font", nullptr, nullptr, 0};
    StartDoc(paper, &doc);
    StartPage(paper);
    // Measuring alone still chooses and records the font, so the face can be checked without
    // drawing on the page.
    drawSmallText(paper, "u1", 10, 10, TEXT_MEASURE_ONLY);
    EXPECT_STREQ(lastSmallTextFont()->lfFaceName, "Arial");
    EndPage(paper);
    EndDoc(paper);
    DeleteDC(paper);
    // Larger sizes take Arial on the screen too; a size of -4 draws at -6.
    storeDiagramFontSize(-20);
    drawSmallText(dc, "u1", 10, 10, TEXT_MEASURE_ONLY);
    EXPECT_STREQ(lastSmallTextFont()->lfFaceName, "Arial");
    EXPECT_EQ(lastSmallTextFont()->lfHeight, pointsToPixels(-15));
    storeDiagramFontSize(-4);
    // The widths at -4 and -6 must be equal, as both are measured with the -6 font.
    int four = drawScaledText(dc, "Gain 1.5", 0, 0, TEXT_MEASURE_ONLY, 1.0);
    storeDiagramFontSize(-6);
    EXPECT_EQ(drawScaledText(dc, "Gain 1.5", 0, 0, TEXT_MEASURE_ONLY, 1.0), four);
    storeDiagramFontSize(-4);
    drawSmallText(dc, "x", 0, 0, TEXT_MEASURE_ONLY); // -3 becomes -6 as well
    EXPECT_EQ(lastSmallTextFont()->lfHeight, pointsToPixels(-6));
}

// A step adds 2 to the signed size when zooming up and takes 2 away when zooming down. So -10 goes
// up to -8, which is smaller text, while 2 goes up to 4, which is larger. A step that would leave
// the range keeps the size and beeps: 2 down would be 0, and -60 down would be -62.
TEST_F(DiagramFont, ZoomStepsTwoPointsWithinTwoToSixty) {
    int beeps = messageBeepCount();
    zoomDiagramFont(true);
    EXPECT_EQ(getDiagramFontSize(), -8);
    EXPECT_EQ(getPreviousDiagramFontSize(), -10);
    int small = getFontLineHeight();
    storeDiagramFontSize(-10);
    zoomDiagramFont(false);
    EXPECT_EQ(getDiagramFontSize(), -12);
    EXPECT_GT(getFontLineHeight(), small);
    // The grid cell is half a line high, so an even line height divides without a remainder.
    EXPECT_EQ(getFontLineHeight() % 2, 0);
    EXPECT_EQ(messageBeepCount(), beeps);
    struct Case {
        int size;
        bool up;
        int after;
        bool beeps;
    };
    const Case cases[] = {
        {2, false, 2, true},  {2, true, 4, false},   {-2, true, -2, true},  {-60, false, -60, true},
        {60, true, 60, true}, {58, true, 60, false}, {-4, true, -2, false}, {4, false, 2, false},
    };
    for (const Case& c : cases) {
        storeDiagramFontSize(c.size);
        int before = messageBeepCount();
        zoomDiagramFont(c.up);
        EXPECT_EQ(getDiagramFontSize(), c.after) << c.size << (c.up ? " up" : " down");
        EXPECT_EQ(messageBeepCount() - before, c.beeps ? 1 : 0) << c.size;
        EXPECT_GT(gridCellWidth(), 0);
        EXPECT_GT(gridCellHeight(), 0);
    }
}

// At namespace scope so that the hooks of two tests can count without a capture; each test sets it
// to 0 before counting.
int metricsChanges = 0;

TEST_F(DiagramFont, AZoomOnTheScreenTellsTheHostOfTheNewMetricsAndARefusalDoesNot) {
    ModelHost host{};
    host.displayMetricsChanged = [] { metricsChanges++; };
    setModelHost(host);
    metricsChanges = 0;
    zoomDiagramFont(false);
    EXPECT_EQ(metricsChanges, 1);
    storeDiagramFontSize(2);
    zoomDiagramFont(false);
    EXPECT_EQ(metricsChanges, 1);
    // The host outlives the test, so an empty one replaces it and later tests do not run this
    // hook.
    setModelHost(ModelHost{});
}

// deferDiagramFont only notes that a font is owed. currentFontLineHeight leaves the debt alone and
// returns the 16 that holds after a reset, whereas getFontCharWidth makes the font, which tells
// the host once. Code that must not trigger font making has to use the first kind of call.
TEST_F(DiagramFont, AnOwedFontIsMadeOnTheFirstAskForItsMetricsAndOnlyThen) {
    ModelHost host{};
    host.displayMetricsChanged = [] { metricsChanges++; };
    setModelHost(host);
    storeDiagramFontSize(-30);
    metricsChanges = 0;
    deferDiagramFont();
    EXPECT_EQ(currentFontLineHeight(), 16); // the window layout does not make it
    EXPECT_EQ(metricsChanges, 0);
    int width = getFontCharWidth();
    EXPECT_EQ(metricsChanges, 1);
    EXPECT_GT(width, 8);
    EXPECT_GT(getFontLineHeight(), 16);
    EXPECT_EQ(gridCellHeight(), getFontLineHeight() / 2);
    EXPECT_EQ(currentFontLineHeight(), getFontLineHeight());
    EXPECT_EQ(metricsChanges, 1); // made once
    // The same metrics as a font made at once.
    int line = getFontLineHeight();
    resetDiagramFont();
    storeDiagramFontSize(-30);
    ensureDiagramFont(nullptr);
    EXPECT_EQ(getFontCharWidth(), width);
    EXPECT_EQ(getFontLineHeight(), line);
    // With a font made, nothing is owed; after a reset, nothing either.
    metricsChanges = 0;
    deferDiagramFont();
    getFontLineHeight();
    resetDiagramFont();
    getFontLineHeight();
    EXPECT_EQ(metricsChanges, 0);
    EXPECT_EQ(getFontLineHeight(), 16);
    setModelHost(ModelHost{});
}

// The owed -30 font has to be settled before the -6 font sets its metrics. Otherwise the next
// question for the width would make the owed font and overwrite them with its own, larger ones.
TEST_F(DiagramFont, AnOwedFontComesBeforeMetricsSetFromAnotherFont) {
    storeDiagramFontSize(-30);
    deferDiagramFont();
    HFONT old = nullptr;
    HFONT small = createDiagramFont(dc, -6, FONT_SET_METRICS, &old);
    int width = getFontCharWidth(); // the -6 font's, not the owed -30 one's
    SelectObject(dc, old);
    DeleteObject(small);
    EXPECT_LT(width, 8);
    EXPECT_TRUE(getDiagramFont(dc) != nullptr);
}

// Clamping works on the magnitude and keeps the sign, so 1 becomes 2 and -99 becomes -60; 0 means
// the default of -10. The last case is the least int, whose magnitude does not fit an int.
TEST_F(DiagramFont, SizesFromFilesAndSettingsAreHeldToTwoToSixty) {
    struct Case {
        int given, held;
    };
    const Case cases[] = {{0, -10}, {-99, -60}, {1, 2},   {-1, -2},
                          {61, 60}, {-14, -14}, {30, 30}, {-2147483647 - 1, -60}};
    for (const Case& c : cases)
        EXPECT_EQ(heldFontSize(c.given), c.held) << c.given;
    storeDiagramFontSize(0);
    EXPECT_EQ(getDiagramFontSize(), -10);
    settings("font=Arial\r\nfontSize=-99\r\n");
    loadFontSettings();
    EXPECT_EQ(getDiagramFontSize(), -60);
    EXPECT_STREQ(getDiagramFontFace(), "Arial");
    settings("fontSize=garbage\r\n");
    loadFontSettings();
    EXPECT_EQ(getDiagramFontSize(), -10); // no number reads as 0, held to the default
    settings("font=System\r\n");
    loadFontSettings();
    // The face System brings its own character set, height and pitch: the height is 14, where the
    // default size of -10 would give -13.
    EXPECT_STREQ(diagramLogFont.lfFaceName, "System");
    EXPECT_EQ(diagramLogFont.lfCharSet, 128);
    EXPECT_EQ(diagramLogFont.lfHeight, 14);
    EXPECT_EQ(diagramLogFont.lfPitchAndFamily, 0x22);
    settings(std::string("font=") + std::string(200, 'F') + "\r\n");
    loadFontSettings();
    // A LOGFONT face name has room for 32 characters with the closing zero, so 31 of the 200
    // remain.
    EXPECT_EQ(std::strlen(getDiagramFontFace()), 31u);
}

TEST_F(DiagramFont, SuperscriptAndVerticalText) {
    int plain = drawScaledText(dc, "10", 0, 0, TEXT_MEASURE_ONLY, 1.0);
    // The result is the x where the text ends, so it must pass 50 plus the width of the base
    // alone. Centring moves the text left and gives a smaller end.
    int end = drawTextSuperscript(dc, 50, 100, "10", "-3", 0);
    EXPECT_GT(end, 50 + plain);
    RECT written = ink();
    EXPECT_GE(written.left, 50);
    int centred = drawTextSuperscript(dc, 50, 100, "10", "-3", TEXT_CENTRE | TEXT_MEASURE_ONLY);
    EXPECT_LT(centred, end);
    RECT all{0, 0, 200, 200};
    // The bitmap is wiped because ink() would otherwise take in the text drawn before.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
    drawVerticalText(dc, 100, 150, "Volts", false);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
    RECT v = ink();
    EXPECT_GT(v.bottom - v.top, 2 * (v.right - v.left)); // it runs upward
    EXPECT_LE(v.bottom, 151);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    drawVerticalText(dc, 100, 50, "Volts", true);
    EXPECT_GT(ink().bottom, 60); // moved down by half its length
}

// createDiagramFont selects the new font into the DC and hands back the former one through old.
// The caller has to select that one again before deleting the new font, since GDI objects must not
// be deleted while selected. Escapement counts tenths of a degree, so 900 is a quarter turn.
TEST_F(DiagramFont, RotatedFontsAndTheirFaces) {
    HFONT old = nullptr;
    HFONT rotated = createDiagramFont(dc, -10, FONT_ROTATED, &old);
    LOGFONT f{};
    GetObject(rotated, sizeof f, &f);
    EXPECT_EQ(f.lfEscapement, 900);
    EXPECT_EQ(f.lfHeight, -13);
    EXPECT_STREQ(getTextFaceName(dc), "Times New Roman");
    SelectObject(dc, old);
    DeleteObject(rotated);
    // A double-byte face turns by its vertical form; the diagram keeps its name.
    setDiagramFaceName("\x82l\x82r Mincho");
    rotated = createDiagramFont(dc, -10, FONT_ROTATED, &old);
    GetObject(rotated, sizeof f, &f);
    EXPECT_EQ(f.lfFaceName[0], '@');
    EXPECT_EQ(f.lfCharSet, 128);
    EXPECT_EQ(std::string(getDiagramFontFace()), "\x82l\x82r Mincho");
    SelectObject(dc, old);
    DeleteObject(rotated);
    LOGFONT a = diagramLogFont, b = diagramLogFont;
    b.lfEscapement = 900;
    b.lfCharSet = 0;
    // Escapement and character set do not count in the comparison, so a turned font still matches
    // its upright form; the weight does count.
    EXPECT_TRUE(sameLogFont(&a, &b));
    b.lfWeight = FW_BOLD;
    EXPECT_FALSE(sameLogFont(&a, &b));
    copyLogFont(&b, &a);
    EXPECT_TRUE(sameLogFont(&a, &b));
}

// beginPlotFont raises size and metrics for the drawing and endPlotFont brings both back. The flag
// in the plot record chooses 12 points instead of 18. A diagram at -20 already exceeds 18, so
// begin leaves it alone and the matching end must do so too.
TEST_F(DiagramFont, PlotsDrawAtEighteenPointsAndStripChartsAtTwelve) {
    // The font is made first so that width and line are those of the real -10 font, which
    // endPlotFont has to restore.
    ensureDiagramFont(dc);
    int width = getFontCharWidth(), line = getFontLineHeight();
    PlotRecord plotRecord{}, stripRecord{};
    stripRecord.flags = PF_STRIP_CHART;
    Node plot{}, strip{};
    plot.nodeType = BK_PLOT;
    plot.aux = &plotRecord;
    strip.nodeType = BK_PLOT;
    strip.aux = &stripRecord;
    beginPlotFont(dc, &plot);
    EXPECT_EQ(getDiagramFontSize(), 18);
    EXPECT_GT(getFontLineHeight(), line);
    endPlotFont(dc);
    EXPECT_EQ(getDiagramFontSize(), -10);
    EXPECT_EQ(getFontCharWidth(), width);
    EXPECT_EQ(getFontLineHeight(), line);
    beginPlotFont(dc, &strip);
    EXPECT_EQ(getDiagramFontSize(), 12);
    endPlotFont(dc);
    EXPECT_EQ(getDiagramFontSize(), -10);
    // At or past the limit nothing changes.
    storeDiagramFontSize(-20);
    beginPlotFont(dc, &plot);
    EXPECT_EQ(getDiagramFontSize(), -20);
    endPlotFont(dc);
    EXPECT_EQ(getDiagramFontSize(), -20);
}

TEST_F(DiagramFont, LabelFontsAndTheirPrintScale) {
    LabelRecord label{};
    label.pointSize = -12;
    std::strcpy(label.fontDesc.faceName, "Arial");
    label.fontDesc.weight = FW_BOLD;
    Node node{};
    node.nodeType = BK_LABEL;
    node.aux = &label;
    HFONT font = createNodeFont(&node);
    LOGFONT f{};
    GetObject(font, sizeof f, &f);
    EXPECT_EQ(f.lfHeight, -16);
    EXPECT_EQ(f.lfWeight, FW_BOLD);
    EXPECT_STREQ(f.lfFaceName, "Arial");
    DeleteObject(font);
    storeDiagramFontSize(-30);
    // The diagram is now at -30 against -10 on the screen, a factor of 3, so the label's -12
    // points become -36, or -48 pixels.
    setPrintFontScale(true, -10); // the diagram tripled while printing
    font = createNodeFont(&node);
    GetObject(font, sizeof f, &f);
    EXPECT_EQ(f.lfHeight, pointsToPixels(-36));
    DeleteObject(font);
    Node other{};
    other.nodeType = BK_GAIN;
    EXPECT_EQ(createNodeFont(&other), nullptr);
}

} // namespace
