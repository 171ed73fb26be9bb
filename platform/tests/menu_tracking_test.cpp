// The menu loop driven as a person would: a press on a bar title, F10 and
// Alt with a mnemonic open a drop-down; the mouse and the keys move the
// highlight and choose; greyed items are refused; Escape and a press
// outside close; the owner hears WM_INITMENU / WM_INITMENUPOPUP first; and
// TrackPopupMenu returns or posts the choice. The steps a test takes inside
// the loop run from the idle hook, one each time the loop waits.
#include "platform/graphics_driver.h"
#include "platform/menus.h"
#include "platform/menus_internal.h"

#include "test_support.h"

#include <cstring>

namespace {

// Drives the modal menu loop from inside and out: a test queues closures in steps, injects the
// input that opens a menu, then lets the message loop run until the menu closes. The fixture's
// idle hook feeds the closures in through the shared index next, so steps must be filled before
// the loop starts and next must be reset along with it. Popup positions are worked out within the
// steps, since the popups exist only while the loop runs. What the window heard collects in
// received, which the checks read afterwards.
constexpr int BORDER = 2, SEPARATOR = 8;

// Recognises a popup by its window class. A null handle or a failed GetClassName gives false, so
// callers can pass a hit-test result straight in.
bool isMenuPopup(HWND w) {
    char name[32] = "";
    return w && GetClassName(w, name, sizeof name) > 0 && std::strcmp(name, "#MenuPopup") == 0;
}

class MenuLoop : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = top(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "Plot");
        // Row numbers used with item() count the separator: 0 is New, 1 the separator, 2 the
        // greyed Open, 3 Recent with its submenu, 4 the checked Exit.
        file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 101, "&New\tCtrl+N");
        AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file, MF_STRING | MF_GRAYED, 102, "&Open");
        recent = CreatePopupMenu();
        AppendMenu(recent, MF_STRING, 111, "&One");
        AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
        AppendMenu(file, MF_STRING | MF_CHECKED, 103, "E&xit");
        edit = CreatePopupMenu();
        AppendMenu(edit, MF_STRING, 201, "&Copy");
        bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
        SetMenu(w, bar);
        pump();
        // Drops what the window received while it was created and given its menu, so the tests
        // count only messages caused by their own input.
        received.clear();
        // Runs one queued step per call and returns false once none are left. next is advanced
        // before the step runs, so a nested wait inside a step goes on to the following step
        // instead of repeating the same one.
        setIdleHook([this] {
            if (next >= steps.size()) return false;
            steps[next++]();
            return true;
        });
    }
    void TearDown() override {
        // The hook captures this, so it has to go before the fixture does, and no leftover step
        // may run during the base class's teardown.
        setIdleHook({});
        WindowTest::TearDown();
    }
    // The centre of a title's cell in screen coordinates. Cells are measured from the window's top
    // left corner, hence the added window origin. The index must name an existing title.
    POINT title(int index) {
        std::vector<RECT> cells = menuBarCells(w);
        RECT r;
        GetWindowRect(w, &r);
        const RECT& c = cells[size_t(index)];
        return {r.left + (c.left + c.right) / 2, r.top + (c.top + c.bottom) / 2};
    }
    // The drop-down of a bar title, found under its cell.
    HWND dropDown(int index) {
        std::vector<RECT> cells = menuBarCells(w);
        RECT r;
        GetWindowRect(w, &r);
        // Probes 3 pixels in from the cell's left and 3 below its bottom, which is past the
        // 2-pixel border of a popup hanging there. With the drop-down closed the point hits
        // something else, and the class check turns that into null.
        HWND found =
            inputTargetAt(r.left + cells[size_t(index)].left + 3, r.top + cells[size_t(index)].bottom + 3);
        return isMenuPopup(found) ? found : nullptr;
    }
    // The middle of an item's row of an open popup, in screen coordinates.
    static POINT item(HMENU menu, HWND popup, int index) {
        // Adds up the heights of the rows above the wanted one. With a menu height of 20, row 3 of
        // the File menu starts at 2 + 20 + 8 + 20 = 50 below the popup's top and its middle is at
        // 60. The menu must be the one the popup shows, and index must name a text row, as half a
        // text row's height is added at the end.
        RECT r;
        GetWindowRect(popup, &r);
        int y = r.top + BORDER;
        for (int k = 0; k < index; k++)
            y += (GetMenuState(menu, UINT(k), MF_BYPOSITION) & MF_SEPARATOR) ? SEPARATOR
                                                                             : GetSystemMetrics(SM_CYMENU);
        return {r.left + BORDER + 20, y + GetSystemMetrics(SM_CYMENU) / 2};
    }
    // The ids of the WM_COMMAND messages the window got since received was last cleared, in order
    // of arrival. For a menu choice the high word of wParam is 0, so the whole value compares
    // equal to the item's id.
    std::vector<WPARAM> commands() {
        std::vector<WPARAM> ids;
        for (const Received& r : received)
            if (r.window == w && r.message == WM_COMMAND) ids.push_back(r.wParam);
        return ids;
    }
    // After the loop: every step was taken, the loop ended by itself (no
    // quit stands in for it) and no popup is left.
    void expectLoopEndedCleanly() {
        // A loop that closed too early leaves steps untaken, which the other checks here would not
        // notice.
        EXPECT_EQ(next, steps.size());
        MSG m;
        // PM_NOREMOVE only looks for the quit message and leaves it in the queue.
        EXPECT_FALSE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
        EXPECT_EQ(highlightedBarTitle(w), -1);
        EXPECT_EQ(dropDown(0), nullptr);
        // A capture that outlived the loop would keep drawing mouse input away from the window
        // under the pointer.
        EXPECT_EQ(GetCapture(), nullptr);
    }
    // Opens the bar as a person would — a click on title clicked (-1: none),
    // or the opening keys, with Alt held round them when withAlt — presses
    // the inside keys one a step, and checks the commands chosen.
    void expectChoice(int clicked, bool withAlt, const std::vector<int>& opening,
                      const std::vector<int>& inside, const std::vector<WPARAM>& expected) {
        // Messages, steps and index are all reset here, so a table of cases can run one after
        // another on the same window and menus.
        received.clear();
        steps.clear();
        next = 0;
        // The key is captured by value because the loop variable is gone by the time the step
        // runs.
        for (int key : inside)
            steps.push_back([key] { injectKeyPress(key); });
        if (clicked >= 0) {
            POINT t = title(clicked);
            injectClick(t.x, t.y);
        }
        // Alt goes down before the opening keys and up after them. With no opening keys this is a
        // press and release of Alt alone, which itself starts the loop.
        if (withAlt) injectKey(VK_MENU, true);
        for (int key : opening)
            injectKeyPress(key);
        if (withAlt) injectKey(VK_MENU, false);
        pump();
        EXPECT_EQ(commands(), expected);
        expectLoopEndedCleanly();
    }
    HWND w = nullptr;
    HMENU bar = nullptr, file = nullptr, recent = nullptr, edit = nullptr;
    // The queued steps and the index of the next one to run. Replacing steps without setting next
    // back to 0 would skip the first of the new ones.
    std::vector<std::function<void()>> steps;
    size_t next = 0;
};

TEST_F(MenuLoop, ClickOnTitleOpensItsDropDownAndClickOnItemChoosesIt) {
    // Declared outside the step so that the handle can still be examined once the loop is over.
    HWND popup = nullptr;
    steps = {[&] {
        popup = dropDown(0);
        // A failed ASSERT leaves only this closure, not the test, so the loop would then go on
        // without the click.
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(highlightedBarTitle(w), 0);
        POINT p = item(file, popup, 0);
        injectClick(p.x, p.y);
    }};
    POINT t = title(0);
    injectClick(t.x, t.y);
    pump();
    EXPECT_EQ(commands(), std::vector<WPARAM>{101});
    expectLoopEndedCleanly();
    // The popup must be destroyed when the loop ends, not merely hidden.
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(MenuLoop, GreyedItemIsRefusedAndEscapeCloses) {
    // Three steps have to run: had the click on the greyed item ended the loop, the two Escapes
    // would be left over and the final check would fail.
    steps = {[&] {
                 POINT p = item(file, dropDown(0), 2); // "&Open", greyed
                 injectClick(p.x, p.y);
             },
             [&] {
                 EXPECT_NE(dropDown(0), nullptr); // still open
                 injectKeyPress(VK_ESCAPE);       // closes the drop-down, the title stays lit
             },
             [&] {
                 EXPECT_EQ(dropDown(0), nullptr);
                 EXPECT_EQ(highlightedBarTitle(w), 0);
                 injectKeyPress(VK_ESCAPE);
             }};
    POINT t = title(0);
    injectClick(t.x, t.y);
    pump();
    EXPECT_TRUE(commands().empty());
    expectLoopEndedCleanly();
}

TEST_F(MenuLoop, PressOutsideClosesAndIsNotPassedOn) {
    // The point lies within the 300 by 200 owner window, so a press that was passed on would show
    // up there as WM_LBUTTONDOWN.
    steps = {[&] { injectClick(250, 150); }};
    POINT t = title(0);
    injectClick(t.x, t.y);
    pump();
    EXPECT_TRUE(commands().empty());
    EXPECT_TRUE(messagesOf(w, {WM_LBUTTONDOWN}).empty());
    expectLoopEndedCleanly();
}

TEST_F(MenuLoop, PressOnTheOpenTitleClosesIt) {
    // One press is enough to leave the loop altogether. Escape differs: it first closes the
    // drop-down and leaves the title lit.
    steps = {[&] {
        POINT t = title(0);
        injectClick(t.x, t.y);
    }};
    POINT t = title(0);
    injectClick(t.x, t.y);
    pump();
    EXPECT_TRUE(commands().empty());
    expectLoopEndedCleanly();
}

TEST_F(MenuLoop, KeysWalkPastSeparatorAndGreyedItemIntoSubmenu) {
    // F10 only lights the File title, so the first Down is what opens the menu. The highlight goes
    // from row 0 to 2 to 3: it skips the separator but does rest on a greyed item, where Enter
    // neither chooses nor closes.
    steps = {[&] { injectKeyPress(VK_DOWN); },   // opens File on "&New"
             [&] { injectKeyPress(VK_DOWN); },   // past the separator to "&Open"
             [&] { injectKeyPress(VK_RETURN); }, // greyed: nothing
             [&] { injectKeyPress(VK_DOWN); },   // "&Recent"
             [&] { injectKeyPress(VK_RIGHT); },  // its submenu, on "&One"
             [&] { injectKeyPress(VK_RETURN); }};
    injectKeyPress(VK_F10);
    pump();
    EXPECT_EQ(commands(), std::vector<WPARAM>{111});
    expectLoopEndedCleanly();
}

TEST_F(MenuLoop, ArrowsCrossTitlesAndAltWithMnemonicsChoose) {
    struct Case {
        const char* name;
        std::vector<int> opening; // keys given before the loop (with Alt down where listed)
        bool withAlt;
        std::vector<int> inside; // one key per step
        std::vector<WPARAM> expected;
    };
    // Keys open a drop-down with its first item lit, which is why Right, Left, Enter after Alt+F
    // ends on New with 101. After Alt alone, Left goes from title 0 round to the last title, the
    // first Enter opens Edit and the second chooses Copy, 201. A greyed mnemonic leaves the menu
    // open, so two Escapes are still needed: one for the drop-down, one for the bar.
    const Case cases[] = {
        {"F10 then Right to Edit, Down, Enter", {VK_F10}, false, {VK_RIGHT, VK_DOWN, VK_RETURN}, {201}},
        {"Alt alone then Left wraps to Edit", {}, true, {VK_LEFT, VK_RETURN, VK_RETURN}, {201}},
        {"Alt+F then x for Exit", {'F'}, true, {'X'}, {103}},
        {"Alt+E then c for Copy", {'E'}, true, {'C'}, {201}},
        {"Alt+F then o for the greyed Open, then Escape twice", {'F'}, true, {'O', VK_ESCAPE, VK_ESCAPE}, {}},
        {"Alt+F then Right opens Edit, Left comes back", {'F'}, true, {VK_RIGHT, VK_LEFT, VK_RETURN}, {101}},
        {"Alt+F then r opens Recent, o chooses One", {'F'}, true, {'R', 'O'}, {111}},
        {"F10 then F10 leaves", {VK_F10}, false, {VK_F10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectChoice(-1, c.withAlt, c.opening, c.inside, c.expected);
    }
}

// Which key strokes start the loop at all; Alt with another key that is not
// a mnemonic is left to the program.
TEST_F(MenuLoop, OnlyMenuKeysEnterTheLoop) {
    // One way of starting the loop, or of failing to. A positive key is pressed, 0 presses nothing
    // besides Alt, and a negative one stands for a mouse click while Alt is held.
    struct Case {
        const char* name;
        bool withAlt;
        int key; // 0: Alt alone
        bool enters;
        bool eatenByAccelerator = false; // the program takes the key's press before DefWindowProc
    };
    const Case cases[] = {
        {"F10", false, VK_F10, true},
        {"Alt alone", true, 0, true},
        {"Alt+F", true, 'F', true},
        {"Alt+F10", true, VK_F10, false},
        {"Alt+Q, no such title", true, 'Q', false},
        {"F alone", false, 'F', false},
        {"Alt+Backspace taken as an accelerator", true, VK_BACK, false, true},
        {"Alt, with a click meanwhile", true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        // Two Escapes are enough to leave even an open drop-down. F10 lights just the title and
        // needs one, and cases that stay out need none, so this test does not compare next with
        // the number of steps.
        steps = {[] { injectKeyPress(VK_ESCAPE); }, [] { injectKeyPress(VK_ESCAPE); }};
        next = 0;
        if (c.withAlt) injectKey(VK_MENU, true);
        if (c.key > 0) injectKeyPress(c.key);
        // The click comes between Alt's press and its release, so that the release no longer
        // counts as Alt pressed alone.
        if (c.key < 0) injectClick(250, 150);
        if (c.withAlt) injectKey(VK_MENU, false);
        MSG m;
        // The messages are fetched here rather than by pump() so that one can be withheld from the
        // window, as an accelerator table would do.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            // The window procedure never sees Backspace go down, only Alt's press and the
            // releases. The Alt release must still not be taken for Alt alone.
            if (c.eatenByAccelerator && m.message == WM_SYSKEYDOWN && int(m.wParam) == c.key) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        EXPECT_EQ(messagesOf(w, {WM_ENTERMENULOOP}).size(), c.enters ? 1u : 0u);
        EXPECT_TRUE(commands().empty());
        EXPECT_EQ(highlightedBarTitle(w), -1);
        // Unused Escapes must not be injected while the queue is drained, so the hook is taken off
        // for the pump and put back for the next case.
        setIdleHook({});
        pump();
        setIdleHook([this] {
            if (next >= steps.size()) return false;
            steps[next++]();
            return true;
        });
    }
}

// A bar title without a drop-down is a command of its own.
TEST_F(MenuLoop, BarTitleThatIsACommandIsChosen) {
    // The new titles get indices 2 and 3 after File and Edit. The bar is already on screen, so
    // DrawMenuBar has to be called for the change to show.
    AppendMenu(bar, MF_STRING, 301, "&Go");
    AppendMenu(bar, MF_STRING | MF_GRAYED, 302, "&Halt");
    DrawMenuBar(w);
    struct Case {
        const char* name;
        int clicked; // title clicked to open; -1: the keys below
        bool withAlt;
        std::vector<int> opening, inside;
        std::vector<WPARAM> expected;
    };
    // From File, the first Left wraps to title 3, the greyed Halt, and the second reaches title 2,
    // Go, where Enter gives 301. A greyed title has no drop-down to close, so a single Escape
    // leaves the loop.
    const Case cases[] = {
        {"click", 2, false, {}, {}, {301}},
        {"click on the greyed one, then Escape", 3, false, {}, {VK_ESCAPE}, {}},
        {"Alt+G", -1, true, {'G'}, {}, {301}},
        {"F10, Left twice, Enter", -1, false, {VK_F10}, {VK_LEFT, VK_LEFT, VK_RETURN}, {301}},
        {"Alt+H, greyed", -1, true, {'H'}, {VK_ESCAPE}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectChoice(c.clicked, c.withAlt, c.opening, c.inside, c.expected);
    }
}

TEST_F(MenuLoop, MouseOverPopupItemOpensSubmenuToTheRight) {
    HWND sub = nullptr;
    // The first step only moves the mouse. The submenu is looked for in the second, after the loop
    // has handled the move.
    steps = {[&] {
                 POINT p = item(file, dropDown(0), 3); // "&Recent"
                 injectMouseMove(p.x, p.y);
             },
             [&] {
                 HWND drop = dropDown(0);
                 RECT d, s;
                 GetWindowRect(drop, &d);
                 POINT p = item(file, drop, 3);
                 // The submenu overlaps the drop-down by its border. If the drop-down ends at x =
                 // 120, the submenu starts at 118 and the probe at 125 is 7 pixels inside it,
                 // clear of the drop-down.
                 sub = inputTargetAt(d.right + 5, p.y);
                 ASSERT_TRUE(isMenuPopup(sub));
                 GetWindowRect(sub, &s);
                 EXPECT_EQ(s.left, d.right - BORDER);
                 POINT one = item(recent, sub, 0);
                 injectClick(one.x, one.y);
             }};
    POINT t = title(0);
    injectClick(t.x, t.y);
    pump();
    EXPECT_EQ(commands(), std::vector<WPARAM>{111});
    EXPECT_FALSE(IsWindow(sub));
    expectLoopEndedCleanly();
}

TEST_F(MenuLoop, OwnerHearsInitMenuThenInitMenuPopupAndMayGreyItems) {
    // Greys Copy at the moment its popup is announced, which must be early enough to affect that
    // same popup. Comparing wParam with edit leaves the announcement for File alone.
    recorderHook = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wp) == edit)
            EnableMenuItem(edit, 201, MF_GRAYED);
        return false;
    };
    // With File open, moving onto the Edit title switches drop-downs without a press. The click on
    // the freshly greyed Copy is refused and keeps the menu open, so a last click outside the
    // menus is needed to end the loop.
    steps = {[&] {
                 POINT t = title(1); // on to Edit
                 injectMouseMove(t.x, t.y);
             },
             [&] {
                 POINT p = item(edit, dropDown(1), 0); // "&Copy", greyed by the owner
                 injectClick(p.x, p.y);
             },
             [&] { injectClick(290, 190); }};
    POINT t = title(0);
    injectClick(t.x, t.y);
    pump();
    EXPECT_TRUE(commands().empty());
    expectLoopEndedCleanly();
    std::vector<Received> inits;
    for (const Received& r : received)
        if (r.window == w && (r.message == WM_INITMENU || r.message == WM_INITMENUPOPUP ||
                              r.message == WM_ENTERMENULOOP || r.message == WM_EXITMENULOOP))
            inits.push_back(r);
    // An ASSERT, because the lines below index the vector. WM_INITMENU comes once for the whole
    // loop, while WM_INITMENUPOPUP comes for each of the two drop-downs shown.
    ASSERT_EQ(inits.size(), 5u);
    EXPECT_EQ(inits[0].message, WM_ENTERMENULOOP);
    EXPECT_EQ(inits[1].message, WM_INITMENU);
    EXPECT_EQ(inits[1].wParam, reinterpret_cast<WPARAM>(bar));
    EXPECT_EQ(inits[2].message, WM_INITMENUPOPUP);
    EXPECT_EQ(inits[2].wParam, reinterpret_cast<WPARAM>(file));
    // The low word is the title's position in the bar, 0 for File and 1 for Edit. The high word is
    // 0 because neither is the window menu.
    EXPECT_EQ(inits[2].lParam, MAKELPARAM(0, 0));
    EXPECT_EQ(inits[3].message, WM_INITMENUPOPUP);
    EXPECT_EQ(inits[3].wParam, reinterpret_cast<WPARAM>(edit));
    EXPECT_EQ(inits[3].lParam, MAKELPARAM(1, 0));
    EXPECT_EQ(inits[4].message, WM_EXITMENULOOP);
}

TEST_F(MenuLoop, TrackPopupMenuReturnsOrPostsTheChoice) {
    struct Case {
        const char* name;
        UINT flags;
        int clicked; // item row; -1: Escape instead
        BOOL result;
        std::vector<WPARAM> posted;
    };
    // Row 2 is Gamma, whose id is 3. With TPM_RETURNCMD the call returns that id, or 0 when
    // nothing was chosen. Without it the result is TRUE even after Escape, and only a posted
    // WM_COMMAND tells of a choice.
    const Case cases[] = {
        {"returned", TPM_RETURNCMD, 2, 3, {}},
        {"posted", 0, 2, TRUE, {3}},
        {"greyed, then Escape", TPM_RETURNCMD, 1, 0, {}},
        {"Escape", TPM_RETURNCMD, -1, 0, {}},
        {"Escape, nothing posted", 0, -1, TRUE, {}},
    };
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "&Alpha");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 2, "&Beta");
    AppendMenu(menu, MF_STRING, 3, "&Gamma\tDel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        steps.clear();
        next = 0;
        HWND popup = nullptr;
        steps.push_back([&] {
            // The menu is asked for at (50, 60), so a point 5 pixels further each way is inside
            // the popup and past its border.
            popup = inputTargetAt(55, 65);
            ASSERT_TRUE(isMenuPopup(popup));
            RECT r;
            GetWindowRect(popup, &r);
            EXPECT_EQ(r.left, 50);
            EXPECT_EQ(r.top, 60);
            if (c.clicked < 0) {
                injectKeyPress(VK_ESCAPE);
                return;
            }
            POINT p = item(menu, popup, c.clicked);
            injectClick(p.x, p.y);
        });
        // The click on greyed Beta leaves the menu open, so one more step is needed to let the
        // call return.
        if (c.clicked == 1) steps.push_back([] { injectKeyPress(VK_ESCAPE); });
        // The call runs the loop itself and returns only when the menu has closed, so the steps
        // may refer to locals of this iteration.
        EXPECT_EQ(TrackPopupMenu(menu, c.flags, 50, 60, 0, w, nullptr), c.result);
        EXPECT_EQ(next, steps.size());
        EXPECT_FALSE(IsWindow(popup));
        std::vector<Received> initMenu;
        for (const Received& r : received)
            if (r.message == WM_INITMENU || r.message == WM_INITMENUPOPUP) initMenu.push_back(r);
        ASSERT_EQ(initMenu.size(), 2u);
        // There is no bar here, so both messages carry the popup menu itself.
        EXPECT_EQ(initMenu[0].wParam, reinterpret_cast<WPARAM>(menu));
        EXPECT_EQ(initMenu[1].wParam, reinterpret_cast<WPARAM>(menu));
        // The choice is posted, not sent, so it reaches the window only when messages are pumped
        // after the call.
        pump();
        EXPECT_EQ(commands(), c.posted);
    }
    // This menu was never attached to a window or another menu, so nothing else would destroy it.
    DestroyMenu(menu);
}

TEST_F(MenuLoop, TrackPopupMenuRefusesBadArguments) {
    // The menu is valid and has an item, so a refusal can only come from the null menu or the null
    // owner. No steps are queued: both calls must return without waiting for input.
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "A");
    EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, w, nullptr));
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, nullptr, nullptr));
    DestroyMenu(menu);
}

TEST_F(MenuLoop, DropDownIsPainted) {
    // The move that lights New and the pixel checks are separate steps, so the loop handles the
    // move before the pixels are read.
    steps = {[&] {
                 POINT p = item(file, dropDown(0), 0);
                 injectMouseMove(p.x, p.y); // lights "&New"
             },
             [&] {
                 HWND drop = dropDown(0);
                 RECT r;
                 GetWindowRect(drop, &r);
                 int width = r.right - r.left, height = r.bottom - r.top, h = GetSystemMetrics(SM_CYMENU);
                 // Five rows, of which four hold text. With a menu height of 20 this is 4 + 80 + 8
                 // = 92, which also confirms the row heights that item() relies on.
                 EXPECT_EQ(height, 2 * BORDER + 4 * h + SEPARATOR);
                 // Raised border, menu face inside it.
                 EXPECT_EQ(pixelAt(drop, 0, 0), sysPixel(COLOR_BTNHIGHLIGHT));
                 EXPECT_EQ(pixelAt(drop, width - 1, height - 1), sysPixel(COLOR_BTNSHADOW));
                 EXPECT_EQ(pixelAt(drop, 1, 1), sysPixel(COLOR_MENU));
                 // "&New" lit, its text and accelerator in the highlight text colour.
                 RECT newRow{BORDER, BORDER, width - BORDER, BORDER + h};
                 EXPECT_EQ(pixelAt(drop, BORDER, BORDER), sysPixel(COLOR_HIGHLIGHT));
                 EXPECT_GT(countOf(drop, newRow, sysPixel(COLOR_HIGHLIGHTTEXT)), 0);
                 // The right half of the row, short of the 16 pixels kept for the submenu arrow.
                 // Text found here shows that what follows the tab is set apart from the label.
                 RECT accelerator{width / 2, BORDER, width - BORDER - 16, BORDER + h};
                 EXPECT_GT(countOf(drop, accelerator, sysPixel(COLOR_HIGHLIGHTTEXT)), 0);
                 // The separator's etched line.
                 int mid = BORDER + h + SEPARATOR / 2 - 1;
                 // With a row height of 20, the separator covers y = 22 to 29 and the dark line
                 // falls on 2 + 20 + 4 - 1 = 25, with the light one directly below it on 26.
                 EXPECT_EQ(pixelAt(drop, width / 2, mid), sysPixel(COLOR_BTNSHADOW));
                 EXPECT_EQ(pixelAt(drop, width / 2, mid + 1), sysPixel(COLOR_BTNHIGHLIGHT));
                 // "&Open" greyed: grey text, none in the menu text colour.
                 RECT openRow{BORDER, BORDER + h + SEPARATOR, width - BORDER, BORDER + 2 * h + SEPARATOR};
                 EXPECT_GT(countOf(drop, openRow, sysPixel(COLOR_GRAYTEXT)), 0);
                 EXPECT_EQ(countOf(drop, openRow, sysPixel(COLOR_MENUTEXT)), 0);
                 // "&Recent" has the submenu arrow at the right.
                 int recentMid = BORDER + 2 * h + SEPARATOR + h / 2;
                 EXPECT_EQ(pixelAt(drop, width - BORDER - 16 + 7, recentMid), sysPixel(COLOR_MENUTEXT));
                 // "E&xit" has the check mark in the left column.
                 int exitMid = BORDER + 3 * h + SEPARATOR + h / 2;
                 EXPECT_EQ(pixelAt(drop, BORDER + 5, exitMid), sysPixel(COLOR_MENUTEXT));
                 RECT checkColumn{BORDER, exitMid - h / 2, BORDER + 16, exitMid + h / 2};
                 EXPECT_GT(countOf(drop, checkColumn, sysPixel(COLOR_MENUTEXT)), 4);
                 // The open title is lit in the bar.
                 std::vector<RECT> cells = menuBarCells(w);
                 // One pixel in from the cell's corner is background rather than text, so it shows
                 // whether the title is lit.
                 EXPECT_EQ(pixelAt(w, cells[0].left + 1, cells[0].top + 1), sysPixel(COLOR_HIGHLIGHT));
                 EXPECT_EQ(pixelAt(w, cells[1].left + 1, cells[1].top + 1), sysPixel(COLOR_MENU));
                 // A press of Alt leaves the whole loop at once, where Escape would need two
                 // steps. Its release must not start the loop again.
                 injectKeyPress(VK_MENU);
             }};
    POINT t = title(0);
    injectClick(t.x, t.y);
    pump();
    expectLoopEndedCleanly();
    std::vector<RECT> cells = menuBarCells(w);
    // Ending the loop must also repaint the title, not just forget that it was lit.
    EXPECT_EQ(pixelAt(w, cells[0].left + 1, cells[0].top + 1), sysPixel(COLOR_MENU));
}

// The mnemonic is underlined: the label as painted differs from the same
// text drawn without its prefix only by the underline below the letter.
TEST_F(MenuLoop, MnemonicIsUnderlined) {
    // The menu is opened by a click and the mouse stays on the title, so New is not lit and its
    // text can be looked for in the ordinary menu colour.
    steps = {[&] {
                 HWND drop = dropDown(0);
                 RECT r;
                 GetWindowRect(drop, &r);
                 int h = GetSystemMetrics(SM_CYMENU);
                 RECT labelRow{BORDER + 16, BORDER, BORDER + 16 + 8, BORDER + h}; // under the "N" of "&New"
                 int withPrefix = countOf(drop, labelRow, sysPixel(COLOR_MENUTEXT));
                 RECT rest{BORDER + 16 + 8, BORDER, r.right - r.left - BORDER, BORDER + h};
                 EXPECT_GT(withPrefix, 0);
                 EXPECT_GT(countOf(drop, rest, sysPixel(COLOR_MENUTEXT)), 0);
                 // The underline: a run of text-coloured pixels on one row below the letter's middle.
                 int longest = 0;
                 // Finds the longest unbroken horizontal run in the lower half of the row. run
                 // drops to 0 at a pixel of another colour and starts afresh on each line, so two
                 // text pixels, a gap and five more count as 5. The upright strokes of the letter
                 // give only short runs, which leaves the underline to reach 5.
                 for (int y = BORDER + h / 2; y < BORDER + h; y++) {
                     int run = 0;
                     for (int x = labelRow.left; x < labelRow.right; x++) {
                         run = pixelAt(drop, x, y) == sysPixel(COLOR_MENUTEXT) ? run + 1 : 0;
                         longest = std::max(longest, run);
                     }
                 }
                 EXPECT_GE(longest, 5);
                 injectKeyPress(VK_ESCAPE);
             },
             [] { injectKeyPress(VK_ESCAPE); }};
    POINT t = title(0);
    injectClick(t.x, t.y);
    pump();
    expectLoopEndedCleanly();
}

} // namespace
