// Diagram colours and bitmap drawing.
//
// Invariants:
//  1. A row's `applied` is its colour when custom, else GetSysColor of its
//     index, as of the last application; the brushes hold `applied`.
//  2. The settings are read once; a key counts only as hexadecimal digits
//     (with or without "0x") of a value within 0xFFFFFF, so a garbled key
//     leaves its row as it was.
//  3. drawDib and drawDlgBitmap draw a DIB only through packedDibLayout, so
//     no read goes past the block; a recoloured table is restored before
//     drawDib returns.
#include "sim/model/diagram_colors.h"

#include "platform/dialogs.h"
#include "sim/dravel.h"
#include "sim/model/bitmap.h"
#include "sim/model/host.h"
#include "sim/model/settings.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Keeps four recolourable rows and the GDI objects derived from them, and draws bitmaps. A row's
// colour goes through apply, which settles the value in force and rebuilds the canvas or plot
// brush when the row has one. The getters load the settings on first need, so no start-up call has
// to come before them. The brushes and the memory DC are shared by the whole program and last
// until freeGdiObjects, after which the next use makes them again.
const ColorSetting builtIn[COLOR_SETTING_COUNT] = {
    {"window background", COLOR_WINDOW, RGB(255, 255, 255), 0, false},
    {"plot background", COLOR_APPWORKSPACE, RGB(255, 255, 127), 0, true},
    {"flexWires", COLOR_WINDOWFRAME, RGB(0, 0, 255), 0, true},
    {"text", COLOR_WINDOWTEXT, RGB(255, 0, 0), 0, true},
};

bool settingsRead = false;
HBRUSH canvasBrush = nullptr;
COLORREF canvasBrushColor = 0;
HBRUSH plotBrush = nullptr;
HDC memoryDC = nullptr;
// Canvas brushes replaced while no canvas window could be told: a class
// may still hold them, so they live until freeGdiObjects.
std::vector<HBRUSH> retiredBrushes;

ColorSetting* rowOf(int systemIndex) {
    for (ColorSetting& row : colorSettings)
        if (row.systemIndex == systemIndex) return &row;
    return nullptr;
}

// Invariant 2.
bool parseColor(const char* text, COLORREF* out) {
    // Digits are read as a COLORREF, whose low byte is red: "0xFF" gives 255, pure red. Eight
    // digits at most keep the sum within 32 bits, so it cannot wrap before the range test;
    // "1000000" is short enough but exceeds 0xFFFFFF and is refused. On failure *out is left
    // untouched.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    size_t n = std::strlen(text);
    if (n == 0 || n > 8) return false;
    unsigned long value = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 16 + unsigned(std::isdigit(static_cast<unsigned char>(text[i]))
                                          ? text[i] - '0'
                                          : std::tolower(static_cast<unsigned char>(text[i])) - 'a' + 10);
    }
    if (value > 0xFFFFFF) return false;
    *out = COLORREF(value);
    return true;
}

void readSettingsOnce() {
    if (settingsRead) return;
    settingsRead = true;
    for (ColorSetting& row : colorSettings) {
        char text[32];
        COLORREF colour;
        if (readSettingString(row.key, text, sizeof text) > 0 && parseColor(text, &colour)) {
            row.color = colour;
            row.custom = true;
        }
    }
}

void makePlotBrush(COLORREF colour) {
    // The old brush dies at once, so a handle from getPlotBrush must not be kept across a colour
    // change.
    if (plotBrush) DeleteObject(plotBrush);
    plotBrush = CreateSolidBrush(colour);
}

void installCanvasBrush(COLORREF colour) {
    // The test needs the brush as well as the colour: after freeGdiObjects the remembered colour
    // may still match while no brush exists.
    if (canvasBrush && canvasBrushColor == colour) return;
    HBRUSH old = canvasBrush;
    canvasBrush = CreateSolidBrush(colour);
    canvasBrushColor = colour;
    HWND canvas = modelHost().wireCanvas ? modelHost().wireCanvas() : nullptr;
    if (canvas) {
        // The window class gets the new brush before the old one is deleted, so the class never
        // names a dead handle while the canvas repaints.
        SetClassLongPtr(canvas, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(canvasBrush));
        InvalidateRect(canvas, nullptr, TRUE);
        if (old) DeleteObject(old);
    } else if (old) {
        retiredBrushes.push_back(old);
    }
}

void apply(ColorSetting& row) {
    // Rows that are not custom ask the system again on each call, so running loadColorSettings
    // again picks up changed system colours.
    row.applied = row.custom ? row.color : GetSysColor(row.systemIndex);
    if (row.systemIndex == COLOR_APPWORKSPACE) makePlotBrush(row.applied);
    if (row.systemIndex == COLOR_WINDOW) installCanvasBrush(row.applied);
}

RGBQUAD quadOf(COLORREF c) {
    // RGBQUAD stores blue first, the reverse of COLORREF: RGB(255, 0, 0) becomes {0, 0, 255, 0}.
    return {GetBValue(c), GetGValue(c), GetRValue(c), 0};
}

bool isWhite(const RGBQUAD& q) {
    return q.rgbRed == 255 && q.rgbGreen == 255 && q.rgbBlue == 255;
}

// A packed DIB in a heap block, or null when it does not fit its block.
bool layoutOf(void* bitmap, DibLayout* layout) {
    return bitmap && packedDibLayout(bitmap, gsize(bitmap), layout);
}

} // namespace

ColorSetting colorSettings[COLOR_SETTING_COUNT] = {builtIn[0], builtIn[1], builtIn[2], builtIn[3]};

const COLORREF colorPalette[16] = {
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 0, 0),   RGB(0, 255, 0),
    RGB(0, 0, 255),     RGB(255, 255, 0),   RGB(255, 0, 255), RGB(0, 255, 255),
    RGB(128, 128, 128), RGB(255, 255, 128), RGB(128, 0, 0),   RGB(0, 128, 0),
    RGB(0, 0, 128),     RGB(128, 128, 0),   RGB(128, 0, 128), RGB(0, 128, 128),
};

void loadColorSettings() {
    readSettingsOnce();
    for (ColorSetting& row : colorSettings)
        apply(row);
}

void setDiagramColor(int systemIndex, COLORREF colour) {
    ColorSetting* row = rowOf(systemIndex);
    if (!row) return;
    // The mask keeps the value within the range parseColor accepts when the stored key is read
    // again.
    row->color = colour & 0xFFFFFF;
    row->custom = true;
    apply(*row);
    writeSettingHex(row->key, int32_t(row->color));
}

COLORREF getDiagramColor(int systemIndex) {
    ColorSetting* row = rowOf(systemIndex);
    // An index without a row is passed straight to the system and is never customised.
    if (!row) return GetSysColor(systemIndex);
    if (!settingsRead) loadColorSettings();
    return row->applied;
}

HBRUSH getCanvasBrush() {
    if (!canvasBrush) loadColorSettings();
    return canvasBrush;
}

HBRUSH getPlotBrush() {
    if (!plotBrush) loadColorSettings();
    return plotBrush;
}

void freeGdiObjects() {
    if (canvasBrush) DeleteObject(canvasBrush);
    if (plotBrush) DeleteObject(plotBrush);
    if (memoryDC) DeleteDC(memoryDC);
    for (HBRUSH b : retiredBrushes)
        DeleteObject(b);
    retiredBrushes.clear();
    canvasBrush = plotBrush = nullptr;
    memoryDC = nullptr;
}

// Puts the built-in rows back in memory only; stored keys stay, and the next load reads them
// again.
void resetColorSettings() {
    freeGdiObjects();
    for (int i = 0; i < COLOR_SETTING_COUNT; ++i)
        colorSettings[i] = builtIn[i];
    settingsRead = false;
}

bool drawDib(HDC dc, int x, int y, int width, int height, void* bitmap, int srcWidth, int srcHeight,
             bool invert, COLORREF replaceWhiteBy) {
    DibLayout d;
    if (!layoutOf(bitmap, &d)) return false;
    int caps = GetDeviceCaps(dc, RASTERCAPS);
    if (!(caps & RC_DIBTODEV)) {
        winMsg("No DIB to Dev support.(caps=0x%X)", unsigned(caps));
        return false;
    }
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    // The origin is moved to zero and added to x and y instead, so the DIB is placed in the same
    // spot; it has to be put back before returning.
    SetViewportOrgEx(dc, 0, 0, nullptr);
    std::vector<unsigned> replaced;
    // White as the replacement means no recolouring, and so does COLORREF(-1), since the mask
    // turns it into 0xFFFFFF. Otherwise the white entries are changed in the caller's own block
    // and their indices kept, so that exactly those are restored after drawing. A DIB without a
    // colour table is drawn unchanged.
    if ((replaceWhiteBy & 0xFFFFFF) != RGB(255, 255, 255))
        for (unsigned i = 0; i < d.colorCount; ++i)
            if (isWhite(d.table[i])) {
                d.table[i] = quadOf(replaceWhiteBy);
                replaced.push_back(i);
            }
    if (srcWidth <= 0) srcWidth = d.width;
    // A negative height marks a DIB stored top row first; only its size counts here, so -32 gives
    // 32 rows.
    if (srcHeight <= 0) srcHeight = d.height < 0 ? -d.height : d.height;
    StretchDIBits(dc, x + origin.x, y + origin.y, width, height, 0, 0, srcWidth, srcHeight, d.bits,
                  reinterpret_cast<BITMAPINFO*>(d.header), DIB_RGB_COLORS, invert ? NOTSRCCOPY : SRCCOPY);
    for (unsigned i : replaced)
        d.table[i] = {255, 255, 255, 0};
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    return true;
}

bool blitBitmap(HDC dc, int x, int y, HBITMAP bitmap, int srcX, int srcY, int width, int height,
                bool invert) {
    if (!memoryDC) memoryDC = CreateCompatibleDC(dc);
    // Both DCs need the same mapping mode, since one width and height serve as source and
    // destination units.
    SetMapMode(memoryDC, GetMapMode(dc));
    HGDIOBJ old = GetObjectType(bitmap) == OBJ_BITMAP ? SelectObject(memoryDC, bitmap) : nullptr;
    if (!old) {
        winMsg("selObj(bmp) failed");
        return false;
    }
    // A zero in either dimension replaces both with the bitmap's full size, converted from pixels
    // to the logical units BitBlt expects.
    if (width == 0 || height == 0) {
        BITMAP b{};
        if (!GetObject(bitmap, sizeof b, &b)) {
            winMsg("getObj failed");
            SelectObject(memoryDC, old);
            return false;
        }
        POINT size{b.bmWidth, b.bmHeight};
        DPtoLP(dc, &size, 1);
        width = size.x;
        height = size.y;
    }
    bool done = BitBlt(dc, x, y, width, height, memoryDC, srcX, srcY, invert ? NOTSRCCOPY : SRCCOPY);
    if (!done) winMsg("blit failed");
    // The bitmap must leave the shared DC again: a bitmap can be selected into only one DC at a
    // time, and its owner could not delete it meanwhile.
    SelectObject(memoryDC, old);
    return done;
}

void drawDlgBitmap(HWND dialog, int controlId, void* bitmap) {
    HWND control = GetDlgItem(dialog, controlId);
    if (!control) return;
    InvalidateRect(control, nullptr, TRUE);
    // The control paints itself now; a paint left pending would later cover the picture drawn
    // below. The picture is stretched to the client area without keeping its proportions, and a
    // missing or unfit bitmap leaves plain white.
    UpdateWindow(control);
    HDC dc = GetDC(control);
    RECT r;
    GetClientRect(control, &r);
    DibLayout d;
    if (layoutOf(bitmap, &d))
        StretchDIBits(dc, 0, 0, r.right, r.bottom, 0, 0, d.width, d.height < 0 ? -d.height : d.height, d.bits,
                      reinterpret_cast<BITMAPINFO*>(d.header), DIB_RGB_COLORS, SRCCOPY);
    else
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(control, dc);
}
