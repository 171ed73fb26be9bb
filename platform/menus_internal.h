// What the menu loop shares with the menu records: the items of a live
// menu, the bar's item cells, and the title the loop has highlighted.
#pragma once

#include "platform/menus.h"

#include <string>
#include <vector>

struct MenuItem {
    UINT flags = 0;        // MF_* state and kind bits
    UINT_PTR id = 0;       // command id
    HMENU popup = nullptr; // owned popup, MF_POPUP only
    std::string text;      // empty for separators
};

struct MenuRecord {
    std::vector<MenuItem> items;
    bool popup = false; // made by CreatePopupMenu
};

// The record behind a handle; null for a stale or null one.
MenuRecord* liveMenuRecord(HMENU menu);
// One cell per item of the window's bar, in window coordinates; a separator
// and an item past the end of the bar get an empty cell.
std::vector<RECT> menuBarCells(HWND window);
// The bar title the menu loop highlights in this window's bar; -1 for none.
int highlightedBarTitle(HWND window);
// The menu loop behind WM_SYSCOMMAND: SC_MOUSEMENU with the screen point of
// the press on the bar, SC_KEYMENU with the mnemonic typed with Alt (0 for
// Alt alone or F10).
void trackMenuBarByMouse(HWND window, POINT screen);
void trackMenuBarByKey(HWND window, unsigned char mnemonic);
