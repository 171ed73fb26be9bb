// The multi-line edit: lines broken at "\r\n" and wrapped at words, the
// caret moved by lines, Enter and Backspace on line breaks, scrolling to
// the caret, the lines drawn one below the other, and long texts.
#include "platform/dialogs.h"
#include "platform/gdi.h"

#include "test_support.h"

namespace {

class EditLines : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerStandardControlClasses();
        frame = top(0, 0, 300, 200);
    }
    HWND edit(const char* text, int width, int height, DWORD extra = 0) {
        HWND e = CreateWindowEx(0, "Edit", text, WS_CHILD | WS_VISIBLE | ES_MULTILINE | extra, 10, 10, width,
                                height, frame, reinterpret_cast<HMENU>(5), nullptr, nullptr);
        SetFocus(e);
        return e;
    }
    static std::string textOf(HWND e) {
        char buffer[16384];
        GetWindowText(e, buffer, sizeof buffer);
        return buffer;
    }
    static size_t caret(HWND e) {
        DWORD from = 0, to = 0;
        SendMessage(e, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        return to;
    }
    HWND frame = nullptr;
};

TEST_F(EditLines, LinesBreakAtLineEndsAndTheCaretMovesByLines) {
    HWND e = edit("one\r\ntwo\r\nthree", 200, 100);
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 5);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 2, 0), 10);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 3, 0), -1);
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 12, 0), 2);
    SendMessage(e, EM_SETSEL, 12, 12); // "th|ree"
    SendMessage(e, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(caret(e), 7u); // "tw|o", the same place across
    SendMessage(e, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(caret(e), 8u);
    SendMessage(e, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(caret(e), 5u);
    SendMessage(e, WM_KEYDOWN, VK_UP, 0);
    SendMessage(e, WM_KEYDOWN, VK_UP, 0); // stays on the first line
    EXPECT_EQ(caret(e), 0u);
    SendMessage(e, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(e, WM_KEYDOWN, VK_END, 0);
    SendMessage(e, WM_CHAR, '\r', 0);
    SendMessage(e, WM_CHAR, 'x', 0);
    EXPECT_EQ(textOf(e), "one\r\ntwo\r\nx\r\nthree");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
    SendMessage(e, WM_CHAR, 8, 0);
    SendMessage(e, WM_CHAR, 8, 0); // the line break goes whole
    EXPECT_EQ(textOf(e), "one\r\ntwo\r\nthree");
    SendMessage(e, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(textOf(e), "one\r\ntwothree");
    // A lone "\n" breaks a line too; one line reports one line.
    SetWindowText(e, "a\nb");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
    HWND single = CreateWindowEx(0, "Edit", "a", WS_CHILD | WS_VISIBLE, 0, 150, 50, 20, frame, nullptr,
                                 nullptr, nullptr);
    EXPECT_EQ(SendMessage(single, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditLines, WordsWrapToTheWidthUnlessItScrollsAcross) {
    HWND wrapped = edit("alpha beta gamma delta", 60, 100);
    LRESULT lines = SendMessage(wrapped, EM_GETLINECOUNT, 0, 0);
    EXPECT_GE(lines, 3);
    EXPECT_EQ(SendMessage(wrapped, EM_LINEINDEX, 1, 0), 6); // after "alpha "
    HWND across = edit("alpha beta gamma delta", 60, 100, ES_AUTOHSCROLL);
    EXPECT_EQ(SendMessage(across, EM_GETLINECOUNT, 0, 0), 1);
    // One word longer than the width is cut where it stops fitting.
    HWND word = edit(std::string(200, 'm').c_str(), 60, 100);
    EXPECT_GT(SendMessage(word, EM_GETLINECOUNT, 0, 0), 5);
}

TEST_F(EditLines, TheViewFollowsTheCaretAndShowsEachLineBelowTheLast) {
    std::string text;
    for (int i = 0; i < 10; i++)
        text += (i ? "\r\n" : "") + std::string(i + 1, 'W');
    HWND e = edit(text.c_str(), 200, 50); // room for three lines of 13
    SendMessage(e, EM_SETSEL, 0, 0);
    for (int i = 0; i < 5; i++)
        SendMessage(e, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
    SendMessage(e, EM_LINESCROLL, WPARAM(-10), 0);
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessage(e, WM_KILLFOCUS, 0, 0);
    pump();
    // Line i holds i + 1 letters: ink reaches further right on each line down.
    auto inkRight = [&](int top, int bottom) {
        int right = 0;
        for (int y = top; y < bottom; y++)
            for (int x = 10; x < 209; x++) // inside the frame
                if (pixelAt(frame, x, y) == 0x000000u) right = std::max(right, x);
        return right;
    };
    TEXTMETRIC tm;
    HDC dc = GetDC(e);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetrics(dc, &tm);
    ReleaseDC(e, dc);
    int y0 = 10 + 1, h = tm.tmHeight;
    int first = inkRight(y0, y0 + h), second = inkRight(y0 + h, y0 + 2 * h),
        third = inkRight(y0 + 2 * h, y0 + 3 * h);
    EXPECT_GT(first, 10);
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
}

TEST_F(EditLines, LongTextsAndReadOnlyEdits) {
    std::string label(8000, 'x');
    for (size_t i = 7; i < label.size(); i += 9)
        label[i] = ' ';
    HWND e = edit(label.c_str(), 120, 60);
    EXPECT_GT(SendMessage(e, EM_GETLINECOUNT, 0, 0), 50);
    SendMessage(e, EM_SETSEL, 8000, 8000);
    SendMessage(e, WM_KEYDOWN, VK_NEXT, 0);
    pump();
    EXPECT_EQ(textOf(e).size(), 8000u);
    HWND fixed = edit("keep", 100, 40, ES_READONLY);
    SendMessage(fixed, WM_CHAR, 'x', 0);
    SendMessage(fixed, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(textOf(fixed), "keep");
}

} // namespace
