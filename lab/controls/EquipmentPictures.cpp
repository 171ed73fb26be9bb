/*
 * Paints the valve glyphs, lamps, rocker switches, pumps and panel parts into off-screen bitmaps
 * and registers their pixels as named bitmap resources. RegisterEquipmentPictures drives it all:
 * each helper sizes a bitmap, draws on its canvas in fixed pixel coordinates and ends in
 * registerBitmap. The resource table is the one state the calls share. A repeated call ends at the
 * lookup of FLOWUP, which must therefore be registered last: if a run broke off halfway, the next
 * call would still draw the whole set.
 */
#include "lab/controls/EquipmentPictures.h"

#include "platform/forms/Bitmap.h"
#include "platform/forms/BitmapResources.h"

#include <cmath>
#include <vector>

namespace {

// The key colour of a glyph's up picture: the speed button leaves out the
// colour of a glyph's bottom-left pixel, so only that cell shows the face.
constexpr TColor keyColor = 0xFF00FF;
constexpr TColor arrowGreen = 0x00A000;

// Packs the rows top to bottom without gaps, so row y starts at index y * Width. The lamp strip,
// 76 x 19, gives 1444 pixels.
void registerBitmap(const char* name, TBitmap& b) {
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(b.Width()) * size_t(b.Height()));
    for (int y = 0; y < b.Height(); ++y) {
        const uint32_t* row = b.ScanLine(y);
        pixels.insert(pixels.end(), row, row + b.Width());
    }
    RegisterBitmapResource(name, b.Width(), b.Height(), pixels.data());
}

void fill(TCanvas& c, const TRect& r, TColor color) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(color);
    c.FillRect(r);
}

// The points come by value, so the shift by dx, dy moves a private copy. valveStrip uses it to
// reuse one arrow, given in the coordinates of cell 0, for each of the other cells.
void polygon(TCanvas& c, std::vector<TPoint> points, TColor color, int dx, int dy) {
    for (TPoint& p : points)
        p.x += dx, p.y += dy;
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(color);
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
    c.Polygon(points);
}

// One valve glyph strip. A cell is w x h; vertical is a valve in an upright
// pipe, pointing names where the green arrow points (0 up, 1 down, 2 left,
// 3 right).
void valveStrip(const char* name, int w, int h, int pointing) {
    TBitmap b;
    b.SetSize(4 * w, h);
    TCanvas& c = b.Canvas();
    bool upright = pointing < 2;
    // The two red triangles meet at the cell's centre. With w = 25 and h = 30 that is (12, 15),
    // and the bases lie at y = 3 and y = 26. They must keep clear of the bottom-left pixel (0,
    // 29), which has to stay keyColor to mark the transparent colour.
    fill(c, Rect(0, 0, w, h), keyColor);
    int cx = w / 2, cy = h / 2;
    if (upright) {
        polygon(c, {{cx - 8, 3}, {cx + 8, 3}, {cx, cy}}, clRed, 0, 0);
        polygon(c, {{cx - 8, h - 4}, {cx + 8, h - 4}, {cx, cy}}, clRed, 0, 0);
    } else {
        polygon(c, {{3, cy - 8}, {3, cy + 8}, {cx, cy}}, clRed, 0, 0);
        polygon(c, {{w - 4, cy - 8}, {w - 4, cy + 8}, {cx, cy}}, clRed, 0, 0);
    }
    for (int cell = 1; cell < 4; ++cell) {
        int x0 = cell * w;
        fill(c, Rect(x0, 0, x0 + w, h), clWhite);
        std::vector<TPoint> arrow;
        switch (pointing) {
        case 0:
            // The seven points run round the arrow from its tip: a head 9 pixels long and 16 wide,
            // then a shaft 6 wide. The other three cases are the same figure turned; for h = 30,
            // pointing down puts the tip at y = 26 and the head's base at y = 17.
            arrow = {{cx, 3},         {cx + 8, 12}, {cx + 3, 12}, {cx + 3, h - 4},
                     {cx - 3, h - 4}, {cx - 3, 12}, {cx - 8, 12}};
            break;
        case 1:
            arrow = {{cx, h - 4}, {cx + 8, h - 13}, {cx + 3, h - 13}, {cx + 3, 3},
                     {cx - 3, 3}, {cx - 3, h - 13}, {cx - 8, h - 13}};
            break;
        case 2:
            arrow = {{3, cy},         {12, cy - 8}, {12, cy - 3}, {w - 4, cy - 3},
                     {w - 4, cy + 3}, {12, cy + 3}, {12, cy + 8}};
            break;
        default:
            arrow = {{w - 4, cy}, {w - 13, cy - 8}, {w - 13, cy - 3}, {3, cy - 3},
                     {3, cy + 3}, {w - 13, cy + 3}, {w - 13, cy + 8}};
        }
        polygon(c, arrow, arrowGreen, x0, 0);
    }
    registerBitmap(name, b);
}

// Each lamp fills a cell of 19 pixels, with a small white highlight at its upper left. TLed loads
// this strip as four glyphs, so the count and the equal cell width must stay in step with it.
void lamps() {
    TBitmap b;
    b.SetSize(76, 19);
    TCanvas& c = b.Canvas();
    fill(c, Rect(0, 0, 76, 19), clBtnFace);
    const TColor colors[4] = {clRed, clLime, clBlue, clLime};
    for (int i = 0; i < 4; ++i) {
        c.Pen().SetColor(clBlack);
        c.Brush().SetColor(colors[i]);
        c.Ellipse(i * 19 + 2, 2, i * 19 + 17, 17);
        c.Pen().SetColor(clWhite);
        c.Brush().SetColor(clWhite);
        c.Ellipse(i * 19 + 6, 5, i * 19 + 9, 8);
    }
    registerBitmap("DOWN", b);
}

void rocker(const char* name, bool on) {
    TBitmap b;
    b.SetSize(146, 63);
    TCanvas& c = b.Canvas();
    fill(c, Rect(0, 0, 146, 63), 0x404040);
    fill(c, Rect(4, 4, 142, 59), 0x202020);
    // The pressed half lies low and lit, the other stands out dark.
    TRect lit = on ? Rect(8, 10, 73, 55) : Rect(73, 10, 138, 55);
    TRect dark = on ? Rect(73, 6, 138, 57) : Rect(8, 6, 73, 57);
    fill(c, dark, 0x303030);
    fill(c, lit, on ? 0x00C000 : 0x0000C0);
    // The font size has to be set before the words are measured, or the centring below would use
    // the wrong extents.
    c.Font().SetSize(16);
    c.Font().SetColor(clWhite);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    std::string word = on ? "ON" : "OFF";
    int tw = c.TextWidth(word), th = c.TextHeight(word);
    c.TextOut(lit.left + (lit.right - lit.left - tw) / 2, lit.top + (lit.bottom - lit.top - th) / 2, word);
    c.Font().SetColor(0x808080);
    std::string other = on ? "OFF" : "ON";
    tw = c.TextWidth(other), th = c.TextHeight(other);
    c.TextOut(dark.left + (dark.right - dark.left - tw) / 2, dark.top + (dark.bottom - dark.top - th) / 2,
              other);
    registerBitmap(name, b);
}

// A pump seen through its casing: a round housing and a rotor whose blades
// turn by a third of their spacing from one frame to the next.
void pumpStrip(const char* name, int blades, TColor rotor) {
    TBitmap b;
    b.SetSize(225, 75);
    TCanvas& c = b.Canvas();
    fill(c, Rect(0, 0, 225, 75), clBtnFace);
    const double pi = 3.14159265358979323846;
    for (int frame = 0; frame < 3; ++frame) {
        int x0 = frame * 75;
        c.Pen().SetColor(clBlack);
        c.Pen().SetWidth(2);
        c.Brush().SetColor(0xE0E0E0);
        c.Ellipse(x0 + 4, 4, x0 + 71, 71);
        c.Pen().SetWidth(3);
        c.Pen().SetColor(rotor);
        for (int k = 0; k < blades; ++k) {
            // Frame 3 would put blade k where blade k + 1 stands in frame 0, so the three frames
            // repeat without a jump. With 3 blades a frame turns the rotor by 40 degrees, with 8
            // blades by 15. The division by 3.0 keeps the fraction, which an integer division
            // would lose.
            double a = 2 * pi * (k + frame / 3.0) / blades;
            c.MoveTo(x0 + 37, 37);
            c.LineTo(x0 + 37 + int(std::lround(28 * std::cos(a))), 37 + int(std::lround(28 * std::sin(a))));
        }
        // The hub comes after the blades to cover their inner ends. It leaves a thin black pen and
        // a dark brush, which is why each frame sets its own again.
        c.Pen().SetWidth(1);
        c.Pen().SetColor(clBlack);
        c.Brush().SetColor(0x404040);
        c.Ellipse(x0 + 32, 32, x0 + 43, 43);
    }
    registerBitmap(name, b);
}

void chamberWindow() {
    TBitmap b;
    b.SetSize(75, 75);
    TCanvas& c = b.Canvas();
    fill(c, Rect(0, 0, 75, 75), clBtnFace);
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(3);
    c.Brush().SetColor(0x707070);
    c.Ellipse(2, 2, 73, 73);
    c.Pen().SetWidth(1);
    c.Brush().SetColor(0xF0E0C0);
    c.Ellipse(12, 12, 63, 63);
    c.Pen().SetColor(clWhite);
    c.MoveTo(22, 30);
    c.LineTo(32, 20);
    registerBitmap("CHAMBERWINDOW", b);
}

void heater(const char* name, TColor body, TColor coil) {
    TBitmap b;
    b.SetSize(100, 20);
    TCanvas& c = b.Canvas();
    fill(c, Rect(0, 0, 100, 20), clBtnFace);
    c.Pen().SetColor(clBlack);
    c.Brush().SetColor(body);
    c.Rectangle(0, 4, 100, 16);
    c.Pen().SetColor(coil);
    c.Pen().SetWidth(2);
    // Each V ends at (x + 8, 7), where the next one starts, so the coil reads as one unbroken
    // line.
    for (int x = 6; x < 96; x += 8) {
        c.MoveTo(x, 7);
        c.LineTo(x + 4, 13);
        c.LineTo(x + 8, 7);
    }
    registerBitmap(name, b);
}

} // namespace

void RegisterEquipmentPictures() {
    if (FindBitmapResource("FLOWUP")) return;
    valveStrip("FLOWDOWN", 25, 30, 1);
    valveStrip("FLOWLEFT", 30, 25, 2);
    valveStrip("FLOWRIGHT", 30, 25, 3);
    lamps();
    rocker("ON", true);
    rocker("OFF", false);
    pumpStrip("TURBOPUMP", 8, 0x606060);
    pumpStrip("ROUGHPUMP", 3, 0x2040A0);
    chamberWindow();
    heater("SUBSTRATEHEATER", 0x606060, 0x303030);
    // The low byte of a TColor is red, so this is the same heater with an orange-red body and an
    // amber coil.
    heater("HEATERGLOW", 0x0040C0, 0x00C0FF);
    // Registered last, as the sign that all are there.
    valveStrip("FLOWUP", 25, 30, 0);
}
