// The headless window driver. Waiting means polling the watched descriptors
// until the timeout: with the test clock held the clock is moved to the end
// of the timeout instead of sleeping, so a loop waiting for a timer runs at
// once. An unlimited wait with no descriptor to watch can never end: that
// is reported to the caller (false) rather than slept through.
#include "platform/headless/window_driver_headless.h"

#include "platform/window_internal.h"
#include "platform/window_test.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace {

class HeadlessWindowDriver : public WindowDriver {
public:
    const char* name() const override { return "headless"; }
    SIZE screenSize() override { return {1024, 768}; }
    bool showsWindows() const override { return false; }
    bool waitForEvents(DWORD timeout) override;
};

// Polls the watched descriptors for at most timeout milliseconds (-1: no
// limit) and runs the callbacks of those that are ready; true when any was.
bool pollDescriptors(int timeout) {
    std::vector<DescriptorWatch> watches = watchedDescriptors();
    std::vector<pollfd> fds;
    for (const DescriptorWatch& w : watches)
        fds.push_back({w.fd, short(POLLIN | (w.writable ? POLLOUT : 0)), 0});
    int n;
    do
        n = poll(fds.data(), fds.size(), timeout);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    for (size_t i = 0; i < fds.size(); i++)
        if (fds[i].revents) watches[i].ready();
    return true;
}

bool HeadlessWindowDriver::waitForEvents(DWORD timeout) {
    bool unlimited = timeout == INFINITE_TIMEOUT;
    if (unlimited && watchedDescriptors().empty()) return false;
    if (timeout == 0) {
        if (!watchedDescriptors().empty()) pollDescriptors(0);
        return true;
    }
    if (isTestClockHeld()) {
        if (!watchedDescriptors().empty() && pollDescriptors(unlimited ? -1 : 0)) return true;
        if (!unlimited) advanceTestClock(timeout);
        return true;
    }
    pollDescriptors(unlimited ? -1 : int(std::min<DWORD>(timeout, 0x7FFFFFFF)));
    return true;
}

} // namespace

std::unique_ptr<WindowDriver> makeHeadlessWindowDriver() {
    return std::make_unique<HeadlessWindowDriver>();
}
