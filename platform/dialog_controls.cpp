// What every control shares: its class registration, the WM_COMMAND it
// sends its parent, and the flat look (the dialog font, black text, grey
// when disabled).
#include "platform/dialog_internal.h"
#include "platform/gdi.h"

void registerControlClass(const char* name, WNDPROC proc, int background) {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, name, &wc)) return;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = 4; // one pointer word: the control's record
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(background + 1));
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

void notifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(control)), code), LPARAM(control));
}

DWORD controlType(HWND control) {
    return DWORD(GetWindowLong(control, GWL_STYLE)) & 0xF;
}

HDC beginControlPaint(HWND control, PAINTSTRUCT* paint) {
    HDC dc = BeginPaint(control, paint);
    if (!dc) return nullptr;
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    return dc;
}

void endControlPaint(HWND control, PAINTSTRUCT* paint) {
    EndPaint(control, paint);
}

void drawControlText(HDC dc, const std::string& text, RECT* rect, UINT format) {
    DrawText(dc, text.c_str(), int(text.size()), rect, format);
}

std::string windowText(HWND window) {
    std::string text(size_t(GetWindowTextLength(window)), '\0');
    GetWindowText(window, text.data(), int(text.size() + 1));
    return text;
}
