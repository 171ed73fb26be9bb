// The dialog item helpers: texts, numbers and check states of the
// controls of a dialog, addressed by id. A missing item is not an error:
// setting it does nothing and reading it gives an empty text or 0.
#include "platform/dialog_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? BOOL(SendMessage(item, WM_SETTEXT, 0, LPARAM(text))) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (size > 0) buffer[0] = '\0';
        return 0;
    }
    return UINT(SendMessage(item, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", int(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

// Leading blanks and, when signed, one minus sign are taken; anything but
// digits after them, or a value out of range, is no number.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    char text[64];
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    bool negative = isSigned && *p == '-';
    if (negative) p++;
    char* end = nullptr;
    errno = 0;
    unsigned long long magnitude = (*p >= '0' && *p <= '9') ? std::strtoull(p, &end, 10) : 0;
    bool ok = end && end != p && errno == 0;
    while (ok && (*end == ' ' || *end == '\t'))
        end++;
    ok = ok && *end == '\0';
    if (ok)
        ok = isSigned ? magnitude <= (negative ? 0x80000000ull : 0x7FFFFFFFull) : magnitude <= 0xFFFFFFFFull;
    if (translated) *translated = ok;
    if (!ok) return 0;
    return negative ? UINT(-static_cast<long long>(magnitude)) : UINT(magnitude);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? UINT(SendMessage(item, BM_GETCHECK, 0, 0)) : BST_UNCHECKED;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; id++)
        CheckDlgButton(dialog, id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}
