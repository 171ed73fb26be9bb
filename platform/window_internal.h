// The records of the window system and the state its source files share:
// window_classes.cpp, windows.cpp (tree, words, text, destruction),
// window_placement.cpp (rectangles, SetWindowPos, ShowWindow),
// window_frame.cpp (the non-client frame), scroll_bars.cpp,
// message_queue.cpp, timers.cpp, painting.cpp, input.cpp (focus,
// activation, capture, enabling, routing of input, cursors) and
// defwindowproc.cpp. Drivers may read the records too.
//
// Invariants:
//  1. A window is live from CreateWindowEx until its WM_NCDESTROY has been
//     sent; only live windows are in `live`, in a parent's `children` or in
//     `topLevels`, and only they receive messages.
//  2. `children` and `topLevels` are in z-order, topmost first.
//  3. A dead record is kept in `zombies` until no window procedure is
//     running (dispatchDepth == 0), so code that returns into a procedure
//     whose window was destroyed meanwhile never touches freed memory.
//  4. focus, active and capture are live windows or null; active is a
//     top-level window and focus, when set, lies inside it.
#pragma once

#include "platform/window.h"

#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

struct ClassRecord {
    std::string name;                 // as registered; lookups ignore case
    WNDCLASS wc;                      // as registered (name pointers below)
    std::string menuName;             // copy of wc.lpszMenuName; "" for none
    ATOM atom;                        // 0xC000 + index
    std::vector<unsigned char> extra; // class extra words (twice cbClsExtra)
};

// One scroll bar: a window's own (SB_HORZ, SB_VERT) or a control's.
struct ScrollBarState {
    int min = 0, max = 100; // range; a control starts at 0..0
    UINT page = 0;          // 0: no page
    int pos = 0;            // within min..max - max(page, 1) + 1
    int trackPos = 0;       // the thumb's position while it is dragged
};

struct WindowRecord {
    ClassRecord* cls = nullptr;
    WNDPROC proc = nullptr;     // the class procedure unless subclassed
    HWND parent = nullptr;      // child windows only
    HWND owner = nullptr;       // top-level windows only
    std::vector<HWND> children; // invariant 2
    DWORD style = 0;            // WS_*
    DWORD exStyle = 0;          // WS_EX_*
    RECT rect{};                // window rectangle: parent client or screen coordinates
    RECT normalRect{};          // rectangle to restore to from minimized or maximized
    std::string text;           // title or control text
    uintptr_t id = 0;           // child: control id
    HMENU menu = nullptr;       // top-level: menu bar
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;            // GWLP_USERDATA
    std::vector<unsigned char> extra; // window extra words (twice cbWndExtra)
    RECT update{};                    // pending update rectangle, client coordinates
    bool needsPaint = false;          // update is meaningful
    bool needsErase = false;          // BeginPaint sends WM_ERASEBKGND
    bool redraw = true;               // WM_SETREDRAW
    bool nonClientPending = false;    // the frame waits to be painted (requestNonClientPaint)
    bool nonClientActive = false;     // ... in its active colours
    bool destroying = false;          // DestroyWindow has begun
    bool live = false;                // invariant 1
    void* driverData = nullptr;       // the driver's own record of a top-level window
    ScrollBarState bars[3];           // SB_HORZ, SB_VERT, SB_CTL
};

struct Timer {
    HWND window;    // null for a thread timer
    UINT_PTR id;    // wParam of its WM_TIMER
    UINT elapse;    // milliseconds, at least 10
    TIMERPROC proc; // called by DispatchMessage; may be null
    DWORD due;      // tick count when it next fires
};

struct WindowSystem {
    std::vector<ClassRecord*> classes;
    std::unordered_set<HWND> live;      // invariant 1
    std::vector<HWND> topLevels;        // invariant 2
    WindowRecord desktop;               // GetDesktopWindow: the screen, never in topLevels
    std::vector<WindowRecord*> zombies; // invariant 3
    int dispatchDepth = 0;              // window procedures running
    std::deque<MSG> posted;             // PostMessage, TranslateMessage
    std::deque<MSG> input;              // mouse and keyboard input, already routed
    bool quitPending = false;           // PostQuitMessage was called
    bool nothingToPaint = false;        // the last unfiltered paint search found nothing, and nothing changed
    int quitCode = 0;                   // its exit code
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 1;  // next id of a thread timer
    DWORD lastMessageTime = 0; // GetMessageTime
    HWND focus = nullptr;      // invariant 4
    HWND active = nullptr;
    HWND capture = nullptr;
    POINT cursorPos{}; // screen coordinates
    HCURSOR cursor = nullptr;
    int cursorShowCount = 0; // ShowCursor
    // Key and button state, 0x80 down and 0x01 toggled: as of the input
    // message last taken off the queue (GetKeyState), and as injected or
    // received so far (GetAsyncKeyState).
    BYTE keys[256] = {};
    BYTE asyncKeys[256] = {};
    // The key or button that last went down, as of the input message last
    // taken: Alt released opens the menu bar only when it is still Alt.
    int lastPressed = 0;
    // The last press, for double clicks.
    UINT lastDownMessage = 0;
    HWND lastDownWindow = nullptr;
    DWORD lastDownTime = 0;
    POINT lastDownPos{};
};

WindowSystem& windows();

// window_classes.cpp
ClassRecord* classNamed(const char* name); // by name (any case) or atom
void unregisterAllClasses();

// Counts a running procedure (invariant 3); freeing the dead records when
// the outermost one returns.
struct ProcedureDepthGuard {
    ProcedureDepthGuard();
    ~ProcedureDepthGuard();
    ProcedureDepthGuard(const ProcedureDepthGuard&) = delete;
    ProcedureDepthGuard& operator=(const ProcedureDepthGuard&) = delete;
};

// windows.cpp
WindowRecord* liveWindow(HWND window);      // the record when live, else null
HWND topLevelOf(HWND window);               // the top-level ancestor (itself when top-level)
bool isInside(HWND ancestor, HWND window);  // window is ancestor or below it
std::vector<HWND>& siblingsOf(HWND window); // the list the window is in
LRESULT callProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void freeZombies(); // when no procedure runs

// window_placement.cpp
// A SetWindowPos flag of this layer: the call changes the minimized or
// maximized state, so WM_SIZE and WM_MOVE go out even if nothing moved.
constexpr UINT SWP_STATECHANGED = 0x8000;
HWND hitTestPoint(POINT screen, bool* inClient); // the input target at a point; see window_test.h
RECT nonClientInsets(const WindowRecord* w);     // frame widths: left, top, right, bottom
RECT screenRectOf(HWND window);                  // window rectangle in screen coordinates
POINT clientOriginOnScreen(HWND window);
SIZE clientSizeOf(HWND window);
bool styleVisible(HWND window); // IsWindowVisible without the check
void placeInZOrder(HWND window, HWND insertAfter);

// painting.cpp
void invalidateArea(HWND window, const RECT& clientArea); // the window and visible children below it
void invalidateWhole(HWND window);                        // client areas of it and its descendants
void exposeScreenArea(const RECT& screen, HWND except);   // top-level windows under a vanished area
// Called by whatever may give a window something to paint (an update area,
// a show, a style or the redraw flag): until then a search that found
// nothing finds nothing again without walking the windows.
void paintStateChanged();
HWND windowNeedingPaint(HWND filter);

// timers.cpp
void dropTimersOf(HWND window);
bool takeDueTimer(MSG* msg, HWND filter, bool remove);
DWORD timeToNextTimer(HWND filter); // INFINITE_TIMEOUT when there is none
bool clockHeld();
void resetTimers();

// input.cpp
LRESULT nonClientHitTest(HWND window, POINT screen); // HT* code of a screen point
void activateWindow(HWND window, WORD how);          // makes it the active top-level window
void activateOtherThan(HWND window);                 // after window is hidden, minimized or destroyed
void setFocusDirect(HWND window);                    // moves the focus with WM_KILLFOCUS / WM_SETFOCUS
bool beforeInputDelivery(MSG& msg);                  // activation and WM_SETCURSOR; false: eaten
void resetInput();

// window_frame.cpp: the non-client area
void paintNonClient(HWND window, bool active);
// Where no window is shown (headless) the frame is painted when its pixels
// are first read (flushNonClientPaints), not when it changes: a run that
// never looks at its windows never lays out a caption.
void requestNonClientPaint(HWND window, bool active);
void flushNonClientPaints();                                     // before any read of window pixels
LRESULT frameHitTest(HWND window, POINT screen);                 // the caption boxes; HTNOWHERE elsewhere
LRESULT frameButtonDown(HWND window, LRESULT hit, POINT screen); // WM_NCLBUTTONDOWN on a caption box
// Holds the capture and takes mouse input (handing moves, screen points, to
// moved) until the left button is released; the point of the release.
POINT trackMouseUntilRelease(HWND window, const std::function<void(POINT)>& moved);

// scroll_bars.cpp
// The strip of a window's bar (window coordinates) or a control's client area.
void paintScrollBar(HDC dc, HWND window, int bar, const RECT& strip, bool vertical);
void trackScrollBar(HWND window, int bar, POINT screen); // WM_NCLBUTTONDOWN on a bar, or a control's press

// message_queue.cpp
bool filterMatches(HWND filter, HWND window);
void dropMessagesOf(HWND window);
void resetQueue();
