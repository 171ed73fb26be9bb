// The diagram canvas. Blocks are child windows of the canvas; wires are
// drawn on the canvas itself through one device context that is taken once
// and kept, whose clip region is the client area less every block window of
// the shown level, so a wire never paints over a block. Invariants:
//   1. A block's rectangle and its window's place in the canvas agree: a
//      scroll moves both by the same amount (the window moves are not
//      written back into the rectangle while the scroll runs).
//   2. The scroll positions stay within their ranges and, with grid
//      snapping, on multiples of the grid cell; the shown compound keeps a
//      copy of them in its record.
//   3. The pen and brush tables are made once (fixed) or whenever a metric,
//      colour or pen width changes (diagram); every pen made is deleted.
#include "sim/shell/canvas.h"

#include "platform/window.h"
#include "sim/engine/run_state.h"
#include "sim/model/aux_records.h"
#include "sim/model/bitmap.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_colors.h"
#include "sim/model/diagram_state.h"
#include "sim/model/heap.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tree_walk.h"
#include "sim/model/wart.h"
#include "sim/shell/block_painting.h"
#include "sim/shell/block_windows.h"
#include "sim/shell/commands.h"
#include "sim/shell/preferences.h"
#include "sim/shell/startup.h"
#include "sim/shell/status_bar.h"
#include "sim/shell/wire_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// ---- Pen and brush tables ----

constexpr int KIND_END = 0;
constexpr int KIND_PEN = 1;
constexpr int KIND_BRUSH = 2;
constexpr int WIDTH_PEN = 0;    // penWidth
constexpr int WIDTH_THICK = -1; // a fifth of the line height, at least 2
constexpr int WIDTH_TWO = -2;

// One pen or brush to make. The slot points at the table entry that owns the handle, so
// createTable can replace an object in place and deleteTable can empty it. A row of KIND_END
// closes a table, since both loops run until they meet it.
struct PenBrushRow {
    HGDIOBJ* slot;
    int kind;      // KIND_*
    int style;     // PS_* of a pen
    int width;     // pixels, or WIDTH_*
    // Wide enough for a COLORREF and a negative code alike: createTable sends a value below zero
    // through canvasColor and takes any other as the colour itself.
    int64_t color; // a colour, or a COLOR_CODE_*
};

constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF CYAN = RGB(0, 255, 255);
constexpr COLORREF MAGENTA = RGB(255, 0, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);

HGDIOBJ fixedPens[13];
HGDIOBJ fixedBrushes[7];
HGDIOBJ diagramPens[10];
COLORREF bluePen = BLUE;
// Serves as the index of both the row in fixedRows and the slot in fixedPens, so the pen rows have
// to stay first and in slot order; a row inserted before it would make swapBlueCyanPen recolour
// another object.
constexpr int FIXED_SOLID_BLUE = 10;

// Not const, unlike the diagram rows, because the colour of the row FIXED_SOLID_BLUE is rewritten
// when that pen changes between blue and cyan.
PenBrushRow fixedRows[] = {
    {&fixedPens[0], KIND_PEN, PS_DOT, WIDTH_PEN, BLUE},
    {&fixedPens[1], KIND_PEN, PS_DOT, WIDTH_PEN, BLACK},
    {&fixedPens[2], KIND_PEN, PS_SOLID, WIDTH_PEN, BLACK},
    {&fixedPens[3], KIND_PEN, PS_DASH, WIDTH_PEN, BLACK},
    {&fixedPens[4], KIND_PEN, PS_DASHDOT, WIDTH_PEN, BLACK},
    {&fixedPens[5], KIND_PEN, PS_DASHDOTDOT, WIDTH_PEN, BLACK},
    {&fixedPens[6], KIND_PEN, PS_DOT, WIDTH_PEN, BLACK},
    {&fixedPens[7], KIND_PEN, PS_SOLID, WIDTH_PEN, RGB(255, 0, 0)},
    {&fixedPens[8], KIND_PEN, PS_SOLID, WIDTH_PEN, MAGENTA},
    {&fixedPens[9], KIND_PEN, PS_SOLID, WIDTH_PEN, RGB(0, 255, 0)},
    {&fixedPens[10], KIND_PEN, PS_SOLID, WIDTH_PEN, BLUE},
    {&fixedPens[11], KIND_PEN, PS_SOLID, WIDTH_PEN, RGB(255, 255, 255)},
    {&fixedPens[12], KIND_PEN, PS_SOLID, WIDTH_PEN, MAGENTA},
    {&fixedBrushes[FIXED_BLACK_BRUSH], KIND_BRUSH, 0, 0, BLACK},
    {&fixedBrushes[FIXED_RED_BRUSH], KIND_BRUSH, 0, 0, RGB(255, 0, 0)},
    {&fixedBrushes[FIXED_GREEN_BRUSH], KIND_BRUSH, 0, 0, RGB(0, 255, 0)},
    {&fixedBrushes[FIXED_BLUE_BRUSH], KIND_BRUSH, 0, 0, BLUE},
    {&fixedBrushes[FIXED_CYAN_BRUSH], KIND_BRUSH, 0, 0, CYAN},
    {&fixedBrushes[FIXED_WHITE_BRUSH], KIND_BRUSH, 0, 0, RGB(255, 255, 255)},
    {&fixedBrushes[FIXED_MAGENTA_BRUSH], KIND_BRUSH, 0, 0, MAGENTA},
    {nullptr, KIND_END, 0, 0, 0},
};

// The diagram table's pens by their place.
enum DiagramPen {
    BACK_1,
    TEXT_1,
    BACK_THICK,
    BLACK_THICK,
    BLACK_2,
    WIRE_THICK,
    MAGENTA_2,
    MAGENTA_THICK,
    WIRE_1,
    // Kept one pixel wide because CreatePen draws a dotted style solid at any greater width.
    DOTTED_BLACK_1
};

const PenBrushRow diagramRows[] = {
    {&diagramPens[BACK_1], KIND_PEN, PS_SOLID, 1, COLOR_CODE_BACKGROUND},
    {&diagramPens[TEXT_1], KIND_PEN, PS_SOLID, 1, COLOR_CODE_TEXT},
    {&diagramPens[BACK_THICK], KIND_PEN, PS_SOLID, WIDTH_THICK, COLOR_CODE_BACKGROUND},
    {&diagramPens[BLACK_THICK], KIND_PEN, PS_SOLID, WIDTH_THICK, COLOR_CODE_BLACK},
    {&diagramPens[BLACK_2], KIND_PEN, PS_SOLID, WIDTH_TWO, COLOR_CODE_BLACK},
    {&diagramPens[WIRE_THICK], KIND_PEN, PS_SOLID, WIDTH_THICK, COLOR_CODE_WIRE},
    {&diagramPens[MAGENTA_2], KIND_PEN, PS_SOLID, WIDTH_TWO, MAGENTA},
    {&diagramPens[MAGENTA_THICK], KIND_PEN, PS_SOLID, WIDTH_THICK, MAGENTA},
    {&diagramPens[WIRE_1], KIND_PEN, PS_SOLID, 1, COLOR_CODE_WIRE},
    {&diagramPens[DOTTED_BLACK_1], KIND_PEN, PS_DOT, 1, COLOR_CODE_BLACK},
    {nullptr, KIND_END, 0, 0, 0},
};

// With a line height of 20 this gives 4; with a height of 9 the division gives 1 and the minimum
// raises it to 2, so a thick pen stays distinct from the one-pixel pens.
int thickWidth() {
    return std::max(2, getFontLineHeight() / 5);
}

int rowWidth(int width) {
    switch (width) {
    case WIDTH_PEN:
        return penWidth;
    case WIDTH_THICK:
        return thickWidth();
    case WIDTH_TWO:
        return 2;
    default:
        return width;
    }
}

// Safe to run again on a filled table: the old object of a slot is deleted before the new handle
// overwrites it, and the slots start out null. Handles handed out earlier are dead afterwards, so
// callers should fetch a pen or brush when they need it rather than keep it.
void createTable(const PenBrushRow* rows) {
    for (const PenBrushRow* row = rows; row->kind != KIND_END; row++) {
        if (*row->slot) DeleteObject(*row->slot);
        COLORREF color = row->color < 0 ? canvasColor(int(row->color)) : COLORREF(row->color);
        *row->slot = row->kind == KIND_PEN
                         ? static_cast<HGDIOBJ>(CreatePen(row->style, rowWidth(row->width), color))
                         : static_cast<HGDIOBJ>(CreateSolidBrush(color));
    }
}

// Clearing the slots matters as much as the deletion: fixedBrush and diagramWirePen take a null
// slot as the sign to make the tables again.
void deleteTable(const PenBrushRow* rows) {
    for (const PenBrushRow* row = rows; row->kind != KIND_END; row++) {
        if (*row->slot) DeleteObject(*row->slot);
        *row->slot = nullptr;
    }
}

// ---- Device context, clip region and connector shapes ----

HWND dcWindow;
// Belongs to dcWindow and is kept between paints. getDiagramDC replaces it when clientWindow has
// changed, and WM_DESTROY releases it.
HDC canvasDC;
HDC drawingDC; // a printer or metafile DC while one is drawn
// In client coordinates of the canvas. SelectClipRgn copies a region, so after each change to this
// one selectCanvasClip has to hand it to the device context again.
HRGN canvasClip;
// Indexed by direction: 0 points left, 1 points right.
HRGN connectorShapes[2];
// Set while paintCanvas draws wires, so that a paint arriving in the middle of it doesn't start a
// second pass over the same clip.
bool painting;
bool scrolling;

void* paperBitmap; // the packed DIB of "simpaper.bmp", or null

// A block window off the client area takes nothing out of it: the region
// holds only the blocks in view, however many the level has.
void excludeWindow(Node* node, void* region) {
    if (!node->win || !IsWindowVisible(node->win)) return;
    RECT r, client, common;
    GetWindowRect(node->win, &r);
    // GetWindowRect answers in screen coordinates; mapping from the null window turns them into
    // client coordinates, in which the region is kept.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, clientWindow, corners, 2);
    GetClientRect(clientWindow, &client);
    const RECT place{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // With a client area 800 wide, a block from 900 to 1000 has no common part and leaves the
    // region as it is.
    if (!IntersectRect(&common, &place, &client)) return;
    HRGN block = CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    CombineRgn(static_cast<HRGN>(region), static_cast<HRGN>(region), block, RGN_DIFF);
    DeleteObject(block);
}

void selectCanvasClip() {
    // The comparison keeps the canvas's clip off a printer or metafile context and off the screen
    // context that getDiagramDC returns when there is no canvas.
    if (HDC dc = getDiagramDC(); dc && dc == canvasDC) SelectClipRgn(dc, canvasClip);
}

// A block's window rectangle in canvas coordinates, combined into the clip.
void combineNode(Node* node, int mode) {
    if (!node->win || !clientWindow) return;
    // A missing region is built in full first, so the block is combined with the client area less
    // the other blocks and not with nothing.
    if (!canvasClip) rebuildCanvasClip();
    RECT r;
    GetWindowRect(node->win, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, clientWindow, corners, 2);
    HRGN block = CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    CombineRgn(canvasClip, canvasClip, block, mode);
    DeleteObject(block);
    selectCanvasClip();
}

// ---- Painting ----

// Where a wire may run around its two blocks: its route's offsets stay
// within this margin of their rectangles.
constexpr int WIRE_MARGIN = 64;

RECT paintArea; // the canvas area being painted; wires elsewhere are not drawn

// Tests the rectangle around both blocks, not each block alone, because a wire can cross the
// painted area while neither block touches it. Blocks spanning 0 to 100 and 300 to 400 give 0 to
// 400, widened to -64 to 464: an area at 200 is hit, one starting at 500 is not. Callers set
// paintArea beforehand.
bool mayCross(const Node* a, const Node* b) {
    RECT ra{a->rect.left, a->rect.top, a->rect.right, a->rect.bottom};
    RECT rb{b->rect.left, b->rect.top, b->rect.right, b->rect.bottom};
    RECT both, common;
    UnionRect(&both, &ra, &rb);
    InflateRect(&both, WIRE_MARGIN, WIRE_MARGIN);
    return IntersectRect(&common, &both, &paintArea);
}

// The wires out of the block (and through a compound's pass-throughs)
// that may cross the area being painted.
void drawBlockWires(Node* node, void*) {
    if (!node->win) return;
    auto drawFrom = [](Wart* from) {
        const int mode = from->fixedSide ? WIRE_CONTROL : WIRE_NORMAL;
        for (unsigned k = 0; k < from->fedInputs.curSize; k++) {
            Wart* to = static_cast<Wart*>(from->fedInputs.items[k]);
            if (mayCross(from->owner, to->owner)) drawWire(from, to, mode);
        }
        if (from->source && mayCross(from->owner, from->source->owner)) drawWire(from, from->source, mode);
    };
    for (unsigned i = 0; i < node->outputs.curSize; i++)
        drawFrom(static_cast<Wart*>(node->outputs.items[i]));
    // Ordinary inputs are passed over, since their wires are drawn from the connector that lists
    // them in fedInputs. An indirect one feeds others itself and so is treated like an output.
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        if (auto* w = static_cast<Wart*>(node->inputs.items[i]); w->isIndirectConnect) drawFrom(w);
}

void drawLabelOf(Node* node, void* dc) {
    showNodeLabel(node, static_cast<HDC>(dc));
}

void drawLineOf(Node* node, void* dc) {
    if (node->nodeType == BK_LINE_DRAW) drawLineDrawBlock(static_cast<HDC>(dc), node);
}

// The paper drawn at its own size; nothing when it does not fit its block.
void drawPaper(HDC dc) {
    DibLayout d;
    if (!paperBitmap || !packedDibLayout(paperBitmap, gsize(paperBitmap), &d)) return;
    const int16_t* scroll = getCanvasScroll();
    // The negated scroll positions make the paper move with the diagram. The height is taken
    // without its sign because a DIB stored top-down has a negative one.
    drawDib(dc, -scroll[0], -scroll[3], d.width, std::abs(d.height), paperBitmap, 0, 0, false,
            RGB(255, 255, 255));
}

bool showsLabels() {
    return (viewMode & VIEW_BLOCK_LABELS) || showExecutionOrder || showBlockIds;
}

// ---- Scrolling ----

int floorTo(int value, int step) {
    // A step of zero or less means no grid, and the value passes through instead of causing a
    // division by zero.
    if (step <= 0) return value;
    int q = value / step;
    // Integer division rounds toward zero, so negative values need one more step down: -5 with
    // step 8 gives 0 and then -1, hence -8, while -16 divides exactly and stays. 13 gives 8.
    if (value < 0 && q * step != value) q--;
    return q * step;
}

struct Shift {
    int dx, dy;
};

// The block windows moved with the canvas's pixels; their rectangles follow.
void shiftNodeRect(Node* node, void* data) {
    const auto* s = static_cast<const Shift*>(data);
    node->rect.left += s->dx;
    node->rect.right += s->dx;
    node->rect.top += s->dy;
    node->rect.bottom += s->dy;
    if (node->nodeType == BK_ANIMATE)
        if (auto* rec = static_cast<AnimateRecord*>(node->aux)) {
            // The animate block's record holds canvas coordinates of its own, which would stay
            // behind the rectangle if they weren't moved by the same amount.
            rec->originX += s->dx;
            rec->originY += s->dy;
        }
}

void invalidateWart(Wart* wart, void*) {
    if (wart->win) InvalidateRect(wart->win, nullptr, TRUE);
}

// Relies on rectangles that shiftNodeRect has already moved, because the area reported by the
// scroll is in the canvas's new coordinates.
void repaintIfUncovered(Node* node, void* area) {
    if (!node->win) return;
    RECT r{node->rect.left, node->rect.top, node->rect.right, node->rect.bottom}, common;
    if (!IntersectRect(&common, &r, static_cast<const RECT*>(area))) return;
    InvalidateRect(node->win, nullptr, TRUE);
    // Invalidating a parent need not reach its child windows, so the inner windows and the
    // connector windows are marked one by one.
    for (HWND child = GetWindow(node->win, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        InvalidateRect(child, nullptr, TRUE);
    iterateNodeWarts(node, invalidateWart, nullptr);
}

// Lets a compound keep its own scroll state. The top compound has none stored here, and the node's
// kind is checked before writing because the layout of aux depends on it.
void storeInShownCompound(const int16_t state[6]) {
    Node* shown = getShownCompound();
    if (!shown || shown == simSettings.topCompound) return;
    if (auto* rec = static_cast<CompoundRecord*>(shown->aux); rec && shown->nodeType == BK_COMPOUND)
        std::memcpy(rec->viewState, state, sizeof rec->viewState);
}

// A state without ranges (a new diagram, a compound never scrolled) spans
// the canvas's extent.
void widenEmptyRanges(int16_t state[6]) {
    // The six values are position, maximum and minimum, first horizontal and then vertical. One
    // nonzero limit is enough for the state to count as having ranges.
    if (state[1] || state[4] || state[2] || state[5]) return;
    state[1] = int16_t(std::min(canvasExtentWidth(), 32767));
    state[4] = int16_t(std::min(canvasExtentHeight(), 32767));
}

// Turns a scroll bar message into a distance and leaves the move itself to scrollCanvas. Codes not
// listed, such as the thumb's tracking messages, do nothing, so the canvas follows a dragged thumb
// when it is released.
void onScroll(HWND window, WPARAM wParam, bool horizontal) {
    int16_t state[6];
    std::memcpy(state, getCanvasScroll(), sizeof state);
    // Widens a local copy so that the clamp below has a range to work in; scrollCanvas widens its
    // own copy the same way and stores that one.
    widenEmptyRanges(state);
    const int base = horizontal ? 0 : 3;
    const int position = state[base], maximum = state[base + 1], minimum = state[base + 2];
    RECT client{};
    GetClientRect(window, &client);
    const int line = horizontal ? 12 * getFontCharWidth() : getFontLineHeight();
    // Four fifths of the view, so a client area 1000 pixels high moves by 800 and keeps 200 of
    // what was seen.
    const int page = 4 * (horizontal ? client.right : client.bottom) / 5;
    int delta = 0;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        delta = -line;
        break;
    case SB_LINEDOWN:
        delta = line;
        break;
    case SB_PAGEUP:
        delta = -page;
        break;
    case SB_PAGEDOWN:
        delta = page;
        break;
    case SB_THUMBPOSITION:
        // The message carries the position in 16 bits, and the signed cast keeps positions left of
        // or above zero: 0xFFF6 is read as -10, not 65526.
        delta = int(int16_t(HIWORD(wParam))) - position;
        break;
    case SB_TOP:
        delta = minimum - position;
        break;
    case SB_BOTTOM:
        delta = maximum - position;
        break;
    default:
        return;
    }
    // Cuts the distance down to what the range allows: at position 90 with a maximum of 100, a
    // step of 40 becomes 10. At the end of the range it becomes 0 and nothing is repainted.
    delta = std::clamp(position + delta, minimum, maximum) - position;
    if (!delta) return;
    // Pending painting is finished first so that the scroll copies complete pixels. The second
    // call then fills the uncovered strip at once instead of when the message queue runs dry.
    UpdateWindow(window);
    scrollCanvas(delta, horizontal);
    UpdateWindow(window);
}

} // namespace

// ---- Colours and tables ----

COLORREF canvasColor(int code) {
    switch (code) {
    case COLOR_CODE_BACKGROUND:
        return getDiagramColor(COLOR_WINDOW);
    case COLOR_CODE_TEXT:
        return getDiagramColor(COLOR_WINDOWTEXT);
    case COLOR_CODE_WIRE:
        return getDiagramColor(COLOR_WINDOWFRAME);
    case COLOR_CODE_BLACK:
        return BLACK;
    // Anything that is not a code is taken to be a colour already.
    default:
        return COLORREF(code);
    }
}

// An index outside the table gives the white brush. The table is made on first use and keeps
// ownership, so the caller must not delete what it gets.
HBRUSH fixedBrush(int which) {
    if (which < 0 || which >= int(std::size(fixedBrushes))) which = FIXED_WHITE_BRUSH;
    if (!fixedBrushes[which]) createPenBrushTable();
    return static_cast<HBRUSH>(fixedBrushes[which]);
}

HPEN diagramWirePen(bool vector) {
    // One slot stands for the whole table, because createTable fills all rows in one run; the
    // thick pen needs no test of its own.
    if (!diagramPens[WIRE_1]) rebuildPenTables();
    return static_cast<HPEN>(diagramPens[vector ? WIRE_THICK : WIRE_1]);
}

void createPenBrushTable() {
    // Puts the current choice into the row first, so a rebuild keeps a pen that has been swapped
    // to cyan.
    fixedRows[FIXED_SOLID_BLUE].color = bluePen;
    createTable(fixedRows);
    rebuildPenTables();
}

void rebuildPenTables() {
    createTable(diagramRows);
    // The wire drawing is given its colours and thick width from the same sources as the table, so
    // both change together.
    createWirePens(canvasColor(COLOR_CODE_WIRE), canvasColor(COLOR_CODE_BACKGROUND), MAGENTA, thickWidth());
}

void deletePenTables() {
    deleteTable(fixedRows);
    deleteTable(diagramRows);
}

void deleteCanvasRegions() {
    for (HRGN& shape : connectorShapes) {
        if (shape) DeleteObject(shape);
        shape = nullptr;
    }
    // The device context holds a copy of the region, so deleting canvasClip alone would leave the
    // old clip in force. Until rebuildCanvasClip runs again, drawing on the canvas is not clipped
    // around the blocks.
    if (canvasDC) SelectClipRgn(canvasDC, nullptr);
    if (canvasClip) DeleteObject(canvasClip);
    canvasClip = nullptr;
}

// Each call switches to the other colour. The row is changed along with the pen, so a later
// createTable makes the same colour again.
void swapBlueCyanPen() {
    bluePen = bluePen == BLUE ? CYAN : BLUE;
    fixedRows[FIXED_SOLID_BLUE].color = bluePen;
    if (*fixedRows[FIXED_SOLID_BLUE].slot) DeleteObject(*fixedRows[FIXED_SOLID_BLUE].slot);
    *fixedRows[FIXED_SOLID_BLUE].slot = CreatePen(PS_SOLID, penWidth, bluePen);
    rebuildPenTables();
}

unsigned long fixedBluePenColor() {
    return bluePen;
}

void updateConnectorMetrics() {
    // Drops the canvas clip together with the shapes; the next paint, erase or combineNode builds
    // it again from the block windows as they then stand.
    deleteCanvasRegions();
    const int w = wartWidth(), h = getFontLineHeight();
    // In presentation mode the triangles are inset by a quarter of the connector's width: 20 wide
    // gives 5, while 8 gives 2 and is raised to 3. Otherwise they fill the full height.
    const int s = (viewMode & VIEW_PRESENTATION) ? std::max(3, w / 4) : 0;
    // With a width of 10, a height of 16 and no inset, the right-pointing shape runs from (0,0) to
    // (0,16) to its tip at (9,8), and the left-pointing one has its tip at (1,8). The first point
    // is repeated to close the outline.
    const POINT right[] = {{s, s}, {s, h - s}, {w - 1, h / 2}, {s, s}};
    const POINT left[] = {{w - s - 1, s}, {1, h / 2}, {w - s - 1, h - s}, {w - s - 1, s}};
    connectorShapes[1] = CreatePolygonRgn(right, 4, WINDING);
    connectorShapes[0] = CreatePolygonRgn(left, 4, WINDING);
}

HRGN connectorRegion(bool pointingRight) {
    // Making the shapes goes through updateConnectorMetrics and so discards the canvas clip as
    // well. The region returned stays owned here and lasts until the metrics are next updated;
    // SetWindowRgn takes ownership of what it is given, so it would need a copy.
    if (!connectorShapes[pointingRight]) updateConnectorMetrics();
    return connectorShapes[pointingRight];
}

// ---- Device context and clip ----

HDC getDiagramDC() {
    // A drawing context set for printing or a metafile takes precedence, which sends all drawing
    // that asks for the diagram's context there without the callers knowing.
    if (drawingDC) return drawingDC;
    // A change of canvas window is noticed here, on the next request. The old context goes back if
    // its window still exists, and the clip is dropped because it describes the old client area.
    // The wire drawing is told of the new pair, including when both are null.
    if (dcWindow != clientWindow) {
        if (canvasDC && dcWindow && IsWindow(dcWindow)) ReleaseDC(dcWindow, canvasDC);
        canvasDC = nullptr;
        if (canvasClip) DeleteObject(canvasClip);
        canvasClip = nullptr;
        dcWindow = clientWindow;
        if (clientWindow) canvasDC = GetDC(clientWindow);
        setWireCanvas(clientWindow, canvasDC);
    }
    if (canvasDC) return canvasDC;
    // Without a canvas a screen DC still measures, as the canvas's would.
    static HDC screen = GetDC(nullptr);
    return screen;
}

void setDiagramDrawingDC(HDC dc) {
    // Null ends the redirection, and getDiagramDC returns to the canvas's own context.
    drawingDC = dc;
}

void rebuildCanvasClip() {
    if (!clientWindow) return;
    // Called for its effect: if the canvas window has changed, it throws away the old region and
    // takes the new context. That has to happen before the test for a missing region.
    getDiagramDC();
    RECT client;
    GetClientRect(clientWindow, &client);
    if (!canvasClip) canvasClip = CreateRectRgn(0, 0, 0, 0);
    // Refills the existing region with the whole client area, so blocks that moved or vanished
    // since the last build leave no holes; the visible block windows are then cut out afresh.
    SetRectRgn(canvasClip, client.left, client.top, client.right, client.bottom);
    iterateGroupNodes(excludeWindow, canvasClip);
    selectCanvasClip();
}

void includeNodeInCanvasClip(Node* node) {
    // Uses the window's place at the moment of the call. Around a move, a block therefore has to
    // be included before its window moves and excluded after it.
    combineNode(node, RGN_OR);
}

void excludeNodeFromCanvasClip(Node* node) {
    combineNode(node, RGN_DIFF);
}

// ---- Painting ----

void refreshNodeWires(Node* node, void*) {
    if (!clientWindow || isDraggingSelection()) return;
    // Makes sure that the wire drawing has the current window and context before any wire is
    // drawn, since drawBlockWires itself receives none.
    getDiagramDC();
    // The whole client area counts as painted here, so a wire is left out just when it can't be in
    // view.
    GetClientRect(clientWindow, &paintArea);
    drawBlockWires(node, nullptr);
}

void paintCanvas(HWND window) {
    PAINTSTRUCT ps;
    // Needed even when nothing below draws: BeginPaint marks the area as valid, and without it
    // WM_PAINT would keep coming.
    BeginPaint(window, &ps);
    // The canvas draws through its kept context, which does not carry the paint area as its clip
    // the way ps.hdc does. That is why the clip is put together by hand below.
    HDC dc = window == clientWindow ? getDiagramDC() : ps.hdc;
    if (paperBitmap && getShownCompound() == simSettings.topCompound) {
        SelectClipRgn(dc, nullptr);
        drawPaper(dc);
    } else if (draggedBlock()) {
        if (showsLabels()) iterateGroupNodes(drawLabelOf, dc);
    } else if (!printInProgress) {
        if (editLockBits() & LOCK_DISPLAY_MODE) {
            // In display mode no wires are drawn, and the line-drawing blocks are drawn here just
            // while the simulation is not running.
            if (!isSimRunning()) iterateGroupNodes(drawLineOf, dc);
        } else if (!painting && !isDraggingSelection() && !zoomedBlock()) {
            painting = true;
            paintArea = ps.rcPaint;
            rebuildCanvasClip();
            // Only the area being painted is drawn over: the rest of the
            // canvas keeps its wires.
            HRGN clip = CreateRectRgnIndirect(&ps.rcPaint);
            // The painted area is cut with the canvas clip, so wires neither cross a block window
            // nor get drawn twice outside the area. The temporary region can be deleted once
            // selected, because the context has its own copy.
            CombineRgn(clip, clip, canvasClip, RGN_AND);
            SelectClipRgn(dc, clip);
            DeleteObject(clip);
            iterateGroupNodes(drawBlockWires, nullptr);
            // The context outlives this paint, so the full clip is put back; otherwise
            // refreshNodeWires would later be confined to the area painted last.
            selectCanvasClip();
            painting = false;
        }
        if (showsLabels()) iterateGroupNodes(drawLabelOf, dc);
    }
    EndPaint(window, &ps);
}

bool hasPaperBitmap() {
    return paperBitmap != nullptr;
}

void loadPaperBitmap() {
    // The old bitmap is freed before loading, so a repeated call leaks nothing; when loading gives
    // null, the flag passed on is false.
    if (paperBitmap) gfree(paperBitmap);
    paperBitmap = loadBitmapFile("simpaper.bmp");
    setPaperBitmap(paperBitmap != nullptr);
}

// ---- Scrolling ----

// Ranges and positions onto the canvas's scroll bars that are shown.
static void showScrollState(const int16_t state[6]) {
    // A zoomed block fills the canvas, so the scroll bars are left alone until it is unzoomed.
    if (!clientWindow || zoomedBlock()) return;
    for (int axis = 0; axis < 2; axis++) {
        if (!(axis ? showVScroll : showHScroll)) continue;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // SIF_DISABLENOSCROLL greys out a bar whose range leaves nothing to scroll, where Windows
        // would otherwise remove it and change the client area's size.
        info.fMask = SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = state[3 * axis + 2];
        info.nMax = state[3 * axis + 1];
        info.nPos = state[3 * axis];
        SetScrollInfo(clientWindow, axis ? SB_VERT : SB_HORZ, &info, TRUE);
    }
}

int canvasExtentWidth() {
    return 2 * getScreenWidth();
}

int canvasExtentHeight() {
    return 5 * getScreenHeight();
}

void setCanvasScrollState(const int16_t given[6]) {
    int16_t state[6];
    std::memcpy(state, given, sizeof state);
    // A horizontal maximum of 0 marks a state that was never set up. It gets the canvas's extent,
    // held to what 16 bits can store, and starts at the origin.
    if (state[1] == 0) {
        state[1] = int16_t(std::min(canvasExtentWidth(), 32767));
        state[4] = int16_t(std::min(canvasExtentHeight(), 32767));
        state[0] = state[3] = 0;
    }
    setCanvasScroll(state);
    showScrollState(state);
}

void resetCanvasRanges() {
    if (zoomedBlock()) return;
    int16_t state[6];
    std::memcpy(state, getCanvasScroll(), sizeof state);
    // Ranges grow here but never shrink: with an extent of 3840, a maximum of 5000 stays and one
    // of 2000 becomes 3840.
    state[1] = int16_t(std::max<int>(state[1], std::min(canvasExtentWidth(), 32767)));
    state[4] = int16_t(std::max<int>(state[4], std::min(canvasExtentHeight(), 32767)));
    state[0] = state[3] = 0;
    setCanvasScroll(state);
    showScrollState(state);
}

void extendCanvasRange(int x, int y) {
    if (zoomedBlock()) return;
    int16_t state[6];
    std::memcpy(state, getCanvasScroll(), sizeof state);
    auto widen = [&](int base, int value) {
        // Held to 16 bits before comparing, so a far-off coordinate can't wrap round when it is
        // stored. A value already inside the range changes nothing on its axis.
        value = std::clamp(value, -32768, 32767);
        if (value > state[base + 1]) state[base + 1] = int16_t(value), state[base] = 0;
        if (value < state[base + 2]) state[base + 2] = int16_t(value), state[base] = 0;
    };
    widen(0, x);
    widen(3, y);
    setCanvasScroll(state);
    showScrollState(state);
}

// Moves pixels, block windows and rectangles by one distance, then records the new position.
// Returns how far the contents moved, which has the opposite sign to the scroll, or 0 when nothing
// changed.
int scrollCanvas(int delta, bool horizontal) {
    int16_t state[6];
    std::memcpy(state, getCanvasScroll(), sizeof state);
    widenEmptyRanges(state);
    const int base = horizontal ? 0 : 3;
    const int old = state[base];
    int position = std::clamp(old + delta, int(state[base + 2]), int(state[base + 1]));
    // Snapping comes after the clamp and rounds down: from 100 with a delta of 45 and a cell of
    // 20, 145 becomes 140 and the contents move by -40.
    if (snapToGrid) position = floorTo(position, horizontal ? gridCellWidth() : gridCellHeight());
    if (position == old) return 0;
    const int moved = old - position;
    Shift shift{horizontal ? moved : 0, horizontal ? 0 : moved};
    RECT uncovered{};
    if (clientWindow) {
        // ScrollWindowEx moves the child windows, and their procedures can ask canvasScrolling
        // during that time. Writing those moves back into the rectangles would shift them twice,
        // as shiftNodeRect adds the same distance below.
        scrolling = true;
        ScrollWindowEx(clientWindow, shift.dx, shift.dy, nullptr, nullptr, nullptr, &uncovered,
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
        scrolling = false;
    }
    iterateGroupNodes(shiftNodeRect, &shift);
    // Blocks that came into view bring no pixels with them: they paint.
    iterateGroupNodes(repaintIfUncovered, &uncovered);
    state[base] = int16_t(position);
    // Stored after the rectangles have moved, so that positions and rectangles agree again when
    // the call returns; the shown compound's copy follows at once.
    setCanvasScroll(state);
    storeInShownCompound(state);
    if (clientWindow && (horizontal ? showHScroll : showVScroll))
        SetScrollPos(clientWindow, horizontal ? SB_HORZ : SB_VERT, position, TRUE);
    return moved;
}

bool canvasScrolling() {
    return scrolling;
}

// The frame's parts that a block read off the canvas must stay clear of.
void applyScrollBarPreferences() {
    if (clientWindow && !zoomedBlock()) {
        ShowScrollBar(clientWindow, SB_HORZ, showHScroll);
        ShowScrollBar(clientWindow, SB_VERT, showVScroll);
        int16_t state[6];
        std::memcpy(state, getCanvasScroll(), sizeof state);
        // A bar that has just been shown needs its range and position, and a diagram never
        // scrolled has none yet.
        widenEmptyRanges(state);
        showScrollState(state);
    }
    const int right = showHScroll ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int bottom = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    if (viewMode & VIEW_STATUS_BAR) bottom += statusBarHeight();
    if (showVScroll) bottom += GetSystemMetrics(SM_CYHSCROLL);
    setLostNodeMargins(right, bottom);
}

// Returns true when the message is dealt with and the result is the answer to give; false leaves
// the rest of the handling to the caller, even where something was done here, as for WM_CREATE and
// WM_DESTROY.
bool canvasMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
    case WM_CREATE:
        loadPaperBitmap();
        return false;
    case WM_PAINT:
        paintCanvas(window);
        return true;
    case WM_ERASEBKGND:
        // The background is erased around the block windows, which paint
        // themselves; the scroll bars are drawn as for any window.
        if (window == clientWindow) {
            // Erasing comes before the drawing part of WM_PAINT, so the clip is brought up to date
            // here as well. It is selected into the context that came with the message, which is
            // not the kept one.
            rebuildCanvasClip();
            if (canvasClip) SelectClipRgn(reinterpret_cast<HDC>(wParam), canvasClip);
        }
        *result = DefWindowProc(window, message, wParam, lParam);
        return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (window == clientWindow) onScroll(window, wParam, message == WM_HSCROLL);
        return true;
    case WM_SIZE:
        if (window == clientWindow && (editLockBits() & LOCK_DISPLAY_MODE)) {
            HDC dc = getDiagramDC();
            iterateGroupNodes(drawLineOf, dc);
        }
        return false;
    case WM_DESTROY:
        if (window == dcWindow) {
            // The context is given back while its window still exists. Clearing dcWindow and the
            // wire drawing's canvas keeps later drawing from using a released handle.
            if (canvasDC) ReleaseDC(window, canvasDC);
            canvasDC = nullptr;
            dcWindow = nullptr;
            if (canvasClip) DeleteObject(canvasClip);
            canvasClip = nullptr;
            setWireCanvas(nullptr, nullptr);
        }
        return false;
    default:
        return false;
    }
}
