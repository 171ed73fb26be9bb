// The message queue of the one user-interface thread. Posted messages and
// routed input wait in two lists; the quit request, WM_PAINT and WM_TIMER
// are not queued but generated when nothing earlier is waiting (the order
// is in window.h). A loop nested inside a window procedure (a modal loop)
// takes from the same queue, so it sees everything the outer loop would.
//
// A waiting GetMessage asks the driver to wait until the next timer is due;
// headless, with the test clock held, that wait moves the clock instead of
// sleeping. When nothing at all could end the wait (headless: no timer, no
// watched descriptor, no idle hook with work), GetMessage reports it on
// standard error and returns WM_QUIT (without posting it), so a headless
// run ends instead of hanging.
#include "platform/window_driver.h"
#include "platform/window_internal.h"
#include "platform/window_test.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

std::function<bool()> idleHook;
HWND const threadOnly = reinterpret_cast<HWND>(-1);

bool inRange(UINT min, UINT max, UINT message) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

bool matches(const MSG& m, HWND filter, UINT min, UINT max) {
    if (!inRange(min, max, m.message)) return false;
    if (filter == threadOnly) return !m.hwnd;
    return filterMatches(filter, m.hwnd);
}

bool takeFrom(std::deque<MSG>& queue, MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!matches(*it, filter, min, max)) continue;
        *msg = *it;
        if (remove) queue.erase(it);
        return true;
    }
    return false;
}

MSG generated(HWND window, UINT message, WPARAM wParam) {
    return MSG{window, message, wParam, 0, GetTickCount(), windows().cursorPos};
}

// A peek of an empty queue reads no clock and polls nothing: a ticker thread
// marks every millisecond, and only the first peek after a mark asks the
// driver for events and looks at the timers. The ticker parks itself when
// no peek came for a while; a peek while it is parked, and every peek with
// the test clock held, looks at everything.
constexpr int TICK_MICROSECONDS = 1000;
constexpr int IDLE_TICKS_BEFORE_PARKING = 50;

struct PeekTicker {
    alignas(64) std::atomic<bool> ticked{true};
    std::atomic<int> running{0}; // 1 while the ticker ticks; waited on while parked
    alignas(64) std::atomic<bool> peeked{false};
    bool forked = false;
};
PeekTicker ticker;

void tickerLoop() {
    int idle = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::microseconds(TICK_MICROSECONDS));
        ticker.ticked.store(true, std::memory_order_relaxed);
        if (ticker.peeked.exchange(false, std::memory_order_relaxed)) {
            idle = 0;
        } else if (++idle >= IDLE_TICKS_BEFORE_PARKING) {
            ticker.running.store(0);
            ticker.running.wait(0);
            idle = 0;
        }
    }
}

// Whether this peek looks at the driver and the timers.
bool peekLooksAtClockSources() {
    if (isTestClockHeld() || ticker.forked) return true;
    ticker.peeked.store(true, std::memory_order_relaxed);
    if (!ticker.running.load(std::memory_order_relaxed)) {
        static std::once_flag started;
        ticker.running.store(1);
        bool first = false;
        std::call_once(started, [&] {
            first = true;
            // A child made by fork has no ticker: its peeks look every time.
            pthread_atfork(nullptr, nullptr, [] { ticker.forked = true; });
            std::thread(tickerLoop).detach();
        });
        if (!first) ticker.running.notify_one();
        return true;
    }
    if (!ticker.ticked.load(std::memory_order_relaxed)) return false;
    ticker.ticked.store(false, std::memory_order_relaxed);
    return true;
}

bool takeMessage(MSG* msg, HWND filter, UINT min, UINT max, bool remove, bool clockSources = true) {
    WindowSystem& s = windows();
    if (!s.posted.empty() && takeFrom(s.posted, msg, filter, min, max, remove)) return true;
    while (!s.input.empty() && takeFrom(s.input, msg, filter, min, max, remove))
        if (!remove || beforeInputDelivery(*msg)) return true;
    if (s.quitPending && inRange(min, max, WM_QUIT)) {
        *msg = generated(nullptr, WM_QUIT, WPARAM(s.quitCode));
        if (remove) s.quitPending = false;
        return true;
    }
    if (filter != threadOnly && !s.topLevels.empty() && inRange(min, max, WM_PAINT)) {
        if (HWND w = windowNeedingPaint(filter)) {
            *msg = generated(w, WM_PAINT, 0);
            return true;
        }
    }
    // Without timers there is no clock to read: an empty queue stays cheap to poll.
    return clockSources && inRange(min, max, WM_TIMER) && !s.timers.empty() &&
           takeDueTimer(msg, filter, remove);
}

bool runIdleHook() {
    if (!idleHook) return false;
    std::function<bool()> hook = idleHook;
    return hook();
}

// Waits for something that may produce a message; false when nothing can.
bool waitForMore(HWND filter) {
    if (runIdleHook()) return true;
    if (windowDriver().waitForEvents(timeToNextTimer(filter))) return true;
    std::fprintf(stderr,
                 "GetMessage: no message can arrive (no timer, no input source); returning WM_QUIT\n");
    return false;
}

void startRetrieval() {
    WindowSystem& s = windows();
    if (s.dispatchDepth == 0 && !s.zombies.empty()) freeZombies();
}

// The character a key types with the current shift state (US layout);
// -1 when it types none.
int characterOf(int vk) {
    const BYTE* keys = windows().keys;
    bool shift = keys[VK_SHIFT] & 0x80, ctrl = keys[VK_CONTROL] & 0x80, alt = keys[VK_MENU] & 0x80;
    bool caps = keys[VK_CAPITAL] & 0x01;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl && !alt) return vk - 'A' + 1;
        return (shift != caps) ? vk : vk - 'A' + 'a';
    }
    if (ctrl && !alt) return vk == VK_RETURN ? '\n' : vk == VK_BACK ? 0x7F : -1;
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_ESCAPE:
        return 27;
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    case VK_OEM_1:
        return shift ? ':' : ';';
    case VK_OEM_PLUS:
        return shift ? '+' : '=';
    case VK_OEM_COMMA:
        return shift ? '<' : ',';
    case VK_OEM_MINUS:
        return shift ? '_' : '-';
    case VK_OEM_PERIOD:
        return shift ? '>' : '.';
    case VK_OEM_2:
        return shift ? '?' : '/';
    case VK_OEM_3:
        return shift ? '~' : '`';
    case VK_OEM_4:
        return shift ? '{' : '[';
    case VK_OEM_5:
        return shift ? '|' : '\\';
    case VK_OEM_6:
        return shift ? '}' : ']';
    case VK_OEM_7:
        return shift ? '"' : '\'';
    default:
        return -1;
    }
}

} // namespace

bool filterMatches(HWND filter, HWND window) {
    return !filter || window == filter || IsChild(filter, window);
}

void dropMessagesOf(HWND window) {
    for (std::deque<MSG>* q : {&windows().posted, &windows().input})
        std::erase_if(*q, [&](const MSG& m) { return m.hwnd == window; });
}

void setIdleHook(std::function<bool()> hook) {
    idleHook = std::move(hook);
}

void resetQueue() {
    WindowSystem& s = windows();
    s.posted.clear();
    s.input.clear();
    s.quitPending = false;
    s.quitCode = 0;
    s.lastMessageTime = 0;
    idleHook = nullptr;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        std::vector<HWND> tops = windows().topLevels;
        for (HWND top : tops)
            callProc(top, message, wParam, lParam);
        return 0;
    }
    return callProc(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowSystem& s = windows();
    if (window == HWND_BROADCAST) {
        for (HWND top : s.topLevels)
            PostMessage(top, message, wParam, lParam);
        return TRUE;
    }
    if (window && !liveWindow(window)) return FALSE;
    s.posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), s.cursorPos});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    windows().quitPending = true;
    windows().quitCode = exitCode;
}

BOOL GetMessage(MSG* msg, HWND window, UINT min, UINT max) {
    startRetrieval();
    windowDriver().waitForEvents(0);
    while (!takeMessage(msg, window, min, max, true)) {
        if (!waitForMore(window)) {
            *msg = generated(nullptr, WM_QUIT, 0);
            break;
        }
    }
    windows().lastMessageTime = msg->time;
    return msg->message != WM_QUIT;
}

BOOL PeekMessage(MSG* msg, HWND window, UINT min, UINT max, UINT remove) {
    startRetrieval();
    bool look = peekLooksAtClockSources();
    // The common case between the steps of a run: nothing at all waits.
    const WindowSystem& s = windows();
    if (!look && s.posted.empty() && s.input.empty() && !s.quitPending &&
        (s.nothingToPaint || s.topLevels.empty()))
        return FALSE;
    if (look) windowDriver().waitForEvents(0);
    bool taking = remove & PM_REMOVE;
    if (!takeMessage(msg, window, min, max, taking, look)) return FALSE;
    if (taking) windows().lastMessageTime = msg->time;
    return TRUE;
}

BOOL WaitMessage() {
    startRetrieval();
    MSG msg;
    windowDriver().waitForEvents(0);
    while (!takeMessage(&msg, nullptr, 0, 0, false)) {
        if (!waitForMore(nullptr)) {
            PostQuitMessage(0);
            break;
        }
    }
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const void*, BOOL, DWORD milliseconds, DWORD) {
    constexpr DWORD WAITED_OUT = 258;
    if (count) return 0xFFFFFFFF;
    startRetrieval();
    MSG msg;
    windowDriver().waitForEvents(0);
    if (takeMessage(&msg, nullptr, 0, 0, false)) return 0;
    if (milliseconds) windowDriver().waitForEvents(std::min(milliseconds, timeToNextTimer(nullptr)));
    return takeMessage(&msg, nullptr, 0, 0, false) ? 0 : WAITED_OUT;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    bool system = msg->message == WM_SYSKEYDOWN;
    if (msg->message != WM_KEYDOWN && !system) return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    int ch = characterOf(int(msg->wParam));
    if (ch >= 0)
        windows().posted.push_front(
            MSG{msg->hwnd, system ? WM_SYSCHAR : WM_CHAR, WPARAM(ch), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        bool known = false;
        for (const Timer& t : windows().timers)
            known |= t.window == msg->hwnd && t.id == msg->wParam && t.proc == proc;
        if (!known) return 0;
        ProcedureDepthGuard guard;
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    return callProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() {
    return windows().lastMessageTime;
}
