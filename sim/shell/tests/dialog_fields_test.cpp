// The dialog field tables and the shared control routines, driven through
// the dialog driver as a user drives a dialog: what a table shows when the
// dialog opens, what OK stores back into the record, radio groups, the
// focus, the texts and numbers of the double and long fields, a missing
// control, an unknown row type, and the enable, focus and range routines.
#include "platform/dialog_test.h"
#include "platform/msgbox.h"
#include "platform/window_test.h"
#include "sim/model/aux_records.h"
#include "sim/shell/dialog_fields.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises table-driven dialog fields by showing a real dialog whose controls are filled from a
// record and read back into it. The open method stores table and record in two globals, queues the
// scripted steps and runs the modal dialog. The dialog procedure fills the controls at
// WM_INITDIALOG and stores them just on OK. A script therefore has to end with a click on OK or
// Cancel, and the tests look at the record and at what the steps read after the dialog has closed.
struct Record {
    double value;
    int32_t count;
    int32_t choice; // a radio button's id, 110 to 112
    uint8_t flag;
    char name[64];
    int32_t colour;
};

// Some values matter: the count follows the value so the two form a pair for enableDlgItemPair,
// the three radio buttons are consecutive so that loops can add to the first, and 141 is left free
// as a missing partner.
enum {
    ID_VALUE = 100,
    ID_COUNT = 101,
    ID_FIRST = 110,
    ID_SECOND,
    ID_THIRD,
    ID_FLAG = 120,
    ID_NAME = 130,
    ID_COLOUR = 140
};

// The null pointer ends the list. The record stores the position in it, so 2 is "Blue".
const char* const colours[] = {"Red", "Green", "Blue", nullptr};

// Three integer rows share one offset, which makes them a radio group that stores the id of the
// checked button. The last column is the buffer size for a text and the list for a combo box; the
// zero row ends the table.
const DlgField fullTable[] = {
    {DLGF_DOUBLE, ID_VALUE, offsetof(Record, value), 0},
    {DLGF_INT, ID_COUNT, offsetof(Record, count), 0},
    {DLGF_INT, ID_FIRST, offsetof(Record, choice), 0},
    {DLGF_INT, ID_SECOND, offsetof(Record, choice), 0},
    {DLGF_INT, ID_THIRD, offsetof(Record, choice), 0},
    {DLGF_CHECK, ID_FLAG, offsetof(Record, flag), 0},
    {DLGF_TEXT, ID_NAME, offsetof(Record, name), 64},
    {DLGF_COMBO, ID_COLOUR, offsetof(Record, colour), reinterpret_cast<intptr_t>(colours)},
    {0, 0, 0, 0},
};

DialogTemplate fieldsTemplate() {
    using K = DialogControlKind;
    DialogTemplate t;
    t.caption = "Fields";
    t.width = 200;
    t.height = 160;
    // WS_GROUP on the first radio button and again on the check box marks where the group starts
    // and ends. The three-state style is needed for a flag of 2 to be shown.
    t.controls = {
        {K::Edit, ID_VALUE, "", 10, 10, 60, 12, WS_TABSTOP},
        {K::Edit, ID_COUNT, "", 10, 26, 60, 12, WS_TABSTOP},
        {K::RadioButton, ID_FIRST, "First", 10, 42, 60, 10, WS_TABSTOP | WS_GROUP},
        {K::RadioButton, ID_SECOND, "Second", 10, 54, 60, 10},
        {K::RadioButton, ID_THIRD, "Third", 10, 66, 60, 10},
        {K::CheckBox, ID_FLAG, "Flag", 10, 80, 60, 10, BS_AUTO3STATE | WS_TABSTOP | WS_GROUP},
        {K::Edit, ID_NAME, "", 10, 94, 60, 12, WS_TABSTOP},
        {K::ComboBox, ID_COLOUR, "", 10, 110, 60, 60, WS_TABSTOP},
        {K::PushButton, IDOK, "OK", 100, 10, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {K::PushButton, IDCANCEL, "Cancel", 100, 30, 50, 14, WS_TABSTOP},
    };
    return t;
}

// Set by open before each dialog; the dialog procedure reaches table and record through these two.
const DlgField* shownTable;
Record* shownRecord;

INT_PTR fieldsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        setDlgFields(dialog, shownTable, shownRecord);
        // FALSE tells the dialog manager to leave the focus alone; TRUE would move it to the
        // default control and undo the focus that setDlgFields has just set.
        return FALSE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The controls are read before EndDialog, while the dialog is still there. Cancel skips
        // this step, so edits are dropped.
        if (LOWORD(wParam) == IDOK) getDlgFields(dialog, shownTable, shownRecord);
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class DialogFields : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearDialogLog();
        clearMessageBoxLog();
        registerDialogTemplate("FIELDS_TEST", fieldsTemplate());
        // The flag's 2 is the indeterminate state and the colour's 2 is the third list entry; the
        // tests compare against these starting values.
        record = {0.1, 42, ID_SECOND, 2, "Alpha", 2};
    }
    void TearDown() override {
        clearDialogLog();
        resetWindowSystem();
    }
    INT_PTR open(std::vector<DialogStep> steps, const DlgField* table = fullTable) {
        shownTable = table;
        shownRecord = &record;
        // Script, table and record must be in place before DialogBox, because it returns only
        // after the dialog has been filled, driven and closed.
        queueDialogScript(std::move(steps));
        return DialogBox(nullptr, "FIELDS_TEST", nullptr, fieldsProc);
    }
    Record record{};
};

// Appends the three states in button order. The step runs later, so the vector it points to must
// outlive the dialog.
DialogStep readChecks(std::vector<UINT>* states) {
    return [states](HWND dialog) {
        for (int id : {ID_FIRST, ID_SECOND, ID_THIRD})
            states->push_back(IsDlgButtonChecked(dialog, id));
    };
}

DialogStep readFocus(int* id, DWORD* selection = nullptr) {
    return [id, selection](HWND dialog) {
        *id = GetDlgCtrlID(GetFocus());
        // EM_GETSEL packs the start of the selection in the low word and its end in the high word.
        if (selection) *selection = DWORD(SendDlgItemMessage(dialog, *id, EM_GETSEL, 0, 0));
    };
}

TEST_F(DialogFields, TheTableFillsTheDialog) {
    std::string value, count, name;
    std::vector<UINT> radios;
    // The odd starting values here and below can't come from a control, so a step that never ran
    // would show up.
    UINT flag = 9;
    std::vector<std::string> items;
    int colour = -2, focus = 0;
    DWORD selection = 0;
    EXPECT_EQ(
        open({readItemText(ID_VALUE, &value), readItemText(ID_COUNT, &count), readChecks(&radios),
              readItemCheck(ID_FLAG, &flag), readItemText(ID_NAME, &name), readItemList(ID_COLOUR, &items),
              readItemSelection(ID_COLOUR, &colour), readFocus(&focus, &selection), clickItem(IDCANCEL)}),
        IDCANCEL);
    EXPECT_EQ(value, "0.1");
    EXPECT_EQ(count, "42");
    EXPECT_EQ(radios, (std::vector<UINT>{BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}));
    EXPECT_EQ(flag, BST_INDETERMINATE);
    EXPECT_EQ(name, "Alpha");
    EXPECT_EQ(items, (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(colour, 2);
    EXPECT_EQ(focus, ID_VALUE); // the first row's control, its whole text selected
    EXPECT_EQ(LOWORD(selection), 0);
    // The text "0.1" has three characters, so a selection from 0 to 3 covers it whole.
    EXPECT_EQ(HIWORD(selection), 3);
}

TEST_F(DialogFields, OkStoresTheControlsIntoTheRecord) {
    // The number field takes an expression, so 2*3.5 is stored as 7. The 70 letters exceed the
    // 64-byte buffer and are cut to 63 with room for the NUL.
    EXPECT_EQ(open({setItemText(ID_VALUE, "2*3.5"), setItemText(ID_COUNT, "17"), clickItem(ID_THIRD),
                    clickItem(ID_FLAG), setItemText(ID_NAME, std::string(70, 'x')), selectItem(ID_COLOUR, 0),
                    clickItem(IDOK)}),
              IDOK);
    EXPECT_EQ(record.value, 7.0);
    EXPECT_EQ(record.count, 17);
    EXPECT_EQ(record.choice, ID_THIRD);
    EXPECT_EQ(record.flag, BST_UNCHECKED); // indeterminate, clicked, is unchecked
    EXPECT_EQ(std::string(record.name), std::string(63, 'x'));
    EXPECT_EQ(record.colour, 0);
}

TEST_F(DialogFields, EmptyOrMalformedNumbersStoreWhatTheyReadAs) {
    record.count = 5;
    // An integer row stores 0 for "12abc", unlike getDlgLong, which reads the leading 12. An empty
    // double is stored as 0 and doesn't keep the old 0.1.
    open({setItemText(ID_VALUE, ""), setItemText(ID_COUNT, "12abc"), clickItem(IDOK)});
    EXPECT_EQ(record.value, 0.0);
    EXPECT_EQ(record.count, 0);
}

TEST_F(DialogFields, AGroupStoredAsZeroOpensOnItsFirstButtonEvenWhenCancelled) {
    record.choice = 0;
    std::vector<UINT> radios;
    EXPECT_EQ(open({readChecks(&radios), clickItem(IDCANCEL)}), IDCANCEL);
    EXPECT_EQ(radios, (std::vector<UINT>{BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED}));
    // The first button's id is written into the record while the dialog opens, so Cancel doesn't
    // bring the zero back.
    EXPECT_EQ(record.choice, ID_FIRST);
}

// Every checked button stores its id in table order, so the last one wins;
// none checked keeps the record's value.
TEST_F(DialogFields, TheLastCheckedButtonOfAGroupWins) {
    // Sets each button's state directly. A click would clear the others in the group, and the
    // states tested here could not arise.
    auto set = [](std::vector<UINT> states) {
        return [states](HWND dialog) {
            for (int i = 0; i < 3; i++)
                SendDlgItemMessage(dialog, ID_FIRST + i, BM_SETCHECK, states[size_t(i)], 0);
        };
    };
    // The first button stores 110 and the second then overwrites it with 111.
    open({set({BST_CHECKED, BST_CHECKED, BST_UNCHECKED}), clickItem(IDOK)});
    EXPECT_EQ(record.choice, ID_SECOND);
    record.choice = ID_THIRD;
    // No button writes anything, so the id put in beforehand is still there.
    open({set({BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}), clickItem(IDOK)});
    EXPECT_EQ(record.choice, ID_THIRD);
}

// Rows after a DLGF_INT with its offset belong to its group whatever their type.
TEST_F(DialogFields, AGroupRowOfAnotherTypeIsAMember) {
    const DlgField table[] = {
        {DLGF_INT, ID_FIRST, offsetof(Record, choice), 0},
        {DLGF_DOUBLE, ID_SECOND, offsetof(Record, choice), 0},
        {DLGF_TEXT, ID_THIRD, offsetof(Record, choice), 0},
        {DLGF_INT, ID_COUNT, offsetof(Record, count), 0},
        {0, 0, 0, 0},
    };
    // The third button must show as checked although its row is a text row, which proves that the
    // shared offset decides.
    record.choice = ID_THIRD;
    std::vector<UINT> radios;
    std::string count;
    open({readChecks(&radios), readItemText(ID_COUNT, &count), clickItem(ID_SECOND), clickItem(IDOK)}, table);
    EXPECT_EQ(radios, (std::vector<UINT>{BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED}));
    EXPECT_EQ(count, "42");
    // The second row's type is double, yet a button id is stored. Eight bytes written at this
    // offset would run over the fields behind the four-byte choice.
    EXPECT_EQ(record.choice, ID_SECOND);
}

// A check box first leaves the focus where the dialog put it (here: none of
// the table's controls); any other first row takes it, its text selected.
TEST_F(DialogFields, TheFirstRowTakesTheFocusUnlessItIsACheckBox) {
    const DlgField checkFirst[] = {{DLGF_CHECK, ID_FLAG, offsetof(Record, flag), 0},
                                   {DLGF_TEXT, ID_NAME, offsetof(Record, name), 64},
                                   {0, 0, 0, 0}};
    const DlgField textFirst[] = {{DLGF_TEXT, ID_NAME, offsetof(Record, name), 64},
                                  {DLGF_CHECK, ID_FLAG, offsetof(Record, flag), 0},
                                  {0, 0, 0, 0}};
    int focusWithCheck = 0, focusWithText = 0;
    DWORD selection = 0;
    open({readFocus(&focusWithCheck), clickItem(IDCANCEL)}, checkFirst);
    open({readFocus(&focusWithText, &selection), clickItem(IDCANCEL)}, textFirst);
    // Both controls are ruled out, because a walk that skipped the check box and focused the next
    // row would be wrong as well.
    EXPECT_NE(focusWithCheck, ID_FLAG);
    EXPECT_NE(focusWithCheck, ID_NAME);
    EXPECT_EQ(focusWithText, ID_NAME);
    // "Alpha" is selected to its end at 5.
    EXPECT_EQ(HIWORD(selection), 5);
}

// An unknown type ends the walk at its row, both ways.
TEST_F(DialogFields, AnUnknownTypeEndsTheWalk) {
    const DlgField table[] = {
        {DLGF_DOUBLE, ID_VALUE, offsetof(Record, value), 0},
        {99, ID_NAME, offsetof(Record, name), 64},
        {DLGF_INT, ID_COUNT, offsetof(Record, count), 0},
        {0, 0, 0, 0},
    };
    std::string count;
    open({readItemText(ID_COUNT, &count), setItemText(ID_VALUE, "5"), setItemText(ID_COUNT, "9"),
          clickItem(IDOK)},
         table);
    // The row behind the unknown one was not filled on opening, and the 9 typed into it isn't
    // stored on OK. The row before it works both ways.
    EXPECT_EQ(count, "");
    EXPECT_EQ(record.value, 5.0);
    EXPECT_EQ(record.count, 42);
}

// Only the type's low byte counts; a control the dialog lacks reads as empty.
TEST_F(DialogFields, ALowByteTypeAndAMissingControl) {
    const DlgField table[] = {
        {0x100 | DLGF_INT, ID_COUNT, offsetof(Record, count), 0},
        {DLGF_DOUBLE, 999, offsetof(Record, value), 0},
        {DLGF_TEXT, 998, offsetof(Record, name), 64},
        {0, 0, 0, 0},
    };
    std::string count;
    // The type 0x100 plus DLGF_INT acts like the plain type. The two missing controls don't keep
    // the record's values: 0.1 becomes 0 and "Alpha" becomes empty.
    open({readItemText(ID_COUNT, &count), clickItem(IDOK)}, table);
    EXPECT_EQ(count, "42");
    EXPECT_EQ(record.value, 0.0);
    EXPECT_EQ(std::string(record.name), "");
}

TEST_F(DialogFields, DoublesShowTenDigitsAndReadAsExpressions) {
    struct Case {
        double value;
        const char* shown;
    };
    const Case cases[] = {{0.1, "0.1"},
                          {1e-12, "1e-12"},
                          {1.0 / 3, "0.3333333333"},
                          {123456789012.0, "1.23456789e+11"},
                          {-2.5, "-2.5"}};
    // Sized before the steps are made, because the steps keep addresses of single elements that a
    // growing vector would move.
    std::vector<std::string> shown(std::size(cases));
    std::vector<double> read(std::size(cases));
    std::vector<DialogStep> steps;
    // Three steps for each number: show it, take the text, read it back. The index is captured by
    // value since the steps run in open, long after this loop has ended.
    for (size_t i = 0; i < std::size(cases); i++) {
        steps.push_back([&, i](HWND dialog) { setDlgDouble(dialog, ID_VALUE, cases[i].value); });
        steps.push_back(readItemText(ID_VALUE, &shown[i]));
        steps.push_back([&, i](HWND dialog) { read[i] = getDlgDouble(dialog, ID_VALUE); });
    }
    double product = -1, empty = -1;
    steps.push_back(setItemText(ID_VALUE, "1.5*4"));
    steps.push_back([&](HWND dialog) { product = getDlgDouble(dialog, ID_VALUE); });
    steps.push_back(setItemText(ID_VALUE, ""));
    steps.push_back([&](HWND dialog) { empty = getDlgDouble(dialog, ID_VALUE); });
    steps.push_back(clickItem(IDCANCEL));
    open(steps);
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(shown[i], cases[i].shown);
        // Ten digits lose a little: 123456789012 is shown as 1.23456789e+11, which is 12 less, and
        // the relative tolerance allows about 123 there.
        EXPECT_NEAR(read[i], cases[i].value, std::fabs(cases[i].value) * 1e-9);
    }
    EXPECT_EQ(product, 6.0);
    EXPECT_EQ(empty, 0.0);
}

TEST_F(DialogFields, LongsReadAsSignedDecimals) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Reading skips leading blanks, takes a sign and stops at the first character that is no
    // digit. A blank after the sign leaves no number, giving 0, and values too large for 32 bits
    // end at the nearest limit.
    const Case cases[] = {{"42", 42},
                          {"  -17", -17},
                          {"+8", 8},
                          {"12abc", 12},
                          {"abc", 0},
                          {"", 0},
                          {"- 3", 0},
                          {"2147483647", INT_MAX},
                          {"-2147483648", INT_MIN},
                          {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN}};
    std::vector<int32_t> read(std::size(cases));
    std::vector<DialogStep> steps;
    for (size_t i = 0; i < std::size(cases); i++) {
        steps.push_back(setItemText(ID_COUNT, cases[i].text));
        steps.push_back([&, i](HWND dialog) { read[i] = getDlgLong(dialog, ID_COUNT); });
    }
    std::string shown;
    int32_t missing = -1;
    steps.push_back([](HWND dialog) { setDlgLong(dialog, ID_COUNT, -5); });
    steps.push_back(readItemText(ID_COUNT, &shown));
    // A control the dialog lacks reads as 0; the -1 set before shows that the step ran.
    steps.push_back([&](HWND dialog) { missing = getDlgLong(dialog, 997); });
    steps.push_back(clickItem(IDCANCEL));
    open(steps);
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(read[i], cases[i].value) << cases[i].text;
    EXPECT_EQ(shown, "-5");
    EXPECT_EQ(missing, 0);
}

TEST_F(DialogFields, EnableAPairAndFocusAControl) {
    bool value = true, count = true, name = false;
    int focus = 0, focusAfterMissing = 0;
    open({[&](HWND dialog) {
              // Switches the given id and the one after it, so the value and count fields go grey
              // while the name field stays usable.
              enableDlgItemPair(dialog, ID_VALUE, 0);
              value = IsWindowEnabled(GetDlgItem(dialog, ID_VALUE));
              count = IsWindowEnabled(GetDlgItem(dialog, ID_COUNT));
              name = IsWindowEnabled(GetDlgItem(dialog, ID_NAME));
              enableDlgItemPair(dialog, ID_VALUE, 1);
              enableDlgItemPair(dialog, ID_COLOUR, 0); // 141 does not exist
              focusDlgItem(dialog, ID_NAME);
              focus = GetDlgCtrlID(GetFocus());
              // Asking for a missing control leaves the focus where it was, on the name field.
              focusDlgItem(dialog, 996);
              focusAfterMissing = GetDlgCtrlID(GetFocus());
              // Folds two checks into one flag: it stays false just when the field was disabled
              // before and is enabled again now.
              value = value || !IsWindowEnabled(GetDlgItem(dialog, ID_VALUE));
          },
          clickItem(IDCANCEL)});
    EXPECT_FALSE(value);
    EXPECT_FALSE(count);
    EXPECT_TRUE(name);
    EXPECT_EQ(focus, ID_NAME);
    EXPECT_EQ(focusAfterMissing, ID_NAME);
}

TEST(AxisRanges, SwapExchangesTheRecords) {
    AxisRange a{0, 1, 2}, b{-5, 5, 0.5};
    // The three numbers of a range move together, so both sides are checked in full; a copy in one
    // direction would leave the ranges equal.
    swapAxisRanges(&a, &b);
    EXPECT_EQ(a.min, -5);
    EXPECT_EQ(a.max, 5);
    EXPECT_EQ(a.scale, 0.5);
    EXPECT_EQ(b.min, 0);
    EXPECT_EQ(b.max, 1);
    EXPECT_EQ(b.scale, 2);
}

} // namespace
