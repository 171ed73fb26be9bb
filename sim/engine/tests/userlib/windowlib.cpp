// A library of our own that opens a window and a dialog, for the test that a
// loaded library uses the program's one platform layer: it is linked with no
// platform of its own, so every window, dialog and message it makes lives in
// the program's window system.
#include "platform/dialogs.h"
#include "sim/dravel.h"

namespace {

constexpr int GREETING_ID = 101;

INT_PTR greetingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetDlgItemText(dialog, GREETING_ID, reinterpret_cast<const char*>(lParam));
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

// A top-level window of class "WindowlibFrame" titled "Library window".
ADDON_EXPORT HWND windowlibOpenWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "WindowlibFrame";
    RegisterClass(&wc);
    return CreateWindowEx(0, "WindowlibFrame", "Library window", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                          nullptr, nullptr, nullptr, nullptr);
}

// The modal dialog "WINDOWLIB" owned by owner, its static showing the text;
// returns what ended it.
ADDON_EXPORT INT_PTR windowlibOpenDialog(HWND owner, const char* text) {
    DialogTemplate greeting;
    greeting.caption = "Library dialog";
    greeting.width = 120;
    greeting.height = 50;
    greeting.controls = {
        {DialogControlKind::Static, GREETING_ID, "", 5, 5, 110, 10},
        {DialogControlKind::PushButton, IDOK, "OK", 35, 25, 50, 14, BS_DEFPUSHBUTTON},
    };
    registerDialogTemplate("WINDOWLIB", greeting);
    return DialogBoxParam(nullptr, "WINDOWLIB", owner, greetingProc, reinterpret_cast<LPARAM>(text));
}

// Where this library's calls to the platform land.
ADDON_EXPORT void* windowlibCreateWindowAddress() {
    return reinterpret_cast<void*>(&CreateWindowEx);
}
ADDON_EXPORT void* windowlibDialogBoxAddress() {
    return reinterpret_cast<void*>(&DialogBoxParam);
}
