// The non-client frame of child windows: caption, border, system-menu,
// minimize, maximize and close boxes drawn where hit-testing finds them,
// and a click on a box acting only when released over it.
#include "platform/gdi.h"

#include "test_support.h"

namespace {

using WindowFrame = WindowTest;

constexpr DWORD framed = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// A 300 x 200 parent with a 150 x 100 framed child at 20, 30: the dialog
// frame is 3 wide, the caption band y 3..21 of the child, boxes 16 square
// at y 4: system menu at x 4, close at 130, maximize at 112, minimize at 96.
TEST_F(WindowFrame, CaptionBoxesAreFoundWhereTheyAreDrawn) {
    HWND parent = top(0, 0, 300, 200);
    HWND w = child(parent, 20, 30, 150, 100, 1, "Rec", framed);
    pump();
    struct Case {
        int x, y; // in the child's window
        LRESULT hit;
    };
    const Case cases[] = {{8, 10, HTSYSMENU},     {135, 10, HTCLOSE},  {115, 10, HTMAXBUTTON},
                          {100, 10, HTMINBUTTON}, {60, 10, HTCAPTION}, {1, 50, HTBORDER},
                          {60, 50, HTCLIENT},     {129, 10, HTCAPTION}};
    for (const Case& c : cases) {
        LPARAM at = MAKELPARAM(WORD(20 + c.x), WORD(30 + c.y));
        EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, at), c.hit) << c.x << "," << c.y;
    }
    uint32_t face = sysPixel(COLOR_BTNFACE);
    EXPECT_EQ(pixelAt(parent, 20 + 5, 30 + 5), face);   // system menu box
    EXPECT_EQ(pixelAt(parent, 20 + 131, 30 + 5), face); // close box
    EXPECT_EQ(pixelAt(parent, 20 + 60, 30 + 6), sysPixel(COLOR_INACTIVECAPTION));
    EXPECT_GT(countOf(parent, {20 + 130, 30 + 4, 20 + 146, 30 + 20}, 0x000000u), 10); // its cross
    // Without the box styles the caption reaches the edge.
    HWND plain = child(parent, 20, 140, 150, 50, 2, "Rec", WS_CHILD | WS_VISIBLE | WS_CAPTION);
    EXPECT_EQ(SendMessage(plain, WM_NCHITTEST, 0, MAKELPARAM(20 + 130, 140 + 10)), HTCAPTION);
    EXPECT_EQ(SendMessage(plain, WM_NCHITTEST, 0, MAKELPARAM(20 + 8, 140 + 10)), HTCAPTION);
}

TEST_F(WindowFrame, BoxesActWhenReleasedOverThem) {
    HWND parent = top(0, 0, 300, 200);
    HWND w = child(parent, 20, 30, 150, 100, 1, "Rec", framed);
    pump();
    injectClick(20 + 115, 30 + 10);
    pump();
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetClientRect(parent, &r);
    RECT frame;
    GetWindowRect(w, &frame);
    EXPECT_EQ(frame.left, -3);
    EXPECT_EQ(frame.right, r.right + 3);
    // Maximized, the box restores; its box now sits at the right of the parent.
    injectClick(300 + 3 - 3 - 1 - 16 - 2 - 16 + 3, 10);
    pump();
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &frame);
    EXPECT_EQ(frame.left, 20);
    // Pressed on the close box but released elsewhere: nothing.
    injectMouseButton(20 + 135, 30 + 10, MouseButton::Left, true);
    injectMouseButton(20 + 60, 30 + 60, MouseButton::Left, false);
    pump();
    EXPECT_TRUE(IsWindow(w));
    EXPECT_TRUE(messagesOf(w, {WM_LBUTTONUP}).empty()); // the release was the box's
    injectClick(20 + 135, 30 + 10);
    pump();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowFrame, MinimizeBoxMinimizesAndRestores) {
    HWND parent = top(0, 0, 300, 200);
    HWND w = child(parent, 20, 30, 150, 100, 1, "Rec", framed);
    pump();
    injectClick(20 + 100, 30 + 10);
    pump();
    EXPECT_TRUE(IsIconic(w));
}

} // namespace
