// The password prompt. Its template is registered the first time it is
// asked for, so a template registered before (a test's, a resource's)
// stands. The comparison is case-sensitive over at most ten characters:
// the file keeps ten significant characters of a password and the edit's
// eleventh and later ones are never read.
#include "sim/model/password_dialog.h"

#include "sim/model/host.h"
#include "sim/model/services.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* PASSWORD_TEMPLATE = "PASSWORD";

// Caption, place and size in dialog units, style, controls in tab order.
DialogTemplate passwordTemplate() {
    using K = DialogControlKind;
    return {"Password",
            60,
            60,
            150,
            62,
            DS_MODALFRAME,
            {
                {K::Static, PASSWORD_LABEL_ID, "Please retype password to verify:", 8, 6, 134, 10},
                {K::Edit, PASSWORD_EDIT_ID, "", 8, 18, 134, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP},
                {K::PushButton, IDOK, "OK", 24, 40, 46, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
                {K::PushButton, IDCANCEL, "Cancel", 80, 40, 46, 14, WS_TABSTOP},
            }};
}

INT_PTR typedAnswer(HWND dialog) {
    char typed[PASSWORD_TYPED_LENGTH + 1] = {};
    GetDlgItemText(dialog, PASSWORD_EDIT_ID, typed, sizeof typed);
    return std::strncmp(typed, scratchBuffer, PASSWORD_TYPED_LENGTH) == 0 ? IDOK : IDNO;
}

} // namespace

INT_PTR changePasswordDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        if (lParam) SetDlgItemText(dialog, PASSWORD_LABEL_ID, "Enter Password:");
        SetFocus(GetDlgItem(dialog, PASSWORD_EDIT_ID));
        return FALSE; // the focus is set
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            EndDialog(dialog, typedAnswer(dialog));
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// Anything but a match or a mismatch, a missing template included, counts
// as cancelled: no caller may take it for a right password.
int promptDiagramPassword(const char* expected) {
    std::snprintf(scratchBuffer, PASSWORD_TYPED_LENGTH + 1, "%s", expected);
    if (!findDialogTemplate(PASSWORD_TEMPLATE)) registerDialogTemplate(PASSWORD_TEMPLATE, passwordTemplate());
    INT_PTR answer =
        DialogBoxParam(nullptr, PASSWORD_TEMPLATE, modelHost().promptOwner(), changePasswordDlg, 1);
    return answer == IDOK || answer == IDNO ? int(answer) : IDCANCEL;
}
