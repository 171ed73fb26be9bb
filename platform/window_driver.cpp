// Choosing the window driver, the descriptors served from the message loop,
// and the reset between tests.
#include "platform/window_driver.h"

#include "platform/headless/window_driver_headless.h"
#include "platform/window_internal.h"
#include "platform/window_test.h"

#include <algorithm>

namespace {

std::vector<DescriptorWatch> watches;

// The one place that knows the drivers. The X11 driver, when it exists, is
// taken here when DISPLAY names a display; tests clear DISPLAY, and every
// run without one is headless.
std::unique_ptr<WindowDriver> chooseDriver() {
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
    if (s.dispatchDepth == 0) freeZombies();
}
