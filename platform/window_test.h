// What tests use to drive the window system: input injected at screen
// points, the test clock, an idle hook for loops that wait, the cursor
// shown, and a reset between tests. Everything here works with any window
// driver; tests run headless.
#pragma once

#include "platform/window.h"

#include <functional>
#include <string>

// ---- Input, as a person would give it ----
// The point is in screen coordinates. Mouse input goes to the window under
// the point (the deepest visible one; a disabled child passes it to its
// parent, a disabled top-level window swallows it) or, while one has the
// capture, to that window. A press within the double-click time and
// distance of the previous one on a CS_DBLCLKS window comes as
// WM_xBUTTONDBLCLK. Input is queued; it arrives through GetMessage.
enum class MouseButton { Left, Right, Middle };
void injectMouseMove(int x, int y);
void injectMouseButton(int x, int y, MouseButton button, bool down);
void injectClick(int x, int y, MouseButton button = MouseButton::Left); // press and release
// Keys go to the focus window (WM_KEYDOWN / WM_KEYUP; with Alt down, or for
// F10, WM_SYSKEYDOWN / WM_SYSKEYUP), or to the active window as system keys
// when nothing has the focus. TranslateMessage makes the characters.
void injectKey(int virtualKey, bool down);
void injectKeyPress(int virtualKey); // down and up
// A character as an input method delivers it: WM_CHAR to the focus window.
void injectChar(unsigned char character);
// The window that mouse input at this point would go to (capture aside).
HWND inputTargetAt(int x, int y);

// ---- The test clock behind GetTickCount ----
// By default it runs with real time. The first advanceTestClock (or
// setTestClock) takes it over: from then on it moves only when a test moves
// it, by Sleep, or when a loop waits for a timer (GetMessage then jumps the
// clock to the timer instead of sleeping).
void advanceTestClock(DWORD milliseconds);
void setTestClock(DWORD milliseconds);
void releaseTestClock(); // runs with real time again, from where it stands
bool isTestClockHeld();

// ---- Waiting loops ----
// Called whenever GetMessage or WaitMessage finds nothing to return, before
// it waits; it returns true when it did something (posted, injected), and
// the queue is then looked at again. A modal loop a test cannot reach from
// outside is driven from here. An empty function removes the hook.
void setIdleHook(std::function<bool()> hook);

// ---- Cursor ----
// "IDC_ARROW" and the other standard names, a program's own cursor name, or
// "#n" for a numbered resource of the program; "" for no cursor.
std::string cursorName(HCURSOR cursor);

// ---- A person at the screen ----
// Makes message boxes and dialogs without a script behave as on a display:
// a box becomes a modal dialog and a dialog runs its own loop, which a test
// then drives with dialog scripts or from the idle hook.
void actAsIfWindowsAreSeen(bool seen);

// ---- Between tests ----
// Destroys every window, unregisters every class, empties the queue, drops
// the timers, the quit request, focus, capture, key and button state, the
// cursor, the idle hook and actAsIfWindowsAreSeen, and gives the clock back
// to real time.
void resetWindowSystem();
// The name of the driver that runs ("headless").
const char* windowDriverName();
