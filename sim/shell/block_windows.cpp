// Block windows. Every block of the shown level has a child window of the
// canvas at its rectangle: plots, strip charts, meters, bezels and
// histograms a "nodeCanvas" frame (captioned outside display mode) holding
// an inner "SimPlotNode" window between the connector columns, comments a
// frame holding a multi-line edit control, buttons a "Sim1ClickNode"
// window, every other kind a "SimNode" window. The window's first extra
// word holds its block (the comment's edit control keeps it as user data);
// the block's win is the outer window. Input on blocks (selecting,
// dragging, dialogs) is the editor's and not handled here.
#include "sim/shell/block_windows.h"

#include "platform/dialogs.h"
#include "platform/window.h"
#include "sim/engine/run_state.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_geometry.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_font.h"
#include "sim/model/diagram_state.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/tree_walk.h"
#include "sim/model/wart.h"
#include "sim/shell/block_painting.h"
#include "sim/shell/canvas.h"
#include "sim/shell/commands.h"
#include "sim/shell/connector_window.h"
#include "sim/shell/startup.h"
#include "sim/shell/wire_drawing.h"

#include <cstdio>
#include <cstring>

namespace {

// Edit-control styles of a comment: several lines, scrolled down as typed.
constexpr DWORD COMMENT_EDIT_STYLE = 0x0004 | 0x0040;
// Smallest widths a user can drag a block to, applied in minMaxInfo, where a frame other than a
// comment's gets one connector column on top.
constexpr int MIN_WIDTH_METER = 40;
constexpr int MIN_WIDTH_COMMENT = 50;
constexpr int MIN_WIDTH_OTHER = 110;

Node* zoomed;
Node* dragged;
bool draggingSelection;
// The edit control's own window procedure, saved when a comment's control is subclassed. One
// variable serves all comments because each new control starts with the same class procedure.
// While it is null, NodeProc does not treat a window as a comment.
WNDPROC editProc;

bool displayMode() {
    return editLockBits() & LOCK_DISPLAY_MODE;
}

// The lock is separate from display mode: it removes the sizing border and disables the kinds in
// takesInputInFrame, but captions and connector columns stay.
bool locked() {
    return editLockBits() & LOCK_PASSWORD;
}

// The record is cast only for a plot, since aux holds a different type for each kind. A plot
// without a record counts as an ordinary one.
bool isStripChart(const Node* node) {
    auto* rec = node->nodeType == BK_PLOT ? static_cast<const PlotRecord*>(node->aux) : nullptr;
    return rec && (rec->flags & PF_STRIP_CHART);
}

// The caption of a framed kind, or null for a kind without a frame.
const char* frameCaption(const Node* node) {
    // The result also decides the window layout: makeWindow and innerWindow treat any non-null
    // caption as a framed kind. A comment's empty string is therefore not the same as null;
    // returning null for it would give it a plain block window without an edit control.
    switch (node->nodeType) {
    case BK_PLOT:
        return isStripChart(node) ? "Strip Chart" : "Plot";
    case BK_METER:
        return "Meter";
    case BK_BEZEL:
        return "Bezel";
    case BK_HISTOGRAM:
        return "Histogram";
    case BK_COMMENT:
        return "";
    default:
        return nullptr;
    }
}

bool takesInputInFrame(int kind) {
    switch (kind) {
    case BK_PLOT:
    case BK_METER:
    case BK_BEZEL:
    case BK_HISTOGRAM:
    case BK_SLIDER:
        return true;
    default:
        return false;
    }
}

// Stores the block in the window's first extra word, where nodeOfWindow reads it. Until this has
// run the window has no block, and messages arriving during CreateWindow go to DefWindowProc.
void tagWindow(HWND window, Node* node) {
    if (window) SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(node));
}

// The inner window's place in its frame: between the connector columns,
// above a strip chart's scroll bar.
RECT innerPlace(HWND frame, Node* node) {
    RECT r{};
    GetClientRect(frame, &r);
    // With a client area of 120 by 80, west connectors only, a column of 8 and a scroll bar of 17,
    // a strip chart's inner window covers 8, 0 to 120, 63. The clamps below keep a very small
    // frame from giving a negative size.
    if (!displayMode()) {
        int counts[4];
        countWartsPerSide(node, counts);
        if (counts[WS_W]) r.left += wartWidth();
        if (counts[WS_E]) r.right -= wartWidth();
    }
    if (isStripChart(node)) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Keeps the kind's record in step with the windows that exist, so its painter can find its window.
// Passing nulls clears the entries and must accompany every loss of the block's window. Only a
// plot has a scroll bar to remember, and a comment keeps neither.
void rememberInner(Node* node, HWND inner, HWND bar) {
    switch (node->nodeType) {
    case BK_PLOT:
        if (auto* rec = static_cast<PlotRecord*>(node->aux)) {
            rec->plotWindow = inner;
            rec->stripScrollBar = bar;
        }
        break;
    case BK_METER:
        if (auto* rec = static_cast<MeterRecord*>(node->aux)) rec->meterWindow = inner;
        break;
    case BK_HISTOGRAM:
        if (auto* rec = static_cast<HistogramRecord*>(node->aux)) rec->window = inner;
        break;
    case BK_BEZEL:
        if (auto* rec = static_cast<BezelRecord*>(node->aux)) rec->bezelWindow = inner;
        break;
    default:
        break;
    }
}

HWND makeComment(HWND frame, Node* node, const RECT& place) {
    // The "Edit" class has to be registered before the control can be created.
    registerStandardControlClasses();
    auto* rec = static_cast<CommentRecord*>(node->aux);
    HWND edit =
        CreateWindow("Edit", rec && rec->text ? rec->text : "",
                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | COMMENT_EDIT_STYLE, place.left, place.top,
                     place.right - place.left, place.bottom - place.top, frame, nullptr, nullptr, nullptr);
    if (!edit) return nullptr;
    SendMessage(edit, EM_LIMITTEXT, COMMENT_TEXT_LIMIT, 0);
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(getDiagramFont(getDiagramDC())), FALSE);
    // The block must be stored before NodeProc takes over on the next line. In the other order,
    // the first messages would find no block and go to DefWindowProc instead of the edit control.
    SetWindowLongPtr(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(node));
    editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NodeProc)));
    return edit;
}

HWND makeFrame(Node* node, const char* caption, int x, int y, int width, int height) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MAXIMIZEBOX;
    // Display mode drops the caption and the sizing border; a locked diagram drops only the
    // border. The style is fixed at creation, so a frame made in one mode does not change by
    // itself when the mode does.
    if (!displayMode()) style |= WS_CAPTION;
    if (!displayMode() && !locked()) style |= WS_THICKFRAME;
    HWND frame = CreateWindow("nodeCanvas", caption, style, x, y, width, height, clientWindow, nullptr,
                              nullptr, nullptr);
    if (!frame) return nullptr;
    // The frame is tagged before its children are made, so that messages they cause in it already
    // find the block.
    tagWindow(frame, node);
    const RECT place = innerPlace(frame, node);
    if (node->nodeType == BK_COMMENT) {
        makeComment(frame, node, place);
        return frame;
    }
    HWND inner =
        CreateWindow("SimPlotNode", caption, WS_CHILD | WS_VISIBLE, place.left, place.top,
                     place.right - place.left, place.bottom - place.top, frame, nullptr, nullptr, nullptr);
    tagWindow(inner, node);
    HWND bar = nullptr;
    // innerPlace has left exactly this height free at the bottom, so the bar starts where the
    // inner window ends.
    if (isStripChart(node))
        bar = CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE, place.left, place.bottom,
                           place.right - place.left, GetSystemMetrics(SM_CYHSCROLL), frame, nullptr, nullptr,
                           nullptr);
    rememberInner(node, inner, bar);
    return frame;
}

// A framed kind returns its frame, every other kind its single window; either becomes the block's
// win. A failed creation returns null, which createBlockWindow handles.
HWND makeWindow(Node* node) {
    const NodeRect& r = node->rect;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (const char* caption = frameCaption(node))
        return makeFrame(node, caption, r.left, r.top, width, height);
    const char* windowClass = node->nodeType == BK_BUTTON ? "Sim1ClickNode" : "SimNode";
    HWND win = CreateWindow(windowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left, r.top, width,
                            height, clientWindow, nullptr, nullptr, nullptr);
    tagWindow(win, node);
    // The bar is made at the top left only for a start; placeChildWindows moves it to the bottom
    // and makes room for the connectors.
    if (win && node->nodeType == BK_SLIDER)
        CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE, 0, 0, width, GetSystemMetrics(SM_CXHSCROLL), win,
                     nullptr, nullptr, nullptr);
    return win;
}

// The inner window between the connector columns (which a flip swaps), a
// strip chart's scroll bar under it, a slider's scroll bar at the bottom.
void placeChildWindows(Node* node) {
    if (!node->win) return;
    if (HWND inner = innerWindow(node)) {
        const RECT place = innerPlace(node->win, node);
        MoveWindow(inner, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
        if (auto* rec = isStripChart(node) ? static_cast<PlotRecord*>(node->aux) : nullptr;
            rec && rec->stripScrollBar)
            MoveWindow(rec->stripScrollBar, place.left, place.bottom, place.right - place.left,
                       GetSystemMetrics(SM_CYHSCROLL), TRUE);
        return;
    }
    if (node->nodeType != BK_SLIDER) return;
    // A slider's children include its connector windows as well as the bar, so the first child
    // that is not a connector window is taken.
    HWND bar = GetWindow(node->win, GW_CHILD);
    while (bar && wartFromWindow(bar))
        bar = GetWindow(bar, GW_HWNDNEXT);
    if (!bar) return;
    int counts[4];
    countWartsPerSide(node, counts);
    const int stub = displayMode() ? 0 : connectorLength();
    const int width = node->rect.right - node->rect.left, height = node->rect.bottom - node->rect.top;
    const int barHeight = GetSystemMetrics(SM_CXHSCROLL);
    // With a slider 120 by 40, a stub of 10 and a bar height of 16, the bar is 110 wide at 10, 24
    // when there are west connectors and at 0, 24 otherwise. In display mode the stub is 0 and the
    // bar takes the full width.
    MoveWindow(bar, counts[WS_W] ? stub : 0, height - barHeight, width - stub, barHeight, TRUE);
}

void makeWartWindow(Wart* wart, void* window) {
    // A connector that already has a window keeps it, so a second pass makes no duplicates.
    if (!wart->win) createWartWindowIn(wart, static_cast<HWND>(window));
}

void dropWartWindow(Wart* wart, void*) {
    destroyWartWindow(wart);
}

// freezeOne and thawOne only adapt the one-block functions to the callback that iterateAllNodes
// expects.
void freezeOne(Node* node, void*) {
    freezeNodeWindow(node);
}

void thawOne(Node* node, void*) {
    thawNodeWindow(node);
}

void minMaxInfo(Node* node, MINMAXINFO* info, bool frame) {
    RECT client{};
    if (clientWindow) GetClientRect(clientWindow, &client);
    // A maximised block fills the canvas from its top left corner, not the whole screen.
    info->ptMaxSize = {client.right, client.bottom};
    info->ptMaxPosition = {0, 0};
    int width = node->nodeType == BK_METER     ? MIN_WIDTH_METER
                : node->nodeType == BK_COMMENT ? MIN_WIDTH_COMMENT
                                               : MIN_WIDTH_OTHER;
    if (frame && node->nodeType != BK_COMMENT) width += wartWidth();
    // Heights follow the diagram font: with lines of 16, a comment can shrink to 32 and any other
    // kind to 64.
    info->ptMinTrackSize = {width, (node->nodeType == BK_COMMENT ? 2 : 4) * getFontLineHeight()};
}

// A window scrolled out of the canvas's view shows nothing: its face is
// drawn when it comes back into view.
bool inView(HWND window) {
    if (!clientWindow) return true;
    RECT r, client, common;
    GetWindowRect(window, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // GetWindowRect answers in screen coordinates while the canvas's client area starts at 0,0, so
    // the corners are mapped to the canvas before the two are compared.
    MapWindowPoints(nullptr, clientWindow, corners, 2);
    GetClientRect(clientWindow, &client);
    const RECT place{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return IntersectRect(&common, &place, &client);
}

LRESULT paintWindow(HWND window, Node* node) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when nothing is drawn, because they mark the window as up
    // to date. Without them, WM_PAINT would keep coming for a window out of view or during
    // printing.
    HDC dc = BeginPaint(window, &ps);
    if (!printInProgress && inView(window)) paintNode(dc, node);
    EndPaint(window, &ps);
    return 0;
}

// A block window destroyed with the canvas (the frame closing) leaves its
// block without a window, as destroying it through the block does.
void forgetWindow(Node* node, HWND window) {
    // Inner windows and edit controls arrive here too, but win is the outer window, so their end
    // changes nothing. destroyBlockWindow clears win before it destroys, which makes this a no-op
    // on that path.
    if (node->win != window) return;
    node->win = nullptr;
    rememberInner(node, nullptr, nullptr);
    if (node == zoomed) zoomed = nullptr;
    if (node == dragged) dragged = nullptr;
}

// For the kinds listed, the background is left to their own painting or, for a comment, to the
// edit control.
bool erasesBackground(const Node* node) {
    switch (node->nodeType) {
    case BK_PLOT:
    case BK_METER:
    case BK_COMMENT:
    case BK_BEZEL:
    case BK_HISTOGRAM:
        return false;
    default:
        return true;
    }
}

LRESULT eraseWindow(HWND window, Node* node, HDC dc) {
    // Answering 1 without drawing tells Windows that the background has been dealt with.
    if (!erasesBackground(node)) return 1;
    RECT all;
    GetClientRect(window, &all);
    auto* label = node->nodeType == BK_LABEL ? static_cast<LabelRecord*>(node->aux) : nullptr;
    // A label with its own colours is erased in its own background colour, the same one paintLabel
    // fills with. All others take the canvas background.
    HBRUSH brush = CreateSolidBrush(label && label->overrideColors ? label->backColor
                                                                   : canvasColor(COLOR_CODE_BACKGROUND));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    return 1;
}

// A frame resized by the user: the block's rectangle follows it, and the
// inner window sits between the connector columns again. In display mode and
// on a locked diagram the frame goes back to the block's rectangle.
void frameSized(HWND window, Node* node, WPARAM type, int clientWidth, int clientHeight) {
    if (node->win != window || node == zoomed) return;
    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int blockWidth = node->rect.right - node->rect.left,
              blockHeight = node->rect.bottom - node->rect.top;
    if (displayMode() || locked()) {
        // Setting the size back sends another WM_SIZE, but by then the frame matches the block, so
        // this test fails and the exchange ends.
        if (type != SIZE_MINIMIZED && (width != blockWidth || height != blockHeight))
            SetWindowPos(window, nullptr, 0, 0, blockWidth, blockHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // A size the program gave (the block's own) is no change of the user's.
    if (type == SIZE_MINIMIZED || (type == SIZE_RESTORED && width == blockWidth && height == blockHeight))
        return;
    if (node->nodeType == BK_BEZEL) storeBezelSize(node, width, height);
    diagramChanged = true;
    HWND inner = innerWindow(node);
    if (!inner) {
        // The text is built first and passed to winMsg as an argument, not as the format. For a
        // plot it reads "CanvasProc: msg 0x5 for Plot".
        char text[96];
        std::snprintf(text, sizeof text, "CanvasProc: msg 0x%X for %s", WM_SIZE, frameCaption(node));
        winMsg("%s", text);
        assertFail("inner window", "NODEWIN", __LINE__);
        return;
    }
    if (type == SIZE_MAXIMIZED) {
        ShowWindow(inner, SW_SHOWMAXIMIZED);
        return;
    }
    if (IsZoomed(inner)) return;
    for (unsigned i = 0; i < node->inputs.curSize; i++)
        redrawNodeWires(static_cast<Wart*>(node->inputs.items[i]));
    for (unsigned i = 0; i < node->outputs.curSize; i++)
        redrawNodeWires(static_cast<Wart*>(node->outputs.items[i]));
    const bool strip = isStripChart(node);
    sizeNodeRect(node, width, strip ? height - GetSystemMetrics(SM_CYHSCROLL) : height);
    RECT client{};
    if (clientWindow) GetClientRect(clientWindow, &client);
    if (clientWidth != client.right && clientHeight != client.bottom) placeChildWindows(node);
    layoutNodeWarts(node);
    InvalidateRect(window, nullptr, TRUE);
}

} // namespace

// Maps a window to its block, or to null if it has none. The class name is checked before the
// extra word is read, because that word means something else, or does not exist, in windows of
// other classes such as scroll bars. The edit control is the exception and keeps its block as user
// data. Both window procedures depend on the null answer for windows not yet tagged.
Node* nodeOfWindow(HWND window) {
    if (!window) return nullptr;
    char name[32] = "";
    GetClassName(window, name, sizeof name);
    if (!std::strcmp(name, "Edit")) return reinterpret_cast<Node*>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (std::strcmp(name, "SimNode") && std::strcmp(name, "SimPlotNode") &&
        std::strcmp(name, "Sim1ClickNode") && std::strcmp(name, "nodeCanvas"))
        return nullptr;
    return reinterpret_cast<Node*>(GetWindowLongPtr(window, 0));
}

// Finds the inner window by class among the frame's children, because connector windows and a
// strip chart's scroll bar are children of the same frame. Null for a kind without a frame and for
// a block without a window.
HWND innerWindow(Node* node) {
    if (!node->win || !frameCaption(node)) return nullptr;
    for (HWND child = GetWindow(node->win, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = "";
        GetClassName(child, name, sizeof name);
        if (!std::strcmp(name, "SimPlotNode") || !std::strcmp(name, "Edit")) return child;
    }
    return nullptr;
}

void createBlockWindow(Node* node) {
    if (node->win) {
        assertFail("n->win == 0", "NODEWIN", __LINE__);
        return;
    }
    const bool display = displayMode();
    // A line-draw block gets its pen even in display mode, where it has no window: the line is
    // drawn on the canvas in either mode.
    if (node->nodeType == BK_LINE_DRAW) {
        if (auto* rec = static_cast<LineRecord*>(node->aux); rec && !rec->pen)
            rec->pen = CreatePen(rec->penStyle, rec->penWidth, rec->penColor);
        if (display) return;
    }
    if (display && node->nodeType == BK_COMPOUND && (compoundFlags(node) & CF_HIDDEN_IN_DISPLAY)) return;
    if (!clientWindow) return;
    // A block with no width or no height is sized first, since the window is created from its
    // rectangle.
    if (node->rect.right == node->rect.left || node->rect.bottom == node->rect.top) sizeNode(node);
    node->win = makeWindow(node);
    if (!node->win) {
        winMsg("Out of windows, close other applications");
        panic(2);
    }
    // Bezels go to the bottom of the stacking order, so they lie behind the blocks placed on them;
    // all others go on top.
    SetWindowPos(node->win, node->nodeType == BK_BEZEL ? HWND_BOTTOM : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Connector windows are children of the block's window, so they can only be made now. Display
    // mode has none.
    if (!display) iterateNodeWarts(node, makeWartWindow, node->win);
    layoutNode(node);
    excludeNodeFromCanvasClip(node);
}

void destroyBlockWindow(Node* node) {
    if (!node->win) {
        // Without a window there is nothing to destroy, but a line-draw block must still forget
        // that its line is on the canvas. Its pen is kept in this case.
        if (auto* rec = node->nodeType == BK_LINE_DRAW ? static_cast<LineRecord*>(node->aux) : nullptr)
            rec->drawn = 0;
        return;
    }
    SendMessage(node->win, WM_SETREDRAW, FALSE, 0);
    iterateNodeWarts(node, dropWartWindow, nullptr);
    // Must come before win is cleared: the text is read from the edit control, which is found
    // through win and is gone after DestroyWindow.
    if (node->nodeType == BK_COMMENT) fetchCommentText(node);
    includeNodeInCanvasClip(node);
    HWND win = node->win;
    // Cleared before DestroyWindow, so the WM_DESTROY it sends no longer finds this window as the
    // block's own.
    node->win = nullptr;
    if (node == zoomed) zoomed = nullptr;
    if (node == dragged) dragged = nullptr;
    rememberInner(node, nullptr, nullptr);
    DestroyWindow(win);
    if (clientWindow) InvalidateRect(clientWindow, nullptr, TRUE);
    switch (node->nodeType) {
    case BK_LINE_DRAW:
        if (auto* rec = static_cast<LineRecord*>(node->aux)) {
            deleteGdiObject(rec->pen);
            rec->pen = nullptr;
        }
        break;
    case BK_LABEL:
        if (auto* rec = static_cast<LabelRecord*>(node->aux)) {
            // Both fonts belong to the record and go with the window. The pointers are cleared so
            // that a later painting does not select a deleted font.
            deleteGdiObject(rec->font);
            deleteGdiObject(rec->printFont);
            rec->font = rec->printFont = nullptr;
        }
        break;
    default:
        break;
    }
}

// Copies the control's text into the record and returns the record's text. Without a control the
// stored text is returned as it is, and a block that is not a comment gives null. The string stays
// the record's: the next call may move or free it, so a caller must not free or keep it.
const char* fetchCommentText(Node* node) {
    auto* rec = node->nodeType == BK_COMMENT ? static_cast<CommentRecord*>(node->aux) : nullptr;
    HWND edit = innerWindow(node);
    if (!rec || !edit) return rec ? rec->text : nullptr;
    const int length = GetWindowTextLength(edit);
    // An empty comment is stored as null, not as an empty string, so readers of the text have to
    // test for null.
    if (length <= 0) {
        if (rec->text) gfree(rec->text);
        rec->text = nullptr;
        return nullptr;
    }
    // The extra byte is for the terminating zero, which GetWindowText counts in its size. If
    // memory runs out, the record keeps its old text and the control's text is not taken over.
    char* text =
        static_cast<char*>(rec->text ? grealloc(rec->text, size_t(length) + 1) : galloc(size_t(length) + 1));
    if (!text) return rec->text;
    GetWindowText(edit, text, length + 1);
    rec->text = text;
    return text;
}

// An existing window is shown without being activated, so the focus stays where it is; a missing
// one is created. The thaw then applies in both cases, as the window may have been frozen or the
// lock changed meanwhile.
void showBlockWindow(Node* node) {
    if (node->win) {
        ShowWindow(node->win, SW_SHOWNA);
        excludeNodeFromCanvasClip(node);
    } else {
        createBlockWindow(node);
    }
    thawNodeWindow(node);
}

void freezeNodeWindow(Node* node) {
    if (node->win) SendMessage(node->win, WM_SETREDRAW, FALSE, 0);
}

// Lifts the redraw stop, but asks for no repaint itself. Freezes are not counted, so one thaw ends
// any number of them. It also brings the enabled state into line with the diagram's lock for the
// kinds that take input in their window.
void thawNodeWindow(Node* node) {
    if (!node->win) return;
    SendMessage(node->win, WM_SETREDRAW, TRUE, 0);
    if (takesInputInFrame(node->nodeType)) EnableWindow(node->win, !locked());
}

void freezeBlockWindows() {
    iterateAllNodes(freezeOne, nullptr);
}

void thawBlockWindows() {
    iterateAllNodes(thawOne, nullptr);
}

Node* zoomedBlock() {
    return zoomed;
}

Node* draggedBlock() {
    return dragged;
}

bool isDraggingSelection() {
    return draggingSelection;
}

// Sizes the block first, then its window, its children and its connectors, since each step uses
// the result of the one before. A maximised window keeps its size and only has its connectors laid
// out.
void layoutBlockWindow(Node* node) {
    if (node == zoomedBlock()) return;
    if (node->win && IsZoomed(node->win)) {
        layoutNodeWarts(node);
        return;
    }
    // The window is touched only when sizeNode reports a result, and only its size is set; moving
    // it is the task of syncNodeWindowPos.
    if (sizeNode(node) && node->win)
        SetWindowPos(node->win, nullptr, 0, 0, node->rect.right - node->rect.left,
                     node->rect.bottom - node->rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    placeChildWindows(node);
    layoutNodeWarts(node);
    repaintNode(node);
}

// Moves the window to the block's rectangle. WM_MOVE in CanvasProc works the other way round,
// taking the rectangle from the window.
void syncNodeWindowPos(Node* node) {
    if (!node->win || (node == zoomed && node->nodeType == BK_PLOT)) return;
    setNodeRect(node, node->rect.left, node->rect.top, 0, 0, false);
    SetWindowPos(node->win, nullptr, node->rect.left, node->rect.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Node* node = nodeOfWindow(window);
    if (!node) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_MOVE:
        // While the canvas scrolls, its child windows move too, and the blocks must not take that
        // as a change of position. Other moves are read in screen coordinates and converted to the
        // canvas's.
        if (!canvasScrolling() && node != zoomed && node->win == window) {
            RECT r;
            GetWindowRect(window, &r);
            POINT p{r.left, r.top};
            if (clientWindow) ScreenToClient(clientWindow, &p);
            // The far edges are shifted first because they need the old left and top. Moving a
            // block with left 10 and right 110 to 15 gives right 115; with left written first, the
            // difference would be 0 and the block would shrink.
            node->rect.right += p.x - node->rect.left;
            node->rect.bottom += p.y - node->rect.top;
            node->rect.left = p.x;
            node->rect.top = p.y;
        }
        return 0;
    case WM_ERASEBKGND:
        // The frame's border and caption are drawn; its null background
        // leaves the client area to the inner window.
        DefWindowProc(window, message, wParam, lParam);
        return 1;
    case WM_SIZE:
        frameSized(window, node, wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_GETMINMAXINFO:
        minMaxInfo(node, reinterpret_cast<MINMAXINFO*>(lParam), true);
        return 0;
    case WM_DESTROY:
        forgetWindow(node, window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// Serves single block windows, inner windows and the edit controls of comments. A case that breaks
// passes the message on below: to the edit control's own procedure for a comment, otherwise to
// DefWindowProc. Returning directly for a comment keeps the message from the control, so painting,
// erasing and sizing all break out first.
LRESULT NodeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Node* node = nodeOfWindow(window);
    if (!node) return DefWindowProc(window, message, wParam, lParam);
    const bool comment = node->nodeType == BK_COMMENT && editProc;
    switch (message) {
    case WM_PAINT:
        if (comment) break;
        return paintWindow(window, node);
    case WM_ERASEBKGND:
        if (comment) break;
        return eraseWindow(window, node, reinterpret_cast<HDC>(wParam));
    case WM_SIZE:
        if (comment) break;
        layoutNodeWarts(node);
        return 0;
    case WM_GETMINMAXINFO:
        minMaxInfo(node, reinterpret_cast<MINMAXINFO*>(lParam), false);
        return 0;
    case WM_CANCELMODE:
        dragged = nullptr;
        return 0;
    case WM_DESTROY:
        forgetWindow(node, window);
        // The message goes on after the block has been updated, so that an edit control can still
        // release what it holds.
        break;
    default:
        break;
    }
    if (comment) return CallWindowProc(editProc, window, message, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}
