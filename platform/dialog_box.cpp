// Dialog templates, the dialog window and its modal loop. A dialog is a
// top-level window of class "#32770" whose state (the program's dialog
// procedure, the tab order, the result) lives in a table keyed by the
// window from WM_NCCREATE to WM_NCDESTROY. The class procedure offers each
// message to the dialog procedure first and does the dialog defaults only
// when it answers FALSE.
//
// Modal loop: the owner's top-level window is disabled from before
// WM_INITDIALOG until EndDialog; the loop ends when EndDialog has been
// called, or on WM_QUIT, which it posts again for the outer loop. With a
// test script queued the script drives the dialog; headless without one,
// the dialog prints "dialog: <caption>" and ends with IDCANCEL.
#include "platform/dialog_internal.h"
#include "platform/window_driver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <strings.h>
#include <unordered_map>

namespace {

struct DialogState {
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    bool modal = false;
    bool ended = false;      // EndDialog was called
    INT_PTR result = 0;      // its result
    HWND owner = nullptr;    // the top-level window disabled while a modal dialog runs
    HWND focus = nullptr;    // the control to give the focus back to on activation
    std::vector<HWND> order; // the controls in tab order
    int defaultId = IDOK;    // DM_GETDEFID
};

std::map<std::string, DialogTemplate> templates;
std::unordered_map<HWND, std::unique_ptr<DialogState>> dialogs;
std::unique_ptr<DialogState> creating; // taken by the window being made at its WM_NCCREATE

DialogState* stateOf(HWND dialog) {
    auto it = dialogs.find(dialog);
    return it == dialogs.end() ? nullptr : it->second.get();
}

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

HWND topLevelOwner(HWND window) {
    while (window && (GetWindowLong(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    return window;
}

DWORD typeBits(const DialogControl& c) {
    DWORD type = c.style & BS_TYPEMASK;
    if (type) return type;
    switch (c.kind) {
    case DialogControlKind::CheckBox:
        return BS_AUTOCHECKBOX;
    case DialogControlKind::RadioButton:
        return BS_AUTORADIOBUTTON;
    case DialogControlKind::GroupBox:
        return BS_GROUPBOX;
    case DialogControlKind::ComboBox:
        return CBS_DROPDOWNLIST;
    default:
        return 0;
    }
}

const char* classOf(DialogControlKind kind) {
    switch (kind) {
    case DialogControlKind::Static:
        return "Static";
    case DialogControlKind::Edit:
        return "Edit";
    case DialogControlKind::ComboBox:
        return "ComboBox";
    case DialogControlKind::ListBox:
        return "ListBox";
    default:
        return "Button";
    }
}

bool isTabStop(HWND control) {
    DWORD style = GetWindowLong(control, GWL_STYLE);
    return (style & WS_TABSTOP) && !(style & WS_DISABLED) && IsWindowVisible(control);
}

HWND firstTabStop(const DialogState& s) {
    for (HWND c : s.order)
        if (isTabStop(c)) return c;
    return nullptr;
}

bool isClass(HWND window, const char* name) {
    char cls[32];
    return GetClassName(window, cls, sizeof cls) && strcasecmp(cls, name) == 0;
}

// Focus as the dialog manager gives it: an edit's whole text is selected.
void focusControl(HWND dialog, HWND control) {
    if (!control) return;
    SetFocus(control);
    if (isClass(control, "Edit")) SendMessage(control, EM_SETSEL, 0, -1);
    if (DialogState* s = stateOf(dialog)) s->focus = control;
}

INT_PTR defaultMessage(HWND dialog, DialogState* s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    LPARAM(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(dialog, f)) s->focus = f;
            return 0;
        }
        if (s->focus && IsChild(dialog, s->focus))
            SetFocus(s->focus);
        else
            focusControl(dialog, firstTabStop(*s));
        return 0;
    case DM_GETDEFID:
        return MAKELONG(WORD(s->defaultId), DC_HASDEFID);
    case DM_SETDEFID:
        for (HWND c : s->order)
            if (isClass(c, "Button") && controlType(c) <= BS_DEFPUSHBUTTON)
                SendMessage(c, BM_SETSTYLE, GetDlgCtrlID(c) == int(wParam) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                            TRUE);
        s->defaultId = int(wParam);
        return TRUE;
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE && creating) dialogs[dialog] = std::move(creating);
    DialogState* s = stateOf(dialog);
    if (!s) return DefWindowProc(dialog, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        dialogs.erase(dialog);
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    if (s->proc && message != WM_NCCREATE) {
        if (INT_PTR handled = s->proc(dialog, message, wParam, lParam))
            return message == WM_INITDIALOG ? handled : 0;
        s = stateOf(dialog); // the procedure may have destroyed the dialog
        if (!s) return 0;
    }
    return defaultMessage(dialog, s, message, wParam, lParam);
}

// A combo box's template height is that of its list when dropped down; its
// window is only the field, so that it covers nothing below it.
constexpr int COMBO_FIELD_HEIGHT = 12; // dialog units

HWND createControl(HWND dialog, HINSTANCE instance, const DialogControl& c) {
    DWORD style = WS_CHILD | WS_VISIBLE | (c.style & ~BS_TYPEMASK) | typeBits(c);
    int height = c.kind == DialogControlKind::ComboBox ? std::min(c.height, COMBO_FIELD_HEIGHT) : c.height;
    return CreateWindowEx(0, classOf(c.kind), c.text.c_str(), style, dialogUnitsToPixelsX(c.x),
                          dialogUnitsToPixelsY(c.y), dialogUnitsToPixelsX(c.width),
                          dialogUnitsToPixelsY(height), dialog,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), instance, nullptr);
}

// Makes the window and its controls and sends WM_INITDIALOG; null when the
// template is unknown or the dialog procedure destroyed the window.
HWND createDialog(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                  bool modal) {
    registerDialogClasses();
    creating = std::make_unique<DialogState>();
    DialogState* state = creating.get();
    state->proc = proc;
    state->param = param;
    state->modal = modal;
    state->owner = topLevelOwner(owner);
    DWORD style = (WS_POPUP | WS_CAPTION | WS_SYSMENU | t.style) & ~WS_VISIBLE;
    RECT frame{0, 0, dialogUnitsToPixelsX(t.width), dialogUnitsToPixelsY(t.height)};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    HWND dialog =
        CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, DIALOG_CLASS_NAME, t.caption.c_str(), style,
                       dialogUnitsToPixelsX(t.x), dialogUnitsToPixelsY(t.y), frame.right - frame.left,
                       frame.bottom - frame.top, state->owner, nullptr, instance, nullptr);
    creating.reset();
    if (!stateOf(dialog)) return nullptr;
    for (const DialogControl& c : t.controls) {
        HWND control = createControl(dialog, instance, c);
        if (control) state->order.push_back(control);
        if (control && c.kind == DialogControlKind::PushButton && typeBits(c) == BS_DEFPUSHBUTTON)
            state->defaultId = c.id;
    }
    if (modal && state->owner) EnableWindow(state->owner, FALSE);
    HWND first = firstTabStop(*state);
    if (SendMessage(dialog, WM_INITDIALOG, WPARAM(first), param)) focusControl(dialog, first);
    if (!IsWindow(dialog)) return nullptr;
    HWND f = GetFocus();
    if (f && IsChild(dialog, f)) state->focus = f;
    return dialog;
}

void runModalLoop(HWND dialog) {
    MSG msg;
    while (DialogState* s = stateOf(dialog)) {
        if (s->ended) return;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            return;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

// The tab stop after (or before) the focused control, round the tab order.
HWND nextTabStop(const DialogState& s, HWND from, bool backwards) {
    size_t n = s.order.size();
    auto it =
        std::find_if(s.order.begin(), s.order.end(), [&](HWND c) { return c == from || IsChild(c, from); });
    size_t at = it == s.order.end() ? (backwards ? 0 : n - 1) : size_t(it - s.order.begin());
    for (size_t step = 1; step <= n; step++) {
        HWND c = s.order[(backwards ? at + n - step : at + step) % n];
        if (isTabStop(c)) return c;
    }
    return nullptr;
}

void clickDefault(HWND dialog) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus) && isClass(focus, "Button") &&
        controlType(focus) <= BS_DEFPUSHBUTTON) {
        SendMessage(focus, BM_CLICK, 0, 0);
        return;
    }
    int id = LOWORD(uintptr_t(SendMessage(dialog, DM_GETDEFID, 0, 0)));
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(button));
}

} // namespace

int dialogUnitsToPixelsX(int units) {
    return units * 6 / 4;
}

int dialogUnitsToPixelsY(int units) {
    return units * 13 / 8;
}

void registerDialogTemplate(const char* name, const DialogTemplate& dialogTemplate) {
    templates[lowered(templateKey(name))] = dialogTemplate;
}

const DialogTemplate* findDialogTemplate(const char* name) {
    auto it = templates.find(lowered(templateKey(name)));
    return it == templates.end() ? nullptr : &it->second;
}

void registerStandardControlClasses() {
    registerDialogClasses();
}

void registerDialogClasses() {
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, DIALOG_CLASS_NAME, &wc)) {
        wc.lpfnWndProc = DialogWindowProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = DIALOG_CLASS_NAME;
        RegisterClass(&wc);
    }
    registerStaticClass();
    registerButtonClass();
    registerEditClass();
    registerListClasses();
    registerScrollBarClass();
}

std::vector<HWND> controlGroupOf(HWND control) {
    DialogState* s = stateOf(GetParent(control));
    if (!s) return {control};
    auto it = std::find(s->order.begin(), s->order.end(), control);
    if (it == s->order.end()) return {control};
    auto first = it;
    while (first != s->order.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP))
        --first;
    auto last = it + 1;
    while (last != s->order.end() && !(GetWindowLong(*last, GWL_STYLE) & WS_GROUP))
        ++last;
    return std::vector<HWND>(first, last);
}

INT_PTR DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

INT_PTR DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = findDialogTemplate(templateName);
    if (!t) {
        logDialog(templateName, "", true, -1);
        return -1;
    }
    std::string caption = t->caption;
    HWND dialog = createDialog(instance, *t, owner, proc, param, true);
    DialogState* s = stateOf(dialog);
    if (!s) {
        logDialog(templateName, caption, true, -1);
        return -1;
    }
    HWND ownerWindow = s->owner;
    if (!s->ended) { // EndDialog may come as early as WM_INITDIALOG
        ShowWindow(dialog, SW_SHOW);
        if (runQueuedDialogScript(dialog))
            pumpDialogMessages(dialog);
        else if (!windowsAreSeen())
            std::fprintf(stderr, "dialog: %s\n", caption.c_str());
        else
            runModalLoop(dialog);
    }
    if ((s = stateOf(dialog)) && !s->ended) EndDialog(dialog, IDCANCEL);
    INT_PTR result = (s = stateOf(dialog)) ? s->result : IDCANCEL;
    if (ownerWindow) EnableWindow(ownerWindow, TRUE);
    DestroyWindow(dialog);
    if (ownerWindow && IsWindow(ownerWindow)) SetActiveWindow(ownerWindow);
    logDialog(templateName, caption, true, result);
    return result;
}

HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = findDialogTemplate(templateName);
    HWND dialog = t ? createDialog(instance, *t, owner, proc, param, false) : nullptr;
    logDialog(templateName, t ? t->caption : "", false, 0);
    if (dialog && (t->style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* s = stateOf(dialog);
    if (!s) return FALSE;
    s->ended = true;
    s->result = result;
    if (s->modal && s->owner) EnableWindow(s->owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    DialogState* s = stateOf(dialog);
    if (!s || !msg->hwnd || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    int key = int(msg->wParam);
    if (msg->message == WM_KEYDOWN) {
        switch (key) {
        case VK_RETURN:
            clickDefault(dialog);
            return TRUE;
        case VK_ESCAPE:
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        LPARAM(GetDlgItem(dialog, IDCANCEL)));
            return TRUE;
        case VK_TAB:
            focusControl(dialog, nextTabStop(*s, GetFocus(), GetKeyState(VK_SHIFT) < 0));
            return TRUE;
        }
    }
    if (msg->message == WM_CHAR && (key == '\r' || key == 27 || key == '\t')) return TRUE;
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
