// The diagram canvas (the client window of the frame): its drawing tools
// (the fixed pen and brush table, the diagram pen table, the wire pens, the
// connector shapes), its clip region that keeps wires off the blocks, its
// painting, its scroll state and the placing of blocks read off its area.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>

struct Node;

// ---- Colours and the pen and brush tables ----
constexpr int COLOR_CODE_BACKGROUND = -2; // the window background colour setting
constexpr int COLOR_CODE_TEXT = -3;       // the text colour setting
constexpr int COLOR_CODE_WIRE = -4;       // the wire colour setting
constexpr int COLOR_CODE_BLACK = -5;
// The colour a table row's code stands for; any other value is a colour itself.
COLORREF canvasColor(int code);

// The seven brushes of the fixed table.
enum FixedBrush {
    FIXED_BLACK_BRUSH,
    FIXED_RED_BRUSH,
    FIXED_GREEN_BRUSH,
    FIXED_BLUE_BRUSH,
    FIXED_CYAN_BRUSH,
    FIXED_WHITE_BRUSH,
    FIXED_MAGENTA_BRUSH
};
HBRUSH fixedBrush(int which);
HPEN diagramWirePen(bool vector); // the diagram table's wire pen, thin or thick

void createPenBrushTable(); // the fixed table, then the diagram table and the wire pens
void rebuildPenTables();    // the diagram table and wire pens again (pen width, colours, metrics)
void deletePenTables();
void deleteCanvasRegions(); // the two connector shapes and the clip region
void swapBlueCyanPen();     // the fixed table's solid blue pen: blue <-> cyan (anything else becomes blue)
unsigned long fixedBluePenColor();
// The connector shapes from the connector width and the line height; in
// presentation mode inset by a quarter of the width, at least 3.
void updateConnectorMetrics();
HRGN connectorRegion(bool pointingRight);

// ---- The canvas's device context and clip region ----
// The DC blocks are measured and drawn with: one DC of the canvas, taken
// once and kept (or the printer or metafile while one is being drawn).
HDC getDiagramDC();
void setDiagramDrawingDC(HDC dc); // a printer or metafile DC while it is drawn; null ends it
// The client rectangle less every block window of the shown level.
void rebuildCanvasClip();
void includeNodeInCanvasClip(Node* node);
void excludeNodeFromCanvasClip(Node* node);

// ---- Painting ----
void refreshNodeWires(Node* node, void*); // the block's wires, unless the selection is dragged
void paintCanvas(HWND window);            // WM_PAINT of the canvas
bool hasPaperBitmap();
void loadPaperBitmap(); // "simpaper.bmp" beside the diagram, when there is one

// ---- Scrolling ----
// The canvas's extent: twice the screen's width, five times its height.
int canvasExtentWidth();
int canvasExtentHeight();
void setCanvasScrollState(const int16_t state[6]); // positions and ranges onto the scroll bars
void resetCanvasRanges();
void extendCanvasRange(int x, int y);
// Moves the view by delta pixels on one axis; the distance moved (old - new).
int scrollCanvas(int delta, bool horizontal);
bool canvasScrolling(); // block windows are being moved by a scroll
void applyScrollBarPreferences();

// The canvas's messages other than WM_COMMAND; true when it took the message.
bool canvasMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
