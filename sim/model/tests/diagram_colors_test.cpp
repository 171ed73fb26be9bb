// The diagram colours and the bitmap routines: built-in colours without
// settings, well-formed and garbled keys, a colour set and written back,
// DIBs recoloured once per drawing and their tables restored, 24-bit DIBs
// left alone, the viewport origin, DIBs that do not fit their blocks
// refused, bitmaps blitted, and dialog previews.
#include "sim/model/diagram_colors.h"

#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/window_test.h"
#include "sim/model/bitmap.h"
#include "sim/model/heap.h"
#include "sim/model/settings.h"
#include "sim/model/tests/drawing_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Checks diagram colours and bitmap drawing by reading back pixels, brushes and the saved settings
// text. The fixture gives every test fresh colour settings, an empty message log and a black
// bitmap behind dc, so untouched pixels read as RGB(0, 0, 0). Colour tests load the settings first
// and then ask for colours or brushes; drawing tests build a packed bitmap in a heap block, pass
// it to a drawing routine and look at single pixels. Colour settings and message log outlive a
// test, so both are cleared before and after it.
struct DiagramColors : DrawingFixture {
    void SetUp() override {
        makeHomeAndBitmap("colors", 40, BLACK_BRUSH);
        resetColorSettings();
        clearMessageBoxLog();
    }
    void TearDown() override {
        resetColorSettings();
        clearMessageBoxLog();
        freeHomeAndBitmap();
    }
    std::string ini() {
        std::ifstream in(home + "/dravel/dravel.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

COLORREF brushColor(HBRUSH brush) {
    LOGBRUSH lb{};
    GetObject(brush, sizeof lb, &lb);
    return lb.lbColor;
}

// A packed DIB in a heap block: header, table, rows; one row of pixels.
struct Dib {
    void* block = nullptr;
    explicit Dib(int bits, std::vector<COLORREF> table, std::vector<uint8_t> row, int height = 1,
                 int width = 2, size_t extra = 0) {
        // Rows are padded to whole 32-bit words: 2 pixels of 4 bits give (8 + 31) / 32 * 4 = 4
        // bytes, 2 pixels of 24 bits give 8.
        size_t stride = (size_t(width) * bits + 31) / 32 * 4;
        size_t size = 40 + 4 * table.size() + stride * size_t(height);
        block = galloc(size + extra);
        auto* h = static_cast<BITMAPINFOHEADER*>(block);
        h->biSize = 40;
        h->biWidth = width;
        h->biHeight = height;
        h->biPlanes = 1;
        h->biBitCount = WORD(bits);
        auto* quads = reinterpret_cast<RGBQUAD*>(h + 1);
        // RGBQUAD stores blue first and red third, the reverse of a COLORREF's bytes.
        for (size_t i = 0; i < table.size(); i++)
            quads[i] = {GetBValue(table[i]), GetGValue(table[i]), GetRValue(table[i]), 0};
        auto* pixels = reinterpret_cast<uint8_t*>(quads + table.size());
        for (int y = 0; y < height; y++)
            std::memcpy(pixels + size_t(y) * stride, row.data(), std::min(row.size(), stride));
    }
    ~Dib() { gfree(block); }
    BITMAPINFOHEADER* header() { return static_cast<BITMAPINFOHEADER*>(block); }
    RGBQUAD entry(int i) { return reinterpret_cast<RGBQUAD*>(header() + 1)[i]; }
};

std::vector<COLORREF> sixteen() {
    std::vector<COLORREF> t(16, RGB(0, 0, 0));
    t[0] = RGB(255, 255, 255);
    t[1] = RGB(0, 0, 255);
    return t;
}

// The window background follows the system colour, while the other rows have fixed defaults. The
// plot background's blue is 127 and palette entry 9 has 128, so the two yellows differ.
TEST_F(DiagramColors, WithoutSettingsTheBuiltInColoursHold) {
    loadColorSettings();
    EXPECT_EQ(getDiagramColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(getDiagramColor(COLOR_APPWORKSPACE), RGB(255, 255, 127));
    EXPECT_EQ(getDiagramColor(COLOR_WINDOWFRAME), RGB(0, 0, 255));
    EXPECT_EQ(getDiagramColor(COLOR_WINDOWTEXT), RGB(255, 0, 0));
    EXPECT_EQ(brushColor(getCanvasBrush()), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(brushColor(getPlotBrush()), RGB(255, 255, 127));
    EXPECT_EQ(getDiagramColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)); // not a row
    EXPECT_EQ(colorPalette[0], RGB(0, 0, 0));
    EXPECT_EQ(colorPalette[9], RGB(255, 255, 128));
    EXPECT_EQ(colorPalette[15], RGB(0, 128, 128));
}

// Values are hexadecimal with or without 0x, in either case, and have red in the low byte: ff is
// RGB(255, 0, 0) and 0XFF0000 is RGB(0, 0, 255). A sign, missing digits, trailing text or a number
// above 0xffffff leaves the row at its default.
TEST_F(DiagramColors, WellFormedKeysFixTheirRowsAndGarbageIsPassedOver) {
    struct Case {
        const char* value;
        bool taken;
        COLORREF colour;
    };
    const Case cases[] = {
        {"0x00ff00", true, RGB(0, 255, 0)},
        {"ff", true, RGB(255, 0, 0)},
        {"0XFF0000", true, RGB(0, 0, 255)},
        {"zz", false, 0},
        {"0x", false, 0},
        {"12345678901", false, 0},
        {"-5", false, 0},
        {"0x1000000", false, 0},
        {"ff 00", false, 0},
        {"0x12g", false, 0},
    };
    for (const Case& c : cases) {
        // The settings are read once until a reset, so without this the later cases would still
        // see the first one's colour.
        resetColorSettings();
        settings(std::string("window background=") + c.value + "\r\n");
        loadColorSettings();
        EXPECT_EQ(colorSettings[0].custom, c.taken) << c.value;
        EXPECT_EQ(getDiagramColor(COLOR_WINDOW), c.taken ? c.colour : GetSysColor(COLOR_WINDOW)) << c.value;
    }
    // Read once: a later change of the file waits for the next start.
    resetColorSettings();
    settings("text=0x000080\r\n");
    loadColorSettings();
    settings("text=0x008000\r\n");
    loadColorSettings();
    EXPECT_EQ(getDiagramColor(COLOR_WINDOWTEXT), RGB(128, 0, 0));
}

// One call to setDiagramColor renews the brush and saves the key. The number is written with blue
// first, so RGB(0, 128, 128) becomes 0x808000.
TEST_F(DiagramColors, AColourSetIsAppliedAndWritten) {
    loadColorSettings();
    setDiagramColor(COLOR_WINDOW, RGB(255, 255, 255));
    EXPECT_NE(ini().find("window background=0xffffff"), std::string::npos) << ini();
    EXPECT_EQ(brushColor(getCanvasBrush()), RGB(255, 255, 255));
    setDiagramColor(COLOR_APPWORKSPACE, RGB(0, 128, 128));
    EXPECT_EQ(brushColor(getPlotBrush()), RGB(0, 128, 128));
    EXPECT_NE(ini().find("plot background=0x808000"), std::string::npos) << ini();
    setDiagramColor(COLOR_BTNFACE, RGB(1, 2, 3)); // no such row
    // RGB(1, 2, 3) would be saved without leading zeros as 0x30201; its absence shows that a
    // colour without a row is not written.
    EXPECT_EQ(ini().find("0x30201"), std::string::npos);
}

// Both draws use the same block, so the second shows green only if the first put the table back.
// In the byte 0x01 the high four bits are the left pixel and the low four the right one.
TEST_F(DiagramColors, AFourBitDibShowsEachReplacementOnceAndKeepsItsTable) {
    Dib dib(4, sixteen(), {0x01}); // pixel 0 white (entry 0), pixel 1 blue (entry 1)
    ASSERT_EQ(dib.header()->biClrUsed, 0u);
    EXPECT_TRUE(drawDib(dc, 0, 0, 2, 1, dib.block, 0, 0, false, RGB(255, 0, 0)));
    EXPECT_TRUE(drawDib(dc, 0, 5, 2, 1, dib.block, 0, 0, false, RGB(0, 255, 0)));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 0, 5), RGB(0, 255, 0));
    RGBQUAD first = dib.entry(0);
    EXPECT_TRUE(first.rgbRed == 255 && first.rgbGreen == 255 && first.rgbBlue == 255);
    // Without a replacement, inverted and stretched.
    EXPECT_TRUE(drawDib(dc, 10, 10, 4, 2, dib.block, 0, 0, true, RGB(255, 255, 255)));
    // Each source pixel now spans two columns: white covers x 10 to 11 and inverts to black, blue
    // covers x 12 to 13 and inverts to yellow.
    EXPECT_EQ(GetPixel(dc, 11, 11), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 12, 10), RGB(255, 255, 0));
}

TEST_F(DiagramColors, TwentyFourBitDibsAreNeverRecoloured) {
    Dib dib(24, {}, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF}); // white, then red (BGR)
    EXPECT_TRUE(drawDib(dc, 0, 0, 2, 1, dib.block, 0, 0, false, RGB(0, 255, 0)));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
}

TEST_F(DiagramColors, TheViewportOriginIsAddedAndKept) {
    Dib dib(4, sixteen(), {0x01});
    SetViewportOrgEx(dc, 10, 20, nullptr);
    EXPECT_TRUE(drawDib(dc, 1, 1, 2, 1, dib.block, 0, 0, false, RGB(255, 255, 255)));
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 10);
    EXPECT_EQ(origin.y, 20);
    // GetPixel takes logical coordinates, so the origin goes back to 0,0 before reading. The draw
    // at 1,1 under origin 10,20 is then found at 11,21.
    SetViewportOrgEx(dc, 0, 0, nullptr);
    EXPECT_EQ(GetPixel(dc, 11, 21), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 12, 21), RGB(0, 0, 255));
}

TEST_F(DiagramColors, DibsThatDoNotFitTheirBlocksAreRefused) {
    struct Case {
        const char* what;
        std::function<void(BITMAPINFOHEADER*)> damage;
    };
    // Each case changes one header field of a block asked for as 52 bytes: 40 of header, 8 of
    // table and 4 of pixels. A height of 1000 would need 4000 bytes of rows, and 15 colours 60
    // bytes of table. The huge width passes the 32-bit range once 31 is added for rounding, and
    // INT32_MIN has no positive counterpart in 32 bits.
    const Case cases[] = {
        {"rows past the block", [](BITMAPINFOHEADER* h) { h->biHeight = 1000; }},
        {"a table past the block", [](BITMAPINFOHEADER* h) { h->biClrUsed = 15; }},
        {"more colours than the depth", [](BITMAPINFOHEADER* h) { h->biClrUsed = 17; }},
        {"a short header", [](BITMAPINFOHEADER* h) { h->biSize = 12; }},
        {"an odd depth", [](BITMAPINFOHEADER* h) { h->biBitCount = 3; }},
        {"no width", [](BITMAPINFOHEADER* h) { h->biWidth = 0; }},
        {"a huge width", [](BITMAPINFOHEADER* h) { h->biWidth = 0x7FFFFFFF; }},
        {"the least height", [](BITMAPINFOHEADER* h) { h->biHeight = INT32_MIN; }},
    };
    for (const Case& c : cases) {
        Dib dib(1, {RGB(255, 255, 255), RGB(0, 0, 0)}, {0x00});
        c.damage(dib.header());
        EXPECT_FALSE(packedDibLayout(dib.block, gsize(dib.block), nullptr)) << c.what;
        EXPECT_FALSE(drawDib(dc, 0, 0, 2, 1, dib.block, 0, 0, false, RGB(255, 0, 0))) << c.what;
        // The row 0x00 makes both pixels entry 0, so a draw that went through would leave red or
        // white here instead of black.
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0)) << c.what;
    }
    EXPECT_FALSE(drawDib(dc, 0, 0, 2, 1, nullptr, 0, 0, false, RGB(255, 0, 0)));
    // The one colour rule: biClrUsed when given, else 2 to the bits, none above 8.
    EXPECT_EQ(dibColorCount(4, 0), 16u);
    EXPECT_EQ(dibColorCount(8, 3), 3u);
    EXPECT_EQ(dibColorCount(24, 7), 0u);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(DiagramColors, BitmapsAreBlittedAtTheirSize) {
    HBITMAP red = CreateCompatibleBitmap(dc, 4, 3);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, red);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 4, 3};
    FillRect(source, &all, brush);
    DeleteObject(brush);
    // GDI lets a bitmap be selected into only one DC at a time, so it must leave this one before
    // blitBitmap uses it.
    SelectObject(source, old);
    DeleteDC(source);
    // A size of 0 by 0 stands for the bitmap's own 4 by 3, which covers x 5 to 8 and y 5 to 7. The
    // two black pixels checked below lie just outside.
    EXPECT_TRUE(blitBitmap(dc, 5, 5, red, 0, 0, 0, 0, false));
    EXPECT_EQ(GetPixel(dc, 8, 7), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 9, 7), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(0, 0, 0));
    EXPECT_TRUE(blitBitmap(dc, 20, 20, red, 0, 0, 2, 2, true));
    EXPECT_EQ(GetPixel(dc, 21, 21), RGB(0, 255, 255));
    EXPECT_EQ(GetPixel(dc, 22, 21), RGB(0, 0, 0));
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_FALSE(
        blitBitmap(dc, 0, 0, reinterpret_cast<HBITMAP>(GetStockObject(WHITE_BRUSH)), 0, 0, 0, 0, false));
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "selObj(bmp) failed");
    DeleteObject(red);
}

TEST_F(DiagramColors, DialogPreviewsStretchTheDibOrShowWhite) {
    resetWindowSystem();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PreviewHost";
    RegisterClass(&wc);
    HWND dialog = CreateWindowEx(0, "PreviewHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND control = CreateWindowEx(0, "PreviewHost", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 10, dialog,
                                  reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    Dib dib(4, sixteen(), {0x11}); // both pixels blue
    drawDlgBitmap(dialog, 7, dib.block);
    // The DIB is 2 by 1 and the control 20 by 10, so blue in opposite corners shows the picture
    // stretched over the whole control.
    HDC seen = GetDC(control);
    EXPECT_EQ(GetPixel(seen, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(seen, 19, 9), RGB(0, 0, 255));
    drawDlgBitmap(dialog, 7, nullptr);
    EXPECT_EQ(GetPixel(seen, 5, 5), RGB(255, 255, 255));
    dib.header()->biHeight = 500; // does not fit: white, nothing read
    drawDlgBitmap(dialog, 7, dib.block);
    EXPECT_EQ(GetPixel(seen, 5, 5), RGB(255, 255, 255));
    // Without a control there is nothing to look at afterwards; the call only has to return.
    drawDlgBitmap(dialog, 99, dib.block); // no such control
    ReleaseDC(control, seen);
    resetWindowSystem();
}

} // namespace
