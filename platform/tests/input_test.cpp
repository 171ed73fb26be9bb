// Focus, activation, capture, enabling, hit-testing of injected input,
// double clicks and cursors.
#include "test_support.h"

namespace {

using Input = WindowTest;

struct Click {
    HWND window;
    UINT message;
    int x, y; // client coordinates
};

// Reduces the recorded messages to mouse input in order of arrival, client and non-client alike.
// WM_SETCURSOR and WM_MOUSEACTIVATE lie outside both ranges and drop out. The coordinates are read
// as signed values, as a captured mouse can be left of or above its window.
std::vector<Click> mouseMessages() {
    std::vector<Click> out;
    for (const Received& r : received)
        if ((r.message >= WM_MOUSEFIRST && r.message <= WM_MOUSELAST) ||
            (r.message >= WM_NCMOUSEMOVE && r.message <= WM_NCMOUSEMOVE + 9))
            out.push_back({r.window, r.message, GET_X_LPARAM(r.lParam), GET_Y_LPARAM(r.lParam)});
    return out;
}

TEST_F(Input, HitTestingFindsTheTopmostEnabledVisibleWindow) {
    HWND back = top(0, 0, 400, 400);
    // A new top-level window goes on top, so this one covers the back window from (200, 200) on.
    // Children stack the other way round: the one created first stays above.
    HWND front = top(200, 200, 400, 400);
    HWND a = child(back, 10, 10, 100, 100, 1);
    HWND aa = child(a, 10, 10, 20, 20, 2);
    HWND hidden = child(back, 150, 10, 40, 40, 3, "Rec", WS_CHILD);
    HWND disabled = child(back, 10, 150, 40, 40, 4, "Rec", WS_CHILD | WS_VISIBLE | WS_DISABLED);
    HWND overlapA = child(back, 300, 10, 50, 50, 5);
    HWND overlapB = child(back, 320, 10, 50, 50, 6); // below overlapA: created later
    struct Case {
        int x, y;
        HWND expected;
    };
    // Child positions add up: the innermost child starts at 10 + 10 = 20, so (25, 25) hits it and
    // (15, 15) only its parent. The disabled child at (15, 155) passes the hit to the window
    // behind it. The two overlapping children share x 320 to 349, which makes 325 a contest and
    // 360 not.
    const Case cases[] = {
        {5, 5, back},    {15, 15, a},       {25, 25, aa},        {155, 15, back}, // hidden: through
        {15, 155, back}, {210, 210, front}, {325, 15, overlapA}, {360, 15, overlapB}, {900, 900, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inputTargetAt(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    BringWindowToTop(overlapB);
    EXPECT_EQ(inputTargetAt(325, 15), overlapB);
    // The point (250, 250) lies in both top-level windows, so only their order decides.
    BringWindowToTop(back);
    EXPECT_EQ(inputTargetAt(250, 250), back);
    EnableWindow(back, FALSE);
    EXPECT_EQ(inputTargetAt(15, 15), nullptr); // a disabled top-level window swallows input
    (void)hidden;
    (void)disabled;
}

// The child's client corner is at 100 + 1 for the border + 20 = 121 across and 100 + 1 + 30 = 131
// down, so a click at (131, 141) arrives as (10, 10).
TEST_F(Input, ClicksArriveInClientCoordinates) {
    HWND frame = top(100, 100, 300, 200, WS_POPUP | WS_BORDER | WS_VISIBLE);
    HWND c = child(frame, 20, 30, 100, 50, 1);
    pump();
    // Cleared after pumping, so that messages from creating the windows do not count among those
    // of the click.
    received.clear();
    injectClick(131, 141);
    pump();
    std::vector<Click> got = mouseMessages();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[1].window, c);
    EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[1].x, 10);
    EXPECT_EQ(got[1].y, 10);
    EXPECT_EQ(got[2].message, WM_LBUTTONUP);
    for (const Received& r : received)
        if (r.message == WM_LBUTTONDOWN) {
            // The button flag already includes the button whose press is being reported.
            EXPECT_EQ(r.wParam & MK_LBUTTON, MK_LBUTTON);
        }
}

TEST_F(Input, NonClientAreaGetsNcMessages) {
    HWND frame = top(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    pump();
    received.clear();
    injectClick(100, 10); // in the caption
    pump();
    std::vector<Click> got = mouseMessages();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().window, frame);
    EXPECT_EQ(got.back().message, WM_NCLBUTTONUP);
    for (const Received& r : received)
        if (r.message == WM_NCLBUTTONDOWN) {
            // Non-client messages carry the hit-test code in wParam, where client messages carry
            // the key and button flags.
            EXPECT_EQ(LRESULT(r.wParam), HTCAPTION);
        }
}

TEST_F(Input, CaptureTakesAllMouseInput) {
    HWND a = top(0, 0, 100, 100);
    HWND b = top(200, 0, 100, 100);
    pump();
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    received.clear();
    // The point is inside the second window, yet the first receives it, with x 250 well beyond its
    // own width of 100.
    injectMouseMove(250, 50);
    injectMouseButton(250, 50, MouseButton::Left, true);
    pump();
    std::vector<Click> got = mouseMessages();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].window, a);
    EXPECT_EQ(got[0].x, 250);
    EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(messagesOf(a, {WM_SETCURSOR}).size(), 0u); // no WM_SETCURSOR under capture
    received.clear();
    ReleaseCapture();
    // Checked without pumping: the notice is sent during ReleaseCapture, not queued.
    EXPECT_EQ(messagesOf(a, {WM_CAPTURECHANGED}).size(), 1u);
    injectMouseButton(250, 50, MouseButton::Left, false);
    pump();
    EXPECT_EQ(mouseMessages().back().window, b);
}

TEST_F(Input, CaptureMovesWithAMessage) {
    HWND a = top(0, 0, 100, 100), b = top(0, 0, 100, 100);
    SetCapture(a);
    received.clear();
    EXPECT_EQ(SetCapture(b), a);
    ASSERT_EQ(messagesOf(a, {WM_CAPTURECHANGED}).size(), 1u);
    // The window losing the capture learns from lParam who takes it. Index 0 works because the
    // list was cleared just before.
    EXPECT_EQ(received[0].lParam, reinterpret_cast<LPARAM>(b));
    DestroyWindow(b);
    EXPECT_EQ(GetCapture(), nullptr);
}

// With the clock set by hand, the presses on the double-click window fall at 1000, 1300, 1600,
// 2200 and 2300 ms. Only the second qualifies. The third is also 300 ms after its predecessor, but
// a completed double click does not start another. The last two presses go to a window whose class
// lacks the style.
TEST_F(Input, DoubleClicksNeedTheClassStyleTimeAndPlace) {
    HWND plain = top(0, 0, 100, 100);
    HWND dbl = CreateWindow("RecDbl", "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr, nullptr,
                            nullptr);
    pump();
    setTestClock(1000);
    received.clear();
    injectClick(210, 10);
    advanceTestClock(300);
    injectClick(211, 11); // within 500 ms and 2 pixels: a double click
    advanceTestClock(300);
    injectClick(211, 11); // counts as a first press again
    advanceTestClock(600);
    injectClick(211, 11); // too late: a press
    advanceTestClock(100);
    injectClick(230, 30); // too far: a press
    injectClick(10, 10);
    injectClick(10, 10); // no CS_DBLCLKS: two presses
    pump();
    // Both kinds of press go into one list, so a double click has to replace the plain press and
    // not come in addition to it.
    std::vector<UINT> presses;
    for (const Click& c : mouseMessages())
        if (c.message == WM_LBUTTONDOWN || c.message == WM_LBUTTONDBLCLK) presses.push_back(c.message);
    EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN,
                                          WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    (void)plain;
    (void)dbl;
}

TEST_F(Input, FocusMovesWithMessages) {
    HWND frame = top(0, 0, 300, 300);
    HWND a = child(frame, 0, 0, 10, 10, 1);
    HWND b = child(frame, 20, 0, 10, 10, 2);
    pump();
    EXPECT_EQ(GetFocus(), frame);
    received.clear();
    // SetFocus returns the window that had the focus before. The old holder hears WM_KILLFOCUS
    // before the new one hears WM_SETFOCUS.
    EXPECT_EQ(SetFocus(a), frame);
    EXPECT_EQ(SetFocus(b), a);
    std::vector<std::pair<HWND, UINT>> got;
    for (const Received& r : received)
        if (r.message == WM_SETFOCUS || r.message == WM_KILLFOCUS) got.push_back({r.window, r.message});
    std::vector<std::pair<HWND, UINT>> expected = {
        {frame, WM_KILLFOCUS}, {a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(GetFocus(), b);
    EnableWindow(a, FALSE);
    EXPECT_EQ(SetFocus(a), nullptr); // refused
    EXPECT_EQ(GetFocus(), b);
    // The focus is on a child of this frame, not on the frame itself; disabling the parent takes
    // it away all the same.
    EnableWindow(frame, FALSE);
    EXPECT_EQ(GetFocus(), nullptr); // the focus left the disabled window
}

TEST_F(Input, KeysGoToTheFocusWindow) {
    HWND frame = top(0, 0, 300, 300);
    HWND edit = child(frame, 0, 0, 10, 10, 1);
    pump();
    SetFocus(edit);
    received.clear();
    injectKeyPress('X');
    pump();
    // WM_CHAR has to come between the two key messages, so it is produced while the key-down is
    // handled and not after the release.
    EXPECT_EQ(messagesOf(edit, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_TRUE(messagesOf(frame, {WM_KEYDOWN}).empty());
}

// The asynchronous state changes on injection, the other only once the message has been taken from
// the queue. A key that is down sets the top bit, which makes the signed result negative.
TEST_F(Input, GetKeyStateFollowsTheMessagesTaken) {
    top(0, 0, 10, 10);
    pump();
    injectKey(VK_SHIFT, true);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0); // not taken yet
    pump();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    injectKey(VK_SHIFT, false);
    pump();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1); // toggled once
}

TEST_F(Input, ClickActivatesAndRaisesAnInactiveWindow) {
    HWND a = top(0, 0, 200, 200);
    HWND b = top(100, 100, 200, 200);
    pump();
    EXPECT_EQ(GetActiveWindow(), b);
    received.clear();
    // This point belongs to the first window alone, as the second starts at (100, 100). The click
    // therefore has to raise a window from behind.
    injectClick(50, 50);
    pump();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetTopWindow(nullptr), a);
    EXPECT_EQ(GetFocus(), a);
    // Activation and focus are complete before the press is delivered, so a handler of the press
    // already finds its window active.
    std::vector<UINT> order = messagesOf(a, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_LBUTTONDOWN});
    EXPECT_EQ(order, (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_LBUTTONDOWN}));
    bool deactivated = false;
    for (const Received& r : received)
        deactivated |= r.window == b && r.message == WM_ACTIVATE && LOWORD(r.wParam) == WA_INACTIVE;
    EXPECT_TRUE(deactivated);
}

TEST_F(Input, MouseActivateCanEatTheClick) {
    top(0, 0, 200, 200);
    HWND b = top(300, 0, 100, 100);
    pump();
    // Answers WM_MOUSEACTIVATE itself and returns false for the rest, which leaves them to the
    // normal handling.
    recorderHook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_MOUSEACTIVATE) return false;
        r = MA_ACTIVATEANDEAT;
        return true;
    };
    injectClick(50, 50);
    // Clearing between injection and pumping loses nothing of the click, since its messages are
    // still queued.
    received.clear();
    pump();
    EXPECT_TRUE(messagesOf(nullptr, {WM_LBUTTONDOWN}).empty());
    // Only the press is eaten. The release still arrives, so a window can see a button-up without
    // a matching button-down.
    EXPECT_EQ(messagesOf(nullptr, {WM_LBUTTONUP}).size(), 1u);
    EXPECT_NE(GetActiveWindow(), b);
}

// Walks down the line of successors: from the dialog to its owner, from the hidden owner to the
// other visible window, and from that one to none, which clears the focus too.
TEST_F(Input, HidingOrDestroyingTheActiveWindowActivatesAnother) {
    HWND owner = top(0, 0, 300, 300);
    HWND other = top(400, 0, 100, 100);
    HWND dialog = CreateWindow("Rec", "dialog", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner, nullptr,
                               nullptr, nullptr);
    EXPECT_EQ(GetActiveWindow(), dialog);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), owner); // the owner comes back
    ShowWindow(owner, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), other);
    ShowWindow(other, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Input, DisabledOwnerSwallowsClicksWhileAModalDialogRuns) {
    HWND owner = top(0, 0, 300, 300);
    HWND dialog = CreateWindow("Rec", "dialog", WS_POPUP | WS_VISIBLE, 400, 0, 100, 100, owner, nullptr,
                               nullptr, nullptr);
    EnableWindow(owner, FALSE);
    pump();
    received.clear();
    // Only the owner lies under this point, as the dialog starts at x 400. The click must neither
    // reach the owner nor take the activation from the dialog.
    injectClick(50, 50);
    pump();
    EXPECT_TRUE(messagesOf(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    EXPECT_EQ(GetActiveWindow(), dialog);
    bool enableSent = false;
    recorderHook = [&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT&) {
        enableSent |= w == owner && m == WM_ENABLE && wp == TRUE;
        return false;
    };
    // EnableWindow returns the previous disabled state. WM_ENABLE is sent within the call, so the
    // flag can be checked without pumping.
    EXPECT_TRUE(EnableWindow(owner, TRUE)); // it was disabled
    EXPECT_TRUE(enableSent);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// The child's class brings its own cursor, while the canvas around it shows the arrow. The cursor
// changes only when the mouse messages are pumped.
TEST_F(Input, ClassCursorIsSetOverTheClientArea) {
    WNDCLASS wc{};
    wc.lpfnWndProc = recorderProc;
    wc.hCursor = LoadCursor(nullptr, IDC_SIZENESW);
    wc.lpszClassName = "SimNode";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND canvas = top(0, 0, 300, 300);
    HWND node =
        CreateWindow("SimNode", "", WS_CHILD | WS_VISIBLE, 50, 50, 40, 40, canvas, nullptr, nullptr, nullptr);
    pump();
    injectMouseMove(60, 60);
    pump();
    EXPECT_EQ(cursorName(GetCursor()), "IDC_SIZENESW");
    // Loading the same system cursor again yields the same handle, so handles can be compared
    // directly.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZENESW));
    injectMouseMove(10, 10);
    pump();
    EXPECT_EQ(cursorName(GetCursor()), "IDC_ARROW");
    EXPECT_EQ(cursorName(LoadCursor(reinterpret_cast<HINSTANCE>(1), "dragCursor")), "dragCursor");
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    // SetCursor returns the cursor it replaces, here still the arrow from the last move; the loads
    // in between did not change it.
    EXPECT_EQ(SetCursor(nullptr), LoadCursor(nullptr, IDC_ARROW));
    (void)node;
}

} // namespace
