// The "Edit" class, one line of text (its ES_MULTILINE form is in
// dialog_edit_lines.cpp), and the line editing it shares with the typed
// combo box. The text is the window text; the selection runs
// from the anchor to the caret, both character offsets within the text.
// WM_SETTEXT puts the caret at the start and sends EN_CHANGE; typing
// replaces the selection and stops at the limit with EN_MAXTEXT.
#include "platform/dialog_internal.h"
#include "platform/gdi.h"

#include <algorithm>

namespace {

// Goes straight to DefWindowProc. A WM_SETTEXT sent to the control would come back through its
// window procedure, which puts the caret at 0, and an edit control would then report the change
// twice. The selection is left alone, so callers set it themselves.
void storeText(HWND control, const std::string& text) {
    DefWindowProc(control, WM_SETTEXT, 0, LPARAM(text.c_str()));
    InvalidateRect(control, nullptr, TRUE);
}

// Removes the selection; true when there was one.
bool cutSelection(std::string& text, LineEdit& e) {
    // The anchor may lie on either side of the caret: "abcdef" with anchor 4 and caret 1 becomes
    // "aef", both offsets 1. Only the caller's copy of the text changes, so a true result obliges
    // the caller to store it.
    size_t from = std::min(e.anchor, e.caret), to = std::max(e.anchor, e.caret);
    e.anchor = e.caret = from;
    if (from == to) return false;
    text.erase(from, to - from);
    return true;
}

struct EditState {
    MultiEdit m; // m.edit for one line too
    bool focused = false;
};

bool multiLine(HWND control) {
    return GetWindowLong(control, GWL_STYLE) & ES_MULTILINE;
}

void paint(HWND window, const EditState* s) {
    PAINTSTRUCT ps;
    if (HDC dc = beginControlPaint(window, &ps)) {
        RECT r;
        GetClientRect(window, &r);
        FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Keeps the text and the inverted selection off the one-pixel frame, since the mark fills
        // the height of the box it is given.
        InflateRect(&r, -2, -1);
        if (multiLine(window))
            paintMultiEdit(dc, window, s->m, r, s->focused);
        else
            paintLineEdit(dc, window, s->m.edit, r, s->focused);
    }
    endControlPaint(window, &ps);
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* s = controlState<EditState>(window, message);
    // There is no record before WM_NCCREATE or once WM_NCDESTROY has freed it, and messages do
    // arrive at those times.
    if (!s) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paint(window, s);
        return 0;
    case WM_ENABLE: // drawn grey while disabled
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETTEXT:
        storeText(window, lParam ? reinterpret_cast<const char*>(lParam) : "");
        // Offsets into the old text could lie past the end of a shorter new one, so they are reset
        // before the parent hears EN_CHANGE and perhaps asks for the selection. The limit is not
        // applied to text set this way.
        s->m.edit.anchor = s->m.edit.caret = 0;
        s->m.firstLine = 0;
        notifyParent(window, EN_CHANGE);
        return TRUE;
    case WM_KEYDOWN:
        if (multiLine(window) ? multiEditKey(window, s->m, wParam) : editKey(window, s->m.edit, wParam))
            notifyParent(window, EN_CHANGE);
        return 0;
    case WM_CHAR:
        if (multiLine(window) ? multiEditChar(window, s->m, wParam) : editChar(window, s->m.edit, wParam))
            notifyParent(window, EN_CHANGE);
        return 0;
    case EM_LINESCROLL:
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_GETFIRSTVISIBLELINE:
        if (!multiLine(window)) return message == EM_GETLINECOUNT ? 1 : 0;
        return multiEditMessage(window, s->m, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = message == WM_SETFOCUS;
        // The selection mark is drawn only with the focus, so either change needs a repaint; the
        // offsets themselves are kept.
        InvalidateRect(window, nullptr, TRUE);
        notifyParent(window, s->focused ? EN_SETFOCUS : EN_KILLFOCUS);
        return 0;
    case EM_SETSEL:
        editSetSel(window, s->m.edit, long(intptr_t(wParam)), long(lParam));
        return 0;
    case EM_GETSEL: {
        DWORD from = DWORD(std::min(s->m.edit.anchor, s->m.edit.caret)),
              to = DWORD(std::max(s->m.edit.anchor, s->m.edit.caret));
        // Either pointer may be null. The return value holds just the low 16 bits of each offset,
        // so positions above 65535 are whole only through the pointers.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
        return LRESULT(MAKELONG(WORD(from), WORD(to)));
    }
    case EM_LIMITTEXT:
        // Zero stands for the largest limit. Text already longer is not cut; the limit is checked
        // when something is inserted.
        s->m.edit.limit = wParam ? size_t(wParam) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(s->m.edit.limit);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void registerEditClass() {
    registerControlClass("Edit", EditProc, COLOR_WINDOW);
}

// A negative start drops the selection to its lower end: anchor 2, caret 5 gives 2 and 2. A
// negative or too large end means the end of the text, so (0, -1) on five characters selects 0 to
// 5. A start above the end is kept as given, leaving the caret before the anchor.
void editSetSel(HWND control, LineEdit& e, long start, long end) {
    long length = long(GetWindowTextLength(control));
    if (start < 0) {
        e.anchor = e.caret = std::min(e.anchor, e.caret);
    } else {
        if (end < 0 || end > length) end = length;
        e.anchor = size_t(std::min(start, length));
        e.caret = size_t(end);
    }
    InvalidateRect(control, nullptr, TRUE);
}

bool editKey(HWND control, LineEdit& e, WPARAM key) {
    std::string text = windowText(control);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    size_t caret = e.caret;
    switch (key) {
    case VK_LEFT:
        caret = caret ? caret - 1 : 0;
        break;
    case VK_RIGHT:
        caret = std::min(caret + 1, text.size());
        break;
    case VK_HOME:
        caret = 0;
        break;
    case VK_END:
        caret = text.size();
        break;
    case VK_DELETE:
        if (!cutSelection(text, e)) {
            if (e.caret >= text.size()) return false;
            text.erase(e.caret, 1);
        }
        storeText(control, text);
        return true;
    default:
        return false;
    }
    e.caret = caret;
    // Without Shift the anchor follows, which ends the selection: anchor 1, caret 4 and Left give
    // 3 and 3. With Shift it stays and the selection grows or shrinks.
    if (!shift) e.anchor = caret;
    InvalidateRect(control, nullptr, TRUE);
    return false;
}

bool editChar(HWND control, LineEdit& e, WPARAM character) {
    std::string text = windowText(control);
    if (character == 8) {
        if (!cutSelection(text, e)) {
            if (e.caret == 0) return false;
            text.erase(--e.caret, 1);
            e.anchor = e.caret;
        }
        storeText(control, text);
        return true;
    }
    // Enter, Tab, Escape and other control characters are not text, and a code above 0xFF does not
    // fit the one char inserted.
    if (character < 0x20 || character > 0xFF) return false;
    return editInsert(control, e, std::string(1, char(character)));
}

bool editInsert(HWND control, LineEdit& e, const std::string& piece) {
    std::string text = windowText(control);
    bool cut = cutSelection(text, e);
    // Measured after the selection is gone, so replacing can succeed in a full field. The piece
    // goes in whole or not at all.
    if (text.size() + piece.size() > e.limit) {
        // The cut has already moved the caret, so the window text must follow even though the
        // piece is refused; returning true then lets the caller report the change.
        if (cut) storeText(control, text);
        notifyParent(control, EN_MAXTEXT);
        return cut;
    }
    text.insert(e.caret, piece);
    e.caret += piece.size();
    e.anchor = e.caret;
    storeText(control, text);
    return true;
}

void paintLineEdit(HDC dc, HWND control, const LineEdit& e, const RECT& box, bool focused) {
    std::string text = windowText(control);
    // Both ends are held within the text, because the measuring below starts at text.c_str() +
    // from.
    size_t from = std::min({e.anchor, e.caret, text.size()});
    size_t to = std::min(std::max(e.anchor, e.caret), text.size());
    RECT r = box;
    drawControlText(dc, text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!focused) return;
    SIZE before{}, selected{};
    GetTextExtentPoint32(dc, text.c_str(), int(from), &before);
    GetTextExtentPoint32(dc, text.c_str() + from, int(to - from), &selected);
    // An empty selection is widened to one pixel, and that is the caret: with 12 pixels of text
    // before it, the mark runs from 12 to 13.
    RECT mark{box.left + before.cx, box.top, box.left + before.cx + std::max<LONG>(selected.cx, 1),
              box.bottom};
    InvertRect(dc, &mark);
}
