// Modal and modeless dialogs from registered templates: the script driver,
// the log, the headless default, the owner kept disabled, the keyboard
// defaults (Enter, Escape, Tab) and the notifications a dialog procedure
// receives from its controls.
#include "platform/dialog_test.h"
#include "test_support.h"

namespace {

// Opens a sample dialog from a registered template and checks what it returned, stored and logged.
// Most tests queue a script of steps, then call run, which blocks while the steps act on the open
// dialog and returns once EndDialog is reached. SampleProc writes into the Sample passed to it, so
// the checks read that object after the window is gone. The template registry, script queue and
// dialog log outlive a single dialog, so a script must be queued before the dialog that is to take
// it.
constexpr int ID_NAME = 101, ID_LOUD = 102, ID_SLOW = 103, ID_FAST = 104, ID_KIND = 105, ID_LIST = 106,
              ID_TYPED = 107, ID_OFF = 108;

// The order of the controls is the Tab order the tests expect. WS_GROUP on "Slow" starts the radio
// group and WS_GROUP on the next combo box ends it, so "Slow" and "Fast" exclude each other. The
// last edit has a tab stop but is disabled, which gives the Tab test something to pass over.
DialogTemplate sampleTemplate() {
    using K = DialogControlKind;
    DialogTemplate t;
    t.caption = "Sample Settings";
    t.width = 200;
    t.height = 120;
    t.controls = {
        {K::Static, -1, "Name:", 5, 5, 30, 10},
        {K::Edit, ID_NAME, "", 40, 5, 100, 12, WS_TABSTOP},
        {K::CheckBox, ID_LOUD, "Loud", 5, 20, 60, 10, WS_TABSTOP},
        {K::RadioButton, ID_SLOW, "Slow", 5, 32, 60, 10, WS_GROUP | WS_TABSTOP},
        {K::RadioButton, ID_FAST, "Fast", 5, 44, 60, 10},
        {K::ComboBox, ID_KIND, "", 70, 20, 60, 50, WS_GROUP | WS_TABSTOP},
        {K::ListBox, ID_LIST, "", 140, 20, 50, 40, WS_TABSTOP},
        {K::ComboBox, ID_TYPED, "", 70, 35, 60, 50, CBS_DROPDOWN | WS_TABSTOP},
        {K::Edit, ID_OFF, "", 70, 60, 60, 12, WS_TABSTOP | WS_DISABLED},
        {K::PushButton, IDOK, "OK", 40, 100, 40, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {K::PushButton, IDCANCEL, "Cancel", 90, 100, 40, 14, WS_TABSTOP},
    };
    return t;
}

// What the sample dialog procedure saw and stored.
struct Sample {
    bool initialised = false;
    std::string name;
    UINT loud = 0;
    int speed = 0;
    // Starts at -2 because -1 is what CB_GETCURSEL answers for no selection; a value of -2
    // therefore means OK never stored anything.
    int kind = -2;
    std::vector<std::pair<int, int>> notifications; // control id, code
};

// The Sample arrives as the lParam of WM_INITDIALOG and is kept in the window's user data for
// later messages. It is not owned here, so the caller must keep it alive as long as the dialog can
// send messages.
INT_PTR SampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* sample = reinterpret_cast<Sample*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        sample = reinterpret_cast<Sample*>(lParam);
        SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
        sample->initialised = true;
        for (const char* k : {"alpha", "beta", "gamma"}) {
            SendDlgItemMessage(dialog, ID_KIND, CB_ADDSTRING, 0, LPARAM(k));
            SendDlgItemMessage(dialog, ID_LIST, LB_ADDSTRING, 0, LPARAM(k));
        }
        // Selects "beta", the item at index 1, which the script test reads back as the initial
        // choice.
        SendDlgItemMessage(dialog, ID_KIND, CB_SETCURSEL, 1, 0);
        CheckRadioButton(dialog, ID_SLOW, ID_FAST, ID_SLOW);
        // TRUE leaves the initial focus to the dialog manager, which gives it to the first tab
        // stop, ID_NAME. Several tests type without setting the focus and rely on this.
        return TRUE;
    case WM_COMMAND:
        // The user data is still zero until WM_INITDIALOG has stored the pointer, so a command
        // that comes earlier has nowhere to be recorded.
        if (!sample) return FALSE;
        // lParam holds the control's window for a notification and is zero for a command without
        // one, so only real notifications are listed. Recording comes before the OK and Cancel
        // branches so that the click that ends the dialog is listed too.
        if (lParam) sample->notifications.push_back({LOWORD(wParam), HIWORD(wParam)});
        // Only the id is compared, not the notification code, so a click on OK and Enter through
        // the default button end up in the same branch.
        if (LOWORD(wParam) == IDOK) {
            char text[64];
            GetDlgItemText(dialog, ID_NAME, text, sizeof text);
            sample->name = text;
            sample->loud = IsDlgButtonChecked(dialog, ID_LOUD);
            // "Slow" is the fallback: it is stored whenever "Fast" is not checked, even if neither
            // were.
            sample->speed = IsDlgButtonChecked(dialog, ID_FAST) ? ID_FAST : ID_SLOW;
            sample->kind = int(SendDlgItemMessage(dialog, ID_KIND, CB_GETCURSEL, 0, 0));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

class Dialogs : public WindowTest {
protected:
    // The log is emptied first because tests count its entries from zero. The template is
    // registered as "SAMPLEDLG" but opened as "SampleDlg", so each run also shows that names match
    // without regard to case.
    void SetUp() override {
        WindowTest::SetUp();
        clearDialogLog();
        registerDialogTemplate("SAMPLEDLG", sampleTemplate());
        owner = top(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "owner");
    }
    void TearDown() override {
        clearDialogLog();
        WindowTest::TearDown();
    }
    // The call is modal and returns only after the dialog has ended, which is why a Sample on the
    // test's stack is good enough.
    INT_PTR run(Sample& s) { return DialogBoxParam(nullptr, "SampleDlg", owner, SampleProc, LPARAM(&s)); }
    HWND owner = nullptr;
};

TEST_F(Dialogs, ScriptFillsAndReadsTheControlsAndOkStoresThem) {
    Sample s;
    bool ownerEnabled = true;
    std::string initialKind;
    std::vector<std::string> listed;
    HWND dialog = nullptr;
    queueDialogScript({
        [&](HWND d) {
            // The handle and the owner's state are captured while the dialog is open, because
            // after run returns the window is destroyed and the owner enabled again.
            dialog = d;
            ownerEnabled = IsWindowEnabled(owner);
        },
        readItemText(ID_KIND, &initialKind),
        readItemList(ID_LIST, &listed),
        setItemText(ID_NAME, "pump 1"),
        checkItem(ID_LOUD),
        checkItem(ID_FAST),
        selectItem(ID_KIND, 2),
        clickItem(IDOK),
    });
    EXPECT_EQ(run(s), IDOK);
    EXPECT_TRUE(s.initialised);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(initialKind, "beta");
    EXPECT_EQ(listed, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(s.name, "pump 1");
    EXPECT_EQ(s.loud, BST_CHECKED);
    EXPECT_EQ(s.speed, ID_FAST);
    EXPECT_EQ(s.kind, 2);
    ASSERT_EQ(dialogLog().size(), 1u);
    // The log keeps the spelling used to open the dialog, not the upper-case one it was registered
    // under.
    EXPECT_EQ(dialogLog()[0].name, "SampleDlg");
    EXPECT_EQ(dialogLog()[0].caption, "Sample Settings");
    EXPECT_TRUE(dialogLog()[0].modal);
    EXPECT_EQ(dialogLog()[0].result, IDOK);
}

// With no script queued the dialog writes its caption to stderr and ends with IDCANCEL instead of
// waiting for input. WM_INITDIALOG still runs first.
TEST_F(Dialogs, HeadlessWithoutAScriptSaysSoAndCancels) {
    Sample s;
    testing::internal::CaptureStderr();
    INT_PTR result = run(s);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "dialog: Sample Settings\n");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(s.initialised);
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_EQ(dialogLog().size(), 1u);
    EXPECT_EQ(dialogLog()[0].result, IDCANCEL);
}

TEST_F(Dialogs, EndedWhileInitialisingItNeverShowsNorTakesAScript) {
    testing::internal::CaptureStderr();
    // Ends the dialog with 42 from inside WM_INITDIALOG. The empty stderr shows that the headless
    // default was not reached, since that would have printed the caption.
    INT_PTR result = DialogBox(nullptr, "SampleDlg", owner, [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) EndDialog(d, 42);
        return m == WM_INITDIALOG;
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The ordinary run afterwards shows that the early end left nothing behind that disturbs the
    // next dialog or its script.
    Sample s;
    queueDialogScript({clickItem(IDOK)});
    EXPECT_EQ(run(s), IDOK);
}

TEST_F(Dialogs, UnknownTemplatesAndNumberedNames) {
    // An unknown name gives -1 and opens no window, yet it is logged with an empty caption, so it
    // accounts for the first of the two entries below.
    EXPECT_EQ(DialogBox(nullptr, "NoSuchDlg", owner, SampleProc), -1);
    registerDialogTemplate(MAKEINTRESOURCE(272), sampleTemplate());
    // A numbered resource is known by its text form, so 272 is found, and later logged, as "#272".
    EXPECT_NE(findDialogTemplate("#272"), nullptr);
    Sample s;
    queueDialogScript({clickItem(IDCANCEL)});
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(272), owner, SampleProc, LPARAM(&s)), IDCANCEL);
    ASSERT_EQ(dialogLog().size(), 2u);
    EXPECT_EQ(dialogLog()[0].name, "NoSuchDlg");
    EXPECT_EQ(dialogLog()[0].caption, "");
    EXPECT_EQ(dialogLog()[0].result, -1);
    EXPECT_EQ(dialogLog()[1].name, "#272");
    EXPECT_EQ(dialogLog()[1].result, IDCANCEL);
}

// What ends a dialog when the user acts on it by keyboard or frame.
TEST_F(Dialogs, EnterEscapeCloseAndAnOpenScriptEnd) {
    struct Case {
        const char* what;
        DialogStep act;
        INT_PTR result;
    };
    // Each entry pairs one action with the result it must give. The last one does nothing, so its
    // script runs out while the dialog is still open.
    std::vector<Case> cases = {
        {"Enter in the edit clicks the default button", [](HWND) { injectKeyPress(VK_RETURN); }, IDOK},
        {"Escape cancels", [](HWND) { injectKeyPress(VK_ESCAPE); }, IDCANCEL},
        {"Enter on a focused Cancel button clicks it",
         [](HWND d) {
             SetFocus(GetDlgItem(d, IDCANCEL));
             injectKeyPress(VK_RETURN);
         },
         IDCANCEL},
        {"closing the frame cancels", [](HWND d) { SendMessage(d, WM_CLOSE, 0, 0); }, IDCANCEL},
        {"a script that leaves it open cancels", [](HWND) {}, IDCANCEL},
    };
    for (const Case& c : cases) {
        Sample s;
        int focus = 0;
        // The first step notes the focus before the action can move it. The Enter case depends on
        // that focus being in the edit, where Enter goes to the default button.
        queueDialogScript({[&](HWND) { focus = GetDlgCtrlID(GetFocus()); }, c.act});
        EXPECT_EQ(run(s), c.result) << c.what;
        EXPECT_EQ(focus, ID_NAME) << c.what;
    }
}

TEST_F(Dialogs, TabMovesAmongEnabledTabStopsInOrder) {
    Sample s;
    std::vector<int> visited;
    auto note = [&](HWND) { visited.push_back(GetDlgCtrlID(GetFocus())); };
    std::vector<DialogStep> steps = {note};
    // The template has eight enabled tab stops, so eight presses visit the other seven and wrap
    // round to ID_NAME.
    for (int i = 0; i < 8; i++) {
        steps.push_back([](HWND) { injectKeyPress(VK_TAB); });
        steps.push_back(note);
    }
    // Shift is held down around the Tab to go backwards, from ID_NAME to Cancel. It has to be
    // released again, or later keys would count as shifted.
    steps.push_back([](HWND) {
        injectKey(VK_SHIFT, true);
        injectKeyPress(VK_TAB);
        injectKey(VK_SHIFT, false);
    });
    steps.push_back(note);
    queueDialogScript(steps);
    run(s);
    // The disabled edit and the second radio button (no tab stop) are passed over.
    EXPECT_EQ(visited, (std::vector<int>{ID_NAME, ID_LOUD, ID_SLOW, ID_KIND, ID_LIST, ID_TYPED, IDOK,
                                         IDCANCEL, ID_NAME, IDCANCEL}));
}

TEST_F(Dialogs, ControlsNotifyAsAUserActs) {
    Sample s;
    queueDialogScript({
        setItemText(ID_NAME, "a"),
        [](HWND) { injectChar('b'); },
        clickItem(ID_LOUD),
        selectItem(ID_KIND, 0),
        selectItem(ID_LIST, 2),
        setItemText(ID_TYPED, "typed"),
        [](HWND d) { SetFocus(GetDlgItem(d, ID_TYPED)); },
        [](HWND) { injectChar('!'); },
        [](HWND d) { SendDlgItemMessage(d, ID_KIND, CB_SETCURSEL, 1, 0); }, // by message: silent
        clickItem(IDCANCEL),
    });
    run(s);
    // setItemText and the typed "b" give one EN_CHANGE each. The scripted clicks and selections
    // leave the focus in ID_NAME, so its EN_KILLFOCUS comes only with the SetFocus call. The last
    // CBN_KILLFOCUS follows the Cancel click, as the dialog closes.
    std::vector<std::pair<int, int>> expected = {
        {ID_NAME, EN_CHANGE},     {ID_NAME, EN_CHANGE},      {ID_LOUD, BN_CLICKED},
        {ID_KIND, CBN_SELCHANGE}, {ID_LIST, LBN_SELCHANGE},  {ID_TYPED, CBN_EDITCHANGE},
        {ID_NAME, EN_KILLFOCUS},  {ID_TYPED, CBN_SETFOCUS},  {ID_TYPED, CBN_EDITCHANGE},
        {IDCANCEL, BN_CLICKED},   {ID_TYPED, CBN_KILLFOCUS},
    };
    // Focus arriving at an edit is left out of the comparison. The combo box's CBN_SETFOCUS has a
    // different value and stays in.
    std::erase_if(s.notifications, [](auto n) { return n.second == EN_SETFOCUS; });
    EXPECT_EQ(s.notifications, expected);
}

TEST_F(Dialogs, TypingGoesToTheFocusedEditWithinItsLimit) {
    Sample s;
    std::string text;
    queueDialogScript({
        [](HWND d) {
            // The limit of 4 leaves room for one character beyond "xyz". The selection runs from 1
            // up to but not including 2, so "a" replaces "y" to give "xaz", "b" makes "xabz", and
            // "c" no longer fits.
            SendDlgItemMessage(d, ID_NAME, EM_LIMITTEXT, 4, 0);
            SetDlgItemText(d, ID_NAME, "xyz");
            SetFocus(GetDlgItem(d, ID_NAME));
            SendDlgItemMessage(d, ID_NAME, EM_SETSEL, 1, 2); // "y"
        },
        [](HWND) {
            for (int key : {'A', 'B', 'C'})
                injectKeyPress(key);
        },
        readItemText(ID_NAME, &text),
        clickItem(IDCANCEL),
    });
    run(s);
    EXPECT_EQ(text, "xabz"); // the selection replaced, then the limit of 4 reached
}

TEST_F(Dialogs, ADialogOpenedByAStepTakesTheNextScript) {
    static INT_PTR inner = 0;
    static Sample innerSample;
    // The static keeps its value when the test is repeated in one process, so it is cleared before
    // each use.
    inner = 0;
    // The first step blocks inside the inner dialog, which takes the script queued next. Only when
    // that dialog has ended does the outer one go on to its own click on OK.
    queueDialogScript({
        [](HWND d) { inner = DialogBoxParam(nullptr, "SampleDlg", d, SampleProc, LPARAM(&innerSample)); },
        clickItem(IDOK),
    });
    queueDialogScript({setItemText(ID_NAME, "inner"), clickItem(IDOK)});
    Sample outer;
    EXPECT_EQ(run(outer), IDOK);
    EXPECT_EQ(inner, IDOK);
    EXPECT_EQ(innerSample.name, "inner");
    EXPECT_EQ(outer.name, "");
    ASSERT_EQ(dialogLog().size(), 2u); // logged as each ends: the inner one first
    EXPECT_EQ(dialogLog()[0].result, IDOK);
}

TEST_F(Dialogs, ModelessDialogTakesItsKeysThroughIsDialogMessage) {
    DialogTemplate t = sampleTemplate();
    // A modeless dialog is shown on creation only if its style has WS_VISIBLE.
    t.style = WS_VISIBLE;
    registerDialogTemplate("Modeless", t);
    Sample s;
    HWND dialog = CreateDialogParam(nullptr, "Modeless", owner, SampleProc, LPARAM(&s));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), ID_NAME);
    injectKeyPress(VK_ESCAPE);
    MSG m;
    // IsDialogMessage turns Escape into the IDCANCEL command that makes SampleProc call EndDialog.
    // A message it has handled must not be dispatched again, hence the condition.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessage(dialog, &m)) DispatchMessage(&m);
    EXPECT_FALSE(IsWindowVisible(dialog)); // EndDialog hides a modeless dialog
    EXPECT_TRUE(IsWindow(dialog));
    ASSERT_EQ(dialogLog().size(), 1u);
    EXPECT_FALSE(dialogLog()[0].modal);
    // EndDialog has only hidden the window, so it must be destroyed here, while the Sample it
    // points to still exists.
    DestroyWindow(dialog);
}

} // namespace
