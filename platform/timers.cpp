// Timers and the clock behind GetTickCount. The clock is the test clock of
// window_test.h: it follows CLOCK_MONOTONIC (milliseconds since boot, as
// Win32's tick count counts from boot) plus an offset, until a test holds
// it; a held clock stands still except when moved. Releasing it keeps its
// value, so time never runs backwards. Tick arithmetic wraps at 2^32 as
// Win32's does: "due" means (int32_t)(now - due) >= 0.
#include "platform/window_driver.h"
#include "platform/window_internal.h"
#include "platform/window_test.h"

#include <algorithm>
#include <ctime>

namespace {

struct TestClock {
    bool held = false;  // a test has taken it over
    DWORD value = 0;    // its reading while held
    int64_t offset = 0; // added to the monotonic clock while not held
};

TestClock testClock;
constexpr UINT USER_TIMER_MINIMUM = 10;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

int64_t monotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool isDue(const Timer& t, DWORD now) {
    return int32_t(now - t.due) >= 0;
}

bool timerMatches(const Timer& t, HWND filter) {
    if (filter == reinterpret_cast<HWND>(-1)) return !t.window;
    return !filter || filterMatches(filter, t.window);
}

// The coarse clock is read from memory the kernel keeps, with no hardware
// clock behind it; it lags the precise one by at most its resolution. A
// tick count it gives, plus that lag, is never earlier than the precise
// tick count.
DWORD latestPossibleTick() {
    static const int64_t lag = [] {
        timespec res{};
        clock_getres(CLOCK_MONOTONIC_COARSE, &res);
        return int64_t(res.tv_sec) * 1000 + (res.tv_nsec + 999999) / 1000000 + 1;
    }();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return DWORD(int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000 + lag + testClock.offset);
}

// No timer can be due yet: a peek of an empty queue (a run between its
// steps) then reads no precise clock.
bool noneCanBeDue(HWND filter) {
    if (testClock.held) return false;
    DWORD latest = latestPossibleTick();
    for (const Timer& t : windows().timers)
        if (timerMatches(t, filter) && isDue(t, latest)) return false;
    return true;
}

Timer* findTimer(HWND window, UINT_PTR id) {
    for (Timer& t : windows().timers)
        if (t.window == window && t.id == id) return &t;
    return nullptr;
}

} // namespace

DWORD GetTickCount() {
    return testClock.held ? testClock.value : DWORD(monotonicMs() + testClock.offset);
}

void Sleep(DWORD milliseconds) {
    if (testClock.held) {
        testClock.value += milliseconds;
        return;
    }
    timespec ts{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

void advanceTestClock(DWORD milliseconds) {
    if (!testClock.held) setTestClock(GetTickCount());
    testClock.value += milliseconds;
}

void setTestClock(DWORD milliseconds) {
    testClock.held = true;
    testClock.value = milliseconds;
}

void releaseTestClock() {
    if (!testClock.held) return;
    testClock.offset = int64_t(testClock.value) - monotonicMs();
    testClock.held = false;
}

bool isTestClockHeld() {
    return testClock.held;
}

bool clockHeld() {
    return testClock.held;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (window && !liveWindow(window)) return 0;
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    WindowSystem& s = windows();
    Timer* t = findTimer(window, id);
    if (!window && !t) {
        // A thread timer gets an id of its own unless it names one it has.
        do
            id = s.nextTimerId++;
        while (findTimer(nullptr, id) || id == 0);
    }
    if (!t) {
        s.timers.push_back({window, id, elapse, proc, 0});
        t = &s.timers.back();
    }
    t->elapse = elapse;
    t->proc = proc;
    t->due = GetTickCount() + elapse;
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    auto& list = windows().timers;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == list.end()) return FALSE;
    list.erase(it);
    return TRUE;
}

void dropTimersOf(HWND window) {
    auto& list = windows().timers;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Timer& t) { return t.window == window; }),
               list.end());
}

bool takeDueTimer(MSG* msg, HWND filter, bool remove) {
    if (noneCanBeDue(filter)) return false;
    DWORD now = GetTickCount();
    Timer* best = nullptr;
    for (Timer& t : windows().timers) {
        if (!timerMatches(t, filter) || !isDue(t, now)) continue;
        if (!best || int32_t(t.due - best->due) < 0) best = &t;
    }
    if (!best) return false;
    *msg =
        MSG{best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, windows().cursorPos};
    if (remove) best->due = now + best->elapse;
    return true;
}

DWORD timeToNextTimer(HWND filter) {
    DWORD now = GetTickCount();
    DWORD best = INFINITE_TIMEOUT;
    for (const Timer& t : windows().timers) {
        if (!timerMatches(t, filter)) continue;
        DWORD left = isDue(t, now) ? 0 : t.due - now;
        best = std::min(best, left);
    }
    return best;
}

void resetTimers() {
    windows().timers.clear();
    windows().nextTimerId = 1;
    releaseTestClock();
}
