// Dialogs and the standard controls. A dialog comes from a template of our
// own, registered by name; its controls are child windows of the classes
// "Static", "Edit", "Button", "ComboBox" and "ListBox", which speak the Win32
// messages and send their parent the Win32 notifications (WM_COMMAND with
// the control id in the low word, the code in the high word and the control
// in lParam). A modal dialog runs a nested message loop with its owner
// disabled until EndDialog; headless it is driven by a test script
// (dialog_test.h) or, with none, ends at once with IDCANCEL.
#pragma once

#include "platform/msgbox.h" // IDOK, IDCANCEL
#include "platform/window.h"

#include <string>
#include <vector>

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM); // TRUE: the message was handled

// ---- Templates ----
// Positions and sizes are in dialog units: a horizontal unit is 3/2 pixels
// and a vertical one 13/8 pixels (base units of 6 by 13).
enum class DialogControlKind { Static, Edit, PushButton, CheckBox, RadioButton, GroupBox, ComboBox, ListBox };

struct DialogControl {
    DialogControlKind kind;
    int id;           // control id; -1 for a label nobody addresses
    std::string text; // initial text (a button's label, a static's text)
    int x, y;         // dialog units, from the dialog's client origin
    int width, height;
    // WS_GROUP, WS_TABSTOP, WS_DISABLED and the class's own bits. The low
    // four bits choose the type within the class (BS_DEFPUSHBUTTON,
    // CBS_DROPDOWN, SS_CENTER, ...); 0 takes the kind's usual one: an
    // automatic check box or radio button, a drop-down list combo box.
    DWORD style = 0;
};

struct DialogTemplate {
    std::string caption;
    int x = 0, y = 0;                    // dialog units, screen coordinates of the frame
    int width, height;                   // client area, dialog units
    DWORD style = 0;                     // added to WS_POPUP | WS_CAPTION | WS_SYSMENU
    std::vector<DialogControl> controls; // in tab order
};

// A name is a text (compared without regard to case) or MAKEINTRESOURCE(n);
// registering a name again replaces its template.
void registerDialogTemplate(const char* name, const DialogTemplate& dialogTemplate);
const DialogTemplate* findDialogTemplate(const char* name);
int dialogUnitsToPixelsX(int units);
int dialogUnitsToPixelsY(int units);

// ---- Dialog boxes ----
constexpr const char* DIALOG_CLASS_NAME = "#32770";
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// The result given to EndDialog; -1 when the template is unknown. The
// owner's top-level window is disabled while the dialog runs; the dialog
// procedure gets WM_INITDIALOG (wParam: the first tab stop, lParam: param)
// and, by answering TRUE, gives that control the focus.
INT_PTR DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
INT_PTR DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
// A modeless dialog, shown when the template's style has WS_VISIBLE; its
// messages go through IsDialogMessage in the program's loop.
HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
// Ends a modal dialog's loop with the result (or hides a modeless one).
BOOL EndDialog(HWND dialog, INT_PTR result);
// Keyboard handling of a dialog: Enter clicks the focused push button or
// the default one, Escape clicks IDCANCEL, Tab and Shift+Tab move among the
// tab stops. TRUE when the message was for the dialog and was dealt with.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// The standard control classes ("Static", "Edit", "Button", "ComboBox", "ScrollBar",
// "ListBox") for windows made outside a dialog; again after a reset.
void registerStandardControlClasses();

// ---- Items ----
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The number in the item's text; translated says whether it was one.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId); // checks one, clears the others
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Controls ----
// Notifications.
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DOUBLECLICKED = 5;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

// Static styles.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_NOPREFIX = 0x80; // "&" is shown, not taken as a mnemonic mark

// Edit styles and messages.
constexpr DWORD ES_LEFT = 0x0;
// Several lines, broken at "\r\n" and, without ES_AUTOHSCROLL, wrapped at
// words to the width; Enter types a line break, the arrows move by lines.
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800; // multi-line: typing changes nothing
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr UINT EM_LINESCROLL = 0x00B6;   // wParam: lines to scroll down (negative: up)
constexpr UINT EM_GETLINECOUNT = 0x00BA; // display lines
constexpr UINT EM_LINEINDEX = 0x00BB;    // offset of a display line's start; -1: the caret's line
constexpr UINT EM_LINEFROMCHAR = 0x00C9; // display line of an offset; -1: the caret's
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_GETSEL = 0x00B0;    // start and end in the low and high words, and through the pointers
constexpr UINT EM_SETSEL = 0x00B1;    // start, end; -1 as end: to the end; -1 as start: no selection
constexpr UINT EM_LIMITTEXT = 0x00C5; // characters; 0: the largest limit
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// Button styles, messages and states.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_TYPEMASK = 0xF;
// Text placement, word wrap and image styles of a push button: the caption
// goes left, right or centred, to the top, bottom or middle, on one line or
// wrapped at blanks; with BS_BITMAP the button shows the image it was
// handed (BM_SETIMAGE, not owned) in the caption's place instead.
constexpr DWORD BS_ICON = 0x40;
constexpr DWORD BS_BITMAP = 0x80;
constexpr DWORD BS_LEFT = 0x100;
constexpr DWORD BS_RIGHT = 0x200;
constexpr DWORD BS_CENTER = 0x300;
constexpr DWORD BS_TOP = 0x400;
constexpr DWORD BS_BOTTOM = 0x800;
constexpr DWORD BS_VCENTER = 0xC00;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr UINT BM_SETIMAGE = 0x00F7; // wParam IMAGE_BITMAP or IMAGE_ICON, lParam the handle
constexpr UINT BM_GETIMAGE = 0x00F6; // wParam IMAGE_BITMAP: the image handed over, or null
constexpr WPARAM IMAGE_BITMAP = 0;
constexpr WPARAM IMAGE_ICON = 1;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTYLE = 0x00F4; // wParam: the new type bits
constexpr UINT BM_CLICK = 0x00F5;    // as if the user clicked it
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;
constexpr UINT BST_PUSHED = 4;
constexpr UINT BST_FOCUS = 8;

// Combo box styles and messages.
constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;     // the text may be typed
constexpr DWORD CBS_DROPDOWNLIST = 0x3; // the text is the selected item
constexpr LRESULT CB_ERR = -1;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142; // lParam: start and end words
constexpr UINT CB_ADDSTRING = 0x0143;  // appends; the new index
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148; // the item's length; the buffer must hold it and its NUL
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E; // -1 or an index out of range clears the selection
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;

// List box styles and messages.
constexpr DWORD LBS_NOTIFY = 0x1;
constexpr LRESULT LB_ERR = -1;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
