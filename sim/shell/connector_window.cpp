// The "SimWart" window procedure and connector painting. A connector window
// holds its Wart in window word 0. Wiring by dragging: a press on a
// connector starts a rubber wire (or picks up the end of the wire it
// already has); the release connects to the connector under the pointer,
// else to the nearest one within the auto-connect radius that may take the
// wire, else beeps. The right button toggles a summing junction input's
// sign, or, during a run, holds the value pop-up open while it is down.
// Invariants: at most one wire drag and one value pop-up exist at a time;
// every press that captures the mouse releases it on its button's release.
#include "sim/shell/connector_window.h"

#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "sim/engine/arith_blocks.h"
#include "sim/engine/run_state.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/number_format.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tracing.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"
#include "sim/shell/commands.h"
#include "sim/shell/wire_drawing.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Connector colours of the plain view.
constexpr COLORREF PLAIN_COLOUR = RGB(0, 0, 0);
constexpr COLORREF VECTOR_COLOUR = RGB(0, 0, 255);
constexpr COLORREF CONTROL_COLOUR = RGB(255, 0, 0);
constexpr COLORREF LETTER_COLOUR = RGB(255, 255, 255);
constexpr COLORREF HIGHLIGHT_COLOUR = RGB(255, 0, 0);
// Plot inputs take their trace's colour.
constexpr COLORREF TRACE_COLOURS[4] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0), RGB(255, 0, 255)};

bool classRegistered = false;
double autoConnectRadius = 0.5;
Wart* pickedUp = nullptr; // the end of a wire taken off by the press that started the drag

// The rectangle is in canvas coordinates and counts only while wart is set; a null wart means no
// pop-up is open.
struct ValuePopup {
    Wart* wart = nullptr;
    RECT rect{};
} popup;

// The first match wins: channel or trace colour, then vector, then control, then plain. Ports
// count from 1 and the tables from 0, so plot port 3 takes TRACE_COLOURS[2], green. A plot port
// above 4, or a meter without its record, falls through to the general colours.
COLORREF wartColour(const Wart* w) {
    const Node* node = w->owner;
    if (w->isDisplayInput && w->port >= 1) {
        if (node->nodeType == BK_METER && node->aux && w->port <= METER_CHANNELS)
            return static_cast<const MeterRecord*>(node->aux)->channels[w->port - 1].color;
        if (node->nodeType == BK_PLOT && w->port <= 4) return TRACE_COLOURS[w->port - 1];
    }
    if (w->isVector) return VECTOR_COLOUR;
    if (w->isControl) return CONTROL_COLOUR;
    return PLAIN_COLOUR;
}

// Inputs point into their block, outputs out of it.
int pointing(const Wart* w) {
    return actsAsInput(w) ? oppositeSide(w->side) : w->side;
}

// Fills in the corners and returns their count, so drawWart can use the call as Polygon's last
// argument. All corners stay inside the window: for 9 by 9 pointing east they are (0,0), (8,4) and
// (0,8).
int triangle(int direction, int w, int h, POINT pts[3]) {
    switch (direction) {
    case WS_E:
        pts[0] = {0, 0}, pts[1] = {w - 1, h / 2}, pts[2] = {0, h - 1};
        break;
    case WS_W:
        pts[0] = {w - 1, 0}, pts[1] = {0, h / 2}, pts[2] = {w - 1, h - 1};
        break;
    case WS_N:
        pts[0] = {0, h - 1}, pts[1] = {w / 2, 0}, pts[2] = {w - 1, h - 1};
        break;
    default:
        pts[0] = {0, 0}, pts[1] = {w / 2, h - 1}, pts[2] = {w - 1, 0};
        break;
    }
    return 3;
}

void drawLetter(HDC dc, const Wart* w, int width, int height) {
    if (!w->labelLetter) return;
    char text[2] = {w->labelLetter, 0};
    SIZE size;
    GetTextExtentPoint32(dc, text, 1, &size);
    int y = (height - size.cy) / 2 + (w->labelLetter == 'f' || w->labelLetter == 't' ? 1 : 0);
    // The letter sits at the wide base of the triangle: at the left edge when it points east, at
    // the right edge when it points west. On the top and bottom sides the next line centres it
    // instead.
    int inner = pointing(w) == WS_E ? 1 : width - size.cx - 1;
    if (w->side == WS_N || w->side == WS_S) inner = (width - size.cx) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, LETTER_COLOUR);
    TextOut(dc, inner, y, text, 1);
}

// Where a connector's label goes on the canvas: beside its side.
RECT labelRect(Wart* w, const char* text, HDC dc, int* textX, int* textY) {
    POINT p{0, 0};
    MapWindowPoints(w->win, getWireCanvas(), &p, 1);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text, int(std::strlen(text)), &size);
    bool shownCompound = w->owner->isExploded;
    // Half the text height centres the label on the connector; a third leaves it slightly lower.
    // With text 12 high the lift is 6 or 4.
    int lift = shownCompound ? size.cy / 2 : size.cy / 3;
    // Without a grid width, half a connector's width serves as the gap.
    int cell = gridCellWidth() > 0 ? gridCellWidth() : wartWidth() / 2;
    int x = p.x, y = p.y + wartHeight() / 2 - lift;
    // North and south replace only y, east and west only x; the other coordinate keeps the value
    // set above.
    switch (w->side) {
    case WS_N:
        y = p.y - size.cy - cell / 2;
        break;
    case WS_S:
        y = p.y + wartHeight() + cell / 2;
        break;
    case WS_E:
        x = p.x + wartWidth() + cell;
        break;
    default:
        x = p.x - size.cx - cell;
        break;
    }
    *textX = x;
    *textY = y;
    return RECT{x, y, x + size.cx, y + size.cy};
}

// The full label is used only for a compound that is exploded; otherwise the text is the single
// letter, written into the caller's buffer. That buffer needs two characters and must live as long
// as the result is used. A connector without a letter gives an empty text.
const char* labelText(Wart* w, char* letter) {
    if (w->owner->isExploded && w->label) return w->label;
    letter[0] = w->labelLetter;
    letter[1] = 0;
    return letter;
}

POINT canvasPoint(HWND window, LPARAM lParam) {
    // The signed macros matter: with the mouse captured, the pointer may be left of or above the
    // window, which gives negative coordinates.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    MapWindowPoints(window, getWireCanvas(), &p, 1);
    return p;
}

// Tested only at the left press. Moves and releases look at the drag itself, so a drag under way
// can still be finished.
bool editingBlocked() {
    return (simSettings.viewFlags & (VIEW_COMPOUND_READ_ONLY | VIEW_DISPLAY_MODE)) || isSimRunning();
}

// Inputs of the shown level may take a wire dragged from an output end;
// outputs one dragged from an input end.
bool mayEndOn(Wart* from, Wart* candidate) {
    if (!candidate->win || candidate == from) return false;
    bool fromOutput = !actsAsInput(from);
    // Exactly one of the two ends must act as an input.
    if (actsAsInput(candidate) != fromOutput) return false;
    // An input takes a single wire, so one that already has a source is refused. An output may
    // feed several inputs and is not tested for wires.
    return !(fromOutput && candidate->source);
}

// best is a squared distance. It starts as the squared radius, so found stays null when nothing
// lies within reach.
struct NearestSearch {
    Wart* from;
    POINT at;
    long best;
    Wart* found;
};

void considerWarts(const List& warts, NearestSearch* search) {
    for (unsigned i = 0; i < warts.curSize; i++) {
        Wart* w = static_cast<Wart*>(warts.items[i]);
        if (!mayEndOn(search->from, w)) continue;
        POINT a;
        getWartAnchor(w, &a);
        long dx = a.x - search->at.x, dy = a.y - search->at.y;
        long d = dx * dx + dy * dy;
        // A connector exactly on the radius still counts, and of two at equal distance the one
        // visited later wins.
        if (d <= search->best) search->best = d, search->found = w;
    }
}

void considerNode(Node* node, NearestSearch* search) {
    if (node->control) {
        // The control connector is a single pointer, so a temporary list of one item is laid over
        // that field to reuse considerWarts.
        List one{1, 1, reinterpret_cast<void**>(&node->control)};
        considerWarts(one, search);
    }
    considerWarts(node->inputs, search);
    considerWarts(node->outputs, search);
}

void endDrag(HWND window, LPARAM lParam) {
    // Read before endWireDrag, because the connector is still needed after the drag has ended.
    Wart* from = getDragWart();
    endWireDrag();
    ReleaseCapture();
    if (!from) return;
    // WindowFromPoint wants screen coordinates, while the captured mouse reports positions
    // relative to the window that was pressed.
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &screen);
    Wart* picked = pickedUp;
    pickedUp = nullptr;
    // Over a connector the wire goes there, even back where it came from;
    // the nearest connector must be another than the end just picked up.
    Wart* target = wartFromWindow(WindowFromPoint(screen));
    bool backToPicked = false;
    // Releasing on the starting connector counts as releasing on none. If the nearest candidate is
    // the end just picked up, it is dropped and no second choice is sought, so pulling a wire a
    // short way off its input removes it.
    if (!target || target == from) {
        target = findNearestWart(from, canvasPoint(window, lParam));
        backToPicked = target && target == picked;
        if (backToPicked) target = nullptr;
    }
    if (!target) {
        // A wire that was picked up stays off: the disconnection made at the press is not undone
        // here.
        if (backToPicked) drawWartLabel(picked, 1);
        beep(1);
        invalidateWin(getWireCanvas());
        diagramChanged = true;
        return;
    }
    if (connectWarts(from, target)) diagramChanged = true;
}

void startDrag(HWND window, Wart* w, LPARAM lParam) {
    // A press while a drag is still under way only cancels that drag; the next press can start a
    // new one.
    if (getDragWart()) {
        endWireDrag();
        ReleaseCapture();
        return;
    }
    // The capture brings the moves and the release to this window even when the pointer has left
    // the small connector.
    SetCapture(window);
    pickedUp = nullptr;
    // A wired input gives up its wire and the drag goes on from the wire's other end. This path
    // only moves the rubber wire, so it relies on disconnectWart having left a drag under way. If
    // disconnectWart refuses, a new wire starts from this input.
    if (actsAsInput(w) && w->source && disconnectWart(w)) {
        pickedUp = w;
        moveWireDrag(canvasPoint(window, lParam));
        return;
    }
    POINT anchor;
    getWartAnchor(w, &anchor);
    beginWireDrag(w, anchor, canvasPoint(window, lParam));
}

void rightButtonDown(HWND window, Wart* w) {
    if (isSimRunning()) return showWartValue(w);
    Node* node = w->owner;
    // A minus becomes a plus, and anything else becomes a minus, so an input without a sign gets a
    // minus first. Control connectors are left alone.
    if (node->nodeType == BK_SUMMING_JUNCTION && w->isInput && !w->isControl) {
        drawWartLabel(w, 1);
        w->labelLetter = w->labelLetter == '-' ? '+' : '-';
        InvalidateRect(window, nullptr, TRUE);
        diagramChanged = true;
    } else if (node->nodeType == BK_BRANCH && !w->isInput) {
        // Nothing in the branch block changes; its outputs are only asked to repaint.
        for (unsigned i = 0; i < node->outputs.curSize; i++)
            invalidateWin(static_cast<Wart*>(node->outputs.items[i])->win);
    }
}

// A connector whose window goes may be freed next: nothing may point at it.
void forgetWart(Wart* w) {
    // A drag that starts at this connector ends with it. If the connector is only the end that was
    // picked up, the drag goes on from the other end and just loses its way of recognising where
    // it came from.
    if (getDragWart() == w) {
        endWireDrag();
        ReleaseCapture();
    }
    if (pickedUp == w) pickedUp = nullptr;
    if (popup.wart == w) popup.wart = nullptr;
}

void paint(HWND window, Wart* w) {
    // BeginPaint and EndPaint run even when nothing is drawn, since otherwise the window would
    // stay invalid and WM_PAINT would keep coming.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // During a wire drag the connector's face is not drawn. The wires are still drawn, except for
    // those of a block that is being moved.
    if (dc && !getDragWart()) drawWart(dc, w);
    EndPaint(window, &ps);
    if (!getMovingNode() || getMovingNode() != w->owner) drawWartWires(w, nullptr, 0);
}

} // namespace

// Window word 0 holds a Wart only in windows of this class, so the class is checked before the
// word is read. The result is also null for a connector window whose WM_DESTROY has already
// cleared the word.
Wart* wartFromWindow(HWND window) {
    char name[16];
    if (!window || !GetClassName(window, name, sizeof name) || strcasecmp(name, WART_CLASS_NAME) != 0)
        return nullptr;
    return reinterpret_cast<Wart*>(GetWindowLongPtr(window, 0));
}

void registerWartClass() {
    if (classRegistered) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = WartProc;
    // Reserves the room for the Wart pointer at offset 0, which createWartWindowIn fills and
    // WartProc reads.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = WART_CLASS_NAME;
    // A failed registration leaves the flag false, so the next connector window tries again.
    classRegistered = RegisterClass(&wc) != 0;
}

HWND createWartWindowIn(Wart* wart, HWND blockWindow) {
    registerWartClass();
    int x = 0, y = 0;
    calcWartPosition(wart, &x, &y);
    wart->win = CreateWindow(WART_CLASS_NAME, "", WS_CHILD | WS_VISIBLE, x, y, wartWidth(), wartHeight(),
                             blockWindow, nullptr, nullptr, nullptr);
    // The word is set only after CreateWindow returns. Messages sent during creation find it null,
    // and WartProc passes them to DefWindowProc.
    if (wart->win) SetWindowLongPtr(wart->win, 0, reinterpret_cast<LONG_PTR>(wart));
    return wart->win;
}

void destroyWartWindow(Wart* wart) {
    if (!wart->win) return;
    // WM_DESTROY runs inside this call, so the drag, the picked-up end and the pop-up have let go
    // of the connector when it returns.
    DestroyWindow(wart->win);
    wart->win = nullptr;
}

void drawWart(HDC dc, Wart* w) {
    // In the read-only view, the connectors are not drawn while the shown compound carries the
    // hidden flag.
    if (simSettings.viewFlags & VIEW_COMPOUND_READ_ONLY && getShownCompound() &&
        (compoundFlags(getShownCompound()) & CF_HIDDEN_IN_DISPLAY))
        return;
    int width = wartWidth(), height = wartHeight();
    COLORREF colour = wartColour(w);
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    if (w->isControl) {
        Ellipse(dc, 0, 0, width, height);
    } else {
        POINT pts[3];
        Polygon(dc, pts, triangle(pointing(w), width, height, pts));
    }
    // GDI objects must be deselected before they are deleted, so the old brush and pen go back
    // first.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    // An indirect connector of an exploded compound has its label written on the canvas beside it,
    // in place of the letter inside the shape.
    if (w->isIndirectConnect && w->owner->isExploded)
        drawWartLabel(w, 0);
    else
        drawLetter(dc, w, width, height);
    // Inverting comes last so that it covers the shape and its letter together.
    if (w->highlighted) {
        RECT all{0, 0, width, height};
        InvertRect(dc, &all);
    }
}

bool connectorLabelsShown() {
    return viewMode & VIEW_CONNECTOR_LABELS;
}

// Draws straight onto the canvas, outside its WM_PAINT, so the text lasts only until that area is
// repainted. A connector without a window or without text is skipped.
void drawWartLabel(Wart* wart, int highlighted) {
    HWND canvas = getWireCanvas();
    if (!wart->win || !canvas) return;
    char letter[2];
    const char* text = labelText(wart, letter);
    if (!text[0]) return;
    HDC dc = GetDC(canvas);
    if (!dc) return;
    int x, y;
    labelRect(wart, text, dc, &x, &y);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, highlighted ? HIGHLIGHT_COLOUR : PLAIN_COLOUR);
    TextOut(dc, x, y, text, int(std::strlen(text)));
    ReleaseDC(canvas, dc);
}

// The area is worked out from the connector's present text and position, so call this before
// either one changes. The device context serves only to measure the text; the erasing itself is
// left to the canvas's next repaint.
void eraseWartLabel(Wart* wart) {
    HWND canvas = getWireCanvas();
    if (!connectorLabelsShown() || !wart->win || !canvas) return;
    char letter[2];
    const char* text = labelText(wart, letter);
    HDC dc = GetDC(canvas);
    if (!dc) return;
    int x, y;
    RECT r = labelRect(wart, text, dc, &x, &y);
    ReleaseDC(canvas, dc);
    InvalidateRect(canvas, &r, TRUE);
}

void eraseNodeInputLabels(Node* node) {
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        eraseWartLabel(static_cast<Wart*>(node->inputs.items[i]));
}

void setAutoConnectRadius(double inches) {
    autoConnectRadius = inches;
}

Wart* findNearestWart(Wart* from, POINT at) {
    // The radius is in inches and the distances are in pixels: 0.5 inch at 96 dpi is 48 pixels, so
    // the search starts with a squared limit of 2304.
    double radius = autoConnectRadius * screenDpiX();
    NearestSearch search{from, at, long(std::floor(radius * radius)), nullptr};
    Node* shown = getShownCompound();
    if (List* members = shown ? compoundMembers(shown) : nullptr)
        for (unsigned i = 0; i < members->curSize; i++)
            considerNode(static_cast<Node*>(members->items[i]), &search);
    // The shown compound's own connectors are candidates as well as those of its members. They
    // come last, so they win a tie. With no compound shown, the result is null.
    if (shown) considerNode(shown, &search);
    return search.found;
}

std::string wartValueText(Wart* wart) {
    // An input shows the signal arriving at its port, any other connector its own value. A null
    // signal leaves the text "Not executed".
    const Signal* s = wart->isInput ? blockInput(wart->owner, wart->port) : getWartValuePtr(wart);
    std::string text = "Not executed";
    if (s) {
        // A matrix has no single number to show and appears as 0.
        double value = s->type == T_MAT_DOUBLE ? 0.0 : s->type == T_INT ? double(s->v.i32) : s->v.dbl;
        text = std::string(" ") + floatToString(value);
    }
    if (viewMode & VIEW_DATA_TYPES) text += std::string(" (") + dataTypeName(wart->dataType) + ")";
    return text;
}

void showWartValue(Wart* wart) {
    HWND canvas = getWireCanvas();
    if (!wart->win || !canvas) return;
    std::string text = wartValueText(wart);
    HDC dc = GetDC(canvas);
    if (!dc) return;
    SIZE size;
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    POINT p{0, 0};
    MapWindowPoints(wart->win, canvas, &p, 1);
    RECT client;
    GetClientRect(canvas, &client);
    RECT box{p.x + wartWidth(), p.y, p.x + wartWidth() + size.cx + 4, p.y + size.cy + 2};
    // Moves the box to the connector's left so that its right edge meets the connector's left
    // edge. With the connector at x 200, width 10 and text 40 wide, the box 210 to 254 becomes 156
    // to 200.
    if (box.right > client.right || wart->side == WS_W) OffsetRect(&box, -(box.right - p.x), 0);
    // The old box is invalidated only when the new one differs. A refresh of the same size paints
    // over it in place, without a flash of background.
    if (popup.wart && !EqualRect(&popup.rect, &box)) InvalidateRect(canvas, &popup.rect, TRUE);
    HBRUSH brush = CreateSolidBrush(WART_POPUP_COLOUR);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, PLAIN_COLOUR);
    TextOut(dc, box.left + 2, box.top + 1, text.c_str(), int(text.size()));
    ReleaseDC(canvas, dc);
    popup.wart = wart;
    popup.rect = box;
    // The capture makes sure the button's release reaches this window and closes the pop-up,
    // wherever the pointer is by then.
    SetCapture(wart->win);
    // Each tick comes back here through WM_TIMER and shows the current value. Setting the timer
    // again under the same id replaces it and does not add a second one.
    if (isSimRunning()) SetTimer(wart->win, WART_VALUE_TIMER, WART_VALUE_TIMER_MS, nullptr);
}

void closeWartValue() {
    Wart* w = popup.wart;
    // With no pop-up open this does nothing, so the button release can call it unconditionally.
    if (!w) return;
    InvalidateRect(getWireCanvas(), &popup.rect, TRUE);
    popup.wart = nullptr;
    if (w->win) {
        InvalidateRect(w->win, nullptr, TRUE);
        KillTimer(w->win, WART_VALUE_TIMER);
    }
    ReleaseCapture();
}

LRESULT WartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Wart* w = reinterpret_cast<Wart*>(GetWindowLongPtr(window, 0));
    // The word is null before createWartWindowIn has set it and after WM_DESTROY has cleared it;
    // default handling covers both times.
    if (!w) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        // The wires are redrawn first, while the connector still has its window and its place in
        // any drag.
        if (!w->owner->skip) redrawNodeWires(w);
        forgetWart(w);
        SetWindowLongPtr(window, 0, 0);
        // Destroyed with its block's window (the canvas going away): the
        // connector must not keep the handle of a window that is gone.
        if (w->win == window) w->win = nullptr;
        return 0;
    case WM_PAINT:
        paint(window, w);
        return 0;
    case WM_LBUTTONDOWN:
        if (!editingBlocked()) startDrag(window, w, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (getDragWart()) moveWireDrag(canvasPoint(window, lParam));
        return 0;
    case WM_LBUTTONUP:
        if (getDragWart()) endDrag(window, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        rightButtonDown(window, w);
        return 0;
    case WM_TIMER:
        if (wParam != WART_VALUE_TIMER) break;
        // When the run has ended, the tick closes the pop-up even if the button is still down.
        if (isSimRunning() && popup.wart)
            showWartValue(popup.wart);
        else
            closeWartValue();
        return 0;
    case WM_RBUTTONUP:
        closeWartValue();
        InvalidateRect(window, nullptr, TRUE);
        // Repeated here because closeWartValue returns early when no pop-up is recorded, and the
        // capture and timer must still not outlast the button.
        ReleaseCapture();
        KillTimer(window, WART_VALUE_TIMER);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
