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
#include <chrono>
#include <poll.h>

namespace {

constexpr std::chrono::microseconds POLL_INTERVAL{200};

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
    // Polled on every message retrieval: the callbacks are copied only
    // when something is ready, since one may change the watches.
    static std::vector<pollfd> fds;
    const std::vector<DescriptorWatch>& current = watchedDescriptors();
    fds.clear();
    for (const DescriptorWatch& w : current)
        fds.push_back({w.fd, short(POLLIN | (w.writable ? POLLOUT : 0)), 0});
    int n;
    do
        n = poll(fds.data(), fds.size(), timeout);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    std::vector<DescriptorWatch> watches = current;
    std::vector<pollfd> ready = fds;
    for (size_t i = 0; i < ready.size(); i++)
        if (ready[i].revents) watches[i].ready();
    return true;
}

bool HeadlessWindowDriver::waitForEvents(DWORD timeout) {
    bool unlimited = timeout == INFINITE_TIMEOUT;
    if (unlimited && watchedDescriptors().empty()) return false;
    if (timeout == 0) {
        // A loop that only peeks (a run between its steps) asks many
        // thousand times a second; the descriptors are looked at every
        // POLL_INTERVAL of that, which bounds the cost and the delay alike.
        // With nothing watched the answer needs no clock at all.
        if (watchedDescriptors().empty()) return true;
        static std::chrono::steady_clock::time_point last;
        auto now = std::chrono::steady_clock::now();
        if (now - last >= POLL_INTERVAL) {
            last = now;
            pollDescriptors(0);
        }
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
