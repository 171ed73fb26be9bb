// Menu records and menu resources. A menu owns its items; a popup item owns
// its popup menu, so destroying a bar destroys the whole tree. Handles are
// checked against the set of live menus, so a stale handle is refused
// rather than followed. Templates are kept by name, compared without regard
// to case, and every LoadMenu builds a new tree from one.
//
// The bar is drawn through the GDI layer; an item takes its text's width
// and a margin on each side, so its place follows from the items before it.
#include "platform/menus.h"
#include "platform/menus_internal.h"

#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <map>
#include <string>
#include <strings.h>
#include <unordered_set>
#include <vector>

namespace {

// Keeps menus as heap records whose address is the handle, entered in one set on creation and
// taken out on destruction; live consults that set. Calls that address an item go through
// findItem, by position or command id, while makeItem turns Win32 arguments into an item for
// inserting, modifying and template loading alike. For the bar, menuBarRect places the strip,
// menuBarCells divides it into one cell per item, and paintMenuBar draws the cells, asking
// highlightedBarTitle which one is lit.
std::unordered_set<HMENU>& liveMenus() {
    static std::unordered_set<HMENU> menus;
    return menus;
}

// Names that differ only in case compare as equal, so "MainMenu" and "MAINMENU" share one entry in
// the map.
struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

// The map is built on first use, so registering a template works even during the start-up of
// static objects. It holds pointers to the item arrays, not copies, so those arrays must stay in
// existence.
std::map<std::string, const MenuTemplateItem*, NameLess>& templates() {
    static std::map<std::string, const MenuTemplateItem*, NameLess> named;
    return named;
}

MenuRecord* live(HMENU menu) {
    return menu && liveMenus().count(menu) ? menu : nullptr;
}

HMENU newMenu(bool popup) {
    auto* m = new MenuRecord;
    m->popup = popup;
    liveMenus().insert(m);
    return m;
}

// The item an address names: a position, or the first item with the id
// found in this menu or (depth first) in its popups.
MenuItem* findItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr, size_t* index = nullptr) {
    MenuRecord* m = live(menu);
    if (!m) return nullptr;
    // A position counts in this menu alone and never reaches into popups. Without the flag the
    // item is a command id.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (owner) *owner = m;
        if (index) *index = item;
        return &m->items[item];
    }
    for (size_t i = 0; i < m->items.size(); i++) {
        MenuItem& it = m->items[i];
        // Popup items are passed over, as their id field is not set. A popup's contents are
        // searched before the items after it, so of two equal ids the one in an earlier popup is
        // found first. owner receives the menu that really holds the item.
        if (!(it.flags & MF_POPUP) && it.id == item) {
            if (owner) *owner = m;
            if (index) *index = i;
            return &it;
        }
        if (it.flags & MF_POPUP)
            if (MenuItem* found = findItem(it.popup, item, flags, owner, index)) return found;
    }
    return nullptr;
}

MenuItem makeItem(UINT flags, UINT_PTR id, const char* text) {
    MenuItem it;
    // These two flags only say how an item was addressed or where a template level ends, so they
    // are not stored. With MF_POPUP the id argument is really the popup's handle.
    it.flags = flags & ~(MF_BYPOSITION | MF_END);
    if (flags & MF_POPUP) {
        it.popup = reinterpret_cast<HMENU>(id);
        if (MenuRecord* p = live(it.popup)) p->popup = true;
    } else {
        it.id = id;
    }
    if (text && !(flags & MF_SEPARATOR)) it.text = text;
    return it;
}

// Builds one level of a template into menu; returns the item after it.
const MenuTemplateItem* buildLevel(HMENU menu, const MenuTemplateItem* at) {
    // A popup's items directly follow its own entry, and MF_END closes a level. For File (popup),
    // Open, Exit (end), Help (end), the inner call takes Open and Exit and returns at Help, which
    // ends the bar. t still refers to the popup's entry after at has moved on, so its own MF_END
    // is the one tested.
    for (;;) {
        const MenuTemplateItem& t = *at++;
        UINT_PTR id = t.id;
        if (t.flags & MF_POPUP) {
            HMENU popup = newMenu(true);
            at = buildLevel(popup, at);
            id = reinterpret_cast<UINT_PTR>(popup);
        }
        menu->items.push_back(makeItem(t.flags, id, t.text));
        if (t.flags & MF_END) return at;
    }
}

} // namespace

MenuRecord* liveMenuRecord(HMENU menu) {
    return live(menu);
}

HMENU CreateMenu() {
    return newMenu(false);
}

HMENU CreatePopupMenu() {
    return newMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    MenuRecord* m = live(menu);
    if (!m) return FALSE;
    // Taken out of the set before the popups are visited, so a menu met again further down is no
    // longer live and is not deleted twice.
    liveMenus().erase(m);
    for (MenuItem& it : m->items)
        if (it.flags & MF_POPUP) DestroyMenu(it.popup);
    delete m;
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return live(menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
    // The largest UINT lies past every position, and InsertMenu puts such an item at the end.
    return InsertMenu(menu, UINT(-1), flags | MF_BYPOSITION, id, text);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text) {
    MenuRecord* m = live(menu);
    if (!m) return FALSE;
    HMENU owner = m;
    size_t index = m->items.size();
    // By command, the new item goes in front of the one found, possibly inside a nested popup, and
    // an unknown id fails. By position, a number past the end appends.
    if (!(flags & MF_BYPOSITION)) {
        if (!findItem(menu, position, flags, &owner, &index)) return FALSE;
    } else if (position < m->items.size()) {
        index = position;
    }
    owner->items.insert(owner->items.begin() + long(index), makeItem(flags, id, text));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text) {
    MenuItem* it = findItem(menu, position, flags);
    if (!it) return FALSE;
    // The old popup goes with its item unless the caller passes the same handle again, as when
    // only the text changes. Flags are replaced as a whole, so a check mark must be passed again
    // to stay.
    if ((it->flags & MF_POPUP) && !((flags & MF_POPUP) && reinterpret_cast<HMENU>(id) == it->popup))
        DestroyMenu(it->popup);
    *it = makeItem(flags, id, text);
    return TRUE;
}

// Takes out the item but leaves its popup alive, which then belongs to the caller. DeleteMenu
// destroys the popup as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    size_t index = 0;
    if (!findItem(menu, position, flags, &owner, &index)) return FALSE;
    owner->items.erase(owner->items.begin() + long(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    MenuItem* it = findItem(menu, position, flags);
    if (!it) return FALSE;
    // The handle is saved first, because removing the item leaves the pointer to it invalid.
    HMENU popup = (it->flags & MF_POPUP) ? it->popup : nullptr;
    RemoveMenu(menu, position, flags);
    if (popup) DestroyMenu(popup);
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    MenuRecord* m = live(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuItem* it = position < 0 ? nullptr : findItem(menu, UINT(position), MF_BYPOSITION);
    if (!it || (it->flags & MF_POPUP)) return UINT(-1);
    return UINT(it->id);
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuItem* it = position < 0 ? nullptr : findItem(menu, UINT(position), MF_BYPOSITION);
    return it && (it->flags & MF_POPUP) ? it->popup : nullptr;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    MenuItem* it = findItem(menu, item, flags);
    if (!it) return 0;
    int n = int(it->text.size());
    // Without a buffer the full length is returned. Otherwise the text is cut to leave room for
    // the terminator: "Open" into 4 bytes gives "Ope" and returns 3.
    if (!buffer || size <= 0) return n;
    if (n > size - 1) n = size - 1;
    it->text.copy(buffer, size_t(n));
    buffer[n] = '\0';
    return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = findItem(menu, item, flags);
    if (!it) return UINT(-1);
    // For a popup the item count sits above the low byte of flags, so 5 items add 0x500.
    if (it->flags & MF_POPUP) return (it->flags & 0xFF) | (UINT(GetMenuItemCount(it->popup)) << 8);
    return it->flags;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    // The one argument carries both the way the item is addressed and its new state. The state it
    // had before is returned, or -1 if there is no such item.
    MenuItem* it = findItem(menu, item, check);
    if (!it) return DWORD(-1);
    DWORD previous = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    MenuItem* it = findItem(menu, item, enable);
    if (!it) return -1;
    BOOL previous = BOOL(it->flags & (MF_GRAYED | MF_DISABLED));
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

HMENU GetMenu(HWND window) {
    WindowRecord* w = liveWindow(window);
    return w && !w->parent ? w->menu : nullptr;
}

BOOL SetMenu(HWND window, HMENU menu) {
    WindowRecord* w = liveWindow(window);
    // Child windows cannot have a menu, and a stale handle is refused, but null is accepted and
    // removes the bar. The former menu is not destroyed.
    if (!w || w->parent || (menu && !live(menu))) return FALSE;
    w->menu = menu;
    // Nothing is moved or resized; SWP_FRAMECHANGED has the frame worked out anew, as the bar
    // takes height from the client area.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND window) {
    if (!liveWindow(window) || window->parent || !window->menu) return FALSE;
    if (window->nonClientPending) return TRUE; // the frame's paint, still to come, draws the bar
    HDC dc = GetWindowDC(window);
    paintMenuBar(window, dc);
    ReleaseDC(window, dc);
    return TRUE;
}

RECT menuBarRect(HWND window) {
    WindowRecord* w = liveWindow(window);
    if (!w || w->parent || !w->menu) return {0, 0, 0, 0};
    RECT in = nonClientInsets(w);
    RECT r = screenRectOf(w);
    // The left inset also serves as the thickness of the top edge. With side insets of 4, a
    // caption of 20 and a menu height of 20, a window 300 wide has its bar at {4, 24, 296, 44},
    // relative to the window's corner. WS_CAPTION consists of two bits, so both are compared.
    int top = in.left + ((w->style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0);
    return {in.left, top, r.right - r.left - in.right, top + GetSystemMetrics(SM_CYMENU)};
}

namespace {
constexpr int ITEM_MARGIN = 6; // pixels either side of an item's text in the bar
}

std::vector<RECT> menuBarCells(HWND window) {
    std::vector<RECT> cells;
    RECT bar = menuBarRect(window);
    MenuRecord* m = live(GetMenu(window));
    if (!m || IsRectEmpty(&bar)) return cells;
    HDC dc = GetWindowDC(window);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int x = bar.left;
    for (const MenuItem& it : m->items) {
        // Separators and items starting past the end still get an empty cell, which keeps cell
        // numbers equal to item positions; callers rely on that.
        if (x >= bar.right || (it.flags & MF_SEPARATOR)) {
            cells.push_back({0, 0, 0, 0});
            continue;
        }
        RECT measured{0, 0, 0, 0};
        DrawText(dc, it.text.c_str(), int(it.text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
        // A first text 30 wide in a bar starting at 4 gets the cell 4 to 46, and the next one
        // starts at 46. The last cell that fits only partly is cut at the bar's end.
        cells.push_back({x, bar.top, std::min(x + measured.right + 2 * ITEM_MARGIN, bar.right), bar.bottom});
        x = cells.back().right;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    return cells;
}

void paintMenuBar(HWND window, HDC dc) {
    RECT bar = menuBarRect(window);
    MenuRecord* m = live(GetMenu(window));
    if (!m || IsRectEmpty(&bar)) return;
    std::vector<RECT> cells = menuBarCells(window);
    int highlighted = highlightedBarTitle(window);
    FillRect(dc, &bar, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_MENU + 1)));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = GetTextColor(dc);
    for (size_t i = 0; i < m->items.size() && i < cells.size(); i++) {
        const MenuItem& it = m->items[i];
        RECT cell = cells[i];
        if (IsRectEmpty(&cell)) continue;
        bool lit = int(i) == highlighted;
        if (lit) FillRect(dc, &cell, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_HIGHLIGHT + 1)));
        // Grey comes before the highlight, so a greyed title stays recognisable when it is lit.
        int colour = it.flags & MF_GRAYED ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        SetTextColor(dc, GetSysColor(colour));
        DrawText(dc, it.text.c_str(), int(it.text.size()), &cell, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void registerMenuResource(const char* name, const MenuTemplateItem* items) {
    // Registering a name again replaces its template; menus already loaded from the old one are
    // not affected.
    templates()[name] = items;
}

HMENU LoadMenu(HINSTANCE, const char* name) {
    // Only names given as text are looked up; a number in place of the name yields null.
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    auto found = templates().find(name);
    if (found == templates().end()) return nullptr;
    // The new tree belongs to the caller. It can be freed with one DestroyMenu on the bar.
    HMENU bar = newMenu(false);
    buildLevel(bar, found->second);
    return bar;
}
