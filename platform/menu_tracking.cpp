// The menu loop: drop-downs of the bar and TrackPopupMenu's popup, as
// popup windows of this layer that paint their items through the GDI layer.
//
// The loop takes every message itself, as a modal loop does. Mouse and
// keyboard input is acted on here and not dispatched (the owner keeps the
// capture meanwhile, so presses outside every menu reach the loop too); the
// rest (painting, timers, posted messages) is dispatched. The mouse is
// followed by the screen point the input was generated at, so it does not
// matter which window the input was addressed to.
//
// A popup's layout: a two-pixel raised border, then one row per item (a
// separator is a thinner row with an etched line), with a column for the
// check mark, the label with its mnemonic underlined, the accelerator text
// (what follows a tab) in a column of its own, and an arrow for a submenu.
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/menus_internal.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

namespace {

// Runs menus modally. A Tracker holds the owner, the highlighted bar title and a stack of open
// popups, deepest last; the global current points to it meanwhile. The bar opened by mouse or key
// and TrackPopupMenu each hand track a start step that opens or highlights something, and runLoop
// then turns input into selecting, opening, closing or choosing. A choice is only recorded in the
// Tracker, and is posted as WM_COMMAND or returned after the popups are closed. The owner is
// notified on the way and may change menus or destroy windows, so handles are looked up again
// through liveMenuRecord and liveWindow.
constexpr int BORDER = 2;           // raised edge and one pixel of menu face
constexpr int CHECK_COLUMN = 16;    // left of the label
constexpr int ACCELERATOR_GAP = 16; // between the widest label and the accelerators
constexpr int ARROW_COLUMN = 16;    // right of everything, the submenu arrow
constexpr int SEPARATOR_HEIGHT = 8;
const char* const POPUP_CLASS = "#MenuPopup";
constexpr UINT NC_MOUSE_LAST = WM_NCMOUSEMOVE + 9; // the non-client middle double click

// Win32 lets a system colour index plus one pass for a brush handle; the one is added because
// index 0 would otherwise look like a null handle. Such a brush is not deleted.
HBRUSH sysBrush(int colour) {
    return reinterpret_cast<HBRUSH>(uintptr_t(colour + 1));
}

int itemHeight() {
    return GetSystemMetrics(SM_CYMENU);
}

// Greyed items count as selectable, so the highlight can rest on them; only enabled decides
// whether they can be run. Separators fail both tests.
bool selectable(const MenuItem& it) {
    return !(it.flags & MF_SEPARATOR);
}

bool enabled(const MenuItem& it) {
    return !(it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

// Without a tab, find gives npos and substr keeps the whole text. "Open\tCtrl+O" gives "Open" here
// and "Ctrl+O" from acceleratorOf.
std::string labelOf(const MenuItem& it) {
    return it.text.substr(0, it.text.find('\t'));
}

std::string acceleratorOf(const MenuItem& it) {
    size_t tab = it.text.find('\t');
    return tab == std::string::npos ? std::string() : it.text.substr(tab + 1);
}

// The letter after a single '&' ("&&" is a literal ampersand), lower case;
// 0 when the text has none.
int mnemonicOf(const std::string& text) {
    // Stopping one short of the end ignores a trailing '&', which has no letter after it. In "A &&
    // &B" the first '&' skips its twin, so the result is 'b'.
    for (size_t i = 0; i + 1 < text.size(); i++) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            i++;
            continue;
        }
        return std::tolower(static_cast<unsigned char>(text[i + 1]));
    }
    return 0;
}

// One open popup. The rows are measured once, in openLevel, and do not follow later changes to the
// menu, so code that pairs rows with items checks both sizes. selected is -1 while nothing is
// highlighted.
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    int selected = -1;
    std::vector<RECT> rows; // client coordinates, one per item
    int labelWidth = 0;     // widest label
    int width = 0;
};

// State of one run of the loop. The levels sit behind unique_ptr, so a Level reference survives
// growth of the vector and lasts until that level is closed. hasChoice is separate from chosen
// because 0 can be an item's id.
struct Tracker {
    HWND owner = nullptr;
    HMENU bar = nullptr; // set when the loop runs for the owner's bar
    int barTitle = -1;   // the highlighted bar title
    bool notify = true;
    std::vector<std::unique_ptr<Level>> levels;
    bool done = false;
    UINT_PTR chosen = 0;
    bool hasChoice = false;
};

// Set by track for the length of one run. It gives popupProc and highlightedBarTitle access to the
// Tracker, and while it is set both trackBar and TrackPopupMenu refuse to start another run.
Tracker* current = nullptr;

// Gives null for a destroyed menu or an index out of range, including the -1 of an empty
// selection. The pointer leads into the menu's item vector, so inserting or removing items ends
// its validity.
MenuItem* itemOf(Level& level, int index) {
    MenuRecord* m = liveMenuRecord(level.menu);
    if (!m || index < 0 || index >= int(m->items.size())) return nullptr;
    return &m->items[size_t(index)];
}

size_t itemCount(HMENU menu) {
    MenuRecord* m = liveMenuRecord(menu);
    return m ? m->items.size() : 0;
}

// UpdateWindow paints at once instead of waiting for the loop to fetch a WM_PAINT. No erase is
// asked for, since paintLevel fills the whole popup itself.
void redraw(HWND window) {
    if (!liveWindow(window)) return;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// ---- Painting a popup ----

void paintCheck(HDC dc, const RECT& row, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    int x = row.left + 4, y = (row.top + row.bottom) / 2;
    // The tick is drawn twice, one pixel lower the second time, to make it two pixels thick. With
    // row.left 2 it starts at x 6 and aims at 15, short of the label at 18.
    for (int thick = 0; thick < 2; thick++) {
        MoveToEx(dc, x, y - 1 + thick, nullptr);
        LineTo(dc, x + 3, y + 2 + thick);
        LineTo(dc, x + 9, y - 4 + thick);
    }
    // The former pen goes back into the DC first, because a GDI object should not be deleted while
    // it is selected.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void paintArrow(HDC dc, const RECT& row, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    // The triangle starts 6 pixels into the arrow column. For a row ending at 150 that is x 140,
    // with the tip at 143.
    int x = row.right - ARROW_COLUMN + 6, y = (row.top + row.bottom) / 2;
    POINT arrow[] = {{x, y - 3}, {x + 3, y}, {x, y + 3}};
    Polygon(dc, arrow, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void paintLevel(const Level& level, HDC dc) {
    MenuRecord* m = liveMenuRecord(level.menu);
    // Must agree with the height openLevel gave the window: the last row's bottom plus the border,
    // or the two borders alone for an empty menu.
    RECT whole{0, 0, level.width, level.rows.empty() ? 2 * BORDER : level.rows.back().bottom + BORDER};
    FillRect(dc, &whole, sysBrush(COLOR_MENU));
    RECT lines[] = {{0, 0, whole.right - 1, 1}, {0, 0, 1, whole.bottom - 1}};
    for (const RECT& r : lines)
        FillRect(dc, &r, sysBrush(COLOR_BTNHIGHLIGHT));
    // The shadow edges are drawn after the light ones and run the full width and height, so the
    // corners at the bottom left and top right are dark.
    RECT shadows[] = {{0, whole.bottom - 1, whole.right, whole.bottom},
                      {whole.right - 1, 0, whole.right, whole.bottom}};
    for (const RECT& r : shadows)
        FillRect(dc, &r, sysBrush(COLOR_BTNSHADOW));
    // The menu may have been destroyed while its popup is still showing; the empty frame is
    // painted then.
    if (!m) return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m->items.size() && i < level.rows.size(); i++) {
        const MenuItem& it = m->items[i];
        const RECT& row = level.rows[i];
        if (it.flags & MF_SEPARATOR) {
            // The two etched lines straddle the middle of the row. A separator from 20 to 28 gets
            // its shadow at y 23 and its light line at 24.
            int mid = (row.top + row.bottom) / 2 - 1;
            RECT shadow{row.left, mid, row.right, mid + 1}, light{row.left, mid + 1, row.right, mid + 2};
            FillRect(dc, &shadow, sysBrush(COLOR_BTNSHADOW));
            FillRect(dc, &light, sysBrush(COLOR_BTNHIGHLIGHT));
            continue;
        }
        bool lit = int(i) == level.selected;
        if (lit) FillRect(dc, &row, sysBrush(COLOR_HIGHLIGHT));
        // Grey is tested before the highlight, so a greyed item keeps grey text even on the
        // highlight colour. The check mark and the arrow take the same colour as the text.
        COLORREF colour = GetSysColor((it.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                                      : lit                                  ? COLOR_HIGHLIGHTTEXT
                                                                             : COLOR_MENUTEXT);
        SetTextColor(dc, colour);
        if (it.flags & MF_CHECKED) paintCheck(dc, row, colour);
        std::string label = labelOf(it), accelerator = acceleratorOf(it);
        int labelLeft = row.left + CHECK_COLUMN;
        RECT labelCell{labelLeft, row.top, labelLeft + level.labelWidth, row.bottom};
        DrawText(dc, label.c_str(), int(label.size()), &labelCell, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (!accelerator.empty()) {
            RECT cell{labelCell.right + ACCELERATOR_GAP, row.top, row.right - ARROW_COLUMN, row.bottom};
            DrawText(dc, accelerator.c_str(), int(accelerator.size()), &cell,
                     DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        }
        if (it.flags & MF_POPUP) paintArrow(dc, row, colour);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// Finds the Level by its window handle, so a popup with no entry in levels paints nothing.
// BeginPaint and EndPaint still run then, which validates the window and keeps WM_PAINT from
// coming back.
LRESULT popupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (current && dc)
            for (auto& level : current->levels)
                if (level->window == window) paintLevel(*level, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel
    // A press on a popup must not activate it: runLoop ends as soon as the active window differs
    // from the one it started with.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

void registerPopupClass() {
    WNDCLASS existing{};
    // The class is registered by the first popup; later ones find it and leave.
    if (GetClassInfo(nullptr, POPUP_CLASS, &existing)) return;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = popupProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = POPUP_CLASS;
    RegisterClass(&wc);
}

// ---- Opening and closing levels ----

void notifySelection(Tracker& t, HMENU menu, int index) {
    // Index -1, a dead menu and a Tracker with notify off send nothing. An item that opens a popup
    // is reported by its position, a command by its id, as WM_MENUSELECT expects.
    if (!t.notify || !liveWindow(t.owner)) return;
    MenuRecord* m = liveMenuRecord(menu);
    if (!m || index < 0 || index >= int(m->items.size())) return;
    const MenuItem& it = m->items[size_t(index)];
    UINT flags = it.flags & 0xFFFF;
    WORD what = (it.flags & MF_POPUP) ? WORD(index) : WORD(it.id);
    callProc(t.owner, WM_MENUSELECT, MAKEWPARAM(what, WORD(flags)), reinterpret_cast<LPARAM>(menu));
}

// Lays out and shows the popup with its top left at the screen point, or
// to the left of leftEdge / above the point when it would leave the screen.
void openLevel(Tracker& t, HMENU menu, int position, POINT at, int leftEdge, int upEdge) {
    // The owner may add, remove or grey items while handling this message. The record is therefore
    // fetched and measured only afterwards, and the owner itself is checked again.
    if (t.notify && liveWindow(t.owner))
        callProc(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(WORD(position), 0));
    MenuRecord* m = liveMenuRecord(menu);
    if (!m || !liveWindow(t.owner)) return;
    auto level = std::make_unique<Level>();
    level->menu = menu;
    // The owner's DC serves only for measuring, as the popup's window does not exist yet. The font
    // must be the one paintLevel uses, or the columns would not fit the text.
    HDC dc = GetWindowDC(t.owner);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int acceleratorWidth = 0;
    for (const MenuItem& it : m->items) {
        if (it.flags & MF_SEPARATOR) continue;
        std::string label = labelOf(it), accelerator = acceleratorOf(it);
        RECT r{0, 0, 0, 0};
        DrawText(dc, label.c_str(), int(label.size()), &r, DT_SINGLELINE | DT_CALCRECT);
        level->labelWidth = std::max(level->labelWidth, int(r.right));
        if (accelerator.empty()) continue;
        r = {0, 0, 0, 0};
        DrawText(dc, accelerator.c_str(), int(accelerator.size()), &r,
                 DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        acceleratorWidth = std::max(acceleratorWidth, int(r.right));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(t.owner, dc);
    // With a label of 60 and an accelerator of 40 the width is 4 + 16 + 60 + (16 + 40) + 16 = 152.
    // Rows then run from 2 to 150, and paintLevel puts the accelerator from 94 to 134, exactly its
    // 40 pixels. Without accelerators their gap is left out too.
    level->width = 2 * BORDER + CHECK_COLUMN + level->labelWidth +
                   (acceleratorWidth ? ACCELERATOR_GAP + acceleratorWidth : 0) + ARROW_COLUMN;
    int y = BORDER;
    for (const MenuItem& it : m->items) {
        int h = (it.flags & MF_SEPARATOR) ? SEPARATOR_HEIGHT : itemHeight();
        level->rows.push_back({BORDER, y, level->width - BORDER, y + h});
        y += h;
    }
    int height = y + BORDER;
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1024 wide, a popup 200 wide at x 900 would end at 1100, so its right edge moves
    // to leftEdge instead. A result below 0 becomes 0, which keeps the top left corner visible.
    if (at.x + level->width > screenW) at.x = std::max(0, leftEdge - level->width);
    if (at.y + height > screenH) at.y = std::max(0, upEdge - height);
    registerPopupClass();
    level->window = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, POPUP_CLASS, "", WS_POPUP, at.x, at.y,
                                   level->width, height, t.owner, nullptr, nullptr, nullptr);
    HWND window = level->window;
    // The level joins the stack before the window is shown, since popupProc can only paint a
    // window it finds there. If creation failed, the entry is taken off again and callers see no
    // new level.
    t.levels.push_back(std::move(level));
    if (!window) {
        t.levels.pop_back();
        return;
    }
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    redraw(window);
}

// Closes from the deepest popup back, keeping the levels below first. Each entry leaves the stack
// before its window is destroyed, so messages sent during destruction find no level for it.
void closeLevelsFrom(Tracker& t, size_t first) {
    while (t.levels.size() > first) {
        HWND window = t.levels.back()->window;
        t.levels.pop_back();
        if (liveWindow(window)) DestroyWindow(window);
    }
}

void setBarTitle(Tracker& t, int title) {
    if (t.barTitle == title) return;
    // Stored before DrawMenuBar, because the bar's painting asks highlightedBarTitle, which reads
    // this field.
    t.barTitle = title;
    if (liveWindow(t.owner)) DrawMenuBar(t.owner);
    if (title >= 0) notifySelection(t, t.bar, title);
}

// Opens the drop-down of a bar title below its cell.
void openBarTitle(Tracker& t, int title, bool selectFirst);

void selectItem(Tracker& t, size_t levelIndex, int index) {
    // The reference outlives the next call, which closes only levels deeper than this one. Those
    // hang from the former selection and have to go before it changes. Index -1 clears the
    // highlight without notifying the owner.
    Level& level = *t.levels[levelIndex];
    closeLevelsFrom(t, levelIndex + 1);
    if (level.selected == index) return;
    level.selected = index;
    redraw(level.window);
    if (index >= 0) notifySelection(t, level.menu, index);
}

// Opens the submenu of the level's selected item, to the right of it.
void openSubmenu(Tracker& t, size_t levelIndex, bool selectFirst) {
    Level& level = *t.levels[levelIndex];
    MenuItem* it = itemOf(level, level.selected);
    if (!it || !(it->flags & MF_POPUP) || !enabled(*it)) return;
    if (t.levels.size() > levelIndex + 1 && t.levels[levelIndex + 1]->menu == it->popup) return;
    closeLevelsFrom(t, levelIndex + 1);
    RECT r;
    GetWindowRect(level.window, &r);
    const RECT& row = level.rows[size_t(level.selected)];
    // Offsetting by the border lines up the first row with the parent item: with the parent at y
    // 100 and its row at 22, the submenu starts at 120 and its first row at 122. The alternative
    // edges overlap the parent in the same way when the submenu flips left or upwards.
    openLevel(t, it->popup, level.selected, {r.right - BORDER, r.top + row.top - BORDER}, r.left + BORDER,
              r.top + row.bottom + BORDER);
    // openLevel can fail, so a deeper level has to exist before levels.back() may be taken for the
    // submenu.
    if (selectFirst && t.levels.size() > levelIndex + 1) {
        Level& sub = *t.levels.back();
        for (size_t i = 0; i < itemCount(sub.menu); i++)
            if (selectable(*itemOf(sub, int(i)))) {
                selectItem(t, t.levels.size() - 1, int(i));
                break;
            }
    }
}

void openBarTitle(Tracker& t, int title, bool selectFirst) {
    closeLevelsFrom(t, 0);
    // The title is lit before the checks below, so a greyed title or one without a drop-down still
    // becomes the highlighted one, with no level open. Callers test for empty levels to tell that
    // case.
    setBarTitle(t, title);
    HMENU popup = GetSubMenu(t.bar, title);
    std::vector<RECT> cells = menuBarCells(t.owner);
    if (!popup || title < 0 || title >= int(cells.size())) return;
    if (GetMenuState(t.bar, UINT(title), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) return;
    RECT w;
    GetWindowRect(t.owner, &w);
    const RECT& cell = cells[size_t(title)];
    // The cells are relative to the window's corner, hence the window's screen position is added.
    // A drop-down too far right ends at the cell's right edge; one too low is placed above the
    // cell.
    openLevel(t, popup, title, {w.left + cell.left, w.top + cell.bottom}, w.left + cell.right,
              w.top + cell.top);
    if (selectFirst && !t.levels.empty()) {
        Level& level = *t.levels[0];
        for (size_t i = 0; i < itemCount(level.menu); i++)
            if (selectable(*itemOf(level, int(i)))) {
                selectItem(t, 0, int(i));
                break;
            }
    }
}

// Copies the id rather than keeping the item, so the result does not depend on the menu after
// this. Setting done lets runLoop finish and close the popups.
void choose(Tracker& t, const MenuItem& it) {
    t.done = true;
    t.hasChoice = true;
    t.chosen = it.id;
}

// A bar title that is a command of its own rather than a drop-down.
void chooseBarCommand(Tracker& t, int title) {
    MenuRecord* m = liveMenuRecord(t.bar);
    if (!m || title < 0 || title >= int(m->items.size())) return;
    const MenuItem& it = m->items[size_t(title)];
    if (!(it.flags & MF_POPUP) && enabled(it)) choose(t, it);
}

// Runs the level's selected item: opens a submenu, or chooses an enabled
// command; a greyed item does nothing.
void activateSelected(Tracker& t, size_t levelIndex) {
    Level& level = *t.levels[levelIndex];
    MenuItem* it = itemOf(level, level.selected);
    if (!it || !enabled(*it)) return;
    if (it->flags & MF_POPUP)
        openSubmenu(t, levelIndex, true);
    else
        choose(t, *it);
}

// ---- Where the mouse is ----

struct Spot {
    // On a popup's border or past its rows level is set while item stays -1. Over the bar onBar is
    // true and level stays -1.
    int level = -1; // index into levels; -1 for none
    int item = -1;  // item of that level, or bar title
    bool onBar = false;
};

Spot spotAt(Tracker& t, POINT screen) {
    Spot s;
    // Searched from the deepest level back, because a submenu overlaps its parent's border and the
    // topmost popup must win. A hit on any popup also hides the bar beneath it.
    for (int i = int(t.levels.size()) - 1; i >= 0; i--) {
        Level& level = *t.levels[size_t(i)];
        RECT r;
        if (!liveWindow(level.window) || !GetWindowRect(level.window, &r) || !PtInRect(&r, screen)) continue;
        s.level = i;
        POINT c{screen.x - r.left, screen.y - r.top};
        for (size_t k = 0; k < level.rows.size(); k++)
            if (PtInRect(&level.rows[k], c)) s.item = int(k);
        return s;
    }
    if (t.bar && liveWindow(t.owner)) {
        RECT w;
        GetWindowRect(t.owner, &w);
        std::vector<RECT> cells = menuBarCells(t.owner);
        POINT c{screen.x - w.left, screen.y - w.top};
        for (size_t k = 0; k < cells.size(); k++)
            if (PtInRect(&cells[k], c)) {
                s.onBar = true;
                s.item = int(k);
            }
    }
    return s;
}

void mouseMoved(Tracker& t, POINT screen) {
    Spot s = spotAt(t, screen);
    if (s.onBar) {
        // Gliding along the bar switches drop-downs only while one is open, and not again for the
        // title already shown.
        if (s.item != t.barTitle && !t.levels.empty()) openBarTitle(t, s.item, false);
        return;
    }
    if (s.level < 0) return;
    Level& level = *t.levels[size_t(s.level)];
    MenuItem* it = itemOf(level, s.item);
    // Over a separator or the border the highlight is cleared, unless a deeper level is open. In
    // that case the item it belongs to stays lit. Outside every menu the selection is left alone.
    int index = it && selectable(*it) ? s.item : -1;
    if (index < 0 && size_t(s.level) + 1 < t.levels.size()) return; // keep the open submenu
    selectItem(t, size_t(s.level), index);
    if (it && (it->flags & MF_POPUP)) openSubmenu(t, size_t(s.level), false);
}

void mousePressed(Tracker& t, POINT screen) {
    // Works out the target afresh from the press, so no earlier move is needed. A press inside a
    // popup only selects, as a move does; commands run on release.
    Spot s = spotAt(t, screen);
    if (s.onBar) {
        if (s.item == t.barTitle && !t.levels.empty())
            t.done = true; // a press on the open title closes it
        else
            openBarTitle(t, s.item, false);
        return;
    }
    if (s.level < 0) {
        t.done = true; // outside every menu
        return;
    }
    mouseMoved(t, screen);
}

void mouseReleased(Tracker& t, POINT screen) {
    Spot s = spotAt(t, screen);
    // A title with no drop-down open may be a command, which runs on release. With a drop-down
    // open, releasing over the bar does nothing, so a plain click on a title leaves its menu open.
    if (s.onBar && s.item == t.barTitle && t.levels.empty()) {
        chooseBarCommand(t, s.item);
        return;
    }
    // A release outside every popup is ignored, so letting go of the button that opened a context
    // menu does not close it.
    if (s.level < 0 || s.onBar) return;
    Level& level = *t.levels[size_t(s.level)];
    MenuItem* it = itemOf(level, s.item);
    if (!it || !enabled(*it) || (it->flags & MF_POPUP)) return;
    selectItem(t, size_t(s.level), s.item);
    choose(t, *it);
}

// ---- Keys ----

void moveSelection(Tracker& t, int step) {
    Level& level = *t.levels.back();
    int n = int(itemCount(level.menu));
    if (n == 0) return;
    int at = level.selected;
    for (int tries = 0; tries < n; tries++) {
        // With nothing selected, down starts at the first item and up at the last. Adding n keeps
        // the remainder from going negative: for 5 items, up from 0 gives (0 - 1 + 5) % 5 = 4, and
        // down from 4 gives 0.
        at = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
        if (selectable(*itemOf(level, at))) break;
    }
    // Tested again because a menu made up of separators leaves the search without a selectable
    // item.
    if (selectable(*itemOf(level, at))) selectItem(t, t.levels.size() - 1, at);
}

// The next bar title with text, stepping left or right round the bar.
int nextBarTitle(Tracker& t, int step) {
    int n = int(itemCount(t.bar));
    std::vector<RECT> cells = menuBarCells(t.owner);
    int at = t.barTitle;
    for (int tries = 0; tries < n; tries++) {
        at = (at + step + n) % n;
        // An empty cell marks a separator or an item beyond the bar's right end; both are stepped
        // over. If no title qualifies, the present one is kept.
        if (at < int(cells.size()) && !IsRectEmpty(&cells[size_t(at)])) return at;
    }
    return t.barTitle;
}

void keyPressed(Tracker& t, int key) {
    // True when a title is merely highlighted, the state after F10 or after Escape has closed a
    // drop-down. Left and right then move the highlight without opening anything.
    bool barOnly = t.bar && t.levels.empty();
    switch (key) {
    case VK_ESCAPE:
        // Escape goes back one step at a time: submenu, drop-down, lit title, end. A context menu
        // has no bar to fall back on, so its first level ends the loop directly.
        if (t.levels.size() > 1 || (t.bar && !t.levels.empty()))
            closeLevelsFrom(t, t.levels.size() - 1);
        else
            t.done = true;
        return;
    case VK_MENU:
    case VK_F10:
        t.done = true;
        return;
    case VK_UP:
    case VK_DOWN:
        if (barOnly)
            openBarTitle(t, t.barTitle, true);
        else if (!t.levels.empty())
            moveSelection(t, key == VK_DOWN ? 1 : -1);
        return;
    case VK_RETURN:
        if (barOnly) {
            openBarTitle(t, t.barTitle, true);
            // No level after openBarTitle means the title has no drop-down to show, so it is tried
            // as a command; chooseBarCommand turns down popups and greyed items.
            if (t.levels.empty()) chooseBarCommand(t, t.barTitle);
        } else if (!t.levels.empty())
            activateSelected(t, t.levels.size() - 1);
        return;
    case VK_LEFT:
        if (t.levels.size() > 1)
            closeLevelsFrom(t, t.levels.size() - 1);
        else if (t.bar) {
            int title = nextBarTitle(t, -1);
            if (barOnly)
                setBarTitle(t, title);
            else
                openBarTitle(t, title, true);
        }
        return;
    case VK_RIGHT: {
        if (!t.levels.empty()) {
            Level& level = *t.levels.back();
            MenuItem* it = itemOf(level, level.selected);
            // Right enters a submenu if the selected item has an enabled one, and otherwise moves
            // on to the next bar title, even from inside a submenu.
            if (it && (it->flags & MF_POPUP) && enabled(*it)) {
                openSubmenu(t, t.levels.size() - 1, true);
                return;
            }
        }
        if (t.bar) {
            int title = nextBarTitle(t, 1);
            if (barOnly)
                setBarTitle(t, title);
            else
                openBarTitle(t, title, true);
        }
        return;
    }
    default:
        return;
    }
}

// The bar title whose mnemonic is the (lower-case) letter; -1 for none.
int barTitleFor(HMENU bar, int letter) {
    MenuRecord* m = liveMenuRecord(bar);
    for (size_t i = 0; m && i < m->items.size(); i++)
        if (!(m->items[i].flags & MF_SEPARATOR) && mnemonicOf(m->items[i].text) == letter) return int(i);
    return -1;
}

void mnemonicTyped(Tracker& t, unsigned char typed) {
    int c = std::tolower(typed);
    // With only the bar lit the letter picks a title; once a popup is open it is looked up in the
    // deepest one alone.
    if (t.bar && t.levels.empty()) {
        int title = barTitleFor(t.bar, c);
        if (title < 0) return;
        openBarTitle(t, title, true);
        if (t.levels.empty()) chooseBarCommand(t, title);
        return;
    }
    if (t.levels.empty()) return;
    Level& level = *t.levels.back();
    MenuRecord* m = liveMenuRecord(level.menu);
    for (size_t i = 0; m && i < m->items.size(); i++)
        if (selectable(m->items[i]) && mnemonicOf(labelOf(m->items[i])) == c) {
            selectItem(t, t.levels.size() - 1, int(i));
            activateSelected(t, t.levels.size() - 1);
            return;
        }
}

// ---- The loop ----

bool isMouse(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= NC_MOUSE_LAST);
}

void handleMouse(Tracker& t, const MSG& msg) {
    // Win32 numbers the non-client mouse messages in the same order as the client ones, so
    // shifting by the difference maps WM_NCLBUTTONDOWN to WM_LBUTTONDOWN, and one switch serves
    // both.
    UINT m = msg.message >= WM_NCMOUSEMOVE && msg.message <= NC_MOUSE_LAST
                 ? msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE
                 : msg.message;
    switch (m) {
    case WM_MOUSEMOVE:
        mouseMoved(t, msg.pt);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        mousePressed(t, msg.pt);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        mouseReleased(t, msg.pt);
        break;
    default:
        break;
    }
}

void runLoop(Tracker& t) {
    HWND active = GetActiveWindow();
    SetCapture(t.owner);
    MSG msg;
    while (!t.done) {
        // Checked on every pass, since a dispatched message may have destroyed the owner.
        if (!liveWindow(t.owner)) break;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // WM_QUIT is taken out of the queue by this loop, so it is posted again with its exit
            // code for the loop outside to see.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (isMouse(msg.message)) {
            handleMouse(t, msg);
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            // Queues the WM_CHAR or WM_SYSCHAR that carries a typed letter; without it
            // mnemonicTyped would receive nothing.
            TranslateMessage(&msg);
            keyPressed(t, int(msg.wParam));
        } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            // Leaves out space and control characters, among them the 13 and 27 that Enter and
            // Escape produce; those two keys were handled as presses.
            if (msg.wParam > ' ') mnemonicTyped(t, static_cast<unsigned char>(msg.wParam));
        } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
            // taken with their presses
        } else {
            DispatchMessage(&msg);
        }
        // Menu input depends on the capture, and a change of active window means the user went
        // elsewhere. Both are tested after each message, whatever it was.
        if (GetCapture() != t.owner || GetActiveWindow() != active) t.done = true; // another took over
    }
    closeLevelsFrom(t, 0);
    if (GetCapture() == t.owner) ReleaseCapture();
}

// Runs the loop and cleans up after it: the bar's highlight, the selection
// ended, the loop left. Returns whether an item was chosen.
bool track(Tracker& t, HMENU menu, bool popupMenu, const std::function<void()>& start) {
    current = &t;
    if (t.notify) {
        callProc(t.owner, WM_ENTERMENULOOP, popupMenu, 0);
        if (liveWindow(t.owner)) callProc(t.owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    }
    // The owner has had WM_INITMENU by now and could update the menu before anything opens. start
    // may itself set done, by choosing a command or finding nothing to show, and the loop is then
    // skipped.
    if (liveWindow(t.owner)) start();
    if (liveWindow(t.owner) && !t.done) runLoop(t);
    closeLevelsFrom(t, 0);
    // Cleared before the bar is redrawn, so that highlightedBarTitle returns -1 and the lit title
    // goes back to normal.
    current = nullptr;
    if (t.bar && liveWindow(t.owner)) DrawMenuBar(t.owner);
    if (t.notify && liveWindow(t.owner)) {
        // Flags of 0xFFFF with a null menu are the Win32 sign that the menu has closed, which lets
        // an owner clear its help text.
        callProc(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        callProc(t.owner, WM_EXITMENULOOP, popupMenu, 0);
    }
    return t.hasChoice;
}

void trackBar(HWND window, const std::function<void(Tracker&)>& start) {
    HWND owner = topLevelOf(window);
    // Refuses to nest inside a running loop and ignores windows without a menu. A child window is
    // accepted, as the work is done on its top-level window.
    if (current || !liveWindow(owner) || !GetMenu(owner)) return;
    Tracker t;
    t.owner = owner;
    t.bar = GetMenu(owner);
    bool chosen = track(t, t.bar, false, [&] { start(t); });
    // Posted after track has returned, so the command is handled with the loop over and current
    // null, and its handler can open a menu of its own.
    if (chosen && liveWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(t.chosen), 0), 0);
}

} // namespace

int highlightedBarTitle(HWND window) {
    return current && current->bar && current->owner == window ? current->barTitle : -1;
}

void trackMenuBarByMouse(HWND window, POINT screen) {
    trackBar(window, [&](Tracker& t) {
        Spot s = spotAt(t, screen);
        if (!s.onBar) {
            t.done = true;
            return;
        }
        openBarTitle(t, s.item, false);
    });
}

void trackMenuBarByKey(HWND window, unsigned char mnemonic) {
    // Checked before the loop starts, so a letter that matches no title causes no menu
    // notifications. A mnemonic of 0 skips this and lights the first visible title.
    if (mnemonic && barTitleFor(GetMenu(topLevelOf(window)), std::tolower(mnemonic)) < 0) return;
    trackBar(window, [&](Tracker& t) {
        if (mnemonic) {
            mnemonicTyped(t, mnemonic); // a greyed title stays lit in the bar
            return;
        }
        int first = -1;
        std::vector<RECT> cells = menuBarCells(t.owner);
        for (size_t i = 0; i < cells.size() && first < 0; i++)
            if (!IsRectEmpty(&cells[i])) first = int(i);
        if (first < 0)
            t.done = true;
        else
            setBarTitle(t, first);
    });
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    // The menu and the owner must both be alive. The unnamed parameters are ignored.
    if (current || !liveMenuRecord(menu) || !liveWindow(owner)) return FALSE;
    Tracker t;
    t.owner = owner;
    t.notify = !(flags & TPM_NONOTIFY);
    bool chosen = track(t, menu, true, [&] {
        openLevel(t, menu, 0, {x, y}, x, y);
        if (t.levels.empty()) {
            t.done = true;
            return;
        }
        // Alignment moves the laid-out popup relative to the point.
        Level& level = *t.levels[0];
        RECT r;
        GetWindowRect(level.window, &r);
        int w = r.right - r.left, h = r.bottom - r.top;
        int left = r.left, top = r.top;
        // The size is known only after layout, hence the second placement. A popup 200 wide at x
        // 300 moves to 100 when right-aligned and to 200 when centred. Without alignment flags the
        // position openLevel found, screen fit included, stands.
        if (flags & TPM_RIGHTALIGN)
            left = x - w;
        else if (flags & TPM_CENTERALIGN)
            left = x - w / 2;
        if (flags & TPM_BOTTOMALIGN)
            top = y - h;
        else if (flags & TPM_VCENTERALIGN)
            top = y - h / 2;
        if (left != r.left || top != r.top)
            SetWindowPos(level.window, nullptr, std::max(0, left), std::max(0, top), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
    // With TPM_RETURNCMD the id is the result, 0 if nothing was chosen, and no WM_COMMAND is
    // posted. Otherwise TRUE says that the menu ran, not that something was chosen.
    if (flags & TPM_RETURNCMD) return chosen ? BOOL(t.chosen) : 0;
    if (chosen && liveWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(t.chosen), 0), 0);
    return TRUE;
}
