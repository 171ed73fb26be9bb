// Choosing the window driver, the descriptors served from the message loop,
// and the reset between tests.
#include "platform/window_driver.h"

#include "platform/headless/window_driver_headless.h"
#include "platform/window_internal.h"
#include "platform/window_test.h"
#include "platform/x11/window_driver_x11.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::vector<DescriptorWatch> watches;
bool seenForTest = false; // actAsIfWindowsAreSeen

// The one place that knows the drivers. X11 when DISPLAY names a display
// that opens and the process is no test (the test runner sets DRAVEL_TEST
// and clears DISPLAY); every other run is headless.
std::unique_ptr<WindowDriver> chooseDriver() {
    const char* display = std::getenv("DISPLAY");
    const char* test = std::getenv("DRAVEL_TEST");
    if (display && *display && !(test && *test))
        if (std::unique_ptr<WindowDriver> x11 = makeX11WindowDriver()) return x11;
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

void watchDescriptor(int fd, std::function<void()> ready) {
    unwatchDescriptor(fd);
    watches.push_back({fd, std::move(ready)});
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
