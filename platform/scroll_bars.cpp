// Scroll bars: the two bars a window has by WS_HSCROLL and WS_VSCROLL and
// the "ScrollBar" control; their state, how they look, and what a press on
// them sends.
//
// A bar's strip is an arrow button at each end (squares of the strip's
// thickness, or half the strip each when it is too short) and the track
// between them; the thumb lies in the track where the position puts it,
// as long as the page's share of the range, at least 8 pixels (a square
// when there is no page). A bar with nothing to scroll (its largest
// position not above its least) draws no thumb.
//
// Invariants:
//  1. min <= pos <= maxPosition(bar) after every Set call, and page never
//     exceeds the range's count (max - min + 1).
//  2. The bar never changes its own position on a press: it tells its
//     owner (the window, or a control's parent) what was asked, and the
//     owner sets the position; only the dragged thumb's trackPos moves here.
#include "platform/dialog_internal.h"
#include "platform/gdi.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int minThumb = 8;

HBRUSH sysBrush(int colour) {
    return reinterpret_cast<HBRUSH>(uintptr_t(colour + 1));
}

int maxPosition(const ScrollBarState& b) {
    long long top = (long long)b.max - std::max<long long>(b.page, 1) + 1;
    return int(std::clamp<long long>(top, b.min, b.max));
}

bool canScroll(const ScrollBarState& b) {
    return maxPosition(b) > b.min;
}

bool validBar(WindowRecord* w, int bar) {
    return w && bar >= SB_HORZ && bar <= SB_CTL;
}

bool isVertical(HWND w, int bar) {
    return bar == SB_VERT || (bar == SB_CTL && (w->style & SBS_VERT));
}

// Where the parts of a strip lie along it, from its start.
struct Layout {
    int length;     // of the whole strip
    int arrow;      // each arrow button
    int thumbStart; // from the strip's start; 0 and thumbLength 0 without a thumb
    int thumbLength;
};

Layout layoutOf(const ScrollBarState& b, int length, int thickness) {
    Layout l{length, std::min(thickness, length / 2), 0, 0};
    int track = length - 2 * l.arrow;
    if (!canScroll(b) || track < minThumb) return l;
    long long count = (long long)b.max - b.min + 1;
    int thumb = b.page ? int(std::min<long long>(track, track * (long long)b.page / count)) : thickness;
    thumb = std::clamp(thumb, minThumb, track);
    long long span = maxPosition(b) - b.min;
    l.thumbStart = l.arrow + int((long long)(b.pos - b.min) * (track - thumb) / span);
    l.thumbLength = thumb;
    return l;
}

enum class Part { None, LineBack, PageBack, Thumb, PageOn, LineOn };

Part partAt(const Layout& l, int along) {
    if (along < 0 || along >= l.length) return Part::None;
    if (along < l.arrow) return Part::LineBack;
    if (along >= l.length - l.arrow) return Part::LineOn;
    if (!l.thumbLength) return Part::None;
    if (along < l.thumbStart) return Part::PageBack;
    if (along >= l.thumbStart + l.thumbLength) return Part::PageOn;
    return Part::Thumb;
}

// The strip on the screen: a window's bar beside its client area, a
// control's whole client area.
RECT stripOnScreen(HWND w, int bar) {
    POINT o = clientOriginOnScreen(w);
    SIZE c = clientSizeOf(w);
    if (bar == SB_CTL) return {o.x, o.y, o.x + c.cx, o.y + c.cy};
    if (bar == SB_VERT) return {o.x + c.cx, o.y, o.x + c.cx + GetSystemMetrics(SM_CXVSCROLL), o.y + c.cy};
    return {o.x, o.y + c.cy, o.x + c.cx, o.y + c.cy + GetSystemMetrics(SM_CYHSCROLL)};
}

void drawEdge(HDC dc, const RECT& r) {
    auto band = [&](int colour, RECT b) { FillRect(dc, &b, sysBrush(colour)); };
    band(COLOR_BTNHIGHLIGHT, {r.left, r.top, r.right - 1, r.top + 1});
    band(COLOR_BTNHIGHLIGHT, {r.left, r.top, r.left + 1, r.bottom - 1});
    band(COLOR_BTNSHADOW, {r.left, r.bottom - 1, r.right, r.bottom});
    band(COLOR_BTNSHADOW, {r.right - 1, r.top, r.right, r.bottom});
}

void drawButton(HDC dc, const RECT& r) {
    FillRect(dc, &r, sysBrush(COLOR_BTNFACE));
    drawEdge(dc, r);
}

// An arrow button: a raised square with a small triangle pointing along dx, dy.
void drawArrow(HDC dc, const RECT& r, int dx, int dy, bool enabled) {
    drawButton(dc, r);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    POINT triangle[] = {{cx + 2 * dx, cy + 2 * dy},
                        {cx - 2 * dx - 3 * dy, cy - 2 * dy - 3 * dx},
                        {cx - 2 * dx + 3 * dy, cy - 2 * dy + 3 * dx}};
    int colour = enabled ? BLACK_BRUSH : GRAY_BRUSH;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(colour));
    Polygon(dc, triangle, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// A part of the strip from `from` to `to` along it.
RECT span(const RECT& strip, bool vertical, int from, int to) {
    if (vertical) return {strip.left, strip.top + from, strip.right, strip.top + to};
    return {strip.left + from, strip.top, strip.left + to, strip.bottom};
}

void redrawBar(HWND w, int bar) {
    if (!styleVisible(w)) return;
    if (bar == SB_CTL) {
        InvalidateRect(w, nullptr, FALSE);
        return;
    }
    if (!(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return;
    // A frame paint still to come draws the bars as they then are; painting
    // now would only bring it (and its caption's text) forward.
    if (w->nonClientPending) return;
    RECT strip = stripOnScreen(w, bar), whole = screenRectOf(w);
    OffsetRect(&strip, -whole.left, -whole.top);
    HDC dc = GetWindowDC(w);
    paintScrollBar(dc, w, bar, strip, bar == SB_VERT);
    ReleaseDC(w, dc);
}

// Shows or hides a window's bars; the client area changes with them.
void showBars(WindowRecord* w, DWORD bits, bool show) {
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    if (style == w->style) return;
    w->style = style;
    invalidateWhole(w);
    if (w->parent) invalidateArea(w->parent, w->rect);
    WPARAM type = IsZoomed(w) ? SIZE_MAXIMIZED : IsIconic(w) ? SIZE_MINIMIZED : SIZE_RESTORED;
    SIZE s = clientSizeOf(w);
    callProc(w, WM_SIZE, type, MAKELPARAM(WORD(s.cx), WORD(s.cy)));
}

void notify(HWND w, int bar, WORD code, int pos) {
    bool vertical = isVertical(w, bar);
    HWND to = bar == SB_CTL ? w->parent : w;
    if (!liveWindow(to)) return;
    LPARAM from = bar == SB_CTL ? reinterpret_cast<LPARAM>(w) : 0;
    callProc(to, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, WORD(pos)), from);
}

// The position the thumb's start at `start` (along the strip) stands for.
int positionAt(const ScrollBarState& b, const Layout& l, int start) {
    int track = l.length - 2 * l.arrow - l.thumbLength;
    if (track <= 0) return b.min;
    long long off = std::clamp(start - l.arrow, 0, track);
    return b.min + int(off * (maxPosition(b) - b.min) / track);
}

LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* w = liveWindow(window);
    if (!w) return 0;
    switch (message) {
    case WM_CREATE:
        w->bars[SB_CTL] = ScrollBarState{0, 0, 0, 0, 0};
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(window, &ps)) {
            RECT r;
            GetClientRect(window, &r);
            paintScrollBar(dc, window, SB_CTL, r, w->style & SBS_VERT);
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &p);
        trackScrollBar(window, SB_CTL, p);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

void paintScrollBar(HDC dc, HWND window, int bar, const RECT& strip, bool vertical) {
    WindowRecord* w = liveWindow(window);
    if (!validBar(w, bar)) return;
    const ScrollBarState& b = w->bars[bar];
    int length = vertical ? strip.bottom - strip.top : strip.right - strip.left;
    int thickness = vertical ? strip.right - strip.left : strip.bottom - strip.top;
    if (length <= 0 || thickness <= 0) return;
    Layout l = layoutOf(b, length, thickness);
    bool enabled = canScroll(b) && !(w->style & WS_DISABLED);
    FillRect(dc, &strip, sysBrush(COLOR_SCROLLBAR));
    drawArrow(dc, span(strip, vertical, 0, l.arrow), vertical ? 0 : -1, vertical ? -1 : 0, enabled);
    drawArrow(dc, span(strip, vertical, length - l.arrow, length), vertical ? 0 : 1, vertical ? 1 : 0,
              enabled);
    if (enabled && l.thumbLength)
        drawButton(dc, span(strip, vertical, l.thumbStart, l.thumbStart + l.thumbLength));
}

void trackScrollBar(HWND window, int bar, POINT screen) {
    WindowRecord* w = liveWindow(window);
    if (!validBar(w, bar) || (w->style & WS_DISABLED)) return;
    bool vertical = isVertical(w, bar);
    RECT strip = stripOnScreen(w, bar);
    auto along = [&](POINT p) { return vertical ? p.y - strip.top : p.x - strip.left; };
    int length = vertical ? strip.bottom - strip.top : strip.right - strip.left;
    int thickness = vertical ? strip.right - strip.left : strip.bottom - strip.top;
    Layout l = layoutOf(w->bars[bar], length, thickness);
    Part part = partAt(l, along(screen));
    if (part == Part::None || !canScroll(w->bars[bar])) return;
    if (part == Part::Thumb) {
        int grip = along(screen) - l.thumbStart;
        ScrollBarState& b = w->bars[bar];
        b.trackPos = b.pos;
        trackMouseUntilRelease(window, [&](POINT p) {
            int pos = positionAt(b, l, along(p) - grip);
            if (pos == b.trackPos) return;
            b.trackPos = pos;
            notify(w, bar, SB_THUMBTRACK, pos);
        });
        if (!liveWindow(window)) return;
        notify(w, bar, SB_THUMBPOSITION, w->bars[bar].trackPos);
    } else {
        WORD code = part == Part::LineBack   ? SB_LINEUP
                    : part == Part::PageBack ? SB_PAGEUP
                    : part == Part::PageOn   ? SB_PAGEDOWN
                                             : SB_LINEDOWN;
        notify(w, bar, code, 0);
        trackMouseUntilRelease(window, nullptr);
    }
    if (liveWindow(window)) notify(w, bar, SB_ENDSCROLL, 0);
}

void registerScrollBarClass() {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, "ScrollBar", &wc)) return;
    wc.lpfnWndProc = ScrollBarProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "ScrollBar";
    RegisterClass(&wc);
}

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
    WindowRecord* w = liveWindow(window);
    if (!validBar(w, bar) || !info) return 0;
    ScrollBarState& b = w->bars[bar];
    if (info->fMask & SIF_RANGE) {
        b.min = info->nMin;
        b.max = std::max(info->nMin, info->nMax);
    }
    long long count = (long long)b.max - b.min + 1;
    if (info->fMask & SIF_PAGE) b.page = UINT(std::min<long long>(info->nPage, count));
    b.page = UINT(std::min<long long>(b.page, count));
    if (info->fMask & SIF_POS) b.pos = info->nPos;
    b.pos = std::clamp(b.pos, b.min, maxPosition(b));
    bool shape = info->fMask & (SIF_RANGE | SIF_PAGE);
    if (bar != SB_CTL && shape && !(info->fMask & SIF_DISABLENOSCROLL)) {
        showBars(w, bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL, canScroll(b));
        if (!liveWindow(window)) return 0;
    }
    if (redraw) redrawBar(w, bar);
    return b.pos;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
    WindowRecord* w = liveWindow(window);
    if (!validBar(w, bar) || !info) return FALSE;
    const ScrollBarState& b = w->bars[bar];
    if (info->fMask & SIF_RANGE) info->nMin = b.min, info->nMax = b.max;
    if (info->fMask & SIF_PAGE) info->nPage = b.page;
    if (info->fMask & SIF_POS) info->nPos = b.pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.trackPos;
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
    WindowRecord* w = liveWindow(window);
    if (!validBar(w, bar)) return 0;
    int old = w->bars[bar].pos;
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(window, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    WindowRecord* w = liveWindow(window);
    return validBar(w, bar) ? w->bars[bar].pos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int min, int max, BOOL redraw) {
    if (!validBar(liveWindow(window), bar)) return FALSE;
    SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
    SetScrollInfo(window, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* min, int* max) {
    WindowRecord* w = liveWindow(window);
    if (!validBar(w, bar) || !min || !max) return FALSE;
    *min = w->bars[bar].min;
    *max = w->bars[bar].max;
    return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
    WindowRecord* w = liveWindow(window);
    if (!w || bar < SB_HORZ || bar > SB_BOTH) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
    showBars(w, bits, show);
    return TRUE;
}
