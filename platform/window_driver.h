// The window driver: what differs between running headless and on a real
// display, behind one abstract class, as FLTK keeps Fl_Window_Driver and
// Fl_Screen_Driver. The window tree, the queue, focus, capture, painting
// state and timers are the same for every driver (window_internal.h); a
// driver supplies the screen, mirrors top-level windows on the display,
// shows the cursor, and waits for whatever can wake a waiting loop: input,
// a watched descriptor, the time of the next timer.
//
// A driver turns what it receives into calls of the entry points below, so
// real input and injected test input take the same path.
//
// Implementations: headless/window_driver_headless.cpp (every test, and any
// run without DISPLAY) and x11/window_driver_x11.cpp (a display named by
// DISPLAY), chosen in window_driver.cpp.
#pragma once

#include "platform/types.h"

#include <functional>
#include <memory>
#include <vector>

class WindowDriver {
public:
    virtual ~WindowDriver() = default;
    virtual const char* name() const = 0;
    virtual SIZE screenSize() = 0; // the desktop, in pixels
    // Whether a person sees the windows and can answer a box or a dialog.
    virtual bool showsWindows() const = 0;
    // Top-level windows, for a driver that mirrors them (one X window each).
    // Changed covers place, size, visibility, state, z-order and title.
    virtual void topLevelCreated(HWND) {}
    virtual void topLevelChanged(HWND) {}
    virtual void topLevelDestroyed(HWND) {}
    virtual void cursorChanged(HCURSOR) {}
    virtual void captureChanged(HWND) {}
    // Waits at most timeout milliseconds (INFINITE_TIMEOUT: without limit)
    // for input or a ready watched descriptor, serving what arrives through
    // the entry points and the descriptors' callbacks. False only for an
    // unlimited wait that nothing could ever end.
    virtual bool waitForEvents(DWORD timeout) = 0;
};

constexpr DWORD INFINITE_TIMEOUT = 0xFFFFFFFF;

// The driver in use, chosen on first use.
WindowDriver& windowDriver();
// Whether boxes and dialogs are put before a person: the driver shows
// windows, or a test has the layer act as if it did (window_test.h).
bool windowsAreSeen();

// ---- Entry points for drivers (and the test injection on top of them) ----
// Mouse input at a screen point: WM_MOUSEMOVE or a button message.
void queueMouseInput(UINT message, POINT screen);
void queueKeyInput(int virtualKey, bool down);
void queueCharInput(unsigned char character);

// ---- Descriptors served from the message loop (DDE transport) ----
// ready is called from inside a waiting GetMessage / PeekMessage when fd is
// readable, has hung up, or, with writable, can take output. A watch keeps
// a headless loop from counting as unable to wake. Watching a descriptor
// again replaces its watch.
void watchDescriptor(int fd, std::function<void()> ready, bool writable = false);
void unwatchDescriptor(int fd);
struct DescriptorWatch {
    int fd;                      // readable descriptor
    std::function<void()> ready; // what to do when it is
    bool writable;               // also wake when output can be written
};
const std::vector<DescriptorWatch>& watchedDescriptors();
