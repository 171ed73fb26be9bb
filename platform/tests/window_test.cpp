// The window tree: classes, creation and destruction with their messages,
// relations, words, text, rectangles, show states and z-order.
#include "test_support.h"

namespace {

using Window = WindowTest;

TEST_F(Window, ClassesRegisterOnceAndIgnoreCase) {
    WNDCLASS wc{};
    wc.lpfnWndProc = recorderProc;
    wc.lpszClassName = "REC";
    // The fixture has already registered "Rec", and class names are compared without regard to
    // case, so this registration fails with 0.
    EXPECT_EQ(RegisterClass(&wc), 0); // "Rec" exists already
    WNDCLASS info{};
    ASSERT_TRUE(GetClassInfo(nullptr, "rec", &info));
    EXPECT_EQ(info.lpfnWndProc, recorderProc);
    // The 4 comes from the fixture's registration. The refused WNDCLASS above had 0 here, so this
    // also shows that it replaced nothing.
    EXPECT_EQ(info.cbWndExtra, 4);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    HWND w = top(0, 0, 10, 10);
    char name[16];
    // The return value is the length without the terminator, and the name keeps the spelling it
    // was registered with.
    EXPECT_EQ(GetClassName(w, name, sizeof name), 3);
    EXPECT_STREQ(name, "Rec");
    EXPECT_FALSE(UnregisterClass("Rec", nullptr)); // still in use
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("Rec", nullptr));
    // Registered message names ignore case as well, so both spellings share one number. Numbers
    // start at 0xC000, above the range left to applications' own messages.
    EXPECT_EQ(RegisterWindowMessage("commdlg_FindReplace"), RegisterWindowMessage("COMMDLG_FINDREPLACE"));
    EXPECT_GE(RegisterWindowMessage("commdlg_FindReplace"), 0xC000u);
    EXPECT_NE(RegisterWindowMessage("other"), RegisterWindowMessage("commdlg_FindReplace"));
}

TEST_F(Window, CreationSendsItsMessagesInOrder) {
    HWND w = top(10, 20, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "Dravel");
    ASSERT_NE(w, nullptr);
    std::vector<UINT> expected = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW};
    // The filter drops other messages sent during creation, such as those of activation, so only
    // the relative order of these five is fixed here.
    std::vector<UINT> got = messagesOf(w, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    char title[32];
    EXPECT_EQ(GetWindowText(w, title, sizeof title), 6);
    EXPECT_STREQ(title, "Dravel");
}

TEST_F(Window, CreateStructReachesWmCreate) {
    int tag = 0;
    void* seen = nullptr;
    // The hook only looks: returning false lets recorderProc go on to DefWindowProc, so creation
    // proceeds as usual. The pointer passed last to CreateWindow must arrive unchanged in
    // lpCreateParams.
    recorderHook = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
        if (m == WM_CREATE) seen = reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams;
        return false;
    };
    HWND w = CreateWindow("Rec", "t", WS_POPUP, 1, 2, 3, 4, nullptr, nullptr, nullptr, &tag);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(seen, &tag);
}

TEST_F(Window, CreateRefusedByWmCreate) {
    recorderHook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_CREATE) return false;
        // A result of -1 from WM_CREATE cancels the creation. Returning true keeps DefWindowProc
        // from answering in its place.
        r = -1;
        return true;
    };
    HWND w = top(0, 0, 10, 10);
    EXPECT_EQ(w, nullptr);
    // The caller never gets a handle, so the messages of all windows are examined. The half-made
    // window still receives WM_DESTROY and WM_NCDESTROY, which lets a procedure release what it
    // set up.
    std::vector<UINT> all = messagesOf(nullptr, {WM_CREATE, WM_DESTROY, WM_NCDESTROY});
    EXPECT_EQ(all, (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(Window, DefaultPlaces) {
    // With CW_USEDEFAULT as x and as width, the zeros given for y and height are not used. The
    // default size is three quarters of the 1024 x 768 screen, that is 768 x 576.
    HWND frame = top(CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, WS_OVERLAPPEDWINDOW);
    RECT r;
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 768);
    EXPECT_EQ(r.bottom, 576);
    // For a child the defaults do not stand for a part of the screen: it comes out with an empty
    // client area.
    HWND c = child(frame, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    GetClientRect(c, &r);
    EXPECT_TRUE(IsRectEmpty(&r));
    // A child placed at x with a default y (the toolbar) sits at the top.
    HWND placed = child(frame, 0, CW_USEDEFAULT, 40, 20);
    GetWindowRect(placed, &r);
    RECT client;
    GetWindowRect(frame, &client);
    POINT origin{0, 0};
    // Gives the screen position of the frame's client area, which lies below the caption. The
    // child's top must equal it, showing that a default y became 0 in client coordinates.
    ClientToScreen(frame, &origin);
    EXPECT_EQ(r.top, origin.y);
    EXPECT_EQ(r.bottom, origin.y + 20);
}

// A top-level window given x and width but a default y and height (a
// settings file that holds only some of a placement) lies on the screen
// with the default height.
TEST_F(Window, DefaultYAndHeightBesideAGivenPlace) {
    // Each default is resolved on its own: y becomes 0 and the height 576, while the given x and
    // width hold, so the right edge is 40 + 300 = 340.
    HWND frame = top(40, CW_USEDEFAULT, 300, CW_USEDEFAULT, WS_OVERLAPPEDWINDOW);
    RECT r;
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 340);
    EXPECT_EQ(r.bottom, 576);
}

TEST_F(Window, DestroySendsDestroyParentFirstAndNcDestroyChildFirst) {
    HWND parent = top(0, 0, 100, 100);
    HWND a = child(parent, 0, 0, 10, 10, 1);
    HWND b = child(a, 0, 0, 5, 5, 2);
    bool childrenExistedDuringParentDestroy = false;
    // Records whether the descendants still exist when the parent hears WM_DESTROY, the last
    // moment at which a parent can rely on using its children.
    recorderHook = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (w == parent && m == WM_DESTROY) childrenExistedDuringParentDestroy = IsWindow(a) && IsWindow(b);
        return false;
    };
    // Drops the creation messages so that the log holds the destruction alone.
    received.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : received)
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) order.push_back({r.window, r.message});
    // WM_DESTROY travels down from parent to a to b while the whole tree exists. WM_NCDESTROY then
    // comes back up from b to a to parent, so each window's final message follows those of its
    // descendants.
    std::vector<std::pair<HWND, UINT>> expected = {{parent, WM_DESTROY}, {a, WM_DESTROY},
                                                   {b, WM_DESTROY},      {b, WM_NCDESTROY},
                                                   {a, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(childrenExistedDuringParentDestroy);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
    // Handles of destroyed windows stay harmless to use: destroying again fails, sending returns 0
    // and posting is refused.
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
}

TEST_F(Window, OwnedWindowsGoFirst) {
    HWND owner = top(0, 0, 100, 100);
    HWND popup = CreateWindow("Rec", "dialog", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner, nullptr, nullptr,
                              nullptr);
    // For a popup GetParent returns the owner, although the popup is not a child and is placed in
    // screen coordinates.
    EXPECT_EQ(GetParent(popup), owner); // a popup's owner
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    received.clear();
    DestroyWindow(owner);
    std::vector<HWND> destroyed;
    for (const Received& r : received)
        if (r.message == WM_DESTROY) destroyed.push_back(r.window);
    // The owned popup gets its WM_DESTROY before the owner does, the reverse of the order between
    // a parent and its children.
    EXPECT_EQ(destroyed, (std::vector<HWND>{popup, owner}));
}

TEST_F(Window, DestroyFromInsideItsOwnHandler) {
    HWND w = top(0, 0, 10, 10);
    recorderHook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        // The window is gone when the hook returns false, and recorderProc then passes the dead
        // handle to DefWindowProc. The window system has to cope with a window vanishing in the
        // middle of its own message.
        if (m == WM_USER) DestroyWindow(h);
        return false;
    };
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    HWND again = top(0, 0, 10, 10);
    SendMessage(again, WM_CLOSE, 0, 0); // DefWindowProc destroys
    EXPECT_FALSE(IsWindow(again));
}

TEST_F(Window, Relations) {
    HWND parent = top(0, 0, 100, 100);
    HWND a = child(parent, 0, 0, 10, 10, 101);
    HWND b = child(parent, 20, 0, 10, 10, 102);
    HWND grandchild = child(a, 0, 0, 5, 5, 201);
    EXPECT_EQ(GetParent(a), parent);
    EXPECT_EQ(GetParent(parent), nullptr);
    // IsChild looks through all depths but does not count a window as its own child. GetDlgItem
    // below stops at direct children.
    EXPECT_TRUE(IsChild(parent, grandchild));
    EXPECT_FALSE(IsChild(a, b));
    EXPECT_FALSE(IsChild(parent, parent));
    EXPECT_EQ(GetDlgItem(parent, 102), b);
    EXPECT_EQ(GetDlgItem(parent, 201), nullptr); // direct children only
    EXPECT_EQ(GetDlgCtrlID(b), 102);
    // The class is matched without regard to case, and the title is the default one that top()
    // gives.
    EXPECT_EQ(FindWindow("rec", "top"), parent);
    EXPECT_EQ(FindWindow(nullptr, "nothing"), nullptr);
    EXPECT_TRUE(IsWindow(GetDesktopWindow()));
}

TEST_F(Window, WordsAndExtraBytes) {
    HWND w = top(0, 0, 10, 10);
    int node = 0;
    // The class asks for 4 extra bytes, but a pointer takes 8 in a 64-bit build. The space is
    // doubled so that code written for 4-byte values can keep a pointer at offset 0.
    EXPECT_EQ(SetWindowLongPtr(w, 0, reinterpret_cast<LONG_PTR>(&node)), 0);
    EXPECT_EQ(GetWindowLongPtr(w, 0), reinterpret_cast<LONG_PTR>(&node));
    EXPECT_EQ(SetWindowLongPtr(w, 4, 1), 0); // beyond the doubled 4 bytes
    EXPECT_EQ(SetWindowLongPtr(w, GWLP_USERDATA, 77), 0);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 77);
    EXPECT_EQ(SetWindowLong(w, 8, 5), 0); // outside the extra bytes
    EXPECT_EQ(GetWindowLong(w, 8), 0);
    // The return value is the previous one, so this also shows that the refused writes at offsets
    // 4 and 8 left the pointer intact.
    EXPECT_EQ(SetWindowLongPtr(w, 0, 0), reinterpret_cast<LONG_PTR>(&node));
    // A 4-byte value at offset 4 fits into the doubled 8 bytes, where a pointer-sized one did not.
    // It finds 0 there because the pointer covering those bytes was just cleared.
    EXPECT_EQ(SetWindowLong(w, 4, 5), 0);
    EXPECT_EQ(GetWindowLong(w, 4), 5);
    EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(recorderProc));
    // The class still reports the 4 bytes it was registered with, not the doubled amount.
    EXPECT_EQ(GetClassLongPtr(w, GCL_CBWNDEXTRA), 4);
}

LRESULT subclassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER + 1) return 1234;
    // The procedure being replaced is kept in the window's user data, so a window subclassed this
    // way cannot use GWLP_USERDATA for anything else.
    auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_USERDATA));
    return CallWindowProc(old, w, m, wp, lp);
}

TEST_F(Window, Subclassing) {
    HWND w = top(0, 0, 10, 10);
    LONG_PTR old = SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc));
    // Has to follow directly: a message that reached subclassProc between these two calls would
    // find no old procedure to pass it to.
    SetWindowLongPtr(w, GWLP_USERDATA, old);
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 1234);
    received.clear();
    SendMessage(w, WM_USER + 2, 0, 0);
    // The message that subclassProc does not answer reaches the recorder exactly once, so the old
    // procedure is still in the chain.
    EXPECT_EQ(messagesOf(w), std::vector<UINT>{WM_USER + 2});
}

TEST_F(Window, TextGoesThroughMessages) {
    HWND w = top(0, 0, 10, 10);
    received.clear();
    EXPECT_TRUE(SetWindowText(w, "a longer title"));
    EXPECT_EQ(GetWindowTextLength(w), 14);
    char small[6];
    // A buffer of 6 holds 5 characters and the terminator, and the return value counts the
    // characters copied, not the full 14.
    EXPECT_EQ(GetWindowText(w, small, sizeof small), 5);
    EXPECT_STREQ(small, "a lon");
    // Each of the three calls sends one message, and GetWindowText does not ask for the length
    // first. A window procedure can therefore supply or change its own text.
    EXPECT_EQ(messagesOf(w), (std::vector<UINT>{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}));
}

TEST_F(Window, NonClientFramesFollowTheStyle) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        RECT insets; // left, top, right, bottom
    };
    // The insets add up from parts. The overlapped style has a frame of 4 and 19 for the caption,
    // hence 23 at the top, and the caption alone has a frame of 3, hence 22. Scroll bars take 16
    // at the right and bottom, and the client edge takes 2 all round.
    const Case cases[] = {
        {WS_POPUP, 0, {0, 0, 0, 0}},
        {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
        {WS_OVERLAPPEDWINDOW, 0, {4, 23, 4, 4}},
        {WS_POPUP | WS_CAPTION, 0, {3, 22, 3, 3}},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 16, 16}},
        {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        HWND w = CreateWindowEx(c.exStyle, "Rec", "", c.style, 100, 50, 200, 150, nullptr, nullptr, nullptr,
                                nullptr);
        RECT client;
        GetClientRect(w, &client);
        // For WS_OVERLAPPEDWINDOW this gives 200 - 4 - 4 = 192 across and 150 - 23 - 4 = 123 down.
        EXPECT_EQ(client.right, 200 - c.insets.left - c.insets.right) << std::hex << c.style;
        EXPECT_EQ(client.bottom, 150 - c.insets.top - c.insets.bottom) << std::hex << c.style;
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        EXPECT_EQ(origin.x, 100 + c.insets.left);
        EXPECT_EQ(origin.y, 50 + c.insets.top);
        RECT adjusted{0, 0, 10, 10};
        // Goes the other way, from a client rectangle to the window around it, so the left and top
        // insets come out negative. Right and bottom are not compared: in Win32 this function
        // leaves scroll bars out of account.
        AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
        EXPECT_EQ(adjusted.left, -c.insets.left);
        EXPECT_EQ(adjusted.top, -c.insets.top);
        DestroyWindow(w);
    }
}

TEST_F(Window, ChildCoordinatesAreInTheParentClientArea) {
    HWND parent = top(100, 100, 400, 300, WS_POPUP | WS_BORDER | WS_VISIBLE);
    HWND c = child(parent, 10, 20, 50, 40);
    RECT r;
    GetWindowRect(c, &r);
    // 100 for the parent, 1 for its border and 10 for the child's place make 111, and 100 + 1 + 20
    // makes 121.
    EXPECT_EQ(r.left, 111);
    EXPECT_EQ(r.top, 121);
    POINT p{5, 5};
    // The child has no frame, so its client point 5,5 moves by its place 10,20 to 15,25, with no
    // trip through screen coordinates.
    MapWindowPoints(c, parent, &p, 1);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, 25);
    // The assignment in parentheses yields p itself, so its address is passed after it has been
    // set to the child's screen origin.
    ScreenToClient(c, &(p = {111, 121}));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(ChildWindowFromPoint(parent, {15, 25}), c);
    // A point inside the client area that no child covers belongs to the parent itself.
    EXPECT_EQ(ChildWindowFromPoint(parent, {200, 200}), parent);
}

TEST_F(Window, MoveWindowSendsMoveAndSizeOnlyForWhatChanged) {
    HWND w = top(0, 0, 100, 100);
    received.clear();
    MoveWindow(w, 10, 10, 100, 100, TRUE);
    EXPECT_EQ(messagesOf(w, {WM_MOVE, WM_SIZE}), std::vector<UINT>{WM_MOVE});
    received.clear();
    // The position is repeated unchanged, so WM_MOVE stays away and only WM_SIZE is sent.
    MoveWindow(w, 10, 10, 120, 90, TRUE);
    EXPECT_EQ(messagesOf(w, {WM_MOVE, WM_SIZE}), std::vector<UINT>{WM_SIZE});
    // Relies on WM_SIZE being the last message recorded. The popup has no frame, so the client
    // size it carries equals the window size.
    EXPECT_EQ(received.back().lParam, MAKELPARAM(120, 90));
    EXPECT_EQ(received.back().wParam, SIZE_RESTORED);
}

TEST_F(Window, WindowPosChangingMayAlterTheRequest) {
    HWND parent = top(0, 0, 200, 200);
    HWND bezel = child(parent, 0, 0, 50, 50, 1);
    HWND other = child(parent, 0, 0, 50, 50, 2);
    recorderHook = [&](HWND w, UINT m, WPARAM, LPARAM lp, LRESULT&) {
        // The handler gets a pointer to the pending request and edits it in place before it is
        // carried out. Returning false still lets DefWindowProc see the message.
        if (w == bezel && m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->flags |= SWP_NOZORDER;
        return false;
    };
    EXPECT_EQ(GetTopWindow(parent), bezel); // children are created below their siblings
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(parent), other);
    // The caller asks for the top and does not pass SWP_NOZORDER, so the flag added by the hook is
    // all that keeps the order. The move to 5,5 is still carried out.
    SetWindowPos(bezel, HWND_TOP, 5, 5, 0, 0, SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(parent), other); // the bezel kept its place in the z-order
    RECT r;
    GetWindowRect(bezel, &r);
    EXPECT_EQ(r.left, 5);
}

TEST_F(Window, ZOrder) {
    HWND parent = top(0, 0, 200, 200);
    HWND a = child(parent, 0, 0, 10, 10, 1);
    HWND b = child(parent, 0, 0, 10, 10, 2);
    HWND c = child(parent, 0, 0, 10, 10, 3);
    // Walks the siblings from the topmost to the bottom one.
    auto order = [&] {
        std::vector<HWND> out;
        for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            out.push_back(w);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
    BringWindowToTop(c);
    EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
    // The second argument names the window to go directly below, so a moves from the top to just
    // under b.
    SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND>{b, a, c}));
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);

    HWND t1 = top(0, 0, 10, 10);
    HWND t2 = top(0, 0, 10, 10);
    // A new top-level window goes above the existing ones, whereas a new child is put below its
    // siblings.
    EXPECT_EQ(GetTopWindow(nullptr), t2);
    HWND pinned = CreateWindowEx(WS_EX_TOPMOST, "Rec", "", WS_POPUP | WS_VISIBLE, 0, 0, 5, 5, nullptr,
                                 nullptr, nullptr, nullptr);
    // Raises t1 above t2 but not past the topmost window: BringWindowToTop works within a window's
    // own group.
    BringWindowToTop(t1);
    EXPECT_EQ(GetTopWindow(nullptr), pinned); // topmost windows stay above
    EXPECT_EQ(GetWindow(pinned, GW_HWNDNEXT), t1);
    (void)t2;
}

TEST_F(Window, MaximizeMinimizeRestore) {
    HWND frame = top(50, 60, 400, 300, WS_OVERLAPPEDWINDOW);
    received.clear();
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(frame));
    RECT r;
    GetWindowRect(frame, &r);
    // A maximized window hangs its frame of 4 over each screen edge, so that its client area
    // reaches the full width of 1024.
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.top, -4);
    EXPECT_EQ(r.right, 1024 + 4);
    EXPECT_EQ(r.bottom, 768 + 4);
    std::vector<UINT> sizeTypes;
    for (const Received& m : received)
        if (m.message == WM_SIZE) sizeTypes.push_back(UINT(m.wParam));
    // One WM_SIZE in a single step: a window that lays itself out on this message does so once,
    // with the final size.
    EXPECT_EQ(sizeTypes, std::vector<UINT>{UINT(SIZE_MAXIMIZED)});
    EXPECT_EQ(messagesOf(frame, {WM_GETMINMAXINFO}).size(), 1u);

    received.clear();
    ShowWindow(frame, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(frame));
    // Minimized and maximized exclude each other, even though the window was maximized just
    // before.
    EXPECT_FALSE(IsZoomed(frame));
    RECT client;
    GetClientRect(frame, &client);
    EXPECT_TRUE(IsRectEmpty(&client));
    bool minimized = false;
    for (const Received& m : received)
        minimized |= m.message == WM_SIZE && m.wParam == SIZE_MINIMIZED;
    EXPECT_TRUE(minimized);

    received.clear();
    ShowWindow(frame, SW_RESTORE);
    EXPECT_FALSE(IsIconic(frame));
    GetWindowRect(frame, &r);
    // The place given at creation outlasted both changes: left 50, right 50 + 400 = 450.
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 450);
    bool restored = false;
    for (const Received& m : received)
        restored |= m.message == WM_SIZE && m.wParam == SIZE_RESTORED;
    EXPECT_TRUE(restored);
}

TEST_F(Window, MaximizeFollowsMinMaxInfo) {
    HWND canvas = top(0, 0, 600, 400);
    HWND node = child(canvas, 10, 10, 50, 50, 1, "Rec", WS_CHILD | WS_VISIBLE | WS_THICKFRAME);
    recorderHook = [&](HWND w, UINT m, WPARAM, LPARAM lp, LRESULT&) {
        if (w != node || m != WM_GETMINMAXINFO) return false;
        auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
        // The proposed size is filled in before the message is sent: the parent's client width of
        // 600 plus a frame of 4 on each side.
        EXPECT_EQ(mm->ptMaxSize.x, 600 + 8);
        mm->ptMaxSize = {300, 200};
        mm->ptMaxPosition = {0, 0};
        // Returning true answers the message here, so DefWindowProc cannot touch the values again.
        return true;
    };
    ShowWindow(node, SW_MAXIMIZE);
    RECT r;
    GetClientRect(node, &r);
    // The size in ptMaxSize is that of the whole window, so the client area is smaller by the
    // frame: 300 - 8 = 292 by 200 - 8 = 192.
    EXPECT_EQ(r.right, 300 - 8);
    EXPECT_EQ(r.bottom, 200 - 8);
}

TEST_F(Window, ShowAndHide) {
    HWND w = top(0, 0, 10, 10, WS_POPUP);
    EXPECT_FALSE(IsWindowVisible(w));
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded,
    // hence false here and true for the later SW_HIDE.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNA));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), nullptr); // not activated
    HWND c = child(w, 0, 0, 5, 5, 1, "Rec", WS_CHILD);
    EXPECT_FALSE(IsWindowVisible(c));
    ShowWindow(c, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(c));
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(c)); // hidden with its parent
    // Hiding the parent leaves the child's own WS_VISIBLE bit set. IsWindowVisible also looks at
    // the ancestors, so the child would appear again together with its parent.
    EXPECT_TRUE(GetWindowLongPtr(c, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(Window, SystemMetricsOfTheHeadlessDesktop) {
    EXPECT_STREQ(windowDriverName(), "headless");
    // Other tests rest on these figures: the default size of 768 x 576 and the maximized rectangle
    // follow from 1024 x 768, and the insets of sizable windows from the frame of 4.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(GetSystemMetrics(SM_CXHSCROLL), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, 1024);
    EXPECT_EQ(desktop.bottom, 768);
}

} // namespace
