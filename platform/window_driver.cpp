// Choosing the window driver, the descriptors served from the message loop,
// and the reset between tests.
#include "platform/window_driver.h"

#include "platform/graphics_driver.h"
#include "platform/headless/window_driver_headless.h"
#include "platform/window_internal.h"
#include "platform/window_test.h"
#include "platform/x11/window_driver_x11.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::vector<DescriptorWatch> watches;
bool seenForTest = false; // actAsIfWindowsAreSeen

// The display's name as printed: control characters as \xHH, since the
// name comes from the environment and goes to a terminal.
std::string shownName(const char* name) {
    std::string shown;
    for (const char* c = name; *c; c++) {
        unsigned char b = static_cast<unsigned char>(*c);
        if (b < 0x20 || b == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", b);
            shown += escape;
        } else {
            shown += *c;
        }
    }
    return shown;
}

// The one place that knows the drivers. X11 when DISPLAY names a display
// that opens and the process is no test (the test runner sets DRAVEL_TEST
// and clears DISPLAY), with the installed fonts unless DRAVEL_FONTS is
// "fixed" (as tests that compare screenshots with stored pictures ask);
// every other run is headless, with the fixed fonts. A display that was
// named but does not open is said on standard error, so that a person who
// expected windows learns why there are none; the run goes on headless.
std::unique_ptr<WindowDriver> chooseDriver() {
    const char* display = std::getenv("DISPLAY");
    const char* test = std::getenv("DRAVEL_TEST");
    if (display && *display && !(test && *test)) {
        if (std::unique_ptr<WindowDriver> x11 = makeX11WindowDriver()) {
            const char* fonts = std::getenv("DRAVEL_FONTS");
            useInstalledFonts(!(fonts && std::string(fonts) == "fixed"));
            return x11;
        }
        std::fprintf(stderr, "Can't open display \"%s\"; running without a display\n",
                     shownName(display).c_str());
    }
    return makeHeadlessWindowDriver();
}

} // namespace

WindowDriver& windowDriver() {
    static std::unique_ptr<WindowDriver> driver = chooseDriver();
    return *driver;
}

const char* windowDriverName() {
    return windowDriver().name();
}

bool windowsAreSeen() {
    return seenForTest || windowDriver().showsWindows();
}

void actAsIfWindowsAreSeen(bool seen) {
    seenForTest = seen;
}

void watchDescriptor(int fd, std::function<void()> ready, bool writable) {
    unwatchDescriptor(fd);
    watches.push_back({fd, std::move(ready), writable});
}

void unwatchDescriptor(int fd) {
    watches.erase(
        std::remove_if(watches.begin(), watches.end(), [&](const DescriptorWatch& w) { return w.fd == fd; }),
        watches.end());
}

const std::vector<DescriptorWatch>& watchedDescriptors() {
    return watches;
}

void resetWindowSystem() {
    WindowSystem& s = windows();
    while (!s.topLevels.empty()) {
        HWND top = s.topLevels.back();
        DestroyWindow(top);
        if (!s.topLevels.empty() && s.topLevels.back() == top) s.topLevels.pop_back();
    }
    resetQueue();
    resetTimers();
    resetInput();
    unregisterAllClasses();
    seenForTest = false;
    if (s.dispatchDepth == 0) freeZombies();
}
