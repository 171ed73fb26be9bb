// Message boxes: what standard error shows when nobody sees the windows,
// and the modal dialog a box becomes where a person does: its caption,
// text and buttons, the default button, the keys and clicks that answer
// it, its place, the disabled owner, and the log.
#include "platform/dialog_test.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Control characters of a text reach the terminal as \xHH, line ends and
// tabs as they are; the log keeps the text unchanged.
TEST(MessageBoxPrint, ControlCharactersAreShownNotSent) {
    clearMessageBoxLog();
    std::string text = "Can't open \x1b]2;owned\x07plant\r.dxm\x7f\n\tnext line";
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, text.c_str(), "Dravel", MB_OK), IDOK);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Dravel: Can't open \\x1B]2;owned\\x07plant\\x0D.dxm\\x7F\n\tnext line\n");
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, text);
    clearMessageBoxLog();
}

std::string classOf(HWND window) {
    char name[32] = "";
    GetClassName(window, name, sizeof name);
    return name;
}

std::string textOf(HWND window) {
    std::string text(size_t(GetWindowTextLength(window)), '\0');
    GetWindowText(window, text.data(), int(text.size() + 1));
    return text;
}

// What a person sees of a box, read from inside it.
struct Seen {
    std::string caption;
    std::string text;     // the static's text
    DWORD textStyle = 0;  // the static's style
    std::vector<int> ids; // the buttons, left to right
    std::vector<std::string> labels;
    std::vector<int> defaults; // the buttons drawn as the default one
    int focus = 0;             // the focused control's id
    int defId = 0;             // DM_GETDEFID
    bool ownerEnabled = true;
    RECT frame{};            // screen coordinates
    RECT client{};           // the box's client area, screen coordinates
    RECT textRect{};         // screen coordinates
    std::vector<RECT> rects; // the buttons', screen coordinates
};

DialogStep look(HWND owner, Seen* seen) {
    return [owner, seen](HWND box) {
        seen->caption = textOf(box);
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(c, &r);
            if (classOf(c) == "Static") {
                seen->textRect = r;
                seen->text = textOf(c);
                seen->textStyle = DWORD(GetWindowLong(c, GWL_STYLE));
                continue;
            }
            seen->rects.push_back(r);
            seen->ids.push_back(GetDlgCtrlID(c));
            seen->labels.push_back(textOf(c));
            if ((GetWindowLong(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                seen->defaults.push_back(GetDlgCtrlID(c));
        }
        seen->focus = GetDlgCtrlID(GetFocus());
        seen->defId = LOWORD(uintptr_t(SendMessage(box, DM_GETDEFID, 0, 0)));
        seen->ownerEnabled = owner ? IsWindowEnabled(owner) != FALSE : true;
        GetWindowRect(box, &seen->frame);
        GetClientRect(box, &seen->client);
        MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&seen->client), 2);
    };
}

DialogStep press(int key) {
    return [key](HWND) { injectKeyPress(key); };
}

DialogStep withAlt(int key) {
    return [key](HWND) {
        injectKey(VK_MENU, true);
        injectKeyPress(key);
        injectKey(VK_MENU, false);
    };
}

DialogStep closeWindow() {
    return [](HWND box) { SendMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0); };
}

// Clicks the button with the mouse, at its middle.
DialogStep clickWithMouse(int id) {
    return [id](HWND box) {
        RECT r;
        GetWindowRect(GetDlgItem(box, id), &r);
        injectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
}

DialogStep stillOpen(bool* open) {
    return [open](HWND box) { *open = IsWindowVisible(box) != FALSE; };
}

class ShownBoxes : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        clearMessageBoxLog();
        clearDialogLog();
        actAsIfWindowsAreSeen(true);
        owner = top(100, 50, 600, 400, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "Dravel");
        client = child(owner, 0, 0, 500, 300);
    }
    void TearDown() override {
        clearMessageBoxLog();
        clearDialogLog();
        WindowTest::TearDown();
    }
    // Shows a box owned by the client window, as the simulator's are, and
    // checks that nothing went to standard error.
    int show(const char* text, UINT type, std::vector<DialogStep> steps, const char* caption = "Dravel") {
        queueDialogScript(std::move(steps));
        testing::internal::CaptureStderr();
        int answer = MessageBox(client, text, caption, type);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        return answer;
    }
    HWND owner = nullptr;
    HWND client = nullptr;
};

TEST_F(ShownBoxes, ButtonsOfEachTypeInOrderWithTheDefaultFocused) {
    struct Case {
        UINT type;
        std::vector<int> ids;
        std::vector<std::string> labels;
        int defaultId;
    };
    std::vector<Case> cases = {
        {MB_OK, {IDOK}, {"OK"}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, {"OK", "Cancel"}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_DEFBUTTON3,
         {IDABORT, IDRETRY, IDIGNORE},
         {"&Abort", "&Retry", "&Ignore"},
         IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, {"&Yes", "&No", "Cancel"}, IDNO},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, {"&Yes", "&No"}, IDYES},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {"&Retry", "Cancel"}, IDRETRY},
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, {"&Yes", "&No"}, IDYES}, // no third button: the first
    };
    for (const Case& c : cases) {
        Seen seen;
        int answer = show("Save changes to plant.dxm?", c.type, {look(owner, &seen), press(VK_RETURN)});
        SCOPED_TRACE(c.type);
        EXPECT_EQ(seen.caption, "Dravel");
        EXPECT_EQ(seen.text, "Save changes to plant.dxm?");
        EXPECT_EQ(seen.ids, c.ids);
        EXPECT_EQ(seen.labels, c.labels);
        EXPECT_EQ(seen.defaults, std::vector<int>{c.defaultId});
        EXPECT_EQ(seen.focus, c.defaultId);
        EXPECT_EQ(seen.defId, c.defaultId);
        EXPECT_FALSE(seen.ownerEnabled);
        EXPECT_EQ(answer, c.defaultId);
        // One row of buttons alike, below the text, centred in the box.
        ASSERT_EQ(seen.rects.size(), c.ids.size());
        const RECT& first = seen.rects.front();
        const RECT& last = seen.rects.back();
        for (size_t i = 1; i < seen.rects.size(); i++) {
            EXPECT_EQ(seen.rects[i].top, first.top);
            EXPECT_EQ(seen.rects[i].right - seen.rects[i].left, first.right - first.left);
            EXPECT_GT(seen.rects[i].left, seen.rects[i - 1].right);
        }
        EXPECT_GT(first.top, seen.textRect.bottom);
        EXPECT_GE(first.left, seen.client.left);
        EXPECT_LE(last.bottom, seen.client.bottom);
        EXPECT_NEAR(first.left - seen.client.left, seen.client.right - last.right, 2);
        EXPECT_EQ(seen.textRect.left - seen.client.left, 12); // 8 dialog units
        EXPECT_EQ(seen.textRect.top - seen.client.top, 13);
        EXPECT_EQ(first.bottom - first.top, 22); // 50 by 14 dialog units
        EXPECT_EQ(first.right - first.left, 75);
    }
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_EQ(dialogLog().size(), cases.size());
    EXPECT_EQ(dialogLog()[0].name, "MessageBox");
    EXPECT_EQ(dialogLog()[0].caption, "Dravel");
}

TEST_F(ShownBoxes, KeysClicksAndClosingAnswerAsInWin32Boxes) {
    struct Case {
        const char* what;
        UINT type;
        std::vector<DialogStep> steps;
        int answer;
    };
    std::vector<Case> cases = {
        {"Enter clicks the default button", MB_YESNOCANCEL, {press(VK_RETURN)}, IDYES},
        {"Enter clicks the second default", MB_YESNOCANCEL | MB_DEFBUTTON2, {press(VK_RETURN)}, IDNO},
        {"Tab moves on, Enter clicks the focused button", MB_YESNO, {press(VK_TAB), press(VK_RETURN)}, IDNO},
        {"Escape cancels", MB_YESNOCANCEL, {press(VK_ESCAPE)}, IDCANCEL},
        {"Escape cancels a retry box", MB_RETRYCANCEL, {press(VK_ESCAPE)}, IDCANCEL},
        {"Escape on a lone OK", MB_OK, {press(VK_ESCAPE)}, IDOK},
        {"closing cancels", MB_OKCANCEL, {closeWindow()}, IDCANCEL},
        {"closing a lone OK", MB_OK | MB_ICONINFORMATION, {closeWindow()}, IDOK},
        {"Alt+F4 cancels", MB_OKCANCEL, {withAlt(VK_F4)}, IDCANCEL},
        {"a letter", MB_YESNO, {press('N')}, IDNO},
        {"Alt and a letter", MB_ABORTRETRYIGNORE, {withAlt('I')}, IDIGNORE},
        {"a letter of a retry box", MB_RETRYCANCEL | MB_DEFBUTTON2, {press('R')}, IDRETRY},
        {"a letter no button has", MB_YESNO, {press('Q'), press(VK_RETURN)}, IDYES},
        {"a script click", MB_OKCANCEL, {clickItem(IDCANCEL)}, IDCANCEL},
        {"a mouse click", MB_YESNOCANCEL, {clickWithMouse(IDNO)}, IDNO},
    };
    for (Case& c : cases)
        EXPECT_EQ(show("Text", c.type, std::move(c.steps)), c.answer) << c.what;
    ASSERT_EQ(messageBoxLog().size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++)
        EXPECT_EQ(messageBoxLog()[i].answer, cases[i].answer) << cases[i].what;
}

// Where the box has no Cancel button, Escape and closing leave it open.
TEST_F(ShownBoxes, EscapeAndClosingDoNothingWithoutCancel) {
    for (UINT type : {MB_YESNO, MB_ABORTRETRYIGNORE}) {
        bool afterEscape = false, afterClose = false, afterAltF4 = false;
        int answer =
            show("Text", type,
                 {press(VK_ESCAPE), stillOpen(&afterEscape), closeWindow(), stillOpen(&afterClose),
                  withAlt(VK_F4), stillOpen(&afterAltF4), clickItem(type == MB_YESNO ? IDNO : IDRETRY)});
        EXPECT_TRUE(afterEscape) << type;
        EXPECT_TRUE(afterClose) << type;
        EXPECT_TRUE(afterAltF4) << type;
        EXPECT_EQ(answer, type == MB_YESNO ? IDNO : IDRETRY);
    }
}

TEST_F(ShownBoxes, TheLogHoldsTheBoxAsAskedWithItsAnswer) {
    std::string text = "Can't open \x1b[2Jplant.dxm";
    Seen seen;
    int answer = show(text.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION, {look(owner, &seen), clickItem(IDOK)},
                      "Read\aFile");
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(seen.text, "Can't open \\x1B[2Jplant.dxm");
    EXPECT_EQ(seen.caption, "Read\\x07File");
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].caption, "Read\aFile");
    EXPECT_EQ(messageBoxLog()[0].text, text);
    EXPECT_EQ(messageBoxLog()[0].type, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(messageBoxLog()[0].answer, IDOK);
}

// A queued answer still comes first: no dialog is made for it.
TEST_F(ShownBoxes, AQueuedAnswerComesBeforeThePerson) {
    queueMessageBoxAnswers({IDNO});
    EXPECT_EQ(MessageBox(client, "Save changes to plant.dxm?", "Dravel", MB_YESNOCANCEL), IDNO);
    EXPECT_TRUE(dialogLog().empty());
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].answer, IDNO);
}

// With nobody at the screen the box is printed and takes its default,
// without a dialog.
TEST_F(ShownBoxes, NobodySeeingItPrintsAndTakesTheDefault) {
    actAsIfWindowsAreSeen(false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(client, "Save changes to plant.dxm?", "Dravel", MB_YESNOCANCEL | MB_DEFBUTTON2),
              IDNO);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Dravel: Save changes to plant.dxm?\n");
    EXPECT_TRUE(dialogLog().empty());
}

// Without a script the box runs its own loop until the person answers.
TEST_F(ShownBoxes, TheModalLoopWaitsForThePerson) {
    struct Case {
        UINT type;
        int key;
        int answer;
    };
    for (Case c :
         {Case{MB_YESNO, 'N', IDNO}, Case{MB_OK, VK_ESCAPE, IDOK}, Case{MB_OKCANCEL, VK_RETURN, IDOK}}) {
        int waits = 0;
        bool ownerEnabled = true;
        setIdleHook([&] {
            ownerEnabled = IsWindowEnabled(owner);
            if (waits++) return false;
            injectKeyPress(c.key);
            return true;
        });
        EXPECT_EQ(MessageBox(client, "Text", "Dravel", c.type), c.answer) << c.key;
        EXPECT_EQ(waits, 1) << c.key;
        EXPECT_FALSE(ownerEnabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    setIdleHook(nullptr);
}

// A quit request while the box waits closes it as closing its window
// would, or with the default answer where that does nothing, and stays for
// the outer loop.
TEST_F(ShownBoxes, AQuitWhileItWaitsClosesIt) {
    struct Case {
        UINT type;
        int answer;
    };
    for (Case c : {Case{MB_YESNOCANCEL | MB_DEFBUTTON2, IDCANCEL}, Case{MB_YESNO | MB_DEFBUTTON2, IDNO},
                   Case{MB_OK, IDOK}}) {
        bool posted = false;
        setIdleHook([&] {
            if (posted) return false;
            posted = true;
            PostQuitMessage(3);
            return true;
        });
        EXPECT_EQ(MessageBox(client, "Text", "Dravel", c.type), c.answer) << c.type;
        setIdleHook(nullptr);
        MSG msg;
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, UINT(WM_QUIT));
        EXPECT_EQ(msg.wParam, WPARAM(3));
    }
}

int centreX(const RECT& r) {
    return (r.left + r.right) / 2;
}

int centreY(const RECT& r) {
    return (r.top + r.bottom) / 2;
}

TEST_F(ShownBoxes, CentredOnTheOwnerOrTheScreenAndKeptOnIt) {
    Seen onOwner;
    show("Text", MB_OK, {look(owner, &onOwner)});
    RECT frame;
    GetWindowRect(owner, &frame);
    EXPECT_NEAR(centreX(onOwner.frame), centreX(frame), 1);
    EXPECT_NEAR(centreY(onOwner.frame), centreY(frame), 1);

    Seen onScreen; // no owner
    queueDialogScript({look(nullptr, &onScreen)});
    MessageBox(nullptr, "Text", "Dravel", MB_OK);
    EXPECT_NEAR(centreX(onScreen.frame), 512, 1);
    EXPECT_NEAR(centreY(onScreen.frame), 384, 1);

    ShowWindow(owner, SW_MINIMIZE);
    Seen minimized;
    show("Text", MB_OK, {look(owner, &minimized)});
    EXPECT_NEAR(centreX(minimized.frame), 512, 1);
    EXPECT_NEAR(centreY(minimized.frame), 384, 1);

    ShowWindow(owner, SW_RESTORE);
    SetWindowPos(owner, nullptr, -300, 700, 400, 200, SWP_NOZORDER);
    Seen offEdge;
    show("Text", MB_OK, {look(owner, &offEdge)});
    EXPECT_EQ(offEdge.frame.left, 0);
    EXPECT_EQ(offEdge.frame.bottom, 768);
}

// Lines are wrapped at spaces to fit 5/8 of the screen's width, a word
// too long for a line is broken, line ends are kept and "&" is shown.
TEST_F(ShownBoxes, LongTextIsWrappedToFitAndShownAsWritten) {
    std::string path = "/home/student/" + std::string(120, 'x') + ".dxm";
    std::string text = "Can't write to file " + path + ". Changes saved in file R&D.tmp.\n\nSecond paragraph";
    Seen seen;
    show(text.c_str(), MB_OK, {look(owner, &seen)});
    EXPECT_TRUE(seen.textStyle & SS_NOPREFIX);
    HDC dc = GetDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = seen.text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(seen.text.substr(start, end - start));
    lines.push_back(seen.text.substr(start));
    int widest = 0;
    for (const std::string& line : lines) {
        SIZE size{};
        GetTextExtentPoint32(dc, line.c_str(), int(line.size()), &size);
        EXPECT_LE(size.cx, 640) << line;
        widest = std::max(widest, int(size.cx));
    }
    ReleaseDC(nullptr, dc);
    EXPECT_GT(widest, 500);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Can't write to file");
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines.back(), "Second paragraph");
    auto letters = [](std::string t) { // all but the spaces and line ends, which breaks may take or add
        std::erase_if(t, [](char c) { return c == ' ' || c == '\n'; });
        return t;
    };
    EXPECT_EQ(letters(seen.text), letters(text));
    EXPECT_NE(seen.text.find("R&D.tmp."), std::string::npos);
    EXPECT_LT(seen.frame.right - seen.frame.left, 700);
}

} // namespace
