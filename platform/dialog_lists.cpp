// The "ComboBox" and "ListBox" classes over one list of item texts and a
// current index (-1 for none). A drop-down list combo box shows the
// current item as its text; a typed one (CBS_DROPDOWN) keeps a text of its
// own, edited as an edit control is, and reports typing with
// CBN_EDITCHANGE. Selecting with the keyboard or the mouse sends
// CBN_SELCHANGE or LBN_SELCHANGE; selecting by message sends nothing.
//
// A press on a combo box drops its list down: a popup window of class
// "ComboLBox" under the field, holding the mouse capture. A press on one
// of its rows chooses that item; a press anywhere else, or the combo box
// losing the focus, closes it. At most one list is dropped down at a time.
#include "platform/dialog_internal.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

struct ListState {
    std::vector<std::string> items;
    // Either -1 or a valid index into items. Insert and Delete shift it so that it stays on the
    // same item.
    int current = -1;
    LineEdit edit; // the typed combo box's text
    bool focused = false;
};

// The CB_ and LB_ message that do the same thing share a meaning.
enum class Op {
    Add,
    Insert,
    Delete,
    Reset,
    SetCurrent,
    GetCurrent,
    GetText,
    GetTextLength,
    Count,
    FindExact,
    None
};

// Translates a message by the column for the control's kind. A number from the other column gives
// None, and listProc then tries it as input or as one of its own cases.
Op opOf(UINT message, bool combo) {
    struct Row {
        UINT combo, list;
        Op op;
    };
    static const Row rows[] = {
        {CB_ADDSTRING, LB_ADDSTRING, Op::Add},
        {CB_INSERTSTRING, LB_INSERTSTRING, Op::Insert},
        {CB_DELETESTRING, LB_DELETESTRING, Op::Delete},
        {CB_RESETCONTENT, LB_RESETCONTENT, Op::Reset},
        {CB_SETCURSEL, LB_SETCURSEL, Op::SetCurrent},
        {CB_GETCURSEL, LB_GETCURSEL, Op::GetCurrent},
        {CB_GETLBTEXT, LB_GETTEXT, Op::GetText},
        {CB_GETLBTEXTLEN, LB_GETTEXTLEN, Op::GetTextLength},
        {CB_GETCOUNT, LB_GETCOUNT, Op::Count},
        {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT, Op::FindExact},
    };
    for (const Row& r : rows)
        if (message == (combo ? r.combo : r.list)) return r.op;
    return Op::None;
}

bool isTyped(HWND window) {
    return controlType(window) == CBS_DROPDOWN || controlType(window) == CBS_SIMPLE;
}

void setCurrent(HWND window, ListState* s, int index, bool combo) {
    // An index outside the list clears the selection instead of being clamped to the nearest item.
    s->current = index >= 0 && index < int(s->items.size()) ? index : -1;
    if (combo) {
        // Bypasses listProc, which refuses WM_SETTEXT for a drop-down list and would put the caret
        // at 0 for a typed box.
        DefWindowProc(window, WM_SETTEXT, 0,
                      LPARAM(s->current < 0 ? "" : s->items[size_t(s->current)].c_str()));
        // Selects the whole text, so the next character typed replaces it: after choosing "Green"
        // the selection is 0 to 5.
        s->edit.anchor = 0;
        s->edit.caret = size_t(GetWindowTextLength(window));
    }
    InvalidateRect(window, nullptr, TRUE);
}

LRESULT listOp(HWND window, ListState* s, Op op, WPARAM wParam, LPARAM lParam, bool combo) {
    size_t count = s->items.size(), index = size_t(wParam);
    // A negative wParam turns into a huge size_t, so this one comparison refuses it too.
    bool valid = index < count;
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (op) {
    case Op::Add:
        s->items.push_back(text ? text : "");
        InvalidateRect(window, nullptr, TRUE);
        return LRESULT(count);
    case Op::Insert:
        // A negative or too large index appends, and the index returned is the one really used.
        if (intptr_t(wParam) < 0 || index > count) index = count;
        s->items.insert(s->items.begin() + long(index), text ? text : "");
        // With current 2, inserting at 1 or 2 moves it to 3, while inserting at 3 leaves it.
        if (s->current >= int(index)) s->current++;
        InvalidateRect(window, nullptr, TRUE);
        return LRESULT(index);
    case Op::Delete:
        if (!valid) return CB_ERR;
        s->items.erase(s->items.begin() + long(index));
        if (s->current == int(index)) s->current = -1;
        // Deleting item 1 with current 3 leaves 2, the same item. If the current item itself went,
        // current is already -1 and this test fails.
        if (s->current > int(index)) s->current--;
        InvalidateRect(window, nullptr, TRUE);
        return LRESULT(count - 1);
    case Op::Reset:
        s->items.clear();
        setCurrent(window, s, -1, combo);
        return 0;
    case Op::SetCurrent:
        setCurrent(window, s, int(intptr_t(wParam)), combo);
        return s->current < 0 && intptr_t(wParam) != -1 ? CB_ERR : s->current;
    case Op::GetCurrent:
        return s->current;
    case Op::GetText:
        if (!valid || !text) return CB_ERR;
        // The buffer must have room for the length GetTextLength reports plus the terminating
        // zero; its size is not passed here.
        std::memcpy(reinterpret_cast<char*>(lParam), s->items[index].c_str(), s->items[index].size() + 1);
        return LRESULT(s->items[index].size());
    case Op::GetTextLength:
        return valid ? LRESULT(s->items[index].size()) : CB_ERR;
    case Op::Count:
        return LRESULT(count);
    case Op::FindExact:
        for (size_t i = 0; text && i < count; i++)
            if (strcasecmp(s->items[i].c_str(), text) == 0) return LRESULT(i);
        return CB_ERR;
    case Op::None:
        break;
    }
    return 0;
}

// Painting, hit testing and the height of the dropped list all use this one value, which keeps the
// row drawn and the row pressed in step.
int rowHeight() {
    return 16;
}

void paintCombo(HDC dc, HWND window, const ListState* s) {
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FrameRect(dc, &r, black);
    // The button is a square as wide as the field is high. At height 20 the triangle runs from y 8
    // down to y 12 and is inset 5 pixels at either side.
    int arrow = r.bottom - r.top;
    RECT button{r.right - arrow, r.top, r.right, r.bottom};
    FrameRect(dc, &button, black);
    POINT tip[3] = {{button.left + arrow / 4, arrow * 2 / 5},
                    {button.right - arrow / 4, arrow * 2 / 5},
                    {button.left + arrow / 2, arrow * 3 / 5}};
    SelectObject(dc, black);
    Polygon(dc, tip, 3);
    RECT text{r.left + 2, r.top, button.left - 1, r.bottom};
    if (isTyped(window)) {
        paintLineEdit(dc, window, s->edit, text, s->focused);
        return;
    }
    drawControlText(dc, windowText(window), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // A drop-down list has no caret, so the focus shows as the whole field inverted. The typed box
    // has returned above, as paintLineEdit draws its own mark.
    if (s->focused) InvertRect(dc, &text);
}

constexpr const char* DROP_CLASS_NAME = "ComboLBox";
constexpr int DROP_ROWS = 8; // rows shown at most
HWND dropped = nullptr;      // the open list; its combo box is in GWLP_USERDATA

void paintList(HDC dc, HWND window, const ListState* s) {
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (size_t i = 0; i < s->items.size(); i++) {
        RECT row{r.left + 2, r.top + 1 + int(i) * rowHeight(), r.right - 2,
                 r.top + 1 + int(i + 1) * rowHeight()};
        if (row.top >= r.bottom) break;
        drawControlText(dc, s->items[i], &row, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (int(i) == s->current) InvertRect(dc, &row);
    }
}

// A selection made by the user: moved by a step, or set on a row.
void choose(HWND window, ListState* s, int index, bool combo) {
    // Refusing indexes outside the list makes the arrow keys stop at both ends, and refusing the
    // current one means that pressing it again sends no notification.
    if (index < 0 || index >= int(s->items.size()) || index == s->current) return;
    setCurrent(window, s, index, combo);
    notifyParent(window, combo ? CBN_SELCHANGE : LBN_SELCHANGE);
}

void closeDropped() {
    HWND list = dropped;
    if (!list) return;
    // Cleared before the window goes, so that a message sent meanwhile and leading back here finds
    // nothing left to close.
    dropped = nullptr;
    if (GetCapture() == list) ReleaseCapture();
    DestroyWindow(list);
}

void dropDown(HWND combo, const ListState* s) {
    RECT field;
    GetWindowRect(combo, &field);
    // An empty list still gets one blank row. The height adds 2 for the frame: 3 items give 50
    // pixels, 20 items are held to 8 rows and give 130.
    int rows = std::clamp(int(s->items.size()), 1, DROP_ROWS);
    HWND top = combo;
    // Climbs out of the child windows, so that the list is owned by the top-level window around
    // the combo box.
    while (GetWindowLong(top, GWL_STYLE) & WS_CHILD)
        top = GetParent(top);
    dropped = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, DROP_CLASS_NAME, "", WS_POPUP, field.left,
                             field.bottom, field.right - field.left, rows * rowHeight() + 2, top, nullptr,
                             nullptr, nullptr);
    if (!dropped) return;
    // DropProc finds the items through this link and leaves everything to DefWindowProc until it
    // is set, so it comes before the window is shown.
    SetWindowLongPtr(dropped, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(combo));
    // Shown without activation: if the combo box lost the focus here, its WM_KILLFOCUS would close
    // the list at once.
    ShowWindow(dropped, SW_SHOWNA);
    SetCapture(dropped);
}

LRESULT DropProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = reinterpret_cast<HWND>(GetWindowLongPtr(window, GWLP_USERDATA));
    // The list window has no record of its own; it reads the one in the combo box's window word 0.
    ListState* s = combo ? reinterpret_cast<ListState*>(GetWindowLongPtr(combo, 0)) : nullptr;
    if (!s) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = beginControlPaint(window, &ps)) paintList(dc, window, s);
        endControlPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        RECT r;
        GetClientRect(window, &r);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Capture also brings presses from outside the list, and these give -1, which choose
        // ignores. Inside, the frame pixel is taken off first: y 20 is 19 / 16, row 1.
        int row = PtInRect(&r, p) ? (p.y - 1) / rowHeight() : -1;
        // The row is worked out before this destroys the window. Closing before choosing also
        // means the parent handles CBN_SELCHANGE with the list gone and the capture released; s
        // belongs to the combo box and outlives the list.
        closeDropped();
        choose(combo, s, row, true);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

bool input(HWND window, ListState* s, UINT message, WPARAM wParam, LPARAM lParam, bool combo) {
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == WPARAM(VK_UP) || wParam == WPARAM(VK_DOWN)) {
            int step = wParam == WPARAM(VK_UP) ? -1 : 1;
            // With nothing current either arrow picks item 0; otherwise Up from 2 goes to 1.
            choose(window, s, s->current < 0 ? 0 : s->current + step, combo);
        } else if (combo && isTyped(window) && editKey(window, s->edit, wParam)) {
            notifyParent(window, CBN_EDITCHANGE);
        }
        return true;
    case WM_CHAR:
        if (combo && isTyped(window) && editChar(window, s->edit, wParam))
            notifyParent(window, CBN_EDITCHANGE);
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The focus must move before the list opens. Another combo box losing it calls
        // closeDropped, which closes whatever list is open and would take the new one.
        SetFocus(window);
        if (combo) dropDown(window, s);
        if (!combo) choose(window, s, (GET_Y_LPARAM(lParam) - 1) / rowHeight(), false);
        if (!combo && message == WM_LBUTTONDBLCLK) notifyParent(window, LBN_DBLCLK);
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = message == WM_SETFOCUS;
        if (!s->focused && combo) closeDropped();
        InvalidateRect(window, nullptr, TRUE);
        if (combo) notifyParent(window, s->focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return true;
    }
    return false;
}

LRESULT listProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool combo) {
    // Must run before controlState frees the record at WM_NCDESTROY, because the open list paints
    // from that record.
    if (message == WM_DESTROY && dropped && GetWindowLongPtr(dropped, GWLP_USERDATA) == LONG_PTR(window))
        closeDropped();
    ListState* s = controlState<ListState>(window, message);
    if (!s) return DefWindowProc(window, message, wParam, lParam);
    if (Op op = opOf(message, combo); op != Op::None) return listOp(window, s, op, wParam, lParam, combo);
    if (input(window, s, message, wParam, lParam, combo)) return 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = beginControlPaint(window, &ps))
            combo ? paintCombo(dc, window, s) : paintList(dc, window, s);
        endControlPaint(window, &ps);
        return 0;
    }
    case WM_ENABLE: // drawn grey while disabled
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETTEXT:
        // The text of a drop-down list is its current item, so it can be changed only by
        // selecting.
        if (!combo || !isTyped(window)) return CB_ERR;
        DefWindowProc(window, message, wParam, lParam);
        s->edit.anchor = s->edit.caret = 0;
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case CB_SETEDITSEL:
        // The two ends are packed as 16-bit halves. The signed casts keep 0xFFFF as -1, which
        // editSetSel reads as the end of the text, or as a request to drop the selection when it
        // is the start.
        editSetSel(window, s->edit, int16_t(LOWORD(uintptr_t(lParam))), int16_t(HIWORD(uintptr_t(lParam))));
        return TRUE;
    case CB_LIMITTEXT:
        s->edit.limit = wParam ? size_t(wParam) : 0x7FFFFFFE;
        return TRUE;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return listProc(window, message, wParam, lParam, true);
}

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return listProc(window, message, wParam, lParam, false);
}

} // namespace

// The dropped list's class is registered along with the two controls, as dropDown creates its
// window by that name.
void registerListClasses() {
    registerControlClass("ComboBox", ComboBoxProc, COLOR_WINDOW);
    registerControlClass("ListBox", ListBoxProc, COLOR_WINDOW);
    registerControlClass(DROP_CLASS_NAME, DropProc, COLOR_WINDOW);
}
