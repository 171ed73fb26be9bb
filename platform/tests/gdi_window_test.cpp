// Window DCs: BeginPaint and GetDC draw into the top-level window's
// framebuffer at the window's place, clipped to the update rectangle, to
// the parent's client area and, as the styles ask, away from siblings above
// and from children; class backgrounds are erased; the damage hook hears of
// every change; DCs of destroyed windows draw nothing.
#include "platform/graphics_driver.h"
#include "platform/window_paint.h"

#include "gdi_test_support.h"
#include "test_support.h"

namespace {

using GdiWindow = WindowTest;

void fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
    RECT rect{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

TEST_F(GdiWindow, PaintDcIsClippedToTheUpdateRectangle) {
    HWND w = top(0, 0, 100, 80);
    pump();
    RECT part{10, 10, 30, 20};
    InvalidateRect(w, &part, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    ASSERT_NE(dc, nullptr);
    fill(dc, 0, 0, 100, 80, RGB(255, 0, 0));
    EndPaint(w, &ps);
    EXPECT_EQ(pixelAt(w, 10, 10), 0xFF0000u);
    EXPECT_EQ(pixelAt(w, 29, 19), 0xFF0000u);
    EXPECT_EQ(pixelAt(w, 30, 19), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(w, 9, 10), 0xFFFFFFu);
}

TEST_F(GdiWindow, ChildrenDrawInTheirPartAndStyleClipping) {
    HWND frame = top(0, 0, 200, 150, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND a = child(frame, 20, 20, 60, 40, 1, "Rec", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND b = child(frame, 50, 30, 60, 40, 2, "Rec", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    pump();
    // The lower of the two is kept off the part the upper one covers.
    HWND upper = GetTopWindow(frame), lower = upper == a ? b : a;
    POINT lowerOnly = lower == b ? POINT{100, 65} : POINT{25, 25};
    HDC dc = GetDC(lower);
    fill(dc, -100, -100, 300, 300, RGB(0, 0, 255));
    ReleaseDC(lower, dc);
    EXPECT_EQ(pixelAt(frame, 60, 40), 0xFFFFFFu); // where they overlap
    EXPECT_EQ(pixelAt(frame, lowerOnly.x, lowerOnly.y), 0x0000FFu);
    EXPECT_EQ(pixelAt(frame, 115, 65), 0xFFFFFFu); // outside both
    EXPECT_EQ(pixelAt(frame, 5, 5), 0xFFFFFFu);
    dc = GetDC(frame); // WS_CLIPCHILDREN keeps the parent off both children
    fill(dc, 0, 0, 200, 150, RGB(0, 255, 0));
    ReleaseDC(frame, dc);
    EXPECT_EQ(pixelAt(frame, 5, 5), 0x00FF00u);
    EXPECT_EQ(pixelAt(frame, 60, 40), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(frame, lowerOnly.x, lowerOnly.y), 0x0000FFu);
    // A child's DC: origin at its client corner, GetPixel through it.
    dc = GetDC(a);
    SetPixel(dc, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(pixelAt(frame, 20, 20), 0x010203u);
    ReleaseDC(a, dc);
}

TEST_F(GdiWindow, ClassBackgroundIsErasedAndDamageReported) {
    WNDCLASS wc{};
    wc.lpfnWndProc = recorderProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = "Grey";
    ASSERT_NE(RegisterClass(&wc), 0);
    std::vector<RECT> damage;
    setFramebufferDamageHook([&](HWND, const RECT& r) { damage.push_back(r); });
    HWND w = CreateWindowEx(0, "Grey", "", WS_POPUP | WS_VISIBLE, 10, 10, 40, 30, nullptr, nullptr, nullptr,
                            nullptr);
    pump();
    setFramebufferDamageHook(nullptr);
    EXPECT_EQ(pixelAt(w, 39, 29), 0x808080u);
    ASSERT_FALSE(damage.empty());
    EXPECT_EQ(damage.back().right, 40);
    int width, height, stride;
    ASSERT_NE(windowFramebuffer(w, &width, &height, &stride), nullptr);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    // Growing the window keeps what was drawn.
    MoveWindow(w, 10, 10, 60, 50, FALSE);
    HDC dc = GetDC(w);
    SetPixel(dc, 55, 45, RGB(0, 0, 0));
    ReleaseDC(w, dc);
    windowFramebuffer(w, &width, &height, &stride);
    EXPECT_EQ(width, 60);
    EXPECT_EQ(pixelAt(w, 5, 5), 0x808080u);
    EXPECT_EQ(pixelAt(w, 55, 45), 0u);
}

TEST_F(GdiWindow, DestroyedWindowsDcDrawsNothing) {
    HWND w = top(0, 0, 50, 50);
    pump();
    HDC dc = GetDC(w);
    DestroyWindow(w);
    EXPECT_EQ(windowFramebuffer(w, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(Rectangle(dc, 0, 0, 10, 10));
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
}

} // namespace
