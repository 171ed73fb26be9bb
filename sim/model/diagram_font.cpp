// The diagram font and the texts drawn with it.
//
// The size is in points, signed as LOGFONT heights are (negative: the
// character height, positive: the cell height); pixels are worked out on
// the diagram DC (the screen's, or the printer's while printing). The font
// made for the screen is cached, and so are a rotated font (with the size
// it was made for), a small-text font (with its size and the kind of DC),
// the "Helv" font of the user interface and the plot font; a size change
// drops the diagram font, and the others are made again on their next use
// when their size no longer matches; a face change drops them all.
//
// Invariants:
//  1. The character width and the line height are at least 2 and even
//     (rounded up), so the grid cell (width by half the line height) is
//     never empty: every size that reaches a font has a
//     magnitude within 2..60 (heldFontSize, zoomDiagramFont).
//  2. The metrics are the built-in 8 and 16 until a diagram font is made
//     with them (ensureDiagramFont, setDiagramFontSize, zoomDiagramFont: the
//     paths that show a diagram), and those of that font afterwards, until
//     resetDiagramFont.
//  3. Every font selected into a caller's DC for one text is taken out and
//     deleted again before the routine returns (cached fonts stay).
#include "sim/model/diagram_font.h"

#include "platform/msgbox.h"
#include "sim/model/aux_records.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/host.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

LOGFONT diagramLogFont = [] {
    LOGFONT f{};
    f.lfHeight = 13;
    f.lfWeight = FW_NORMAL;
    f.lfOutPrecision = 1;
    f.lfClipPrecision = 2;
    f.lfQuality = 1;
    f.lfPitchAndFamily = 0x12;
    std::strcpy(f.lfFaceName, "Times New Roman");
    return f;
}();

namespace {

constexpr int DEFAULT_SIZE = -10;
constexpr int MIN_SIZE = 2, MAX_SIZE = 60;

// The rotated text of a metafile, and of faces that cannot turn.
LOGFONT modernLogFont = [] {
    LOGFONT f{};
    f.lfWeight = FW_NORMAL;
    f.lfOutPrecision = 1;
    f.lfClipPrecision = 2;
    f.lfQuality = 1;
    f.lfPitchAndFamily = VARIABLE_PITCH | FF_MODERN;
    std::strcpy(f.lfFaceName, "Modern");
    return f;
}();

int fontSize = DEFAULT_SIZE;
int previousSize = DEFAULT_SIZE;
int charWidth = 8;   // invariant 2: valid once diagramFont is made
int lineHeight = 16; // invariant 2
// Set while the screen font is owed (deferDiagramFont): laying text out costs
// more than a run that never paints takes, so the font is made on the first
// ask for its metrics.
bool fontOwed = false;

HDC screenDC = nullptr;
HDC printerDC = nullptr;

struct Cached {
    HFONT font = nullptr;
    int size = 0;
    int technology = 0; // the kind of DC it was made for
};
Cached diagramFont, rotatedFont, smallFont, plotFont;
HFONT uiFont = nullptr;
LOGFONT smallAsked{};
bool smallAskedValid = false;

// The plot font's saved state (beginPlotFont).
bool plotSaved = false;
int savedSize = 0, savedCharWidth = 0, savedLineHeight = 0;

bool printFitToPage = false;
int printStartSize = 0;

void drop(Cached& c) {
    if (c.font) DeleteObject(c.font);
    c = Cached{};
}

int technologyOf(HDC dc) {
    return dc ? GetDeviceCaps(dc, TECHNOLOGY) : DT_RASDISPLAY;
}

bool isMetafile(HDC dc) {
    return technologyOf(dc) == DT_METAFILE;
}

bool isPrinter(HDC dc) {
    return technologyOf(dc) == DT_RASPRINTER;
}

void setMetrics(HDC dc) {
    TEXTMETRIC tm;
    if (!GetTextMetrics(dc, &tm)) return;
    int width = std::max<int>(2, tm.tmAveCharWidth);
    int height = std::max<int>(2, tm.tmHeight + tm.tmExternalLeading);
    charWidth = width + (width & 1);
    lineHeight = height + (height & 1);
}

// A text-sized size: a result between -5 and -1 becomes -6, as the
// smallest legible character height.
int legible(int size) {
    return size < 0 && size > -6 ? -6 : size;
}

List* shownMembers() {
    Node* shown = getShownCompound();
    return shown ? compoundMembers(shown) : nullptr;
}

// The shown level drawn again in the new metrics: its windows go, the
// blocks move to the new grid when snapping, and they are shown again.
void relayOutShownLevel(int oldCellWidth, int oldCellHeight) {
    List* members = shownMembers();
    unsigned count = members ? members->curSize : 0;
    for (unsigned i = 0; i < count; ++i)
        releaseNodeWindow(static_cast<Node*>(members->items[i]));
    for (unsigned i = 0; i < count; ++i) {
        Node* node = static_cast<Node*>(members->items[i]);
        if (snapToGrid) resnapNodeToGrid(node, oldCellWidth, oldCellHeight);
        if (modelHost().showNode) modelHost().showNode(node);
    }
    invalidateCanvas();
}

// The cached diagram font made again on dc at the current size; on the
// screen the shown level follows the new metrics.
void remakeDiagramFont(HDC dc, bool resnap) {
    if (!dc) dc = getFontDC();
    fontOwed = false;
    bool screen = !isPrinter(dc) && !isMetafile(dc);
    int oldWidth = charWidth, oldHeight = lineHeight / 2;
    if (isPrinter(dc)) SelectObject(getFontDC(), GetStockObject(SYSTEM_FONT));
    HFONT old = nullptr;
    HFONT made = createDiagramFont(dc, fontSize, FONT_SET_METRICS, &old);
    if (diagramFont.font && diagramFont.font != made) DeleteObject(diagramFont.font);
    diagramFont = {made, fontSize, technologyOf(dc)};
    if (screen) {
        modelHost().displayMetricsChanged();
        bool snapping = snapToGrid;
        if (!resnap) snapToGrid = false;
        relayOutShownLevel(oldWidth, oldHeight);
        snapToGrid = snapping;
    }
}

// A font of the diagram's face at size, for one text (the caller deletes it).
HFONT faceAt(int size, const char* face = nullptr) {
    LOGFONT f = diagramLogFont;
    f.lfHeight = pointsToPixels(size);
    f.lfWidth = 0;
    if (face) std::snprintf(f.lfFaceName, LF_FACESIZE, "%s", face);
    return CreateFontIndirect(&f);
}

// Draws (unless measuring) text in font at x, y; the width. The DC's font is kept.
int drawIn(HDC dc, HFONT font, const char* text, int x, int y, int flags) {
    HGDIOBJ old = SelectObject(dc, font);
    int width = textWidth(dc, text);
    if (!(flags & TEXT_MEASURE_ONLY)) TextOut(dc, x, y, text, int(std::strlen(text)));
    SelectObject(dc, old);
    return width;
}

bool isStripChart(const Node* node) {
    if (node->nodeType == BK_STRIP_CHART) return true;
    auto* plot = node->nodeType == BK_PLOT ? static_cast<const PlotRecord*>(node->aux) : nullptr;
    return plot && (plot->flags & PF_STRIP_CHART);
}

// The one way the metrics are read: an owed screen font is made first, on
// the screen's DC whatever DC is current. Nothing can have been laid out in
// the metrics it replaces (every reader comes here), so the shown level is
// not laid out again; the host still rebuilds what it made in them.
void settleMetrics() {
    if (!fontOwed) return;
    fontOwed = false;
    if (diagramFont.font) return;
    HDC printer = printerDC;
    printerDC = nullptr;
    HDC dc = getFontDC();
    printerDC = printer;
    diagramFont = {createDiagramFont(dc, fontSize, FONT_SET_METRICS, nullptr), fontSize, technologyOf(dc)};
    modelHost().displayMetricsChanged();
}

} // namespace

// ---- Size, face and metrics ----

int getDiagramFontSize() {
    return fontSize;
}

int getPreviousDiagramFontSize() {
    return previousSize;
}

int heldFontSize(int size) {
    if (size == 0) return DEFAULT_SIZE;
    int magnitude = int(std::clamp<long long>(std::llabs(size), MIN_SIZE, MAX_SIZE));
    return size < 0 ? -magnitude : magnitude;
}

void storeDiagramFontSize(int size) {
    size = heldFontSize(size);
    if (size == fontSize) return;
    previousSize = fontSize;
    fontSize = size;
}

const char* getDiagramFontFace() {
    return diagramLogFont.lfFaceName;
}

void setDiagramFaceName(const char* face) {
    if (!face || std::strncmp(face, diagramLogFont.lfFaceName, LF_FACESIZE - 1) == 0) return;
    std::snprintf(diagramLogFont.lfFaceName, LF_FACESIZE, "%.*s", LF_FACESIZE - 1, face);
    bool shown = diagramFont.font;
    deleteDiagramFonts();
    if (shown) remakeDiagramFont(nullptr, false);
}

int getFontCharWidth() {
    settleMetrics();
    return charWidth;
}

int getFontLineHeight() {
    settleMetrics();
    return lineHeight;
}

int currentFontLineHeight() {
    return lineHeight;
}

int gridCellWidth() {
    return getFontCharWidth();
}

int gridCellHeight() {
    return getFontLineHeight() / 2;
}

void resetDiagramFont() {
    deleteDiagramFonts();
    LOGFONT f{};
    f.lfHeight = 13;
    f.lfWeight = FW_NORMAL;
    f.lfOutPrecision = 1;
    f.lfClipPrecision = 2;
    f.lfQuality = 1;
    f.lfPitchAndFamily = 0x12;
    std::strcpy(f.lfFaceName, "Times New Roman");
    diagramLogFont = f;
    fontSize = previousSize = DEFAULT_SIZE;
    charWidth = 8;
    lineHeight = 16;
    fontOwed = false;
    plotSaved = false;
    setPrintFontScale(false, 0);
}

HDC getFontDC() {
    if (printerDC) return printerDC;
    if (!screenDC) screenDC = CreateCompatibleDC(nullptr);
    return screenDC;
}

void setDiagramPrinterDC(HDC printer) {
    printerDC = printer;
}

int pointsToPixels(int points) {
    int pixels = MulDiv(std::abs(points), GetDeviceCaps(getFontDC(), LOGPIXELSY), 72);
    return points < 0 ? -pixels : pixels;
}

int pixelsToPoints(int pixels) {
    int points = MulDiv(std::abs(pixels), 72, GetDeviceCaps(getFontDC(), LOGPIXELSY));
    return pixels < 0 ? -points : points;
}

// ---- Fonts ----

HFONT createDiagramFont(HDC dc, int size, int flags, HFONT* oldFontOut) {
    // An owed screen font comes first, so these metrics replace its, not the built-in ones.
    if (flags & FONT_SET_METRICS) settleMetrics();
    bool rotated = flags & FONT_ROTATED;
    int height = pointsToPixels(heldFontSize(size));
    LOGFONT f;
    if (rotated && isMetafile(dc)) {
        f = modernLogFont;
        f.lfHeight = height;
        f.lfWidth = (4 * height + 2) / 10;
        f.lfWeight = FW_NORMAL;
    } else {
        f = diagramLogFont;
        f.lfHeight = height;
        f.lfWidth = 0;
    }
    f.lfEscapement = f.lfOrientation = rotated ? 900 : 0;
    if (static_cast<unsigned char>(f.lfFaceName[0]) >= 0x80) {
        f.lfCharSet = 128;
        if (rotated) {
            char vertical[LF_FACESIZE];
            std::snprintf(vertical, sizeof vertical, "@%.*s", LF_FACESIZE - 2, f.lfFaceName);
            std::memcpy(f.lfFaceName, vertical, LF_FACESIZE);
            f.lfEscapement = 0;
        }
    }
    HFONT font = CreateFontIndirect(&f);
    HGDIOBJ old = SelectObject(dc, font);
    if (oldFontOut) *oldFontOut = static_cast<HFONT>(old);
    if (isMetafile(dc)) return font;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (rotated && (!(tm.tmPitchAndFamily & TMPF_VECTOR) || !(tm.tmPitchAndFamily & TMPF_FIXED_PITCH))) {
        LOGFONT m = modernLogFont;
        m.lfHeight = height;
        m.lfEscapement = m.lfOrientation = 900;
        m.lfWeight = isPrinter(dc) ? FW_BOLD : FW_NORMAL;
        HFONT modern = CreateFontIndirect(&m);
        SelectObject(dc, modern);
        DeleteObject(font);
        font = modern;
    }
    if (flags & FONT_SET_METRICS) setMetrics(dc);
    return font;
}

void deferDiagramFont() {
    if (!diagramFont.font) fontOwed = true;
}

void ensureDiagramFont(HDC dc) {
    if (!dc) dc = getFontDC();
    if (!diagramFont.font) remakeDiagramFont(dc, true);
    SelectObject(dc, diagramFont.font);
}

HFONT getDiagramFont(HDC dc) {
    ensureDiagramFont(dc);
    return diagramFont.font;
}

void setDiagramFontSize(HDC dc, int size, bool resnap) {
    storeDiagramFontSize(size);
    // Before any font was made (nothing shown: a diagram read by a tool) the size alone is kept.
    if (!dc && !diagramFont.font) return;
    remakeDiagramFont(dc, resnap);
}

void zoomDiagramFont(bool up) {
    int next = fontSize + (up ? 2 : -2);
    if (std::abs(next) < MIN_SIZE || std::abs(next) > MAX_SIZE) {
        beep(1);
        return;
    }
    previousSize = fontSize;
    fontSize = next;
    drop(diagramFont);
    remakeDiagramFont(nullptr, true);
}

HFONT selectDiagramFont(HDC dc) {
    if (isMetafile(dc)) {
        HFONT font = diagramFont.font ? diagramFont.font : getDiagramFont(getFontDC());
        SelectObject(dc, font);
        return font;
    }
    return createDiagramFont(dc, fontSize, 0, nullptr);
}

const char* getTextFaceName(HDC dc) {
    static char face[32];
    face[0] = '\0';
    GetTextFace(dc, sizeof face, face);
    return face;
}

HFONT getUiFont() {
    if (!uiFont) {
        LOGFONT f{};
        f.lfHeight = -10;
        f.lfWeight = FW_NORMAL;
        std::strcpy(f.lfFaceName, "Helv");
        uiFont = CreateFontIndirect(&f);
    }
    return uiFont;
}

void freeTextFonts() {
    drop(rotatedFont);
    drop(smallFont);
    drop(plotFont);
}

void deleteDiagramFonts() {
    freeTextFonts();
    drop(diagramFont);
    if (uiFont) DeleteObject(uiFont);
    uiFont = nullptr;
}

// ---- Texts ----

int textWidth(HDC dc, const char* text) {
    SIZE s{};
    if (text) GetTextExtentPoint32(dc, text, int(std::strlen(text)), &s);
    return int(uint16_t(s.cx));
}

int drawScaledText(HDC dc, const char* text, int x, int y, int flags, double factor) {
    int size = legible(int(fontSize * factor));
    HFONT font = faceAt(size);
    int width = drawIn(dc, font, text, x, y, flags);
    DeleteObject(font);
    return width;
}

int drawSmallText(HDC dc, const char* text, int x, int y, int flags) {
    int size = legible(int(fontSize * 0.75));
    int technology = technologyOf(dc);
    if (!smallFont.font || smallFont.size != size || smallFont.technology != technology) {
        drop(smallFont);
        bool screen = technology == DT_RASDISPLAY;
        const char* face = screen && std::abs(size) <= 7 ? "Small Fonts" : "Arial";
        LOGFONT f = diagramLogFont;
        f.lfHeight = pointsToPixels(size);
        f.lfWidth = 0;
        f.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        std::snprintf(f.lfFaceName, LF_FACESIZE, "%s", face);
        smallAsked = f;
        smallAskedValid = true;
        smallFont = {CreateFontIndirect(&f), size, technology};
    }
    return drawIn(dc, smallFont.font, text, x, y + getFontLineHeight() / 8, flags);
}

const LOGFONT* lastSmallTextFont() {
    return smallAskedValid ? &smallAsked : nullptr;
}

int drawTextSuperscript(HDC dc, int x, int y, const char* text, const char* exponent, int flags) {
    HFONT small = faceAt(legible(int(fontSize * 0.75)));
    HFONT whole = faceAt(fontSize);
    int textW = drawIn(dc, whole, text, 0, 0, TEXT_MEASURE_ONLY);
    int expW = drawIn(dc, small, exponent, 0, 0, TEXT_MEASURE_ONLY);
    int span = textW + expW / 2;
    if (flags & TEXT_CENTRE)
        x -= span / 2;
    else if (flags & TEXT_RIGHT)
        x -= span;
    int measure = flags & TEXT_MEASURE_ONLY;
    drawIn(dc, whole, text, x, y, measure);
    drawIn(dc, small, exponent, x + textW, y - getFontLineHeight() / 4, measure);
    DeleteObject(small);
    DeleteObject(whole);
    return x + textW + expW;
}

void drawVerticalText(HDC dc, int x, int y, const char* text, bool centre) {
    HFONT previous = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    HFONT font = nullptr;
    bool ownFont = false;
    if (isPrinter(dc)) {
        font = createDiagramFont(dc, fontSize, FONT_ROTATED, nullptr);
        ownFont = true;
    } else {
        if (!rotatedFont.font || rotatedFont.size != fontSize) {
            drop(rotatedFont);
            HDC screen = getFontDC();
            HGDIOBJ keep = GetCurrentObject(screen, OBJ_FONT);
            rotatedFont = {createDiagramFont(screen, fontSize, FONT_ROTATED, nullptr), fontSize,
                           DT_RASDISPLAY};
            SelectObject(screen, keep);
        }
        font = rotatedFont.font;
        SelectObject(dc, font);
    }
    if (!font) return;
    if (centre) {
        SIZE s{};
        GetTextExtentPoint32(dc, text, int(std::strlen(text)), &s);
        y += std::max(s.cx, s.cy) / 2;
    }
    TextOut(dc, x, y, text, int(std::strlen(text)));
    SelectObject(dc, previous);
    if (ownFont) DeleteObject(font);
}

// ---- Plots, label blocks, settings ----

void beginPlotFont(HDC dc, Node* plotNode) {
    int limit = plotNode && isStripChart(plotNode) ? 12 : 18;
    if (std::abs(fontSize) >= limit) return;
    settleMetrics();
    plotSaved = true;
    savedSize = fontSize;
    savedCharWidth = charWidth;
    savedLineHeight = lineHeight;
    fontSize = limit;
    if (plotFont.size != fontSize) {
        drop(plotFont);
        HFONT old = nullptr;
        plotFont = {createDiagramFont(dc, fontSize, FONT_SET_METRICS, &old), fontSize, technologyOf(dc)};
    } else {
        SelectObject(dc, plotFont.font);
        setMetrics(dc);
    }
}

void endPlotFont(HDC dc) {
    if (!plotSaved) return;
    plotSaved = false;
    fontSize = savedSize;
    if (!diagramFont.font) {
        HFONT old = nullptr;
        diagramFont = {createDiagramFont(dc, fontSize, 0, &old), fontSize, technologyOf(dc)};
    }
    SelectObject(dc, diagramFont.font);
    charWidth = savedCharWidth;
    lineHeight = savedLineHeight;
}

void setPrintFontScale(bool fitToPage, int sizeAtStart) {
    printFitToPage = fitToPage;
    printStartSize = sizeAtStart;
}

HFONT createNodeFont(Node* node) {
    auto* label = node && node->nodeType == BK_LABEL ? static_cast<LabelRecord*>(node->aux) : nullptr;
    if (!label) return nullptr;
    LOGFONT f = diagramLogFont;
    const LabelFont& d = label->fontDesc;
    f.lfWeight = d.weight;
    f.lfItalic = d.italic;
    f.lfUnderline = d.underline;
    f.lfStrikeOut = d.strikeOut;
    f.lfCharSet = d.charSet;
    std::snprintf(f.lfFaceName, LF_FACESIZE, "%.*s", int(sizeof d.faceName), d.faceName);
    int size = heldFontSize(label->pointSize);
    if (printFitToPage && printStartSize) size *= std::max(1, fontSize / printStartSize);
    f.lfHeight = pointsToPixels(size);
    f.lfWidth = 0;
    return CreateFontIndirect(&f);
}

void loadFontSettings() {
    char face[LF_FACESIZE];
    if (readSettingString("font", face, sizeof face) > 0) {
        std::snprintf(diagramLogFont.lfFaceName, LF_FACESIZE, "%s", face);
        if (std::strcmp(face, "System") == 0) {
            LOGFONT system{};
            system.lfHeight = 14;
            system.lfWeight = FW_NORMAL;
            system.lfCharSet = 128;
            system.lfOutPrecision = 1;
            system.lfClipPrecision = 2;
            system.lfQuality = 1;
            system.lfPitchAndFamily = 0x22;
            std::strcpy(system.lfFaceName, "System");
            diagramLogFont = system;
        }
        deleteDiagramFonts();
    }
    int32_t size = 0;
    if (readSettingInt("fontSize", &size)) storeDiagramFontSize(size);
}

void copyLogFont(LOGFONT* dst, const LOGFONT* src) {
    if (dst && src) *dst = *src;
}

bool sameLogFont(const LOGFONT* a, const LOGFONT* b) {
    return a->lfHeight == b->lfHeight && a->lfWidth == b->lfWidth && a->lfWeight == b->lfWeight &&
           a->lfItalic == b->lfItalic && a->lfUnderline == b->lfUnderline &&
           a->lfStrikeOut == b->lfStrikeOut && a->lfPitchAndFamily == b->lfPitchAndFamily &&
           std::strncmp(a->lfFaceName, b->lfFaceName, LF_FACESIZE) == 0;
}

void resnapNodeToGrid(Node* node, int oldCellWidth, int oldCellHeight) {
    if (oldCellWidth <= 0 || oldCellHeight <= 0) return;
    int newWidth = gridCellWidth(), newHeight = gridCellHeight();
    NodeRect r = node->rect;
    int left = r.left / oldCellWidth * newWidth, top = r.top / oldCellHeight * newHeight;
    moveNodeRect(node, left, top);
    if (node->nodeType == BK_PLOT || node->nodeType == BK_STRIP_CHART || node->nodeType == BK_METER ||
        node->nodeType == BK_COMMENT)
        sizeNodeRect(node, (r.right - r.left) / oldCellWidth * newWidth,
                     (r.bottom - r.top) / oldCellHeight * newHeight);
}
