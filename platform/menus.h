// Menus: menu bars and popups as records of this layer, with Win32's item
// flags and the by-command / by-position addressing, and menus loaded from
// resources of our own. A program registers its menu templates by name at
// start-up; LoadMenu builds a fresh menu from one, and a window class that
// names a menu gives every top-level window of the class its own copy.
//
// The window system keeps their state (texts, ids, check marks, greying)
// for the program and for the drivers. A top-level window with a menu bar
// leaves SM_CYMENU for it above its client area, where its non-client
// painting draws the bar. A press on a bar title, F10 or Alt alone, or Alt
// with a title's mnemonic runs the menu loop (menu_tracking.cpp): the
// drop-downs are popup windows of this layer, painted through the GDI layer.
#pragma once

#include "platform/types.h"

// Item flags (AppendMenu, InsertMenu, the templates) and query results.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_END = 0x0080; // templates only: the last item of its level
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_SYSMENU = 0x2000; // WM_MENUSELECT: the item is in the system menu
constexpr UINT MF_MOUSESELECT = 0x8000;

// Making and destroying. DestroyMenu also destroys the popups it holds.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Items. For MF_POPUP the id is the popup's HMENU, which the menu then owns.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text); // -1: at the end
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags); // destroys a popup item's menu
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags); // keeps it

// Queries. By command, items are looked for in the popups too.
int GetMenuItemCount(HMENU menu);             // -1 for no menu
UINT GetMenuItemID(HMENU menu, int position); // -1 for a popup or no item
HMENU GetSubMenu(HMENU menu, int position);   // null unless a popup
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);    // its flags; -1 when absent
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);  // previous MF_CHECKED state, -1 when absent
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable); // previous grey state, -1 when absent

// The menu bar of a top-level window.
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu); // the old one stays the caller's
BOOL DrawMenuBar(HWND window);         // repaints the bar

// ---- Choosing ----
// The system commands DefWindowProc runs the menu loop for.
constexpr WPARAM SC_MOUSEMENU = 0xF090;
constexpr WPARAM SC_KEYMENU = 0xF100;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;  // no WM_INITMENU* / WM_MENUSELECT
constexpr UINT TPM_RETURNCMD = 0x0100; // the chosen id is returned, no WM_COMMAND posted

// Shows the popup at the screen point and runs the menu loop until an item
// is chosen or the menu is closed. The owner gets WM_INITMENU and
// WM_INITMENUPOPUP first, and WM_COMMAND posted for a choice; with
// TPM_RETURNCMD the result is the chosen id (0 for none), else TRUE.
// FALSE for a bad menu or owner, or while another menu loop runs.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);

// ---- Drawing, for the non-client painting ----
// The bar's strip in window coordinates; empty when the window has no bar.
RECT menuBarRect(HWND window);
// The bar into a DC on the whole window (GetWindowDC): the menu colour,
// and the top-level items' texts left to right in the default GUI font,
// greyed ones in the grey text colour, cut off at the end of the bar; the
// title the menu loop has open is on the highlight colour.
void paintMenuBar(HWND window, HDC windowDC);

// ---- Resources of our own ----
// A template is a flat table in menu order: an MF_POPUP item is followed by
// the items of its popup, and MF_END marks the last item of every level
// (the last popup of the bar too). A separator is {MF_SEPARATOR, 0, nullptr}.
struct MenuTemplateItem {
    UINT flags;       // MF_* bits, MF_END and MF_POPUP included
    UINT_PTR id;      // command id; 0 for popups and separators
    const char* text; // "&File", "&Go\tF5"; null for a separator
};
// Registers (or replaces) the template under a name; the table must live as
// long as the program.
void registerMenuResource(const char* name, const MenuTemplateItem* items);
// A new menu bar from the template of that name (any case); null when none.
HMENU LoadMenu(HINSTANCE instance, const char* name);
