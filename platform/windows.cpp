// The window tree: creation, destruction, relations, text and window words.
// Creation and destruction send the messages of Win32 in its order (see
// window.h); destruction is split in two passes so that every WM_DESTROY
// handler still finds all of its children, and WM_NCDESTROY, the last
// message a window gets, goes to children before their parent. Records of
// destroyed windows are freed only when no window procedure is running
// (invariant 3 of window_internal.h).
#include "platform/menus.h"
#include "platform/window_driver.h"
#include "platform/window_internal.h"
#include "platform/window_paint.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Ownership does not count here: an owned dialog has no parent, only an owner, and is top-level.
bool isTopLevel(const WindowRecord* w) {
    return !w->parent;
}

// Where a window created with CW_USEDEFAULT goes (see CreateWindowEx).
// A default y or height beside a given x or width takes the default too:
// as a coordinate it would put the window two thousand million pixels off
// the screen, as a size make it empty.
void applyDefaults(bool child, int& x, int& y, int& width, int& height) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (y == CW_USEDEFAULT) y = 0;
    SIZE screen = windowDriver().screenSize();
    // A default width replaces both sizes, even a height that was given. On a 1024 by 768 screen a
    // top-level window asked for as CW_USEDEFAULT by 300 becomes 768 by 576, and a child becomes 0
    // by 0.
    if (width == CW_USEDEFAULT) {
        if (child) {
            width = height = 0;
        } else {
            width = screen.cx * 3 / 4;
            height = screen.cy * 3 / 4;
        }
    }
    if (height == CW_USEDEFAULT) height = child ? 0 : screen.cy * 3 / 4;
    // Negative sizes become empty ones, so the rectangle built from them never has its right edge
    // left of its left edge.
    width = std::max(width, 0);
    height = std::max(height, 0);
}

// The record of a new window, not yet linked: visibility and the
// minimized and maximized states come later, through ShowWindow.
WindowRecord* newRecord(ClassRecord* cls, DWORD exStyle, DWORD style, RECT rect, HWND parent, HMENU menu) {
    auto* w = new WindowRecord;
    bool child = style & WS_CHILD;
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->exStyle = exStyle;
    w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    // A style with neither WS_CHILD nor WS_POPUP is an overlapped window, which gets a caption
    // even if the caller did not ask for one.
    if (!child && !(style & WS_POPUP)) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    w->rect = w->normalRect = rect;
    // Twice the bytes the class asked for, zeroed. With cbWndExtra 8 there are 16, so an 8-byte
    // word at index 4 still fits, as it would not in 8. A negative count gives none.
    w->extra.assign(size_t(std::max(cls->wc.cbWndExtra, 0)) * 2, 0);
    if (child) {
        w->parent = parent;
        // For a child the menu argument is not a menu but the control id that GetDlgItem looks
        // for.
        w->id = reinterpret_cast<uintptr_t>(menu);
    } else {
        // An owner is always a top-level window: when a control is given as the parent, the window
        // around it becomes the owner. The desktop or null means no owner.
        w->owner = parent == GetDesktopWindow() ? nullptr : topLevelOf(parent);
        w->menu = menu;
    }
    w->live = true;
    return w;
}

// Sibling lists run from the top of the z-order at the front to the bottom at the back. The window
// has to be in its list before placeInZOrder moves it.
void link(HWND w, bool atBottom) {
    siblingsOf(w).push_back(w);
    if (!atBottom) placeInZOrder(w, HWND_TOP);
}

void unlink(HWND w) {
    std::vector<HWND>& list = siblingsOf(w);
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// First pass, parent before children. The children are copied after the handler has run, so those
// it created are included, and the copy stays valid when a child's handler changes the real list.
// A child destroyed meanwhile is skipped by the liveness check.
void sendDestroy(HWND w) {
    if (!liveWindow(w)) return;
    w->destroying = true;
    callProc(w, WM_DESTROY, 0, 0);
    std::vector<HWND> children = w->children;
    for (HWND child : children)
        sendDestroy(child);
}

// Second pass, children before parent. The copy is needed because each child removes itself from
// w->children through unlink.
void finishDestroy(HWND w) {
    if (!liveWindow(w)) return;
    std::vector<HWND> children = w->children;
    for (HWND child : children)
        finishDestroy(child);
    callProc(w, WM_NCDESTROY, 0, 0);
    // Timers and messages are dropped after the last message, so what the handler of WM_NCDESTROY
    // still started or posted goes too.
    dropTimersOf(w);
    dropMessagesOf(w);
    if (windowPaintHooks().windowDestroyed) windowPaintHooks().windowDestroyed(w);
    WindowSystem& s = windows();
    // DestroyWindow has already moved these away, but handlers that ran since may have set them
    // again. Nothing shared may point to the record once it is a zombie.
    if (s.focus == w) s.focus = nullptr;
    if (s.active == w) s.active = nullptr;
    if (s.capture == w) s.capture = nullptr;
    if (s.lastDownWindow == w) s.lastDownWindow = nullptr;
    if (isTopLevel(w)) {
        // The driver is told while the record is still linked and live, so it can still read it
        // and release what it attached.
        windowDriver().topLevelDestroyed(w);
        DestroyMenu(w->menu);
    }
    unlink(w);
    // From here liveWindow refuses the handle. The record itself stays allocated, since callers
    // further up the stack may still hold a pointer to it.
    s.live.erase(w);
    w->live = false;
    s.zombies.push_back(w);
}

// Word slots: the negative indices, or extra bytes for a pointer-sized word.
LONG_PTR* extraWord(WindowRecord* w, int index, size_t size) {
    // The whole word must fit: with 16 extra bytes and an 8-byte word, index 8 is the last allowed
    // and 9 gives null. Callers use the result only as a yes or no and copy with memcpy, because
    // an index need not be aligned.
    if (index < 0 || size_t(index) + size > w->extra.size()) return nullptr;
    return reinterpret_cast<LONG_PTR*>(w->extra.data() + index);
}

} // namespace

ProcedureDepthGuard::ProcedureDepthGuard() {
    windows().dispatchDepth++;
}

// Only the outermost call frees. A window that destroys itself in a handler at depth 1 sends its
// last messages at depth 2; coming back to 1 frees nothing, and its record lasts until its own
// handler has returned.
ProcedureDepthGuard::~ProcedureDepthGuard() {
    if (--windows().dispatchDepth == 0) freeZombies();
}

WindowSystem& windows() {
    // Never destroyed, so that windows still open at exit are no trouble.
    static WindowSystem* system = new WindowSystem;
    return *system;
}

// Looks the pointer up without following it, so it may be asked about a handle whose record is
// already freed. Check with it again after any call that can run a window procedure.
WindowRecord* liveWindow(HWND window) {
    return window && windows().live.count(window) ? window : nullptr;
}

HWND topLevelOf(HWND window) {
    HWND w = liveWindow(window);
    while (w && w->parent)
        w = w->parent;
    return w;
}

// A window counts as inside itself, unlike in IsChild. Only parents are followed, so an owned
// window is not inside its owner.
bool isInside(HWND ancestor, HWND window) {
    for (HWND w = liveWindow(window); w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

// The returned list is the real one, not a copy: code that runs window procedures while walking it
// must copy it first.
std::vector<HWND>& siblingsOf(HWND window) {
    return window->parent ? window->parent->children : windows().topLevels;
}

// A dead window or one without a procedure answers 0, which CreateWindowEx takes as a refusal of
// WM_NCCREATE. The guard keeps destroyed records allocated while the procedure runs.
LRESULT callProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* w = liveWindow(window);
    if (!w || !w->proc) return 0;
    ProcedureDepthGuard guard;
    return w->proc(window, message, wParam, lParam);
}

// The list is emptied before anything is deleted, so the shared list never holds a freed record.
void freeZombies() {
    std::vector<WindowRecord*> dead;
    dead.swap(windows().zombies);
    for (WindowRecord* w : dead)
        delete w;
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    ClassRecord* cls = classNamed(className);
    if (!cls) return nullptr;
    bool child = style & WS_CHILD;
    if (child && !liveWindow(parent)) return nullptr;
    // A top-level window may have no parent or the desktop, but a handle that is no longer live is
    // refused.
    if (!child && parent && !liveWindow(parent) && parent != GetDesktopWindow()) return nullptr;
    applyDefaults(child, x, y, width, height);
    // A top-level window without a menu of its own gets its class's.
    if (!child && !menu && !cls->menuName.empty()) menu = LoadMenu(instance, cls->menuName.c_str());

    WindowRecord* w = newRecord(cls, exStyle, style, {x, y, x + width, y + height}, parent, menu);
    w->instance = instance;
    // The window must be in the live set before the first message, as callProc ignores handles
    // that are not.
    windows().live.insert(w);
    // A new child goes below its siblings, a top-level window or a maximized child on top.
    link(w, child && !(style & WS_MAXIMIZE));
    if (!child) windowDriver().topLevelCreated(w);

    // The structure carries the position and size after defaults, and the style as the caller gave
    // it. It lives on this stack frame, so a procedure may use its address only during the two
    // creation messages.
    CREATESTRUCT cs{param, instance, menu,        parent, height,    width,
                    y,     x,        LONG(style), title,  className, exStyle};
    LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
    // Creation stops when WM_NCCREATE returns 0 or WM_CREATE returns -1. The window then still
    // gets its destruction messages; if a handler has already destroyed it, DestroyWindow just
    // returns FALSE.
    if (!callProc(w, WM_NCCREATE, 0, csParam) || callProc(w, WM_CREATE, 0, csParam) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    if (!liveWindow(w)) return nullptr;
    SIZE client = clientSizeOf(w);
    callProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.cx), WORD(client.cy)));
    RECT insets = nonClientInsets(w);
    // WM_MOVE reports the client area's corner, not the window's: a left edge of 100 with an inset
    // of 4 is sent as 104.
    callProc(w, WM_MOVE, 0, MAKELPARAM(WORD(w->rect.left + insets.left), WORD(w->rect.top + insets.top)));
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
        callProc(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, WORD(w->id)), reinterpret_cast<LPARAM>(w));
    // The argument is tested, not the record, where newRecord has cleared these bits. Maximized
    // wins when both states are asked for.
    if (liveWindow(w) && (style & WS_VISIBLE)) {
        int command = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                      : (style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE
                                              : SW_SHOW;
        ShowWindow(w, command);
    }
    // Null if a handler destroyed the window during the messages above.
    return liveWindow(w);
}

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND window) {
    WindowRecord* w = liveWindow(window);
    if (!w) return FALSE;
    // A handler that destroys the window again while it is going away gets success, and the
    // messages are not sent twice.
    if (w->destroying) return TRUE;
    w->destroying = true;
    WindowSystem& s = windows();
    if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        callProc(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, WORD(w->id)),
                 reinterpret_cast<LPARAM>(w));
    // Owned windows go completely before their owner gets WM_DESTROY. The list is copied because
    // each destruction changes it, and checked for liveness because destroying one window can take
    // others on the list with it.
    std::vector<HWND> tops = s.topLevels;
    for (HWND t : tops)
        if (liveWindow(t) && t->owner == w) DestroyWindow(t);
    if (!liveWindow(w)) return TRUE;
    if (w->style & WS_VISIBLE)
        SetWindowPos(w, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (s.active && isInside(w, s.active)) activateOtherThan(w);
    if (s.focus && isInside(w, s.focus)) {
        // Focus goes back to the parent unless that is being destroyed too; then nothing has it.
        HWND parent = w->parent && !w->parent->destroying ? w->parent : nullptr;
        setFocusDirect(parent);
    }
    if (s.capture && isInside(w, s.capture)) ReleaseCapture();
    sendDestroy(w);
    finishDestroy(w);
    // The record became a zombie after the last guard had ended, so when no procedure is running
    // nothing else would free it here.
    if (s.dispatchDepth == 0) freeZombies();
    return TRUE;
}

// The desktop is a handle of its own outside the live set, hence the second test.
BOOL IsWindow(HWND window) {
    return liveWindow(window) || (window && window == GetDesktopWindow());
}

BOOL IsChild(HWND parent, HWND window) {
    WindowRecord* w = liveWindow(window);
    if (!w || !parent) return FALSE;
    for (HWND p = w->parent; p; p = p->parent)
        if (p == parent) return TRUE;
    return FALSE;
}

// The owner is reported only for popups; an overlapped window gives null here even when it has
// one. GW_OWNER gives the owner in either case.
HWND GetParent(HWND window) {
    WindowRecord* w = liveWindow(window);
    if (!w) return nullptr;
    if (w->parent) return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetWindow(HWND window, UINT relation) {
    if (window == GetDesktopWindow() && relation == GW_CHILD) return GetTopWindow(nullptr);
    WindowRecord* w = liveWindow(window);
    if (!w) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    std::vector<HWND>& list = siblingsOf(w);
    auto at = std::find(list.begin(), list.end(), w);
    switch (relation) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        // Next means further down the z-order and previous further up; both ends give null.
        return at + 1 < list.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
        return at > list.begin() ? *(at - 1) : nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND parent) {
    if (!parent || parent == GetDesktopWindow())
        return windows().topLevels.empty() ? nullptr : windows().topLevels.front();
    WindowRecord* w = liveWindow(parent);
    return w && !w->children.empty() ? w->children.front() : nullptr;
}

HWND GetDesktopWindow() {
    return &windows().desktop;
}

// A null class or title matches any. Class names ignore case, titles must match exactly, and the
// topmost match wins.
HWND FindWindow(const char* className, const char* title) {
    for (HWND w : windows().topLevels) {
        if (className && strcasecmp(w->cls->name.c_str(), className) != 0) continue;
        if (title && w->text != title) continue;
        return w;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    WindowRecord* w = liveWindow(window);
    return w && w->parent ? int(w->id) : 0;
}

// Looks at direct children only; of several with the same id, the topmost is found.
HWND GetDlgItem(HWND parent, int id) {
    WindowRecord* p = liveWindow(parent);
    if (!p) return nullptr;
    for (HWND c : p->children)
        if (int(c->id) == id) return c;
    return nullptr;
}

// Text goes through the window's procedure, not straight to the record, so a control or subclass
// can handle it in its own way.
BOOL SetWindowText(HWND window, const char* text) {
    if (!liveWindow(window)) return FALSE;
    return BOOL(callProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowText(HWND window, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Cleared first, so the caller reads an empty string if the window is dead or its procedure
    // writes nothing.
    buffer[0] = '\0';
    if (!liveWindow(window)) return 0;
    return int(callProc(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
    return int(callProc(window, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
    WindowRecord* w = liveWindow(window);
    if (!w) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
        return LONG_PTR(w->id);
    case GWL_STYLE:
        return LONG_PTR(w->style);
    case GWL_EXSTYLE:
        return LONG_PTR(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    LONG_PTR value = 0;
    // Unknown negative indices land here as well and read as 0.
    if (extraWord(w, index, sizeof value)) std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    WindowRecord* w = liveWindow(window);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtr(window, index);
    switch (index) {
    case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // Changes the owner only. A child keeps its parent, though the call still returns the old
        // value.
        if (!w->parent) w->owner = topLevelOf(reinterpret_cast<HWND>(value));
        break;
    case GWLP_ID:
        w->id = uintptr_t(value);
        break;
    case GWL_STYLE:
        // Stores the bits without showing, hiding or moving the window; only the painting side is
        // told.
        w->style = DWORD(value);
        paintStateChanged();
        break;
    case GWL_EXSTYLE:
        w->exStyle = DWORD(value);
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        if (!extraWord(w, index, sizeof value)) return 0;
        std::memcpy(w->extra.data() + index, &value, sizeof value);
    }
    return old;
}

// Extra words here are LONG-sized but share their bytes with the pointer-sized ones: an 8-byte
// value stored at index 0 also fills the LONG at index 4.
LONG GetWindowLong(HWND window, int index) {
    WindowRecord* w = liveWindow(window);
    if (!w) return 0;
    if (index < 0) return LONG(GetWindowLongPtr(window, index));
    LONG value = 0;
    if (extraWord(w, index, sizeof value)) std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

LONG SetWindowLong(HWND window, int index, LONG value) {
    WindowRecord* w = liveWindow(window);
    if (!w) return 0;
    if (index < 0) return LONG(SetWindowLongPtr(window, index, value));
    // An index out of range returns 0 and writes nothing; 0 can equally be the old value.
    if (!extraWord(w, index, sizeof value)) return 0;
    LONG old = GetWindowLong(window, index);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

// Runs a given procedure, such as the one a subclass replaced, and counts the depth as callProc
// does.
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    ProcedureDepthGuard guard;
    return proc(window, message, wParam, lParam);
}
