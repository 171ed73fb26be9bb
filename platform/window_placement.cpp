// Rectangles, z-order and visibility. All placement goes through
// SetWindowPos: it sends WM_WINDOWPOSCHANGING (whose handler may alter the
// request), applies it, invalidates what became visible or exposed, and
// sends WM_WINDOWPOSCHANGED, from whose default handling come WM_MOVE and
// WM_SIZE. ShowWindow's minimize, maximize and restore are state changes
// carried out by SetWindowPos with SWP_STATECHANGED, so WM_SIZE always
// reports the new state even when the size stays the same.
//
// The headless look follows the metrics of the Windows of the system: a
// 4-pixel sizing frame, a 19-pixel caption and menu bar, 16-pixel scroll
// bars. A maximized window hangs its frame off the edges of its parent's
// client area (or of the screen); a minimized top-level window sits at
// -32000, -32000 with an empty client area.
#include "platform/window_driver.h"
#include "platform/window_internal.h"

#include <algorithm>

namespace {

int width(const RECT& r) {
    return r.right - r.left;
}
int height(const RECT& r) {
    return r.bottom - r.top;
}

// Turns the styles into frame widths on the four sides. The thickest matching frame wins and they
// do not add up. With WS_THICKFRAME, a caption and a menu bar, the result is 4 on the left, right
// and bottom and 4 + 19 + 19 = 42 on top.
RECT insetsFor(DWORD style, DWORD exStyle, bool menu) {
    int frame = 0;
    if (style & WS_THICKFRAME) {
        frame = GetSystemMetrics(SM_CXFRAME);
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        frame = GetSystemMetrics(SM_CXBORDER);
    }
    RECT in{frame, frame, frame, frame};
    // WS_CAPTION is the two bits WS_BORDER and WS_DLGFRAME together, so the whole mask is
    // compared; a plain bit test would give a caption to a window that has just a border.
    if ((style & WS_CAPTION) == WS_CAPTION) in.top += GetSystemMetrics(SM_CYCAPTION);
    if (menu) in.top += GetSystemMetrics(SM_CYMENU);
    if (exStyle & WS_EX_CLIENTEDGE) {
        int x = GetSystemMetrics(SM_CXEDGE), y = GetSystemMetrics(SM_CYEDGE);
        in = {in.left + x, in.top + y, in.right + x, in.bottom + y};
    }
    // The scroll bars come last and lie inside the frame and the client edge, taking room from the
    // right and bottom of the client area.
    if (style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return in;
}

// In the coordinates of w->rect: the parent's client area for a child, the screen for a top-level
// window.
POINT clientOriginInParent(const WindowRecord* w) {
    RECT in = nonClientInsets(w);
    return {w->rect.left + in.left, w->rect.top + in.top};
}

// The space a window is maximized or minimized into.
SIZE areaFor(const WindowRecord* w) {
    return w->parent ? clientSizeOf(w->parent) : windowDriver().screenSize();
}

// Changes the style bits at once and returns the rectangle to move to; the caller has to pass that
// to SetWindowPos. The normal rectangle is saved just when the window is neither minimized nor
// maximized, otherwise minimizing a maximized window would overwrite it with the maximized one.
RECT minimize(WindowRecord* w) {
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    if (!w->parent) return {-32000, -32000, -32000 + 160, -32000 + 24};
    SIZE area = areaFor(w);
    // A minimized child sits at the bottom left of its parent's client area: with a client height
    // of 300 it gets 0, 276, 160, 300.
    return {0, area.cy - 24, 160, area.cy};
}

// Like minimize, sets the style first and returns the target. On a 1024 by 768 screen with a
// 4-pixel frame the proposal is position -4, -4 and size 1032 by 776, which puts the frame just
// outside the screen.
RECT maximize(WindowRecord* w) {
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    int frame = nonClientInsets(w).left;
    SIZE area = areaFor(w);
    MINMAXINFO mm{};
    mm.ptMaxSize = {area.cx + 2 * frame, area.cy + 2 * frame};
    mm.ptMaxPosition = {-frame, -frame};
    mm.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mm.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The window procedure may change the proposal. The position and size are read back from it;
    // the tracking limits are offered but not applied here.
    callProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    return {mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + mm.ptMaxSize.x,
            mm.ptMaxPosition.y + mm.ptMaxSize.y};
}

RECT restore(WindowRecord* w) {
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    return w->normalRect;
}

// Counts the run of topmost windows at the head of the list and stops at the first other one.
// Since except is left out, the result is an index into the list without that window.
size_t leadingTopmost(const std::vector<HWND>& list, HWND except) {
    size_t n = 0;
    for (HWND w : list) {
        if (w == except) continue;
        if (!(w->exStyle & WS_EX_TOPMOST)) break;
        n++;
    }
    return n;
}

// The deepest visible window below w holding the point; w itself when no
// child does. A disabled child leaves the point to w.
HWND descend(HWND w, POINT screen, bool* inClient) {
    // The child rectangles are relative to this client area, so its screen origin is needed to
    // compare them with the point.
    POINT origin = clientOriginOnScreen(w);
    SIZE client = clientSizeOf(w);
    RECT clientRect{origin.x, origin.y, origin.x + client.cx, origin.y + client.cy};
    if (!PtInRect(&clientRect, screen)) {
        *inClient = false;
        // On the frame or a scroll bar the window itself is the target; its children live in the
        // client area and cannot be hit there.
        return w;
    }
    *inClient = true;
    // Children are in z-order, topmost first, so the first visible one holding the point hides
    // those beneath it.
    for (HWND child : w->children) {
        if (!(child->style & WS_VISIBLE)) continue;
        RECT r = child->rect;
        OffsetRect(&r, origin.x, origin.y);
        if (!PtInRect(&r, screen)) continue;
        // The search ends here rather than going on to a sibling below the disabled child.
        if (child->style & WS_DISABLED) return w;
        return descend(child, screen, inClient);
    }
    return w;
}

// Invalidates what a window left: its old place in the parent, or the
// top-level windows under its old place on the screen.
void expose(WindowRecord* w, const RECT& oldRect, const RECT& oldScreen) {
    if (w->parent) {
        // A child's old rectangle is already in the parent's client coordinates, as invalidateArea
        // expects.
        invalidateArea(w->parent, oldRect);
    } else {
        exposeScreenArea(oldScreen, w);
    }
}

bool applyWindowPos(WindowRecord* w, WINDOWPOS& wp);

} // namespace

// The menu counts for top-level windows alone; a child's menu field adds no menu bar.
RECT nonClientInsets(const WindowRecord* w) {
    return insetsFor(w->style, w->exStyle, !w->parent && w->menu);
}

RECT screenRectOf(HWND window) {
    if (window == GetDesktopWindow()) {
        SIZE s = windowDriver().screenSize();
        return {0, 0, s.cx, s.cy};
    }
    RECT r = window->rect;
    if (window->parent) {
        POINT o = clientOriginOnScreen(window->parent);
        OffsetRect(&r, o.x, o.y);
    }
    return r;
}

// A null window stands for the screen, which MapWindowPoints relies on. Otherwise the origins are
// summed up the parent chain: a top-level window at 100, 50 with a 4-pixel frame and a caption has
// its origin at 104, 73, and a borderless child at 10, 10 has its own at 114, 83.
POINT clientOriginOnScreen(HWND window) {
    if (!window || window == GetDesktopWindow()) return {0, 0};
    POINT p = clientOriginInParent(window);
    if (window->parent) {
        POINT o = clientOriginOnScreen(window->parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

SIZE clientSizeOf(HWND window) {
    if (window == GetDesktopWindow()) return windowDriver().screenSize();
    // The 160 by 24 rectangle of a minimized window has no client area, whatever its insets would
    // leave.
    if (window->style & WS_MINIMIZE) return {0, 0};
    RECT in = nonClientInsets(window);
    // A window smaller than its frame would come out negative: 20 wide with a 4-pixel frame and a
    // vertical scroll bar gives 20 - 4 - 20 = -4, which becomes 0.
    return {std::max(0, width(window->rect) - in.left - in.right),
            std::max(0, height(window->rect) - in.top - in.bottom)};
}

// Follows parents, not owners: one hidden ancestor hides the window, while its own WS_VISIBLE bit
// stays set.
bool styleVisible(HWND window) {
    for (HWND w = window; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

void placeInZOrder(HWND window, HWND insertAfter) {
    std::vector<HWND>& list = siblingsOf(window);
    // The window leaves the list before a position is looked up, so the indexes below refer to the
    // list without it. Moving A behind B in A, B, C leaves B, C, finds B at 0, inserts at 1 and
    // gives B, A, C.
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    bool top = !window->parent;
    size_t at = 0;
    if (insertAfter == HWND_TOPMOST) {
        // A child asked to be topmost just goes to the top of its siblings, without the style bit.
        if (top) window->exStyle |= WS_EX_TOPMOST;
    } else if (insertAfter == HWND_NOTOPMOST) {
        window->exStyle &= ~WS_EX_TOPMOST;
        at = leadingTopmost(list, window);
    } else if (insertAfter == HWND_BOTTOM) {
        window->exStyle &= ~WS_EX_TOPMOST;
        at = list.size();
    } else if (insertAfter != HWND_TOP) {
        auto it = std::find(list.begin(), list.end(), insertAfter);
        // A window not found among the siblings, which includes the moved window itself, means the
        // top.
        at = it == list.end() ? 0 : size_t(it - list.begin()) + 1;
    }
    // Keeps an ordinary top-level window below the leading topmost ones. With topmost T1 and T2
    // above A and B, raising B asks for index 0, gets 2, and the order becomes T1, T2, B, A.
    if (top && !(window->exStyle & WS_EX_TOPMOST)) at = std::max(at, leadingTopmost(list, window));
    list.insert(list.begin() + long(std::min(at, list.size())), window);
}

// Returns null when no visible top-level window holds the point; inClient is written only when a
// window is returned.
HWND hitTestPoint(POINT screen, bool* inClient) {
    bool client = false;
    for (HWND top : windows().topLevels) {
        if (!(top->style & WS_VISIBLE)) continue;
        RECT r = top->rect;
        if (!PtInRect(&r, screen)) continue;
        // A disabled top-level window swallows the point; the windows behind it do not get it.
        if (top->style & WS_DISABLED) return nullptr;
        HWND hit = descend(top, screen, &client);
        if (inClient) *inClient = client;
        return hit;
    }
    return nullptr;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowRecord* w = liveWindow(window);
    if (!w) return FALSE;
    WINDOWPOS wp{window, insertAfter, x, y, cx, cy, flags};
    // Fields the caller told us to ignore are filled with the current values, so the
    // WM_WINDOWPOSCHANGING handler sees the real rectangle.
    if (flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
    if (flags & SWP_NOSIZE) wp.cx = width(w->rect), wp.cy = height(w->rect);
    if (!(flags & SWP_NOSENDCHANGING))
        callProc(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // The handler may have destroyed the window, so w must not be used before this check.
    if (!liveWindow(window)) return FALSE;
    return applyWindowPos(w, wp);
}

namespace {

bool applyWindowPos(WindowRecord* w, WINDOWPOS& wp) {
    // The old geometry has to be taken before anything changes, as the later comparisons and the
    // exposed area depend on it. For a minimize, maximize or restore, ShowWindow has already
    // changed the style bits, so the old client size is worked out with the new state.
    RECT oldRect = w->rect;
    RECT oldScreen = screenRectOf(w);
    SIZE oldClient = clientSizeOf(w);
    POINT oldOrigin = clientOriginInParent(w);
    bool wasVisible = styleVisible(w);
    if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&w->rect, wp.x - w->rect.left, wp.y - w->rect.top);
    if (!(wp.flags & SWP_NOSIZE)) {
        // The size is laid off from the left and top edges, so the move has to come first.
        // Negative sizes become 0.
        w->rect.right = w->rect.left + std::max(wp.cx, 0);
        w->rect.bottom = w->rect.top + std::max(wp.cy, 0);
    }
    bool moved = w->rect.left != oldRect.left || w->rect.top != oldRect.top;
    bool sized = width(w->rect) != width(oldRect) || height(w->rect) != height(oldRect);
    bool restacked = false;
    if (!(wp.flags & SWP_NOZORDER)) {
        // The list is copied and compared because a request may put the window back where it was,
        // which needs no repaint.
        std::vector<HWND> before = siblingsOf(w);
        placeInZOrder(w, wp.hwndInsertAfter);
        restacked = before != siblingsOf(w);
    }
    if (wp.flags & SWP_SHOWWINDOW) {
        w->style |= WS_VISIBLE;
        paintStateChanged();
    }
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    bool nowVisible = styleVisible(w);
    WindowSystem& s = windows();
    if (wasVisible && !nowVisible) {
        // A hidden window must not keep the focus or the capture, nor may a window inside it. The
        // focus goes to the parent, or to none for a top-level window.
        if (s.focus && isInside(w, s.focus)) setFocusDirect(w->parent);
        if (s.capture && isInside(w, s.capture)) ReleaseCapture();
    }
    if (!(wp.flags & SWP_NOREDRAW)) {
        bool changed = moved || sized || restacked || (wp.flags & (SWP_FRAMECHANGED | SWP_STATECHANGED));
        if (nowVisible && (changed || !wasVisible)) invalidateWhole(w);
        if (wasVisible && (moved || sized || !nowVisible)) expose(w, oldRect, oldScreen);
    }
    bool stateChanged = wp.flags & SWP_STATECHANGED;
    SIZE newClient = clientSizeOf(w);
    POINT newOrigin = clientOriginInParent(w);
    // Tells the receiver of WM_WINDOWPOSCHANGED that the client size did not change. A state
    // change withholds this flag and the next, since the old size was measured with the new style
    // bits and may wrongly look the same.
    if (!stateChanged && newClient.cx == oldClient.cx && newClient.cy == oldClient.cy)
        wp.flags |= SWP_NOCLIENTSIZE;
    if (!stateChanged && newOrigin.x == oldOrigin.x && newOrigin.y == oldOrigin.y)
        wp.flags |= SWP_NOCLIENTMOVE;
    // The message reports the rectangle really in effect, after clamping and with ignored fields
    // replaced.
    wp.x = w->rect.left, wp.y = w->rect.top, wp.cx = width(w->rect), wp.cy = height(w->rect);
    if (!w->parent) windowDriver().topLevelChanged(w);
    callProc(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    // Activation comes last, once the window is in place and has been told, and is skipped if the
    // handler destroyed it.
    if (!liveWindow(w) || (wp.flags & SWP_NOACTIVATE)) return true;
    if (!w->parent) {
        if (nowVisible) activateWindow(w, WA_ACTIVE);
    } else {
        callProc(w, WM_CHILDACTIVATE, 0, 0);
    }
    return true;
}

} // namespace

// Leaves z-order and activation alone; without repaint nothing is invalidated, neither the window
// nor the area it left.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Also activates a visible top-level window, since SWP_NOACTIVATE is not passed. An ordinary
// window still stays below the topmost ones.
BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!rect || !IsWindow(window)) return FALSE;
    *rect = screenRectOf(window);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!rect || !IsWindow(window)) return FALSE;
    SIZE s = clientSizeOf(window);
    *rect = {0, 0, s.cx, s.cy};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (!point || !IsWindow(window)) return FALSE;
    POINT o = clientOriginOnScreen(window);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!point || !IsWindow(window)) return FALSE;
    POINT o = clientOriginOnScreen(window);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// Null and dead windows count as the screen. From a client area at 104, 73 to the screen the
// points move by 104, 73.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a = clientOriginOnScreen(liveWindow(from));
    POINT b = clientOriginOnScreen(liveWindow(to));
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; i++)
        points[i].x += dx, points[i].y += dy;
    // The shift is packed with the horizontal part in the low word and the vertical in the high
    // word, 16 bits each, so a shift of -10 reads as 0xFFF6.
    return int(MAKELONG(WORD(dx), WORD(dy)));
}

// Grows a client rectangle to a window rectangle with the same insets that clientSizeOf takes off.
// For a sizing frame, caption and menu, 0, 0, 640, 480 becomes -4, -42, 644, 484.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    RECT in = insetsFor(style, exStyle, menu);
    rect->left -= in.left, rect->top -= in.top, rect->right += in.right, rect->bottom += in.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// Turns the command into a target rectangle and SetWindowPos flags. The result tells whether the
// window's own WS_VISIBLE bit was set before, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command) {
    WindowRecord* w = liveWindow(window);
    if (!w) return FALSE;
    bool wasVisible = w->style & WS_VISIBLE;
    RECT target = w->rect;
    UINT swp = 0;
    bool minimizing = false;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) return FALSE;
        swp = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        minimizing = true;
        swp = SWP_SHOWWINDOW | SWP_STATECHANGED;
        // SW_SHOWMINIMIZED may still activate the window and raise it; the other two leave both
        // alone.
        if (command != SW_SHOWMINIMIZED) swp |= SWP_NOACTIVATE | SWP_NOZORDER;
        target = minimize(w);
        break;
    case SW_SHOWMAXIMIZED:
        swp = SWP_SHOWWINDOW | SWP_STATECHANGED;
        target = maximize(w);
        break;
    case SW_SHOWNA:
        // Assigned before the fall-through; the shared case below adds its flags to these.
        swp = SWP_NOACTIVATE | SWP_NOZORDER;
        [[fallthrough]];
    case SW_SHOW:
        if (wasVisible) return TRUE;
        swp |= SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        break;
    case SW_SHOWNOACTIVATE:
        swp = SWP_NOACTIVATE | SWP_NOZORDER;
        [[fallthrough]];
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        swp |= SWP_SHOWWINDOW;
        // Leaving a minimized or maximized state applies even to a visible window; without such a
        // state a visible one has nothing to do.
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            target = restore(w);
            swp |= SWP_STATECHANGED;
        } else {
            if (wasVisible) return TRUE;
            swp |= SWP_NOSIZE | SWP_NOMOVE;
        }
        break;
    default:
        return wasVisible;
    }
    // Plainly showing or hiding a child must not reorder its siblings or send it WM_CHILDACTIVATE.
    if (w->parent && !(swp & SWP_STATECHANGED)) swp |= SWP_NOACTIVATE | SWP_NOZORDER;
    // Sent when the window's own visibility changes, with TRUE for showing; minimizing a visible
    // window does not send it.
    if (command == SW_HIDE || !wasVisible) callProc(w, WM_SHOWWINDOW, command != SW_HIDE, 0);
    if (!liveWindow(w)) return wasVisible;
    // Read before the hide, whose messages may change the active window.
    bool wasActive = windows().active == w;
    SetWindowPos(w, HWND_TOP, target.left, target.top, width(target), height(target), swp);
    if (!liveWindow(w)) return wasVisible;
    WindowSystem& s = windows();
    if (command == SW_HIDE && wasActive) activateOtherThan(w);
    if (minimizing) {
        // A minimized window keeps WS_VISIBLE, so hiding it is not what takes the focus away; it
        // is dropped here.
        if (s.focus && isInside(w, s.focus)) setFocusDirect(nullptr);
        // Of the three minimizing commands just SW_MINIMIZE hands activation to another window.
        if (command == SW_MINIMIZE && s.active == w) activateOtherThan(w);
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
    if (window == GetDesktopWindow()) return TRUE;
    // Being covered or minimized does not matter, just the WS_VISIBLE bits up the parent chain.
    return liveWindow(window) && styleVisible(window);
}

BOOL IsIconic(HWND window) {
    return liveWindow(window) && (window->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND window) {
    return liveWindow(window) && (window->style & WS_MAXIMIZE);
}

HWND WindowFromPoint(POINT screen) {
    return hitTestPoint(screen, nullptr);
}

// Looks at direct children and, unlike hitTestPoint, counts hidden and disabled ones. A point
// outside the client area gives null, one on no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
    if (parent == GetDesktopWindow()) {
        for (HWND top : windows().topLevels)
            if (PtInRect(&top->rect, client)) return top;
        return parent;
    }
    WindowRecord* p = liveWindow(parent);
    if (!p) return nullptr;
    SIZE s = clientSizeOf(p);
    RECT area{0, 0, s.cx, s.cy};
    if (!PtInRect(&area, client)) return nullptr;
    for (HWND child : p->children)
        if (PtInRect(&child->rect, client)) return child;
    return parent;
}

// insetsFor takes its widths from here, so changing a frame, caption, menu, edge or scroll bar
// figure moves client areas too.
int GetSystemMetrics(int index) {
    SIZE screen = windowDriver().screenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
        return screen.cy;
    case SM_CYFULLSCREEN:
        // The screen height less one caption.
        return screen.cy - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 16;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXMAXTRACK:
        return screen.cx + 12;
    case SM_CYMAXTRACK:
        return screen.cy + 12;
    case SM_CXMAXIMIZED:
        // Screen plus two 4-pixel frames, the size maximize proposes for a window with a sizing
        // frame and no client edge.
        return screen.cx + 8;
    case SM_CYMAXIMIZED:
        return screen.cy + 8;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    default:
        // An index not listed above yields 0, which a caller cannot tell from a real zero.
        return 0;
    }
}
