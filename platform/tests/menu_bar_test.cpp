// The non-client area as DefWindowProc paints it into the framebuffer: the
// caption with the window's colours, the menu bar's face with its items'
// texts, greyed items in the grey text colour, and DrawMenuBar repainting
// the bar after an item changed.
#include "platform/graphics_driver.h"
#include "platform/menus.h"

#include "test_support.h"

namespace {

using MenuBar = WindowTest;

// The item cells of the bar: each item's text width and 6 pixels either side.
std::vector<RECT> cells(HWND w, const std::vector<const char*>& texts) {
    RECT bar = menuBarRect(w);
    HDC dc = GetWindowDC(w);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    std::vector<RECT> out;
    int x = bar.left;
    for (const char* text : texts) {
        RECT measured{0, 0, 0, 0};
        DrawText(dc, text, -1, &measured, DT_SINGLELINE | DT_CALCRECT);
        out.push_back({x, bar.top, x + measured.right + 12, bar.bottom});
        x = out.back().right;
    }
    ReleaseDC(w, dc);
    return out;
}

TEST_F(MenuBar, FrameCaptionAndItemsArePainted) {
    HWND w = top(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "Plot");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&File");
    AppendMenu(bar, MF_STRING | MF_GRAYED, 2, "&Edit");
    SetMenu(w, bar);
    pump();

    int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    RECT expectedBar{frame, frame + caption, 300 - frame, frame + caption + GetSystemMetrics(SM_CYMENU)};
    RECT got = menuBarRect(w);
    EXPECT_TRUE(EqualRect(&got, &expectedBar));
    uint32_t captionColour = sysPixel(GetActiveWindow() == w ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    EXPECT_EQ(pixelAt(w, 150, frame + caption / 2), captionColour); // between the title and the boxes
    EXPECT_EQ(pixelAt(w, 290, expectedBar.top + 5), sysPixel(COLOR_MENU));
    EXPECT_EQ(pixelAt(w, 1, 100), sysPixel(COLOR_BTNFACE)); // the sizing frame

    std::vector<RECT> items = cells(w, {"&File", "&Edit"});
    EXPECT_GT(countOf(w, items[0], sysPixel(COLOR_MENUTEXT)), 10);
    EXPECT_GT(countOf(w, items[1], sysPixel(COLOR_GRAYTEXT)), 10);
    EXPECT_EQ(countOf(w, items[1], sysPixel(COLOR_MENUTEXT)), 0);

    EnableMenuItem(bar, 2, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_TRUE(DrawMenuBar(w));
    EXPECT_GT(countOf(w, items[1], sysPixel(COLOR_MENUTEXT)), 10);
    EXPECT_EQ(countOf(w, items[1], sysPixel(COLOR_GRAYTEXT)), 0);
}

} // namespace
