// The test driver inside modal dialogs: the queue of scripts, the steps
// that act on controls as a user would, and the log of dialogs asked for.
// A step's effects are the controls' own: it sends the messages a click,
// a selection or typing would cause, so the dialog procedure sees the
// notifications it would see from a person.
#include "platform/dialog_internal.h"
#include "platform/dialog_test.h"

#include <cstring>
#include <deque>
#include <strings.h>

namespace {

// Shared state of the driver. Scripts wait here until runQueuedDialogScript takes the front one
// for a dialog, and the entries below grow with each logDialog call until clearDialogLog empties
// both.
std::deque<std::vector<DialogStep>> scripts;
std::vector<DialogLogEntry> entries;

bool isCombo(HWND control) {
    char cls[32];
    // GetClassName gives 0 on failure, so cls is compared only once it has been filled.
    return GetClassName(control, cls, sizeof cls) && strcasecmp(cls, "ComboBox") == 0;
}

} // namespace

// A name made by MAKEINTRESOURCE is a number in a pointer's place and must not be read as text:
// MAKEINTRESOURCE(101) gives "#101".
std::string templateKey(const char* name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return name;
}

void queueDialogScript(std::vector<DialogStep> steps) {
    scripts.push_back(std::move(steps));
}

void pumpDialogMessages(HWND dialog) {
    MSG msg;
    while (IsWindow(dialog) && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE has already taken the quit message, so it is posted again for the outer
            // loops; without the return, this loop would fetch it again.
            PostQuitMessage(int(msg.wParam));
            return;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

bool runQueuedDialogScript(HWND dialog) {
    if (scripts.empty()) return false;
    // Taken off the queue before any step runs: a step may open another modal dialog, which must
    // find the next script at the front, not this one.
    std::vector<DialogStep> steps = std::move(scripts.front());
    scripts.pop_front();
    for (const DialogStep& step : steps) {
        // Once a step has destroyed or hidden the dialog, the remaining steps are dropped; the
        // result is still true, meaning a script was used.
        if (!IsWindow(dialog) || !IsWindowVisible(dialog)) break;
        step(dialog);
        pumpDialogMessages(dialog);
    }
    return true;
}

void logDialog(const char* name, const std::string& caption, bool modal, INT_PTR result) {
    entries.push_back({templateKey(name), caption, modal, result});
}

// A reference to the live log: a later logDialog may move the entries, and clearDialogLog empties
// them.
const std::vector<DialogLogEntry>& dialogLog() {
    return entries;
}

void clearDialogLog() {
    entries.clear();
    scripts.clear();
}

DialogStep setItemText(int id, std::string text) {
    return [id, text](HWND dialog) {
        HWND item = GetDlgItem(dialog, id);
        SetWindowText(item, text.c_str());
        if (item && isCombo(item)) notifyParent(item, CBN_EDITCHANGE);
    };
}

DialogStep checkItem(int id, bool checked) {
    return [id, checked](HWND dialog) {
        HWND item = GetDlgItem(dialog, id);
        // Only BST_CHECKED counts as checked, so an indeterminate box gets no click when checked
        // is false.
        if ((SendMessage(item, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked)
            SendMessage(item, BM_CLICK, 0, 0);
    };
}

DialogStep selectItem(int id, int index) {
    return [id, index](HWND dialog) {
        HWND item = GetDlgItem(dialog, id);
        if (!item) return;
        bool combo = isCombo(item);
        SendMessage(item, combo ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(index), 0);
        // Setting the selection by message does not notify the parent, as a user's choice would,
        // so that is done here.
        notifyParent(item, combo ? CBN_SELCHANGE : LBN_SELCHANGE);
    };
}

DialogStep clickItem(int id) {
    return [id](HWND dialog) { SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0); };
}

// The step keeps only the pointer, so the string must outlive the script's run.
DialogStep readItemText(int id, std::string* text) {
    return [id, text](HWND dialog) {
        HWND item = GetDlgItem(dialog, id);
        text->assign(size_t(GetWindowTextLength(item)), '\0');
        // The size passed includes the NUL, which lands on the string's own terminator: for "abc",
        // 3 characters and a size of 4.
        GetWindowText(item, text->data(), int(text->size() + 1));
    };
}

DialogStep readItemCheck(int id, UINT* state) {
    return [id, state](HWND dialog) { *state = UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0)); };
}

DialogStep readItemSelection(int id, int* index) {
    return [id, index](HWND dialog) {
        HWND item = GetDlgItem(dialog, id);
        *index = item ? int(SendMessage(item, isCombo(item) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0)) : -1;
    };
}

DialogStep readItemList(int id, std::vector<std::string>* items) {
    return [id, items](HWND dialog) {
        // Cleared before the lookup, so a missing control leaves an empty list, not an earlier
        // result.
        items->clear();
        HWND item = GetDlgItem(dialog, id);
        if (!item) return;
        bool combo = isCombo(item);
        int n = int(SendMessage(item, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; i++) {
            std::string text(size_t(SendMessage(item, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, WPARAM(i), 0)),
                             '\0');
            SendMessage(item, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(i), LPARAM(text.data()));
            items->push_back(text);
        }
    };
}
