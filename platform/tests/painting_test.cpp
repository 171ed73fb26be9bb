// Update rectangles, WM_PAINT generation after everything else, erasing,
// UpdateWindow, redraw switched off, and what showing, hiding and moving
// invalidate.
#include "platform/window_paint.h"

#include "test_support.h"

namespace {

using Painting = WindowTest;

// The list is in the order of delivery, and a window that was painted twice appears twice, so the
// tests can compare both order and number.
std::vector<HWND> paintedWindows() {
    std::vector<HWND> out;
    for (const Received& r : received)
        if (r.message == WM_PAINT) out.push_back(r.window);
    return out;
}

TEST_F(Painting, PaintComesAfterPostedMessages) {
    HWND w = top(0, 0, 100, 100);
    pump();
    received.clear();
    InvalidateRect(w, nullptr, TRUE);
    PostMessage(w, WM_USER, 0, 0);
    PostMessage(w, WM_USER + 1, 0, 0);
    // The invalidation came first, yet its WM_PAINT is made only when no posted message is left.
    // WM_ERASEBKGND follows WM_PAINT because BeginPaint sends it while the paint is being handled.
    pump();
    EXPECT_EQ(messagesOf(w, {WM_USER, WM_USER + 1, WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_USER, WM_USER + 1, WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(Painting, UpdateRectangleIsTheUnionAndPaintingValidatesIt) {
    HWND w = top(0, 0, 200, 200);
    pump();
    RECT a{10, 10, 20, 20}, b{50, 40, 60, 70}, u;
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    // One rectangle encloses both areas: left is the smaller of 10 and 50, top the smaller of 10
    // and 40, right the larger of 20 and 60, bottom the larger of 20 and 70. The space between
    // them is included.
    ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.top, 10);
    EXPECT_EQ(u.right, 60);
    EXPECT_EQ(u.bottom, 70);
    RECT outside{500, 500, 600, 600};
    InvalidateRect(w, &outside, FALSE); // clipped to the client area: nothing
    GetUpdateRect(w, &u, FALSE);
    EXPECT_EQ(u.right, 60);
    PAINTSTRUCT ps;
    received.clear();
    // BeginPaint copies the update rectangle to rcPaint and validates the window. That is why
    // GetUpdateRect finds nothing afterwards and no WM_PAINT turns up at the end.
    BeginPaint(w, &ps);
    EndPaint(w, &ps);
    EXPECT_EQ(ps.rcPaint.left, 10);
    EXPECT_EQ(ps.rcPaint.bottom, 70);
    EXPECT_FALSE(ps.fErase);
    EXPECT_TRUE(messagesOf(w, {WM_ERASEBKGND}).empty()); // not asked for
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Painting, ValidatingPartOfTheUpdate) {
    HWND w = top(0, 0, 200, 200);
    pump();
    RECT all{0, 0, 100, 100}, band{0, 0, 100, 30}, middle{40, 40, 50, 50}, u;
    InvalidateRect(w, &all, FALSE);
    // The band spans the full width at the top edge, so what is left is still one rectangle, from
    // 30 to 100 in height.
    ValidateRect(w, &band);
    GetUpdateRect(w, &u, FALSE);
    EXPECT_EQ(u.top, 30);
    ValidateRect(w, &middle); // cannot be cut out of one rectangle: stays
    GetUpdateRect(w, &u, FALSE);
    EXPECT_EQ(u.top, 30);
    EXPECT_EQ(u.bottom, 100);
    ValidateRect(w, &all);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(Painting, ParentsPaintBeforeChildrenAndHiddenWindowsNot) {
    HWND frame = top(0, 0, 300, 300);
    HWND a = child(frame, 0, 0, 50, 50, 1);
    // The style has no WS_VISIBLE, so this child starts hidden, unlike a.
    HWND hidden = child(frame, 100, 0, 50, 50, 2, "Rec", WS_CHILD);
    received.clear();
    pump();
    EXPECT_EQ(paintedWindows(), (std::vector<HWND>{frame, a}));
    InvalidateRect(hidden, nullptr, TRUE);
    received.clear();
    pump();
    EXPECT_TRUE(paintedWindows().empty());
    // Showing the window is enough to make it paint, without another InvalidateRect. Its parent is
    // not painted again.
    ShowWindow(hidden, SW_SHOW);
    pump();
    EXPECT_EQ(paintedWindows(), std::vector<HWND>{hidden});
}

TEST_F(Painting, UpdateWindowPaintsAtOnceWithDescendants) {
    HWND frame = top(0, 0, 300, 300);
    HWND a = child(frame, 0, 0, 50, 50, 1);
    HWND b = child(a, 0, 0, 20, 20, 2);
    pump();
    InvalidateRect(frame, nullptr, TRUE);
    InvalidateRect(b, nullptr, TRUE);
    received.clear();
    UpdateWindow(frame);
    // The paints are delivered before UpdateWindow returns, with no message loop. The search goes
    // through a to reach b, although a itself has nothing to update and gets no WM_PAINT.
    EXPECT_EQ(paintedWindows(), (std::vector<HWND>{frame, b}));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(Painting, UnvalidatedWindowKeepsGettingPaint) {
    HWND w = top(0, 0, 100, 100);
    pump();
    // The hook claims WM_PAINT as handled but never calls BeginPaint, so the update rectangle
    // stays and each further peek finds a new WM_PAINT, even with PM_REMOVE.
    recorderHook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT&) { return m == WM_PAINT; };
    InvalidateRect(w, nullptr, FALSE);
    for (int i = 0; i < 3; i++) {
        MSG m;
        ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, WM_PAINT);
        DispatchMessage(&m);
    }
    recorderHook = nullptr;
    pump(); // DefWindowProc validates
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Painting, RedrawSwitchedOffIgnoresInvalidation) {
    HWND w = top(0, 0, 100, 100);
    pump();
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    // An invalidation made while redraw is off leaves no update rectangle, so the window is
    // invalidated again here once redraw is back on.
    InvalidateRect(w, nullptr, TRUE);
    EXPECT_TRUE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(Painting, MovingAChildRepaintsItAndWhatItUncovered) {
    HWND canvas = top(0, 0, 300, 300);
    HWND node = child(canvas, 10, 10, 40, 40, 1);
    pump();
    MoveWindow(node, 100, 100, 40, 40, TRUE);
    RECT u;
    // The parent's update rectangle begins at 10, 10, the child's old place, which the move
    // uncovered. The child has an update of its own for its new place.
    ASSERT_TRUE(GetUpdateRect(canvas, &u, FALSE));
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.top, 10);
    EXPECT_TRUE(GetUpdateRect(node, nullptr, FALSE));
    pump();
    // With FALSE for repainting, the child moves but the parent gets no update rectangle, so the
    // uncovered area is left to the caller.
    MoveWindow(node, 0, 0, 40, 40, FALSE);
    EXPECT_FALSE(GetUpdateRect(canvas, nullptr, FALSE));
    ShowWindow(node, SW_HIDE);
    ASSERT_TRUE(GetUpdateRect(canvas, &u, FALSE));
    // The hidden child uncovers its last place, 0 to 40, so the right edge is 40. This also shows
    // that the move without repainting did take effect.
    EXPECT_EQ(u.right, 40);
}

TEST_F(Painting, HooksOfTheGraphicsLayer) {
    // Being static, the list can be used by the hooks below without a capture. It also outlives
    // the test body, so it is emptied before use.
    static std::vector<std::string> calls;
    calls.clear();
    WindowPaintHooks hooks;
    hooks.beginPaint = [](HWND, const RECT&) {
        calls.push_back("begin");
        // The value only marks the device context. The end hook compares it and records "end?" if
        // it is handed a different one.
        return reinterpret_cast<HDC>(0x1000);
    };
    hooks.endPaint = [](HWND, HDC dc) {
        calls.push_back(dc == reinterpret_cast<HDC>(0x1000) ? "end" : "end?");
    };
    hooks.fillBackground = [](HWND, HDC, HBRUSH) { calls.push_back("fill"); };
    hooks.windowDestroyed = [](HWND) { calls.push_back("destroyed"); };
    setWindowPaintHooks(hooks);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // A system colour is given as a brush by adding 1 to its index, so that index 0 is not
    // mistaken for a null brush. This background is what leads to the "fill" call.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Brushed";
    RegisterClass(&wc);
    HWND w =
        CreateWindow("Brushed", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    pump();
    DestroyWindow(w);
    // The hooks are shared by all windows, so they are taken out before the check; otherwise they
    // would still be called for windows of later tests.
    setWindowPaintHooks({});
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "fill", "end", "destroyed"}));
}

} // namespace
