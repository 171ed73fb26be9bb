// The standard controls by their messages: combo and list boxes, check
// boxes and radio groups, the edit's selection, the item helpers' numbers,
// mouse clicks on buttons and list rows, and the flat look of a check mark.
#include "platform/dialog_test.h"
#include "platform/gdi.h"
#include "platform/gdi_test.h"
#include "test_support.h"

namespace {

// Drives one visible modeless dialog by messages and injected mouse clicks, and reads the
// controls' state back after each action. The fixture builds the dialog anew for every test, so
// selections, checks and text never carry over. Messages sent with send take effect before it
// returns, whereas injected clicks need pump before their result is read. The radio ids must stay
// consecutive, because CheckRadioButton is given the range from ID_R1 to ID_R4. The last two tests
// compare painted pixels instead of state.
constexpr int ID_EDIT = 201, ID_CHECK = 202, ID_THREE = 203, ID_R1 = 204, ID_R2 = 205, ID_R3 = 206,
              ID_R4 = 207, ID_COMBO = 208, ID_LIST = 209, ID_PLAIN = 210;

// FALSE leaves each message to the default handling, so the tests see the controls' own behaviour.
INT_PTR quietProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

class Controls : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        clearDialogLog();
        using K = DialogControlKind;
        DialogTemplate t;
        t.caption = "Controls";
        t.width = 200;
        t.height = 150;
        t.style = WS_VISIBLE;
        // WS_GROUP on "One" and on the second "Three" splits the radio buttons into two pairs, and
        // WS_GROUP on the combo box closes the second pair. The first "Three" is a check box with
        // three states.
        t.controls = {
            {K::Edit, ID_EDIT, "start", 5, 5, 80, 12, WS_TABSTOP},
            {K::CheckBox, ID_CHECK, "Check", 5, 20, 60, 10, WS_TABSTOP},
            {K::CheckBox, ID_THREE, "Three", 5, 32, 60, 10, BS_AUTO3STATE},
            {K::RadioButton, ID_R1, "One", 5, 44, 60, 10, WS_GROUP},
            {K::RadioButton, ID_R2, "Two", 5, 56, 60, 10},
            {K::RadioButton, ID_R3, "Three", 5, 68, 60, 10, WS_GROUP}, // a group of its own
            {K::RadioButton, ID_R4, "Four", 5, 80, 60, 10},
            {K::ComboBox, ID_COMBO, "", 90, 5, 80, 60, WS_GROUP},
            {K::ListBox, ID_LIST, "", 90, 20, 80, 60},
            {K::PushButton, ID_PLAIN, "Plain", 90, 100, 40, 14},
            {K::GroupBox, -1, "Frame", 0, 0, 200, 150},
        };
        registerDialogTemplate("Controls", t);
        dialog = CreateDialog(nullptr, "Controls", nullptr, quietProc);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // handle without checking it.
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        DestroyWindow(dialog);
        clearDialogLog();
        WindowTest::TearDown();
    }
    // Returns the control's own answer, so a call can be checked directly. wParam and lParam
    // default to zero for messages that need neither.
    LRESULT send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendDlgItemMessage(dialog, id, message, wParam, lParam);
    }
    std::string text(int id) {
        char buffer[128];
        GetDlgItemText(dialog, id, buffer, sizeof buffer);
        return buffer;
    }
    HWND dialog = nullptr;
};

TEST_F(Controls, ComboAndListKeepItemsAndSelection) {
    // Both kinds of control go through the same checks; only the message numbers differ. The text
    // of the control is checked for the combo box alone.
    for (int id : {ID_COMBO, ID_LIST}) {
        bool combo = id == ID_COMBO;
        UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING, count = combo ? CB_GETCOUNT : LB_GETCOUNT;
        UINT set = combo ? CB_SETCURSEL : LB_SETCURSEL, get = combo ? CB_GETCURSEL : LB_GETCURSEL;
        UINT item = combo ? CB_GETLBTEXT : LB_GETTEXT, reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT;
        EXPECT_EQ(send(id, get), -1);
        // Adding answers the index of the new item, so three additions to an empty list give 0, 1
        // and 2.
        EXPECT_EQ(send(id, add, 0, LPARAM("Euler")), 0);
        EXPECT_EQ(send(id, add, 0, LPARAM("Trapezoid")), 1);
        EXPECT_EQ(send(id, add, 0, LPARAM("Runge-Kutta 4")), 2);
        EXPECT_EQ(send(id, count), 3);
        EXPECT_EQ(send(id, set, 1), 1);
        EXPECT_EQ(send(id, get), 1);
        char buffer[32];
        // The answer is the length without the closing NUL: "Runge-Kutta 4" has 13 characters.
        EXPECT_EQ(send(id, item, 2, LPARAM(buffer)), 13);
        EXPECT_STREQ(buffer, "Runge-Kutta 4");
        // With three items the last index is 2, so 3 is refused with -1.
        EXPECT_EQ(send(id, item, 3, LPARAM(buffer)), -1);
        if (combo) {
            EXPECT_EQ(text(id), "Trapezoid"); // a drop-down list shows its selection
        }
        EXPECT_EQ(send(id, set, 7), -1); // out of range clears it
        EXPECT_EQ(send(id, get), -1);
        if (combo) {
            EXPECT_EQ(text(id), "");
        }
        // Selects an item again so that the reset has a selection to clear as well as the items.
        send(id, set, 0);
        EXPECT_EQ(send(id, reset), 0);
        EXPECT_EQ(send(id, count), 0);
        EXPECT_EQ(send(id, get), -1);
    }
}

TEST_F(Controls, ChecksAndRadioGroups) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, ID_CHECK), BST_UNCHECKED);
    send(ID_CHECK, BM_CLICK);
    EXPECT_EQ(IsDlgButtonChecked(dialog, ID_CHECK), BST_CHECKED);
    send(ID_CHECK, BM_CLICK);
    EXPECT_EQ(IsDlgButtonChecked(dialog, ID_CHECK), BST_UNCHECKED);
    std::vector<UINT> states;
    // Each click moves the box one state on: checked, indeterminate, then back to unchecked.
    for (int i = 0; i < 3; i++) {
        send(ID_THREE, BM_CLICK);
        states.push_back(IsDlgButtonChecked(dialog, ID_THREE));
    }
    EXPECT_EQ(states, (std::vector<UINT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
    CheckDlgButton(dialog, ID_THREE, BST_INDETERMINATE);
    EXPECT_EQ(IsDlgButtonChecked(dialog, ID_THREE), BST_INDETERMINATE);
    EXPECT_EQ(send(ID_PLAIN, BM_GETCHECK), BST_UNCHECKED); // a push button has no check
    // This goes by the range of ids and ignores the groups, so it leaves only ID_R2 checked of the
    // four. The click on ID_R3 then adds a second check in the other group.
    CheckRadioButton(dialog, ID_R1, ID_R4, ID_R2);
    send(ID_R3, BM_CLICK); // clears only its own group
    EXPECT_EQ(std::vector<UINT>({IsDlgButtonChecked(dialog, ID_R1), IsDlgButtonChecked(dialog, ID_R2),
                                 IsDlgButtonChecked(dialog, ID_R3), IsDlgButtonChecked(dialog, ID_R4)}),
              (std::vector<UINT>{0, 1, 1, 0}));
    // Each click clears only the other button of its pair: ID_R1 clears ID_R2 and ID_R4 clears
    // ID_R3, giving 1, 0, 0, 1.
    send(ID_R1, BM_CLICK);
    send(ID_R4, BM_CLICK);
    EXPECT_EQ(std::vector<UINT>({IsDlgButtonChecked(dialog, ID_R1), IsDlgButtonChecked(dialog, ID_R2),
                                 IsDlgButtonChecked(dialog, ID_R3), IsDlgButtonChecked(dialog, ID_R4)}),
              (std::vector<UINT>{1, 0, 0, 1}));
}

TEST_F(Controls, EditSelectionAndLimit) {
    // Both start at 9, a value the message cannot give for a text of five characters, so the
    // checks prove that they were written.
    DWORD from = 9, to = 9;
    // From 0 to -1 selects the whole text, here the five characters of "start".
    send(ID_EDIT, EM_SETSEL, 0, -1);
    EXPECT_EQ(send(ID_EDIT, EM_GETSEL, WPARAM(&from), LPARAM(&to)), LRESULT(MAKELONG(0, 5)));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 5u);
    SetFocus(GetDlgItem(dialog, ID_EDIT));
    // Selects "ta", since the end position 3 is not included. The typed "X" replaces it and the
    // caret stands behind the "X".
    send(ID_EDIT, EM_SETSEL, 1, 3);
    send(ID_EDIT, WM_CHAR, 'X');
    EXPECT_EQ(text(ID_EDIT), "sXrt");
    // Character 8 is backspace. The first removes the "X" and the second the "s", which leaves the
    // caret at the start of "rt".
    send(ID_EDIT, WM_CHAR, 8);
    send(ID_EDIT, WM_CHAR, 8);
    EXPECT_EQ(text(ID_EDIT), "rt");
    send(ID_EDIT, EM_LIMITTEXT, 3);
    EXPECT_EQ(send(ID_EDIT, EM_GETLIMITTEXT), 3);
    // Only "a" fits within the limit of 3 and goes in at the caret, giving "art"; "b" and "c" are
    // refused.
    for (char c : std::string("abc"))
        send(ID_EDIT, WM_CHAR, WPARAM(c));
    EXPECT_EQ(text(ID_EDIT), "art");
    EXPECT_EQ(GetDlgItemText(dialog, 999, nullptr, 0), 0u); // a missing item reads empty
}

TEST_F(Controls, ItemNumbers) {
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // Leading blanks are accepted, but trailing letters, an empty text or a minus sign in an
    // unsigned read fail with 0. The limits are the largest 32-bit values: 4294967295 passes
    // unsigned and one more fails, while 2147483648 is one too many for a signed read.
    const Case cases[] = {
        {"42", FALSE, 42, TRUE},
        {"  7", FALSE, 7, TRUE},
        {"-3", TRUE, UINT(-3), TRUE},
        {"-3", FALSE, 0, FALSE},
        {"12ab", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},
        {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE},
        {"2147483648", TRUE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SetDlgItemText(dialog, ID_EDIT, c.text);
        // Neither TRUE nor FALSE, so a call that left the flag unwritten would fail the check.
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(dialog, ID_EDIT, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    SetDlgItemInt(dialog, ID_EDIT, UINT(-12), TRUE);
    EXPECT_EQ(text(ID_EDIT), "-12");
    // The same bits read as unsigned give 4294967296 - 12 = 4294967284.
    SetDlgItemInt(dialog, ID_EDIT, UINT(-12), FALSE);
    EXPECT_EQ(text(ID_EDIT), "4294967284");
}

TEST_F(Controls, MouseClicksButtonsAndListRows) {
    send(ID_LIST, LB_ADDSTRING, 0, LPARAM("first"));
    send(ID_LIST, LB_ADDSTRING, 0, LPARAM("second"));
    RECT r;
    // Window rectangles are in screen coordinates, which is also what injectClick takes, so the
    // point is offset from the control's corner without conversion.
    GetWindowRect(GetDlgItem(dialog, ID_CHECK), &r);
    injectClick(r.left + 4, r.top + 4);
    GetWindowRect(GetDlgItem(dialog, ID_LIST), &r);
    injectClick(r.left + 10, r.top + 20); // the second row, 16 pixels each
    pump();
    EXPECT_EQ(IsDlgButtonChecked(dialog, ID_CHECK), BST_CHECKED);
    EXPECT_EQ(send(ID_LIST, LB_GETCURSEL), 1);
    EnableWindow(GetDlgItem(dialog, ID_CHECK), FALSE);
    GetWindowRect(GetDlgItem(dialog, ID_CHECK), &r);
    // The box is checked at this point, so a click that got through would show as an unchecked
    // box.
    injectClick(r.left + 4, r.top + 4);
    pump();
    EXPECT_EQ(IsDlgButtonChecked(dialog, ID_CHECK), BST_CHECKED); // a disabled button takes no click
}

TEST_F(Controls, APressDropsTheComboListDownAndARowChoosesAnItem) {
    for (const char* item : {"Euler", "Trapezoid", "Runge-Kutta 4"})
        send(ID_COMBO, CB_ADDSTRING, 0, LPARAM(item));
    RECT field;
    GetWindowRect(GetDlgItem(dialog, ID_COMBO), &field);
    injectClick(field.left + 5, field.top + 5);
    pump();
    // The dropped list is a top-level window of its own class, found only while it is open. The
    // tests below use its absence as the sign that it has closed.
    HWND list = FindWindow("ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    // The list must not take the activation away from the dialog when it appears.
    EXPECT_EQ(GetActiveWindow(), dialog);
    RECT r;
    GetWindowRect(list, &r);
    EXPECT_EQ(r.top, field.bottom);
    // Three rows of 16 pixels plus a one-pixel border above and below make 50.
    EXPECT_EQ(r.bottom - r.top, 3 * 16 + 2);
    // The offset is 1 + 32 + 4 = 37 pixels: past the border and two full rows, then 4 pixels into
    // the row with index 2.
    injectClick(r.left + 5, r.top + 1 + 2 * 16 + 4); // the third row
    pump();
    EXPECT_EQ(FindWindow("ComboLBox", nullptr), nullptr);
    EXPECT_EQ(send(ID_COMBO, CB_GETCURSEL), 2);
    EXPECT_EQ(text(ID_COMBO), "Runge-Kutta 4");
    injectClick(field.left + 5, field.top + 5);
    pump(); // input is routed as it is injected: the list must be open first
    EXPECT_NE(FindWindow("ComboLBox", nullptr), nullptr);
    // The rectangle is the one measured at the first opening. It still serves because the combo
    // box has not moved.
    injectClick(r.right + 40, r.bottom + 40); // outside: closes, chooses nothing
    pump();
    EXPECT_EQ(FindWindow("ComboLBox", nullptr), nullptr);
    EXPECT_EQ(send(ID_COMBO, CB_GETCURSEL), 2);
}

// Dark pixels in the check box's square: its frame, and the mark when checked.
int darkPixelsOfBox(HWND button) {
    // Painting is forced first so that the pixels show the present state and not the one before
    // the last change.
    UpdateWindow(button);
    HDC dc = GetDC(button);
    PixelImage image = dcPixels(dc);
    ReleaseDC(button, dc);
    int dark = 0;
    // Only the first 12 columns are scanned, which keeps the label's dark text out of the count. A
    // pixel counts as dark when its lowest byte is below 0x40.
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < 12 && x < image.width; x++)
            if ((image.at(x, y) & 0xFF) < 0x40) dark++;
    return dark;
}

TEST_F(Controls, ACheckedBoxShowsItsMark) {
    HWND box = GetDlgItem(dialog, ID_CHECK);
    // The unchecked count is the baseline made by the frame, so the mark shows up as an increase
    // and no exact number of pixels is needed.
    int unchecked = darkPixelsOfBox(box);
    CheckDlgButton(dialog, ID_CHECK, BST_CHECKED);
    int checked = darkPixelsOfBox(box);
    EXPECT_GT(unchecked, 0);
    EXPECT_GT(checked, unchecked);
}

} // namespace

// A static's "&x" underlines x and hides the "&"; with SS_NOPREFIX the
// text is shown as written, as "&&" shows one "&".
TEST_F(Controls, AStaticWithoutPrefixesShowsItsAmpersands) {
    // Each label is created at the same place and size and destroyed before the next one, so a
    // difference in the pixels can come only from the text and the style.
    auto pixelsOf = [&](const char* text, DWORD style) {
        HWND label = CreateWindowEx(0, "Static", text, WS_CHILD | WS_VISIBLE | style, 10, 120, 80, 16, dialog,
                                    nullptr, nullptr, nullptr);
        UpdateWindow(label);
        HDC dc = GetDC(label);
        PixelImage image = dcPixels(dc);
        ReleaseDC(label, dc);
        DestroyWindow(label);
        return image.pixels;
    };
    std::vector<uint32_t> asWritten = pixelsOf("R&D", SS_NOPREFIX);
    EXPECT_EQ(asWritten, pixelsOf("R&&D", 0));
    // Without SS_NOPREFIX the same text shows as "RD" with the D underlined, so the picture must
    // differ.
    EXPECT_NE(asWritten, pixelsOf("R&D", 0));
}
