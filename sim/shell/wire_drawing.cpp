// Connector placement and wire drawing. A connector's window sits on its
// block's side by slot (calcWartPosition); a wire is drawn from its source
// (the end that does not act as an input) to its destination by one routing
// rule (wireRoute) that gives every wire of a block its own offset, so that
// parallel wires stand apart. Invariants:
//   1. Wires are drawn only between visible connector windows, never in
//      display mode, and never between two connectors of one block unless
//      that block is the opened compound.
//   2. Drawing a wire twice with the XOR pen leaves the canvas as it was;
//      the dragged wire and the wires of a moved block rely on it.
//   3. A pen made for a connection type's colour is deleted after its wire.
#include "sim/shell/wire_drawing.h"

#include "platform/window.h"
#include "sim/model/compounds.h"
#include "sim/model/connection_types.h"
#include "sim/model/diagram_state.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/sim_settings.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"
#include "sim/shell/connector_window.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

int connectorWidth = 16;
int connectorHeight = 16;

struct PenSet {
    HPEN draw = nullptr;
    HPEN erase = nullptr;
    HPEN xorPen = nullptr;
};

struct DrawState {
    PenSet thin, thick;
    HPEN control = nullptr;
    HPEN currentDraw = nullptr;
    HPEN currentXor = nullptr;
    int vectorWidth = 3;
    bool erasing = false;
    HWND canvas = nullptr;
    HDC dc = nullptr;
    bool paper = false;
    Node* moving = nullptr;
    Wart* dragFrom = nullptr; // connector a wire is dragged out of
    POINT dragStart{};
    POINT dragPointer{};
} st;

Wart* wartAt(const List& warts, unsigned i) {
    return static_cast<Wart*>(warts.items[i]);
}

bool isVerticalSide(int side) {
    return side == WS_N || side == WS_S;
}

// A pass-through of the opened compound faces the other way.
int effectiveSide(const Wart* w) {
    return w->isIndirectConnect && w->owner->isExploded ? oppositeSide(w->side) : w->side;
}

bool facesLeft(const Wart* w) {
    if (w->fixedSide) return w->side == WS_W;
    return actsAsInput(w) != bool(w->ownerFlipped);
}

bool visible(const Wart* w) {
    return w->win && IsWindowVisible(w->win);
}

int lineUnit() {
    int unit = st.dc ? GetDeviceCaps(st.dc, LOGPIXELSX) / 100 : 0;
    return unit < 1 ? 1 : unit;
}

void nodeSize(const Node* node, int* width, int* height) {
    *width = node->rect.right - node->rect.left;
    *height = node->rect.bottom - node->rect.top;
    if (node->isExploded && st.canvas) {
        RECT client;
        GetClientRect(st.canvas, &client);
        *width = client.right;
        *height = client.bottom;
    }
    if (node->nodeType == BK_SLIDER) *height /= 2;
}

// Offset of parallel wires: k counted from the end the wire leaves towards.
int wireOffset(Wart* s, POINT from, POINT to, int flipped) {
    int outputs = int(s->owner->outputs.curSize);
    int k = s->port;
    if (to.y > from.y) k = outputs - k + 1;
    bool right = to.x > from.x;
    if ((flipped == 0 && right) || (flipped == 2 && !right)) k -= outputs / 2;
    return 3 * lineUnit() * k;
}

int routeFlags(Wart* s, Wart* d, int* offset) {
    int sSide = effectiveSide(s), dSide = effectiveSide(d);
    int flags = 0;
    if (!isVerticalSide(sSide) || !isVerticalSide(dSide)) {
        if (s->ownerFlipped) flags |= ROUTE_START_FLIPPED;
        if (d->ownerFlipped) flags |= ROUTE_END_FLIPPED;
    }
    if (isVerticalSide(sSide)) flags |= ROUTE_START_VERTICAL, *offset = 0;
    if (isVerticalSide(dSide)) flags |= ROUTE_END_VERTICAL, *offset = 0;
    if (s->owner->straightWires || d->owner->straightWires) flags |= ROUTE_STRAIGHT;
    return flags;
}

void deletePen(HPEN* pen) {
    if (*pen) DeleteObject(*pen);
    *pen = nullptr;
}

void makePenSet(PenSet* set, int width, COLORREF wire, COLORREF background) {
    deletePen(&set->draw);
    deletePen(&set->erase);
    deletePen(&set->xorPen);
    set->draw = CreatePen(PS_SOLID, width, wire);
    set->erase = CreatePen(PS_SOLID, width, background);
    set->xorPen = CreatePen(PS_SOLID, width, wire ^ background);
}

void ensurePens() {
    if (!st.thin.draw) createWirePens(RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255), 3);
}

} // namespace

void updateWartMetrics(int charWidth, int charHeight) {
    connectorWidth = 2 * charWidth;
    connectorHeight = charHeight;
}

int wartWidth() {
    return connectorWidth;
}

int wartHeight() {
    return connectorHeight;
}

int oppositeSide(int side) {
    static const int opposite[4] = {WS_S, WS_W, WS_N, WS_E};
    if (side < WS_N || side > WS_W) {
        assertFail("side <= WS_W && side >= 0", "wire", __LINE__);
        return WS_N;
    }
    return opposite[side];
}

bool calcWartPosition(Wart* wart, int* x, int* y) {
    Node* node = wart->owner;
    int counts[4];
    countWartsPerSide(node, counts);
    int width, height;
    nodeSize(node, &width, &height);
    int cw = connectorWidth, ch = connectorHeight;
    int side = wart->side;
    if (isVerticalSide(side)) {
        *x = (width - cw + (counts[WS_W] ? cw : 0) - (counts[WS_E] ? cw : 0)) / 2;
        *y = side == WS_N ? 0 : height - ch;
        return true;
    }
    if (!counts[side]) return false;
    int h = height / counts[side];
    int slot = wart == node->control ? 0 : wart->port - 1;
    if (wart != node->control && node->control && node->control->side == side) slot++;
    *y = slot * h + h / 2 - ch / 2;
    if (snapToGrid && gridCellHeight() > 0) *y -= *y % gridCellHeight();
    *x = side == WS_E ? width - cw : 0;
    return true;
}

int moveWart(Wart* wart) {
    if (!wart->win) return 0;
    int x, y;
    if (!calcWartPosition(wart, &x, &y)) return 0;
    RECT r;
    GetWindowRect(wart->win, &r);
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(wart->win), &at);
    if (at.x == x && at.y == y) return 0;
    drawWartWires(wart, nullptr, 1);
    MoveWindow(wart->win, x, y, connectorWidth, connectorHeight, TRUE);
    return 1;
}

int layoutNodeWarts(Node* node) {
    if (!node->win && !node->visited) return 0;
    int moved = 0;
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        moved |= moveWart(wartAt(node->inputs, i));
    for (unsigned i = 0; i < node->outputs.curSize; i++)
        moved |= moveWart(wartAt(node->outputs, i));
    if (moved) invalidateWin(node->win);
    return moved;
}

void flipWart(Wart* wart, void*, int horizontal) {
    if (isVerticalSide(wart->side) == bool(horizontal)) return;
    if (wart->win) {
        drawWartWires(wart, nullptr, 1);
        drawWartLabel(wart, 0);
    }
    wart->ownerFlipped = !wart->ownerFlipped;
    wart->side = static_cast<unsigned char>(oppositeSide(wart->side));
    if (!wart->win) return;
    RECT r;
    GetWindowRect(wart->win, &r);
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(wart->win), &at);
    int width, height;
    nodeSize(wart->owner, &width, &height);
    if (horizontal)
        at.x = at.x != 0 ? 0 : width - connectorWidth;
    else
        at.y = at.y != 0 ? 0 : height - connectorHeight;
    MoveWindow(wart->win, at.x, at.y, connectorWidth, connectorHeight, TRUE);
    drawWartWires(wart, nullptr, 0);
}

void getWartAnchor(Wart* wart, POINT* point) {
    POINT p{0, 0};
    if (wart->win) MapWindowPoints(wart->win, st.canvas, &p, 1);
    int cw = connectorWidth, ch = connectorHeight;
    switch (wart->side) {
    case WS_N:
        *point = {p.x + cw / 2, p.y - 1};
        return;
    case WS_S:
        *point = {p.x + cw / 2, p.y + ch};
        return;
    default:
        *point = {facesLeft(wart) ? p.x - 1 : p.x + cw + 1, p.y + ch / 2};
        return;
    }
}

int wireRoute(POINT s, POINT e, int f, int k, int offset, POINT pts[WIRE_ROUTE_MAX_POINTS]) {
    int n = 0;
    if (f & ROUTE_STRAIGHT) {
        pts[n++] = s;
        pts[n++] = e;
        return n;
    }
    if (f & ROUTE_SWAP) std::swap(s, e);
    int dir = f & ROUTE_START_FLIPPED ? 1 : -1;
    if (f & ROUTE_START_FLIPPED) offset = -offset;
    int dx = e.x - s.x, dy = e.y - s.y;
    bool startV = f & ROUTE_START_VERTICAL, endV = f & ROUTE_END_VERTICAL;
    pts[n++] = startV && endV ? POINT{s.x, s.y + dir} : POINT{s.x + dir, s.y};
    int correction = 0;
    if (startV && endV) {
        if (dy < 0) {
            pts[n++] = {s.x + offset + dx / 2, s.y};
            pts[n++] = {s.x + offset + dx / 2, e.y};
        } else {
            pts[n++] = {s.x + offset, s.y + dy / 2};
            pts[n++] = {e.x + offset, s.y + dy / 2};
        }
        pts[n++] = {e.x + offset, e.y};
    } else if (startV || endV) {
        pts[n++] = dx > 0 && dy > 0 ? POINT{e.x + offset, s.y} : POINT{s.x + offset, e.y};
        pts[n++] = {e.x + offset, e.y};
    } else if (k == 1) {
        if ((f & ROUTE_START_FLIPPED ? -dx : dx) < 0) {
            if (offset) pts[n++] = {s.x + offset, s.y};
            pts[n++] = {s.x + offset, e.y};
        } else {
            pts[n++] = {e.x + offset, s.y};
            correction = offset;
        }
    } else if ((k == 0 && dx < 0) || (k == 2 && dx > 0)) {
        if (s.y != e.y) {
            pts[n++] = {s.x + offset, s.y};
            pts[n++] = {s.x + offset, s.y + dy / 2};
            pts[n++] = {e.x - offset, s.y + dy / 2};
            correction = -offset;
        }
    } else {
        int limit = std::abs(dx / 2);
        if (offset > limit) offset = limit;
        if (offset < -limit) offset = -limit;
        int x = s.x + dx / 2 + offset;
        pts[n++] = {x, s.y};
        pts[n++] = {x, e.y};
    }
    pts[n++] = {e.x + correction, e.y};
    pts[n++] = {f & ROUTE_END_FLIPPED ? e.x - 2 : e.x + 2, e.y};
    return n;
}

void drawWirePath(POINT start, POINT end, int mode, int flags, int flippedEnds, int, int, int offset) {
    if ((mode & WIRE_ERASE) && st.paper) {
        RECT r{std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x),
               std::max(start.y, end.y)};
        InflateRect(&r, 1, 1);
        InvalidateRect(st.canvas, &r, TRUE);
        return;
    }
    if (!st.dc) return;
    ensurePens();
    bool xorMode = mode & WIRE_XOR;
    HPEN pen = mode & WIRE_CONTROL ? st.control : xorMode ? st.currentXor : st.currentDraw;
    int oldRop = SetROP2(st.dc, xorMode ? R2_XORPEN : R2_COPYPEN);
    HGDIOBJ oldPen = SelectObject(st.dc, pen);
    POINT pts[WIRE_ROUTE_MAX_POINTS];
    int n = wireRoute(start, end, flags, flippedEnds, offset, pts);
    MoveToEx(st.dc, pts[0].x, pts[0].y, nullptr);
    for (int i = 1; i < n; i++)
        LineTo(st.dc, pts[i].x, pts[i].y);
    SelectObject(st.dc, oldPen);
    SetROP2(st.dc, oldRop);
}

void drawWire(Wart* a, Wart* b, int mode) {
    if ((simSettings.viewFlags & VIEW_DISPLAY_MODE) || !visible(a) || !visible(b)) return;
    if (a->owner == b->owner && !a->owner->isExploded) return;
    Wart* s = actsAsInput(a) ? b : a;
    Wart* d = s == a ? b : a;
    POINT from, to;
    getWartAnchor(s, &from);
    getWartAnchor(d, &to);
    int flipped = int(s->ownerFlipped) + int(d->ownerFlipped);
    bool erase = mode & WIRE_ERASE;
    ensurePens();
    setWireEraseFlag(erase);
    selectConnectionPens(a, b);
    setWireEraseFlag(false);
    int offset = wireOffset(s, from, to, flipped);
    int flags = routeFlags(s, d, &offset);
    HPEN typePen = nullptr;
    HPEN saved = st.currentDraw;
    COLORREF colour = getConnectionType(s->typeIndex)->colour;
    if (!erase && colour != DEFAULT_WIRE_COLOUR) {
        typePen = CreatePen(PS_SOLID, s->isVector ? st.vectorWidth : 1, colour);
        st.currentDraw = typePen;
    }
    drawWirePath(from, to, mode, flags, flipped, effectiveSide(s), effectiveSide(d), offset);
    st.currentDraw = saved;
    if (typePen) DeleteObject(typePen);
}

void drawWartWires(Wart* wart, void*, int erase) {
    bool moving = st.moving && wart->owner == st.moving;
    int mode = erase ? WIRE_ERASE : (wart->fixedSide ? WIRE_CONTROL : WIRE_NORMAL) | (moving ? WIRE_XOR : 0);
    for (unsigned i = 0; i < wart->fedInputs.curSize; i++) {
        Wart* fed = wartAt(wart->fedInputs, i);
        if (!st.moving || fed->owner != st.moving) drawWire(wart, fed, mode);
    }
    if (wart->source && (!st.moving || wart->source->owner != st.moving)) drawWire(wart, wart->source, mode);
    if (erase && st.paper) UpdateWindow(st.canvas);
}

void redrawNodeWires(Wart* wart) {
    drawWartWires(wart, nullptr, 1);
    if (connectorLabelsShown()) drawWartLabel(wart, 0);
}

void drawNodeWarts(Node* node) {
    repaintNode(node);
    if (!connectorLabelsShown()) return;
    const List& warts = node->fixedSides ? node->outputs : node->inputs;
    for (unsigned i = 0; i < warts.curSize; i++)
        drawWartLabel(wartAt(warts, i), 0);
}

void drawDragWire() {
    Wart* w = st.dragFrom;
    if (!w) return;
    int flags = actsAsInput(w) ? ROUTE_SWAP : 0;
    if (w->owner->straightWires) flags |= ROUTE_STRAIGHT;
    int side = effectiveSide(w);
    if (isVerticalSide(w->side)) flags |= ROUTE_START_VERTICAL | ROUTE_END_VERTICAL;
    ensurePens();
    selectConnectionPens(w, w);
    drawWirePath(st.dragStart, st.dragPointer, WIRE_XOR, flags, 0, side, oppositeSide(side), 0);
}

void repaintWart(Wart* wart) {
    if (!wart->win) return;
    Node* saved = st.moving;
    st.moving = wart->owner;
    invalidateWin(wart->win);
    st.moving = saved;
}

void beginWireDrag(Wart* from, POINT start, POINT pointer) {
    st.dragFrom = from;
    st.dragStart = start;
    st.dragPointer = pointer;
    drawDragWire();
}

void moveWireDrag(POINT pointer) {
    drawDragWire();
    st.dragPointer = pointer;
    drawDragWire();
}

void endWireDrag() {
    drawDragWire();
    st.dragFrom = nullptr;
}

Wart* getDragWart() {
    return st.dragFrom;
}

void setMovingNode(Node* node) {
    st.moving = node;
}

Node* getMovingNode() {
    return st.moving;
}

void setWireCanvas(HWND canvas, HDC dc) {
    st.canvas = canvas;
    st.dc = dc;
}

HWND getWireCanvas() {
    return st.canvas;
}

void setPaperBitmap(bool loaded) {
    st.paper = loaded;
}

void createWirePens(COLORREF wire, COLORREF background, COLORREF control, int vectorWidth) {
    st.vectorWidth = vectorWidth;
    makePenSet(&st.thin, 1, wire, background);
    makePenSet(&st.thick, vectorWidth, wire, background);
    deletePen(&st.control);
    st.control = CreatePen(PS_SOLID, 1, control);
    selectWirePens(false);
}

void selectWirePens(bool vector) {
    const PenSet& set = vector ? st.thick : st.thin;
    st.currentDraw = st.erasing ? set.erase : set.draw;
    st.currentXor = set.xorPen;
}

void selectConnectionPens(Wart* a, Wart* b) {
    selectWirePens(a->isVector || b->isVector);
}

void setWireEraseFlag(bool on) {
    st.erasing = on;
}
