// Timers with and without a window, driven by the test clock.
#include "test_support.h"

namespace {

using Timers = WindowTest;

// Outlives a single test, so a test that reads it clears it first.
std::vector<std::pair<UINT_PTR, DWORD>> procCalls;

void CALLBACK_proc(HWND, UINT message, UINT_PTR id, DWORD time) {
    EXPECT_EQ(message, WM_TIMER);
    procCalls.push_back({id, time});
}

// Counts the WM_TIMER messages of w but takes and dispatches everything waiting, paint included,
// so nothing is left over for the next count.
int timerMessages(HWND w) {
    int n = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_TIMER && m.hwnd == w) n++;
        DispatchMessage(&m);
    }
    return n;
}

TEST_F(Timers, WindowTimerFiresWhenDue) {
    HWND w = top(0, 0, 10, 10);
    pump();
    setTestClock(5000);
    EXPECT_EQ(SetTimer(w, 7, 1000, nullptr), 7u);
    struct Step {
        DWORD advance;
        int expected;
    };
    // Traced from 5000: the timer is due at 6000, so 5999 gives nothing and 6000 gives one
    // message. It fires again at 7000. The jump of 5000 to 12000 spans five periods yet yields a
    // single message, and the next one comes at 13000.
    const Step steps[] = {{0, 0}, {999, 0}, {1, 1}, {0, 0}, {500, 0}, {500, 1}, {5000, 1}, {999, 0}, {1, 1}};
    for (const Step& s : steps) {
        advanceTestClock(s.advance);
        EXPECT_EQ(timerMessages(w), s.expected) << "at " << GetTickCount();
    }
    received.clear();
    advanceTestClock(1000);
    pump();
    ASSERT_EQ(messagesOf(w, {WM_TIMER}).size(), 1u);
    for (const Received& r : received)
        if (r.message == WM_TIMER) {
            EXPECT_EQ(r.wParam, 7u);
        }
}

TEST_F(Timers, ThreadTimerCallsItsProcedure) {
    procCalls.clear();
    setTestClock(100);
    // Without a window the id passed in is not kept: both calls pass 0 and get different ids back.
    UINT_PTR id = SetTimer(nullptr, 0, 1000, CALLBACK_proc);
    ASSERT_NE(id, 0u);
    UINT_PTR other = SetTimer(nullptr, 0, 1000, CALLBACK_proc);
    EXPECT_NE(other, id);
    // Killed before it is due, so the single message expected at 1100 can come from the first
    // timer alone.
    KillTimer(nullptr, other);
    advanceTestClock(1000);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.wParam, id);
    // The message has no window, and dispatching it is what calls the procedure. The time it gets
    // is 100 + 1000 = 1100.
    DispatchMessage(&m);
    ASSERT_EQ(procCalls.size(), 1u);
    EXPECT_EQ(procCalls[0].first, id);
    EXPECT_EQ(procCalls[0].second, 1100u); // the tick count: dxmTimerProc's seconds are this / 1000
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
    advanceTestClock(5000);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Timers, ResettingATimerRestartsIt) {
    HWND w = top(0, 0, 10, 10);
    pump();
    setTestClock(0);
    SetTimer(w, 1, 1000, nullptr);
    advanceTestClock(900);
    // Setting the same id again replaces the timer. Its due time moves from 1000 to 900 + 1000 =
    // 1900, so 1800 is still quiet and 1900 fires.
    SetTimer(w, 1, 1000, nullptr);
    advanceTestClock(900);
    EXPECT_EQ(timerMessages(w), 0);
    advanceTestClock(100);
    EXPECT_EQ(timerMessages(w), 1);
}

TEST_F(Timers, EarliestDueComesFirstAndPaintComesBefore) {
    HWND w = top(0, 0, 10, 10);
    pump();
    setTestClock(0);
    SetTimer(w, 1, 300, nullptr);
    SetTimer(w, 2, 200, nullptr);
    // At 400 both timers are overdue, timer 2 since 200 and timer 1 since 300. Two periods of
    // timer 2 have passed by then, but it delivers one message, which the last check confirms.
    advanceTestClock(400);
    InvalidateRect(w, nullptr, FALSE);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    // The paint message was taken without being dispatched, so the area is still invalid. Unless
    // it is validated here, the next PeekMessage would return WM_PAINT again.
    ValidateRect(w, nullptr);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Timers, WaitingLoopJumpsTheHeldClockToTheTimer) {
    HWND w = top(0, 0, 10, 10);
    pump();
    setTestClock(10000);
    SetTimer(w, 3, 250, nullptr);
    MSG m;
    // With the clock held and nothing queued, GetMessage moves the clock on to the next due time
    // instead of blocking: 10000 + 250, then another 250.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(GetTickCount(), 10250u);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(GetTickCount(), 10500u);
}

TEST_F(Timers, DestroyingTheWindowKillsItsTimers) {
    HWND w = top(0, 0, 10, 10);
    setTestClock(0);
    SetTimer(w, 1, 100, nullptr);
    DestroyWindow(w);
    advanceTestClock(1000);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // A destroyed window's handle is refused, and 0 reports the failure.
    EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 0u);
}

TEST_F(Timers, TheTestClockByDefaultRunsWithRealTime) {
    EXPECT_FALSE(isTestClockHeld());
    DWORD a = GetTickCount();
    Sleep(20);
    DWORD b = GetTickCount();
    // One millisecond below the 20 slept, which leaves room for the tick count being in whole
    // milliseconds.
    EXPECT_GE(b - a, 19u);
    setTestClock(b);
    Sleep(1000); // moves the held clock instead of sleeping
    EXPECT_EQ(GetTickCount(), b + 1000);
    releaseTestClock();
    EXPECT_FALSE(isTestClockHeld());
    // Little real time has passed since b, but the clock was moved 1000 ahead while held.
    // Releasing it must not drop back to real time.
    EXPECT_GE(GetTickCount(), b + 1000); // never runs backwards
}

TEST_F(Timers, ShortTimersAreRaisedToTheMinimum) {
    HWND w = top(0, 0, 10, 10);
    pump();
    setTestClock(0);
    // A period of 0 is treated as 10 ms: nothing at 9, one message at 10.
    SetTimer(w, 1, 0, nullptr);
    advanceTestClock(9);
    EXPECT_EQ(timerMessages(w), 0);
    advanceTestClock(1);
    EXPECT_EQ(timerMessages(w), 1);
}

} // namespace
