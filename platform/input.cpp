// Focus, activation, capture, enabling, the routing of mouse and keyboard
// input, key state and cursors.
//
// Input is routed when it arrives (queueMouseInput, queueKeyInput): the
// target is the capture window or the window under the point for the
// mouse, the focus window for keys. As in Win32, GetKeyState follows the
// messages taken off the queue, GetAsyncKeyState the input itself. What Win32 does when a message is
// taken off the queue happens in beforeInputDelivery: a press in an
// inactive top-level window asks WM_MOUSEACTIVATE and activates it, and
// every mouse message not under capture is preceded by WM_SETCURSOR.
//
// Activation brings a top-level window to the top of the z-order with its
// owned windows above it, sends WM_NCACTIVATE and WM_ACTIVATE to the old and
// the new window, and leaves the focus inside the new one (DefWindowProc's
// WM_ACTIVATE focuses the window itself).
#include "platform/window_driver.h"
#include "platform/window_internal.h"
#include "platform/window_test.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

// The record a cursor or icon handle points to. Handles are compared by address, so each kind and
// name has one record, and it must stay where it is once handed out.
struct CursorRecord {
    uintptr_t id;     // resource number; 0 for a named one
    std::string name; // see cursorName
    bool icon;        // loaded by LoadIcon
};

namespace {

struct StandardName {
    uintptr_t id;
    const char* name;
};

const StandardName standardCursors[] = {
    {32512, "IDC_ARROW"},    {32513, "IDC_IBEAM"},  {32514, "IDC_WAIT"},        {32515, "IDC_CROSS"},
    {32516, "IDC_UPARROW"},  {32640, "IDC_SIZE"},   {32641, "IDC_ICON"},        {32642, "IDC_SIZENWSE"},
    {32643, "IDC_SIZENESW"}, {32644, "IDC_SIZEWE"}, {32645, "IDC_SIZENS"},      {32646, "IDC_SIZEALL"},
    {32648, "IDC_NO"},       {32649, "IDC_HAND"},   {32650, "IDC_APPSTARTING"}, {32651, "IDC_HELP"},
};

// The numbers overlap with those of the cursors: 32513 is IDC_IBEAM there and IDI_HAND here, so
// the kind must be known before a number is looked up.
const StandardName standardIcons[] = {
    {32512, "IDI_APPLICATION"}, {32513, "IDI_HAND"},     {32514, "IDI_QUESTION"},
    {32515, "IDI_EXCLAMATION"}, {32516, "IDI_ASTERISK"},
};

// Loaded cursors and icons live as long as the process, as shared
// resources of Win32 do.
std::deque<CursorRecord> loaded;

// Turns a name or number into a text key and returns the record already loaded under it, or adds
// one. Cursors and icons both come through here and differ only in the flag. Null is returned for
// a null name and for an unknown standard number.
HCURSOR loadResource(HINSTANCE instance, const char* name, bool icon) {
    if (!name) return nullptr;
    uintptr_t id = IS_INTRESOURCE(name) ? reinterpret_cast<uintptr_t>(name) : 0;
    std::string text;
    // Only a number without an instance means a standard resource. With an instance the same
    // number is the module's own, so 101 becomes the key "#101" and needs no table entry.
    if (id && !instance) {
        const StandardName* begin = icon ? std::begin(standardIcons) : std::begin(standardCursors);
        const StandardName* end = icon ? std::end(standardIcons) : std::end(standardCursors);
        const StandardName* found =
            std::find_if(begin, end, [&](const StandardName& s) { return s.id == id; });
        if (found == end) return nullptr;
        text = found->name;
    } else {
        text = id ? "#" + std::to_string(id) : std::string(name);
    }
    for (CursorRecord& c : loaded)
        if (c.icon == icon && c.name == text) return &c;
    // The deque keeps its elements in place when it grows at the end, so handles given out earlier
    // stay valid. A vector would move the records.
    loaded.push_back(CursorRecord{id, text, icon});
    return &loaded.back();
}

bool isButtonDown(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

int buttonKey(UINT m) {
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

// Reads the state of the input itself, so the caller must have applied the current button first: a
// left press then carries MK_LBUTTON and its release does not.
WPARAM mouseKeyFlags() {
    const BYTE* k = windows().asyncKeys;
    WPARAM f = 0;
    if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

// Bit 0x80 says the key is down, bit 0x01 is the toggle, which flips only when an up key goes
// down. From 0x00 a press gives 0x81, a repeat leaves 0x81, the release gives 0x01 and the next
// press 0x80.
void setKey(BYTE* keys, int vk, bool down) {
    BYTE& k = keys[vk & 0xFF];
    if (down && !(k & 0x80)) k ^= 0x01;
    k = down ? (k | 0x80) : (k & ~0x80);
}

bool isDoubleClick(HWND target, UINT message, POINT at, DWORD now) {
    WindowSystem& s = windows();
    if (!(target->cls->wc.style & CS_DBLCLKS)) return false;
    if (s.lastDownMessage != message || s.lastDownWindow != target) return false;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x64 is
    // 356 ms, still within the limit.
    if (now - s.lastDownTime > GetDoubleClickTime()) return false;
    return std::abs(at.x - s.lastDownPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(at.y - s.lastDownPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

bool isMouseMessage(UINT m) {
    // The non-client messages lie in the same order as the client ones, so offset 9 is the
    // counterpart of WM_MBUTTONDBLCLK.
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMOUSEMOVE + 9);
}

void sendDeactivation(HWND old, HWND next) {
    if (!liveWindow(old)) return;
    callProc(old, WM_NCACTIVATE, FALSE, 0);
    callProc(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, WORD(IsIconic(old))), reinterpret_cast<LPARAM>(next));
}

// Whether w may become active in place of gone. Windows owned by gone are refused as well as
// hidden, disabled and dying ones.
bool canTakeActivation(HWND w, HWND gone) {
    return w != gone && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->destroying &&
           w->owner != gone;
}

} // namespace

// The order of the tests matters: the client area goes first, then the frame, and the later bands
// are only reached by points that neither of them claimed. What nothing claims, such as the corner
// between two scroll bars, is HTBORDER.
LRESULT nonClientHitTest(HWND window, POINT screen) {
    RECT r = screenRectOf(window);
    if (!PtInRect(&r, screen)) return HTNOWHERE;
    RECT in = nonClientInsets(window);
    POINT o = clientOriginOnScreen(window);
    SIZE c = clientSizeOf(window);
    RECT client{o.x, o.y, o.x + c.cx, o.y + c.cy};
    if (PtInRect(&client, screen)) return HTCLIENT;
    if (LRESULT box = frameHitTest(window, screen)) return box;
    // The left inset serves as the frame's thickness at the top too, since the top inset may also
    // hold the caption and menu. With r.top 100, a left inset of 4 and a caption of 19, the
    // caption covers rows 104 to 122 and a menu starts at 123.
    int captionTop = r.top + in.left;
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so a plain nonzero test would take a
    // bordered window for one with a caption.
    bool caption = (window->style & WS_CAPTION) == WS_CAPTION;
    int captionBottom = captionTop + (caption ? GetSystemMetrics(SM_CYCAPTION) : 0);
    if (screen.y >= captionTop && screen.y < captionBottom && screen.x >= client.left &&
        screen.x < client.right)
        return HTCAPTION;
    if (!window->parent && window->menu && screen.y >= captionBottom && screen.y < client.top) return HTMENU;
    if ((window->style & WS_VSCROLL) && screen.x >= client.right && screen.y >= client.top &&
        screen.y < client.bottom)
        return HTVSCROLL;
    if ((window->style & WS_HSCROLL) && screen.y >= client.bottom && screen.x >= client.left &&
        screen.x < client.right)
        return HTHSCROLL;
    return HTBORDER;
}

// ---- Focus and activation ----

void setFocusDirect(HWND window) {
    WindowSystem& s = windows();
    HWND old = s.focus;
    if (old == window) return;
    // Stored before any message goes out, so a WM_KILLFOCUS handler that asks GetFocus sees the
    // new window.
    s.focus = window;
    if (liveWindow(old)) callProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The WM_KILLFOCUS handler may have moved the focus again or destroyed the window; WM_SETFOCUS
    // is then not sent from here.
    if (window && s.focus == window && liveWindow(window))
        callProc(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// Raises the window even when it is already active, but sends messages only on a change. Children
// and dead windows are ignored. Handlers run in between and may activate or destroy windows, so
// the state is tested again before going on.
void activateWindow(HWND window, WORD how) {
    WindowSystem& s = windows();
    if (!liveWindow(window) || window->parent) return;
    placeInZOrder(window, HWND_TOP);
    // A copy is walked so that the loop stays valid if placeInZOrder rearranges the list. Going
    // backwards with each window put on top keeps the mutual order of the owned windows in a list
    // held topmost first.
    std::vector<HWND> tops = s.topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if ((*it)->owner == window && ((*it)->style & WS_VISIBLE)) placeInZOrder(*it, HWND_TOP);
    windowDriver().topLevelChanged(window);
    HWND old = s.active;
    if (old == window) return;
    s.active = window;
    sendDeactivation(old, window);
    if (s.active != window || !liveWindow(window)) return;
    callProc(window, WM_NCACTIVATE, TRUE, 0);
    callProc(window, WM_ACTIVATE, MAKEWPARAM(how, WORD(IsIconic(window))), reinterpret_cast<LPARAM>(old));
    // A WM_ACTIVATE handler may already have put the focus on a child, which is kept. The window
    // itself gets it only when the focus is still elsewhere, and a minimized window gets none.
    if (s.active == window && liveWindow(window) && !IsIconic(window) &&
        !(s.focus && isInside(window, s.focus)))
        setFocusDirect(window);
}

// Passes activation on from the top-level window that holds the given one, if that is the active
// one. Its owner is preferred, then the first window in the list that can take it and is not
// minimized.
void activateOtherThan(HWND window) {
    WindowSystem& s = windows();
    HWND gone = topLevelOf(window);
    if (!gone || s.active != gone) return;
    HWND next = nullptr;
    if (gone->owner && liveWindow(gone->owner) && canTakeActivation(gone->owner, gone)) next = gone->owner;
    for (HWND t : s.topLevels) {
        if (next) break;
        if (canTakeActivation(t, gone) && !(t->style & WS_MINIMIZE)) next = t;
    }
    if (next) {
        activateWindow(next, WA_ACTIVE);
        return;
    }
    // With no successor activateWindow is not run, so its part for the old window is done here:
    // the active window is cleared, the old one told, and a focus inside it dropped.
    s.active = nullptr;
    sendDeactivation(gone, nullptr);
    if (s.focus && isInside(gone, s.focus)) setFocusDirect(nullptr);
}

// Returns the window that had the focus before the call, or null when the call is refused. The
// focus always goes with activation, so a window in an inactive top-level window activates that
// one first.
HWND SetFocus(HWND window) {
    WindowSystem& s = windows();
    HWND old = s.focus;
    if (!window) {
        setFocusDirect(nullptr);
        return old;
    }
    if (!liveWindow(window)) return nullptr;
    // A minimized or disabled ancestor refuses the focus just as the window's own state does. This
    // is tested before activation, so a refused call changes nothing.
    for (HWND w = window; w; w = w->parent)
        if (w->style & (WS_MINIMIZE | WS_DISABLED)) return nullptr;
    HWND top = topLevelOf(window);
    if (top != s.active) {
        activateWindow(top, WA_ACTIVE);
        // Activation sends messages, and a handler may have destroyed the window.
        if (!liveWindow(window)) return nullptr;
    }
    setFocusDirect(window);
    return old;
}

HWND GetFocus() {
    return windows().focus;
}

HWND SetActiveWindow(HWND window) {
    HWND old = windows().active;
    if (!liveWindow(window) || window->parent) return nullptr;
    activateWindow(window, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    return windows().active;
}

// ---- Capture and enabling ----

HWND SetCapture(HWND window) {
    WindowSystem& s = windows();
    HWND old = s.capture;
    if (!liveWindow(window) || window == old) return old;
    s.capture = window;
    if (liveWindow(old)) callProc(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    // Passes the current capture rather than the argument, since the WM_CAPTURECHANGED handler may
    // have changed it.
    windowDriver().captureChanged(s.capture);
    return old;
}

BOOL ReleaseCapture() {
    WindowSystem& s = windows();
    HWND old = s.capture;
    if (!old) return TRUE;
    // Cleared before the message goes out, so a handler that calls ReleaseCapture again returns at
    // once instead of recursing.
    s.capture = nullptr;
    if (liveWindow(old)) callProc(old, WM_CAPTURECHANGED, 0, 0);
    windowDriver().captureChanged(nullptr);
    return TRUE;
}

HWND GetCapture() {
    return windows().capture;
}

// Returns whether the window was disabled before the call, not whether it succeeded. Asking for
// the state it already has sends nothing.
BOOL EnableWindow(HWND window, BOOL enable) {
    WindowRecord* w = liveWindow(window);
    if (!w) return FALSE;
    bool wasDisabled = w->style & WS_DISABLED;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        callProc(w, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window still counts as enabled, so it can end a drag or similar mode
        // first. Its handler may destroy the window, hence the test before the style is written.
        callProc(w, WM_CANCELMODE, 0, 0);
        if (!liveWindow(w)) return FALSE;
        w->style |= WS_DISABLED;
        WindowSystem& s = windows();
        // A disabled window must not keep the focus or the capture, neither itself nor through a
        // child, or input would still be routed to it.
        if (s.focus && isInside(w, s.focus)) setFocusDirect(nullptr);
        if (s.capture && isInside(w, s.capture)) ReleaseCapture();
        callProc(w, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    return liveWindow(window) && !(window->style & WS_DISABLED);
}

// ---- Key state and cursor position ----

short GetKeyState(int virtualKey) {
    BYTE k = windows().keys[virtualKey & 0xFF];
    // The stored 0x81 becomes 0x8001: the sign bit for down, the low bit for the toggle. As a
    // short, a key that is down reads as negative.
    return short(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

short GetAsyncKeyState(int virtualKey) {
    return (windows().asyncKeys[virtualKey & 0xFF] & 0x80) ? short(0x8000) : 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = windows().cursorPos;
    return TRUE;
}

// Only stores the position: no move is queued. A later injectMouseButton at the same point
// therefore sends no WM_MOUSEMOVE first.
BOOL SetCursorPos(int x, int y) {
    windows().cursorPos = {x, y};
    return TRUE;
}

UINT GetDoubleClickTime() {
    // isDoubleClick accepts a gap of exactly 500 ms and refuses 501.
    return 500;
}

// ---- Cursors ----

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    return loadResource(instance, name, false);
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
    return loadResource(instance, name, true);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = windows().cursor;
    windows().cursor = cursor;
    if (cursor != old) windowDriver().cursorChanged(cursor);
    return old;
}

HCURSOR GetCursor() {
    return windows().cursor;
}

// Returns the new count. It starts at 0 after resetInput, so a first hide gives -1 and the
// matching show 0.
int ShowCursor(BOOL show) {
    return windows().cursorShowCount += show ? 1 : -1;
}

std::string cursorName(HCURSOR cursor) {
    return cursor ? cursor->name : "";
}

// ---- Routing ----

void queueMouseInput(UINT message, POINT screen) {
    WindowSystem& s = windows();
    s.cursorPos = screen;
    if (int vk = buttonKey(message)) setKey(s.asyncKeys, vk, isButtonDown(message));
    bool inClient = true;
    HWND target = s.capture ? s.capture : hitTestPoint(screen, &inClient);
    if (!target) {
        // No message will reach followKeyState, so the state behind GetKeyState is updated here; a
        // release outside all windows would otherwise leave the button down.
        if (int vk = buttonKey(message)) setKey(s.keys, vk, isButtonDown(message));
        return;
    }
    DWORD now = GetTickCount();
    UINT m = message;
    if (isButtonDown(message) && inClient) {
        if (isDoubleClick(target, message, screen, now)) {
            // The double-click message lies two above the press: 0x201 becomes 0x203. Clearing the
            // remembered press makes a quick third press an ordinary one that starts a new pair.
            m = message + 2;
            s.lastDownMessage = 0;
        } else {
            s.lastDownMessage = message;
            s.lastDownWindow = target;
            s.lastDownTime = now;
            s.lastDownPos = screen;
        }
    }
    MSG msg{target, m, 0, 0, now, screen};
    if (inClient || s.capture) {
        POINT c = screen;
        ScreenToClient(target, &c);
        msg.wParam = mouseKeyFlags();
        // Under capture the point may lie left of or above the client area. The low 16 bits keep
        // the sign for a receiver that reads them as short: -5 is sent as 0xFFFB.
        msg.lParam = MAKELPARAM(WORD(c.x), WORD(c.y));
    } else {
        // Shifts the message into the non-client range, 0x201 to 0xA1. These carry the hit code in
        // wParam, which beforeInputDelivery reads back, and screen coordinates in lParam.
        msg.message = m - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = WPARAM(nonClientHitTest(target, screen));
        msg.lParam = MAKELPARAM(WORD(screen.x), WORD(screen.y));
    }
    // A move replaces a client move for the same window at the end of the queue, so a slow reader
    // does not pile them up. A press or key in between prevents this, which keeps the position
    // before it.
    if (m == WM_MOUSEMOVE && !s.input.empty() && s.input.back().message == WM_MOUSEMOVE &&
        s.input.back().hwnd == target) {
        s.input.back() = msg;
        return;
    }
    s.input.push_back(msg);
}

void queueKeyInput(int virtualKey, bool down) {
    WindowSystem& s = windows();
    // Read before setKey overwrites it: the message must tell a first press from a repeat.
    bool wasDown = s.asyncKeys[virtualKey & 0xFF] & 0x80;
    setKey(s.asyncKeys, virtualKey, down);
    HWND target = s.focus ? s.focus : s.active;
    if (!target) {
        setKey(s.keys, virtualKey, down); // no message will carry it
        return;
    }
    bool alt = s.asyncKeys[VK_MENU] & 0x80, ctrl = s.asyncKeys[VK_CONTROL] & 0x80;
    // Without a focus window the active window gets the key, always as a system key. Ctrl with Alt
    // gives ordinary messages, except for F10 and Alt itself.
    bool system = !s.focus || virtualKey == VK_F10 || virtualKey == VK_MENU || (alt && !ctrl);
    UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Bit 0 is a repeat count of one, bit 29 Alt, bit 30 the key was down before, bit 31 a
    // release. Without Alt a first press is 0x00000001, a repeat 0x40000001 and the release
    // 0xC0000001.
    DWORD flags = 1u | (alt ? 1u << 29 : 0) | ((wasDown || !down) ? 1u << 30 : 0) | (down ? 0 : 1u << 31);
    s.input.push_back(
        MSG{target, message, WPARAM(virtualKey), LPARAM(int32_t(flags)), GetTickCount(), s.cursorPos});
}

void queueCharInput(unsigned char character) {
    WindowSystem& s = windows();
    if (!s.focus) return;
    s.input.push_back(MSG{s.focus, WM_CHAR, character, 1, GetTickCount(), s.cursorPos});
}

// Brings the key state of GetKeyState up to the message being taken.
void followKeyState(const MSG& msg) {
    BYTE* keys = windows().keys;
    // Maps a non-client press to its client counterpart, 0xA1 to 0x201, so that a press on a
    // caption also replaces an earlier Alt in lastPressed.
    UINT base = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMOUSEMOVE + 9
                    ? msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE
                    : msg.message;
    if (isButtonDown(base) || base == WM_LBUTTONDBLCLK || base == WM_RBUTTONDBLCLK ||
        base == WM_MBUTTONDBLCLK)
        windows().lastPressed = VK_LBUTTON; // any press that is not Alt
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        setKey(keys, int(msg.wParam), true);
        windows().lastPressed = int(msg.wParam);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        setKey(keys, int(msg.wParam), false);
        break;
    case WM_LBUTTONDOWN:
    // A double click takes the place of the second press, so it must set the key down too.
    case WM_LBUTTONDBLCLK:
        setKey(keys, VK_LBUTTON, true);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        setKey(keys, VK_RBUTTON, true);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        setKey(keys, VK_MBUTTON, true);
        break;
    case WM_LBUTTONUP:
        setKey(keys, VK_LBUTTON, false);
        break;
    case WM_RBUTTONUP:
        setKey(keys, VK_RBUTTON, false);
        break;
    case WM_MBUTTONUP:
        setKey(keys, VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

// Returns false when the message is to be dropped. The key state is brought up to date before any
// such decision, so a dropped message still counts there.
bool beforeInputDelivery(MSG& msg) {
    WindowSystem& s = windows();
    followKeyState(msg);
    if (!liveWindow(msg.hwnd)) return false;
    if (!isMouseMessage(msg.message)) return true;
    bool client = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    WORD hit = client ? WORD(HTCLIENT) : WORD(msg.wParam);
    UINT base = client ? msg.message : msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    bool press = base == WM_LBUTTONDOWN || base == WM_RBUTTONDOWN || base == WM_MBUTTONDOWN ||
                 base == WM_LBUTTONDBLCLK || base == WM_RBUTTONDBLCLK || base == WM_MBUTTONDBLCLK;
    if (press && !s.capture) {
        HWND top = topLevelOf(msg.hwnd);
        if (top && top != s.active) {
            LRESULT r = callProc(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                 MAKELPARAM(hit, WORD(msg.message)));
            // Activation and delivery are separate answers: MA_ACTIVATEANDEAT activates but drops
            // the press, MA_NOACTIVATE leaves the activation alone and lets it through.
            if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) activateWindow(top, WA_CLICKACTIVE);
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
        }
    }
    // The handlers above may have taken the capture or destroyed the window, so both are tested
    // again.
    if (!s.capture && liveWindow(msg.hwnd))
        callProc(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd),
                 MAKELPARAM(hit, WORD(msg.message)));
    return liveWindow(msg.hwnd);
}

// Sends no messages to the windows that lose focus, activation or capture. The last press position
// may stay, as a cleared lastDownMessage matches no press.
void resetInput() {
    WindowSystem& s = windows();
    s.focus = s.active = s.capture = nullptr;
    std::fill(std::begin(s.keys), std::end(s.keys), BYTE(0));
    std::fill(std::begin(s.asyncKeys), std::end(s.asyncKeys), BYTE(0));
    s.cursor = nullptr;
    s.cursorPos = {0, 0};
    s.cursorShowCount = 0;
    s.lastPressed = 0;
    s.lastDownMessage = 0;
    s.lastDownWindow = nullptr;
    s.lastDownTime = 0;
}

// ---- Test injection ----

void injectMouseMove(int x, int y) {
    queueMouseInput(WM_MOUSEMOVE, {x, y});
}

void injectMouseButton(int x, int y, MouseButton button, bool down) {
    POINT at{x, y};
    // A press elsewhere is preceded by a move, as with a real mouse. At an unchanged position none
    // is queued.
    if (at.x != windows().cursorPos.x || at.y != windows().cursorPos.y) queueMouseInput(WM_MOUSEMOVE, at);
    UINT base = button == MouseButton::Left    ? WM_LBUTTONDOWN
                : button == MouseButton::Right ? WM_RBUTTONDOWN
                                               : WM_MBUTTONDOWN;
    queueMouseInput(down ? base : base + 1, at);
}

// Both halves are routed at once. A capture taken by the handler of the press comes too late to
// redirect the release.
void injectClick(int x, int y, MouseButton button) {
    injectMouseButton(x, y, button, true);
    injectMouseButton(x, y, button, false);
}

void injectKey(int virtualKey, bool down) {
    queueKeyInput(virtualKey, down);
}

void injectKeyPress(int virtualKey) {
    queueKeyInput(virtualKey, true);
    queueKeyInput(virtualKey, false);
}

void injectChar(unsigned char character) {
    queueCharInput(character);
}

// The window under the point, whatever the capture; queueMouseInput would prefer the capture
// window.
HWND inputTargetAt(int x, int y) {
    return hitTestPoint({x, y}, nullptr);
}
