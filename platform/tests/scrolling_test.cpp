// Scroll bars and ScrollWindowEx: the state a bar keeps, bars shown and
// hidden with what there is to scroll, what a press on each part sends
// (window bars and the "ScrollBar" control), and pixels, children and the
// update area moved by a scroll with only the uncovered band invalidated.
#include "platform/dialogs.h"
#include "platform/gdi.h"

#include "test_support.h"

namespace {

using Scrolling = WindowTest;

std::string text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The WM_HSCROLL / WM_VSCROLL a window got: message, code, position, lParam.
struct ScrollMessage {
    UINT message;
    WORD code;
    WORD pos;
    LPARAM from;
    bool operator==(const ScrollMessage&) const = default;
};

std::vector<ScrollMessage> scrollsOf(HWND w) {
    std::vector<ScrollMessage> out;
    for (const Received& r : received)
        if (r.window == w && (r.message == WM_HSCROLL || r.message == WM_VSCROLL))
            out.push_back({r.message, LOWORD(r.wParam), HIWORD(r.wParam), r.lParam});
    return out;
}

void setBar(HWND w, int bar, int min, int max, UINT page, int pos) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, min, max, page, pos, 0};
    SetScrollInfo(w, bar, &si, TRUE);
}

TEST_F(Scrolling, BarsKeepTheirPositionWithinRangeAndPage) {
    HWND w = top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE | WS_HSCROLL);
    struct Case {
        int min, max;
        UINT page;
        int pos;
        UINT pageAfter;
        int posAfter;
    };
    const Case cases[] = {
        {0, 100, 10, 200, 10, 91},   {0, 100, 0, 200, 0, 100}, {0, 100, 10, -5, 10, 0},
        {-50, 50, 500, 7, 101, -50}, {10, 5, 0, 0, 0, 10}, // max below min becomes min
    };
    for (const Case& c : cases) {
        setBar(w, SB_HORZ, c.min, c.max, c.page, c.pos);
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(w, SB_HORZ, &si));
        EXPECT_EQ(si.nMin, c.min);
        EXPECT_EQ(si.nPage, c.pageAfter) << c.page;
        EXPECT_EQ(si.nPos, c.posAfter) << c.pos;
        EXPECT_EQ(GetScrollPos(w, SB_HORZ), c.posAfter);
    }
    setBar(w, SB_HORZ, 0, 100, 0, 0);
    EXPECT_EQ(SetScrollPos(w, SB_HORZ, 30, TRUE), 0);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 30);
    int min = -1, max = -1;
    EXPECT_TRUE(SetScrollRange(w, SB_HORZ, 0, 20, TRUE));
    EXPECT_TRUE(GetScrollRange(w, SB_HORZ, &min, &max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 20);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 20);
    // Bad bars and windows are refused.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(w, 7, &si));
    EXPECT_FALSE(GetScrollInfo(reinterpret_cast<HWND>(0x1234), SB_HORZ, &si));
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, nullptr, TRUE), 0);
}

TEST_F(Scrolling, AWindowsBarShowsOnlyWhileThereIsSomethingToScroll) {
    HWND w = top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
    pump();
    received.clear();
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 399, 200, 0, 0};
    SetScrollInfo(w, SB_HORZ, &si, TRUE);
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_HSCROLL);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.bottom, 84);
    ASSERT_EQ(messagesOf(w, {WM_SIZE}).size(), 1u);
    si.nMax = 150; // all of it fits in the page
    SetScrollInfo(w, SB_HORZ, &si, TRUE);
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_HSCROLL);
    GetClientRect(w, &client);
    EXPECT_EQ(client.bottom, 100);
    si.fMask |= SIF_DISABLENOSCROLL;
    ShowScrollBar(w, SB_BOTH, TRUE);
    SetScrollInfo(w, SB_HORZ, &si, TRUE);
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_HSCROLL);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 184);
    EXPECT_TRUE(ShowScrollBar(w, SB_VERT, FALSE));
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 200);
}

// A 200 x 100 window with both bars: its horizontal strip runs from x 0 to
// 184 at y 84..100, arrows 16 wide; range 0..100 with page 20 gives a
// thumb of 152 * 20 / 101 = 30 pixels starting at 16.
TEST_F(Scrolling, PressesOnAWindowsBarSayWhatWasAsked) {
    HWND w = top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL);
    setBar(w, SB_HORZ, 0, 100, 20, 0);
    setBar(w, SB_VERT, 0, 10, 0, 5);
    pump();
    struct Case {
        int x, y;
        ScrollMessage first;
    };
    const Case cases[] = {
        {5, 90, {WM_HSCROLL, SB_LINELEFT, 0, 0}},    {178, 90, {WM_HSCROLL, SB_LINERIGHT, 0, 0}},
        {100, 90, {WM_HSCROLL, SB_PAGERIGHT, 0, 0}}, {190, 5, {WM_VSCROLL, SB_LINEUP, 0, 0}},
        {190, 70, {WM_VSCROLL, SB_LINEDOWN, 0, 0}},  {190, 20, {WM_VSCROLL, SB_PAGEUP, 0, 0}},
    };
    for (const Case& c : cases) {
        received.clear();
        injectClick(c.x, c.y);
        pump();
        ScrollMessage end{c.first.message, SB_ENDSCROLL, 0, 0};
        EXPECT_EQ(scrollsOf(w), (std::vector<ScrollMessage>{c.first, end})) << c.x << "," << c.y;
    }
    // The thumb dragged 61 pixels: positions on the way, then the last one.
    received.clear();
    injectMouseButton(20, 90, MouseButton::Left, true);
    injectMouseMove(50, 90);
    injectMouseMove(81, 95);
    injectMouseButton(81, 95, MouseButton::Left, false);
    pump();
    std::vector<ScrollMessage> drag = scrollsOf(w);
    ASSERT_EQ(drag.size(), 4u);
    EXPECT_EQ(drag[0], (ScrollMessage{WM_HSCROLL, SB_THUMBTRACK, 19, 0}));
    EXPECT_EQ(drag[1], (ScrollMessage{WM_HSCROLL, SB_THUMBTRACK, 40, 0}));
    EXPECT_EQ(drag[2], (ScrollMessage{WM_HSCROLL, SB_THUMBPOSITION, 40, 0}));
    EXPECT_EQ(drag[3].code, SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0); // the owner moves it, not the bar
    EXPECT_EQ(GetCapture(), nullptr);
    // Nothing to scroll: a press says nothing.
    setBar(w, SB_HORZ, 0, 0, 0, 0);
    received.clear();
    injectClick(5, 90);
    pump();
    EXPECT_TRUE(scrollsOf(w).empty());
}

TEST_F(Scrolling, TheScrollBarControlTellsItsParent) {
    registerStandardControlClasses();
    HWND w = top(0, 0, 200, 200);
    HWND bar = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 100, w,
                              reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    int min = -1, max = -1;
    GetScrollRange(bar, SB_CTL, &min, &max);
    EXPECT_EQ(max, 0); // a control starts with nothing to scroll
    setBar(bar, SB_CTL, 0, 50, 10, 0);
    pump();
    EXPECT_NE(pixelAt(w, 17, 40), 0xFFFFFFu); // painted
    injectClick(17, 105);
    pump();
    LPARAM from = reinterpret_cast<LPARAM>(bar);
    EXPECT_EQ(scrollsOf(w), (std::vector<ScrollMessage>{{WM_VSCROLL, SB_LINEDOWN, 0, from},
                                                        {WM_VSCROLL, SB_ENDSCROLL, 0, from}}));
    EXPECT_TRUE(ShowScrollBar(bar, SB_CTL, FALSE));
    EXPECT_FALSE(IsWindowVisible(bar));
}

void fill(HWND w, const RECT& r, COLORREF c) {
    HDC dc = GetDC(w);
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(w, dc);
}

TEST_F(Scrolling, ScrollWindowExMovesPixelsChildrenAndTheUpdate) {
    HWND w = top(0, 0, 100, 80);
    HWND c = child(w, 40, 30, 10, 10, 1);
    pump();
    fill(w, {20, 20, 30, 30}, RGB(255, 0, 0));
    RECT pending{50, 50, 60, 60};
    InvalidateRect(w, &pending, FALSE);
    received.clear();
    RECT updateBox;
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    int kind =
        ScrollWindowEx(w, -8, 0, nullptr, nullptr, update, &updateBox, SW_SCROLLCHILDREN | SW_INVALIDATE);
    EXPECT_EQ(kind, SIMPLEREGION);
    EXPECT_EQ(text(updateBox), "92,0,100,80");
    RECT box;
    EXPECT_EQ(GetRgnBox(update, &box), SIMPLEREGION);
    EXPECT_EQ(text(box), text(updateBox));
    DeleteObject(update);
    EXPECT_EQ(pixelAt(w, 12, 20), 0xFF0000u);
    EXPECT_EQ(pixelAt(w, 21, 29), 0xFF0000u);
    EXPECT_EQ(pixelAt(w, 22, 20), 0xFFFFFFu);
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_EQ(r.left, 32);
    EXPECT_TRUE(messagesOf(c, {WM_PAINT}).empty());
    GetUpdateRect(w, &r, FALSE);
    EXPECT_EQ(text(r), "42,0,100,80"); // the pending part moved, joined by the uncovered band
    // Both ways at once: two bands; without SW_INVALIDATE nothing is invalidated.
    ValidateRect(w, nullptr);
    EXPECT_EQ(ScrollWindowEx(w, 5, 6, nullptr, nullptr, nullptr, &updateBox, 0), COMPLEXREGION);
    EXPECT_EQ(text(updateBox), "0,0,100,80");
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    EXPECT_EQ(ScrollWindowEx(w, 0, 0, nullptr, nullptr, nullptr, &updateBox, 0), NULLREGION);
    // A step past the whole area uncovers all of it.
    EXPECT_EQ(ScrollWindowEx(w, 500, 0, nullptr, nullptr, nullptr, &updateBox, SW_INVALIDATE), SIMPLEREGION);
    EXPECT_EQ(text(updateBox), "0,0,100,80");
    EXPECT_EQ(ScrollWindowEx(reinterpret_cast<HWND>(0x99), 1, 1, nullptr, nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(Scrolling, APartOutOfViewIsInvalidatedWhole) {
    HWND w = top(0, 0, 100, 80, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND inner = child(w, 60, 0, 100, 40, 1); // half of it past the parent's edge
    pump();
    ValidateRect(inner, nullptr);
    RECT updateBox;
    ScrollWindowEx(inner, -10, 0, nullptr, nullptr, nullptr, &updateBox, SW_INVALIDATE);
    EXPECT_EQ(text(updateBox), "0,0,100,40");
}

} // namespace
