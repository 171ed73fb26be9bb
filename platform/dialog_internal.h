// What the dialog files share: registration of the control classes and
// their records, the notification a control sends its parent, the group a
// radio button belongs to, the flat look of the controls, the single-line
// text editing that the edit control and the typed combo box have in
// common, and the test driver's side of the modal loop.
#pragma once

#include "platform/dialogs.h"

#include <string>
#include <vector>

// dialog_box.cpp
void registerDialogClasses(); // the dialog class and every control class; again after a reset
// The controls of the dialog's tab order from the WS_GROUP control at or
// before this one up to the next WS_GROUP control.
std::vector<HWND> controlGroupOf(HWND control);

// dialog_controls.cpp, and one file per control kind (dialog_static.cpp, ...)
void registerStaticClass();
void registerButtonClass();
void registerEditClass();
void registerListClasses();                                                // "ComboBox" and "ListBox"
void registerScrollBarClass();                                             // scroll_bars.cpp
void registerControlClass(const char* name, WNDPROC proc, int background); // COLOR_x of the background
// A control's own record, held in window word 0 from WM_NCCREATE to
// WM_NCDESTROY; null outside that time.
template <typename T> T* controlState(HWND control, UINT message) {
    if (message == WM_NCCREATE) SetWindowLongPtr(control, 0, reinterpret_cast<LONG_PTR>(new T));
    T* state = reinterpret_cast<T*>(GetWindowLongPtr(control, 0));
    if (message == WM_NCDESTROY && state) {
        SetWindowLongPtr(control, 0, 0);
        delete state;
        return nullptr;
    }
    return state;
}
void notifyParent(HWND control, WORD code);
DWORD controlType(HWND control); // the low four style bits
// Painting shared by the controls: the dialog font selected, text in the
// window text colour (grey when disabled) on the button face.
HDC beginControlPaint(HWND control, PAINTSTRUCT* paint);
void endControlPaint(HWND control, PAINTSTRUCT* paint);
void drawControlText(HDC dc, const std::string& text, RECT* rect, UINT format);
std::string windowText(HWND window);

// dialog_edit.cpp: a line of text with a selection from anchor to caret.
struct LineEdit {
    size_t anchor = 0;    // where the selection started
    size_t caret = 0;     // where it ends and typing goes
    size_t limit = 30000; // most characters; EM_LIMITTEXT
};
// Keys (WM_KEYDOWN), characters (WM_CHAR) and EM_SETSEL on the control's
// window text; true when the text changed.
bool editKey(HWND control, LineEdit& edit, WPARAM key);
bool editChar(HWND control, LineEdit& edit, WPARAM character);
void editSetSel(HWND control, LineEdit& edit, long start, long end);
void paintLineEdit(HDC dc, HWND control, const LineEdit& edit, const RECT& box, bool focused);
// Replaces the selection by piece (as typing does, stopping at the limit).
bool editInsert(HWND control, LineEdit& edit, const std::string& piece);

// dialog_edit_lines.cpp: the edit control with ES_MULTILINE.
struct MultiEdit {
    LineEdit edit;
    size_t firstLine = 0; // the display line shown at the top
};
bool multiEditKey(HWND control, MultiEdit& edit, WPARAM key);
bool multiEditChar(HWND control, MultiEdit& edit, WPARAM character);
void paintMultiEdit(HDC dc, HWND control, const MultiEdit& edit, const RECT& box, bool focused);
LRESULT multiEditMessage(HWND control, MultiEdit& edit, UINT message, WPARAM wParam, LPARAM lParam);

// dialog_script.cpp: the test driver's side of a modal dialog.
std::string templateKey(const char* name); // "#n" for a number, else the name
// Runs the next queued script on a dialog that has just been initialised;
// false when none is queued.
bool runQueuedDialogScript(HWND dialog);
void pumpDialogMessages(HWND dialog); // takes what is waiting, without waiting
void logDialog(const char* name, const std::string& caption, bool modal, INT_PTR result);
