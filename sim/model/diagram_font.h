// The diagram font: one face and size for every text of the diagram (block
// labels, numbers on blocks, plot and meter texts), whose character width
// and line height give the grid cell and every block size; the scaled,
// small, superscript and vertical texts drawn with it; zooming, the plot
// font, the label blocks' own fonts, and the font settings.
#pragma once

#include "platform/gdi.h"

struct Node;

extern LOGFONT diagramLogFont; // face, weight, family; its height follows the size

// ---- Size, face and metrics ----
int getDiagramFontSize();            // points; negative: character height, positive: cell height
int getPreviousDiagramFontSize();    // the size before the last change
void storeDiagramFontSize(int size); // without relayout (printing, the diagram reader)
// Magnitudes outside 2..60, and 0, would give fonts without metrics: a size
// from a file or the settings is held to them (0 gives the default -10).
int heldFontSize(int size);
const char* getDiagramFontFace();
void setDiagramFaceName(const char* face); // at most 31 characters kept; drops every cached font
// The diagram font's average character width and its height with external
// leading, both rounded up to even; 8 and 16 until a diagram font is made
// for showing.
int getFontCharWidth();
int getFontLineHeight();
// The line height as it stands, an owed font left unmade: for the window
// layout, which the host redoes when the metrics change.
int currentFontLineHeight();
int gridCellWidth();  // the character width
int gridCellHeight(); // half the line height

// The DC font sizes are measured on (the model's own, not the canvas's):
// a screen DC, or the printer's while one is set.
HDC getFontDC();
void setDiagramPrinterDC(HDC printer); // null: the screen again
int pointsToPixels(int points);        // sign x MulDiv(|points|, LOGPIXELSY, 72)
int pixelsToPoints(int pixels);

// ---- Fonts ----
constexpr int FONT_ROTATED = 1;     // createDiagramFont: escapement and orientation 900
constexpr int FONT_SET_METRICS = 2; // createDiagramFont: the font's metrics become the diagram's
HFONT createDiagramFont(HDC dc, int size, int flags, HFONT* oldFontOut); // selected into dc
HFONT getDiagramFont(HDC dc);   // made when there is none (ensureDiagramFont)
void ensureDiagramFont(HDC dc); // null dc: the diagram DC; on the screen relays the shown level out
// The screen font made on the first ask for its metrics (or for the font)
// instead of now: a run that never shows text never lays any out.
void deferDiagramFont();
void setDiagramFontSize(HDC dc, int size, bool resnap);
void zoomDiagramFont(bool up);       // two points a step; refused with a beep past 2..60
HFONT selectDiagramFont(HDC dc);     // a metafile gets the cached font, any other DC a new one (the caller's)
const char* getTextFaceName(HDC dc); // face of the font selected into dc, in a static buffer
HFONT getUiFont();                   // "Helv" at -10, made once
void deleteDiagramFonts();           // every cached font
void freeTextFonts();                // the rotated, small and plot fonts
void resetDiagramFont();             // the built-in face, size -10 and metrics 8 and 16, no font

// ---- Texts (flag 0x20: measure only) ----
constexpr int TEXT_MEASURE_ONLY = 0x20;
constexpr int TEXT_CENTRE = 1;           // drawTextSuperscript: the whole centred on x
constexpr int TEXT_RIGHT = 2;            // ... or ending at x
int textWidth(HDC dc, const char* text); // pixels, as a 16-bit extent; 0 for null
int drawScaledText(HDC dc, const char* text, int x, int y, int flags, double factor); // the width
int drawSmallText(HDC dc, const char* text, int x, int y, int flags);                 // the width
int drawTextSuperscript(HDC dc, int x, int y, const char* text, const char* exponent, int flags);
void drawVerticalText(HDC dc, int x, int y, const char* text, bool centre);
const LOGFONT* lastSmallTextFont(); // what drawSmallText asked for last; null before

// ---- Plots, label blocks, settings ----
// A plot paints at 12 points in a strip chart, 18 in other plots, while the
// diagram's size is smaller; endPlotFont restores the size and metrics.
void beginPlotFont(HDC dc, Node* plotNode);
void endPlotFont(HDC dc);
HFONT createNodeFont(Node* node); // a label block's own font, the caller's
// While printing fitted to the page, label fonts grow with the diagram font:
// by the whole part of (current size / size at the start of printing).
void setPrintFontScale(bool fitToPage, int sizeAtStart);
void loadFontSettings(); // keys "font" and "fontSize"
void copyLogFont(LOGFONT* dst, const LOGFONT* src);
bool sameLogFont(const LOGFONT* a, const LOGFONT* b);
// Moves a block from the old grid cell to the new one, in whole cells (plot,
// meter and comment blocks are sized so too); its window is the caller's.
void resnapNodeToGrid(Node* node, int oldCellWidth, int oldCellHeight);
