// The message queue: retrieval order, filters, PeekMessage's options, the
// quit message, nested loops, character translation, and the headless loop
// that cannot wake.
#include "test_support.h"

namespace {

using Queue = WindowTest;

// Takes everything waiting without dispatching, returning the messages.
std::vector<UINT> drain(HWND filter = nullptr) {
    std::vector<UINT> out;
    MSG m;
    while (PeekMessage(&m, filter, 0, 0, PM_REMOVE)) {
        out.push_back(m.message);
        // PM_REMOVE does not take a WM_PAINT away: it is made anew for as long as the window has
        // an update rectangle. Validating the window ends that; without this line the loop would
        // never finish once a paint is due.
        if (m.message == WM_PAINT) ValidateRect(m.hwnd, nullptr);
    }
    return out;
}

// The requests are made in nearly the reverse of the expected order, so the result shows the
// priority of each kind and not the time of arrival. The quit request, for one, comes before both
// posted messages and is still delivered after them.
TEST_F(Queue, PostedThenInputThenQuitThenPaintThenTimer) {
    HWND w = top(0, 0, 100, 100);
    pump();
    setTestClock(1000);
    SetTimer(w, 1, 10, nullptr);
    // The timer is set at 1000 with an interval of 10, so it is due at 1010, exactly where this
    // puts the clock. The clock then stands still, so drain() meets the timer once and comes to an
    // end.
    advanceTestClock(10);
    InvalidateRect(w, nullptr, TRUE);
    PostQuitMessage(3);
    injectMouseMove(50, 50);
    PostMessage(w, WM_USER, 1, 0);
    PostMessage(w, WM_USER + 1, 2, 0);
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER, WM_USER + 1, WM_MOUSEMOVE, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(Queue, PostedMessagesKeepTheirOrderAndParameters) {
    HWND a = top(0, 0, 10, 10), b = top(0, 0, 10, 10);
    pump();
    // Even numbers go to b and odd ones to a, so the two windows alternate. Taking them back in
    // the same order shows one queue for both windows rather than one for each. The lParam values
    // run from 0 down to -4, so the sign must survive as well.
    for (int i = 0; i < 5; i++)
        PostMessage(i % 2 ? a : b, WM_USER + UINT(i), WPARAM(i), LPARAM(-i));
    MSG m;
    for (int i = 0; i < 5; i++) {
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        EXPECT_EQ(m.hwnd, i % 2 ? a : b);
        EXPECT_EQ(m.message, WM_USER + UINT(i));
        EXPECT_EQ(m.wParam, WPARAM(i));
        EXPECT_EQ(m.lParam, LPARAM(-i));
    }
}

TEST_F(Queue, FiltersByWindowAndRange) {
    HWND a = top(0, 0, 10, 10), b = top(0, 0, 10, 10);
    HWND ac = child(a, 0, 0, 5, 5);
    pump();
    PostMessage(b, WM_USER, 0, 0);
    PostMessage(ac, WM_USER + 1, 0, 0);
    PostMessage(nullptr, WM_USER + 2, 0, 0);
    PostMessage(a, WM_USER + 3, 0, 0);
    MSG m;
    // The message for b was posted first but does not match, so it is passed over and stays
    // queued. The one for ac matches because ac is a child of a.
    ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_REMOVE)); // a and its children
    EXPECT_EQ(m.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)); // thread messages
    EXPECT_EQ(m.message, WM_USER + 2);
    EXPECT_EQ(m.hwnd, nullptr);
    // Both ends of the range count, so equal ends pick a single message number. The null window
    // puts no limit on the receiver, and the older message for b is skipped by its number alone.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_EQ(drain(), std::vector<UINT>{WM_USER});
}

TEST_F(Queue, PeekWithoutRemoving) {
    HWND w = top(0, 0, 10, 10);
    pump();
    PostMessage(w, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    // The second peek must find the same message again, and drain() below must still get it, which
    // shows that PM_NOREMOVE leaves the queue as it was.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER);
    PostQuitMessage(0);
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER, WM_QUIT}));
    // The quit request is used up by the PM_REMOVE in drain(); it is not reported a second time.
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, GetMessageReturnsZeroForQuitWithItsCode) {
    PostQuitMessage(7);
    MSG m;
    // Zero is the return value for WM_QUIT alone, which is what ends the usual while loop. The
    // message is filled in all the same, so the exit code can be read from wParam afterwards.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
}

TEST_F(Queue, SendMessageCallsAtOnceAndReturnsTheResult) {
    HWND w = top(0, 0, 10, 10);
    // Returning true makes r the result of the message; returning false leaves it to the normal
    // handling. With 40 and 2 as parameters, SendMessage must hand back 42.
    recorderHook = [](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
        if (m != WM_USER) return false;
        r = LRESULT(wp) + lp;
        return true;
    };
    EXPECT_EQ(SendMessage(w, WM_USER, 40, 2), 42);
    MSG m;
    pump();
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, NestedLoopInsideAHandler) {
    HWND w = top(0, 0, 10, 10);
    pump();
    std::vector<std::string> trace;
    bool done = false;
    // DispatchMessage in the nested loop enters this hook again while the WM_USER call is still
    // running. The trace and the done flag are captured by reference, so the inner calls can end
    // the loop of the outer one.
    recorderHook = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_USER) {
            trace.push_back("modal start");
            PostMessage(h, WM_USER + 1, 1, 0);
            PostMessage(h, WM_USER + 1, 2, 0);
            PostMessage(h, WM_USER + 2, 0, 0);
            MSG msg;
            // The flag is tested before GetMessage: once WM_USER + 2 has set it, the loop must not
            // ask for another message, because the queue is empty by then.
            while (!done && GetMessage(&msg, nullptr, 0, 0))
                DispatchMessage(&msg);
            trace.push_back("modal end");
        } else if (m == WM_USER + 1) {
            trace.push_back("inner " + std::to_string(wp));
        } else if (m == WM_USER + 2) {
            done = true;
        } else if (m == WM_USER + 3) {
            trace.push_back("outer after");
        }
        return false;
    };
    PostMessage(w, WM_USER, 0, 0);
    PostMessage(w, WM_USER + 3, 0, 0);
    pump();
    // The nested loop takes from the same queue: first what was already
    // waiting behind the message that started it, then what it posted.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"modal start", "outer after", "inner 1", "inner 2", "modal end"}));
}

TEST_F(Queue, NestedLoopPassesQuitOn) {
    HWND w = top(0, 0, 10, 10);
    pump();
    int innerQuitCode = -1;
    recorderHook = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_USER) return false;
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0))
            DispatchMessage(&msg);
        innerQuitCode = int(msg.wParam);
        // The inner GetMessage has already taken the quit request out of the queue. Posting it
        // again with the same code is what lets the outer loop end with 5 too.
        PostQuitMessage(int(msg.wParam)); // as a modal loop must
        return false;
    };
    PostMessage(w, WM_USER, 0, 0);
    PostQuitMessage(5);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0))
        DispatchMessage(&msg);
    EXPECT_EQ(innerQuitCode, 5);
    EXPECT_EQ(msg.wParam, 5u);
}

TEST_F(Queue, DestroyedWindowsLoseTheirQueuedMessages) {
    HWND a = top(0, 0, 10, 10), b = top(50, 50, 10, 10);
    pump();
    PostMessage(a, WM_USER, 0, 0);
    PostMessage(b, WM_USER + 1, 0, 0);
    // Destroying a drops the WM_USER waiting for it, so no later retrieval can return a message
    // for a dead window. The message for b is untouched.
    DestroyWindow(a);
    EXPECT_EQ(drain(), std::vector<UINT>{WM_USER + 1});
}

TEST_F(Queue, TranslateMessageTypesCharacters) {
    HWND w = top(0, 0, 10, 10);
    pump();
    // Key messages go to the window with the focus, so the rest of the test depends on w having
    // it.
    ASSERT_EQ(GetFocus(), w);
    received.clear();
    injectKeyPress('A');
    injectKey(VK_SHIFT, true);
    injectKeyPress('B');
    injectKeyPress('1');
    injectKey(VK_SHIFT, false);
    injectKeyPress(VK_RETURN);
    injectKeyPress(VK_OEM_PERIOD);
    injectKeyPress(VK_LEFT); // no character
    injectChar('z');
    pump();
    std::string typed;
    for (const Received& r : received)
        if (r.message == WM_CHAR) typed += char(r.wParam);
    // The letter key gives 'a' without Shift and 'B' with it, Shift turns '1' into '!', and Return
    // types a carriage return. The left arrow adds nothing, and 'z' arrives as a character without
    // a key.
    EXPECT_EQ(typed, "aB!\r.z");
    std::vector<UINT> keys = messagesOf(w, {WM_KEYDOWN, WM_KEYUP, WM_CHAR});
    // Key down and key up are both waiting before pump() starts. TranslateMessage posts the
    // WM_CHAR while the key down is handled, and since posted messages go before input, it
    // overtakes the key up.
    EXPECT_EQ(std::vector<UINT>(keys.begin(), keys.begin() + 3),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

TEST_F(Queue, AltMakesSystemKeys) {
    HWND w = top(0, 0, 10, 10);
    pump();
    received.clear();
    injectKey(VK_MENU, true);
    injectKeyPress(VK_F10);
    injectKey(VK_MENU, false);
    injectKeyPress(VK_F1);
    pump();
    // The first and last system messages are those of the Alt key itself, and the F10 pair lies
    // between them. F1 is pressed after Alt is released, so it gives ordinary key messages.
    EXPECT_EQ(
        messagesOf(w, {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}),
        (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP, WM_KEYDOWN, WM_KEYUP}));
    for (const Received& r : received)
        if (r.message == WM_SYSKEYDOWN && r.wParam == WPARAM(VK_F10)) {
            // Bit 29 of lParam is the context code, set when Alt is held during the key press.
            EXPECT_TRUE(r.lParam & (1 << 29));
        }
}

TEST_F(Queue, KeyUpCarriesItsTransitionBits) {
    top(0, 0, 10, 10);
    pump();
    injectKeyPress('Q');
    MSG down, up;
    ASSERT_TRUE(PeekMessage(&down, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&up, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE));
    // The mask 0xC000 on the high word covers bits 30 and 31 of lParam: the key's previous state
    // and its transition. Both are clear for a first press and both set for a release. The low
    // word is the repeat count.
    EXPECT_EQ(HIWORD(uintptr_t(down.lParam)) & 0xC000, 0);
    EXPECT_EQ(HIWORD(uintptr_t(up.lParam)) & 0xC000, 0xC000);
    EXPECT_EQ(LOWORD(uintptr_t(up.lParam)), 1);
}

TEST_F(Queue, HeadlessLoopThatCannotWakeReturnsQuit) {
    testing::internal::CaptureStderr();
    MSG m;
    // Nothing is posted and no timer is set here, so a real wait would hang the test run.
    // GetMessage returns zero with WM_QUIT instead, and explains itself on standard error.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_NE(said.find("no message can arrive"), std::string::npos) << said;
}

TEST_F(Queue, IdleHookDrivesAWaitingLoop) {
    HWND w = top(0, 0, 10, 10);
    pump();
    int calls = 0;
    setIdleHook([&] {
        // The first two calls return true without supplying a message, so the waiting GetMessage
        // has to call the hook again. The third call posts one, and the final count of 3 shows
        // that the hook is not asked once a message is there.
        if (++calls == 3) return PostMessage(w, WM_USER, 0, 0) != 0;
        if (calls > 3) return false;
        return true;
    });
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(calls, 3);
}

TEST_F(Queue, BroadcastReachesEveryTopLevelWindow) {
    HWND a = top(0, 0, 10, 10), b = top(0, 0, 10, 10);
    child(a, 0, 0, 1, 1);
    received.clear();
    SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    std::vector<HWND> got;
    for (const Received& r : received)
        if (r.message == WM_SYSCOLORCHANGE) got.push_back(r.window);
    // A count of 2 rules out both the child window and a second delivery to the same window. The
    // order of delivery is left open, so each window is looked up with find.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_NE(std::find(got.begin(), got.end(), a), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), b), got.end());
}

} // namespace
