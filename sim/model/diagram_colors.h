// The four diagram colours (canvas background, plot background, wires,
// text), each a system colour until the settings or the Colors command fix
// it to one of the palette's; the brushes they give; and the drawing of
// packed DIBs and bitmaps for blocks, the toolbar and dialog previews.
#pragma once

#include "platform/gdi.h"

struct ColorSetting {
    const char* key;  // settings key
    int systemIndex;  // COLOR_*: the colour used while not custom, and how the row is found
    COLORREF color;   // the fixed colour
    COLORREF applied; // the colour in use, as last applied
    bool custom;      // color is in use rather than the system colour
};
constexpr int COLOR_SETTING_COUNT = 4;
extern ColorSetting colorSettings[COLOR_SETTING_COUNT];
extern const COLORREF colorPalette[16]; // the Color Selection dialog's buttons 401 to 416

// Reads the settings the first time (a well-formed hexadecimal COLORREF
// makes its row custom; anything else is passed over), then applies every
// row: the plot background brush, the canvas background brush and the
// canvas window class's background.
void loadColorSettings();
void setDiagramColor(int systemIndex, COLORREF colour); // and writes its key; unknown rows are ignored
COLORREF getDiagramColor(int systemIndex);              // the colour in use; the system's for other indices
HBRUSH getCanvasBrush();                                // the canvas background
HBRUSH getPlotBrush();                                  // the plot background
void freeGdiObjects();                                  // the brushes and the memory DC, at exit
void resetColorSettings();                              // the built-in table, to be read again

// A packed DIB (a block of the simulator heap, as the loader makes it) at
// x, y stretched to width by height from srcWidth by srcHeight of it (0:
// all of it), inverted when asked; in a colour table every white entry is
// drawn as replaceWhiteBy (white: none) and white again afterwards. The
// DC's viewport origin is added to x, y. False, drawing nothing, when the
// DIB does not fit its block or the DC cannot take DIBs.
bool drawDib(HDC dc, int x, int y, int width, int height, void* bitmap, int srcWidth, int srcHeight,
             bool invert, COLORREF replaceWhiteBy);
// A bitmap at x, y from srcX, srcY; width and height 0: the bitmap's size.
bool blitBitmap(HDC dc, int x, int y, HBITMAP bitmap, int srcX, int srcY, int width, int height, bool invert);
// A dialog control repainted, then the packed DIB stretched over all of it
// (white when there is none or it does not fit its block).
void drawDlgBitmap(HWND dialog, int controlId, void* bitmap);
