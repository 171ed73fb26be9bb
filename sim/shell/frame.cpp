// The frame window. It owns the client (diagram) window, the status bar and
// the toolbar, lays them out on WM_SIZE (status bar at the bottom when
// shown, the toolbar's 29 pixels at the top when shown, the client window
// between), and keeps its placement in the settings: the place on every
// move and restore, `maximized` on every maximize and restore, so the
// settings always hold the last restored placement.
//
// Commands: CMD_EXIT becomes a close request; every other id goes to the
// client window's dispatcher. A close (and the system's end-of-session
// query) is refused while a run is in progress.
#include "sim/shell/frame.h"

#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "sim/engine/run_state.h"
#include "sim/model/block_types.h"
#include "sim/model/diagram_colors.h"
#include "sim/model/diagram_file.h"
#include "sim/model/events.h"
#include "sim/model/messages.h"
#include "sim/model/services.h"
#include "sim/model/settings.h"
#include "sim/shell/app_init.h"
#include "sim/shell/block_windows.h"
#include "sim/shell/canvas.h"
#include "sim/shell/colors.h"
#include "sim/shell/commands.h"
#include "sim/shell/connector_window.h"
#include "sim/shell/edit_commands.h"
#include "sim/shell/file_commands.h"
#include "sim/shell/resources.h"
#include "sim/shell/startup.h"
#include "sim/shell/status_bar.h"
#include "sim/shell/toolbar.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

HACCEL accelerators;
HWND statusWindow;
HWND toolbarWindow;

// Edge distance under which a saved place counts as off the desktop.
constexpr int OFF_DESKTOP_MARGIN = 20;
// What a restored frame larger than the screen keeps free.
constexpr int OVERSIZE_MARGIN = 10;

struct ClassRow {
    const char* name;
    UINT style;
    WNDPROC proc;
    const char* cursor;
    int background; // COLOR_WINDOW + 1 as -1, else a stock object
    bool icon;
    const char* menu;
    int extraBytes;
};

constexpr int CLASS_WINDOW_BACKGROUND = -1;
constexpr int CLASS_CANVAS_BACKGROUND = -2; // the diagram's window background colour

const ClassRow CLASSES[] = {
    {"Dravel", CS_BYTEALIGNWINDOW, FrameProc, IDC_ARROW, CLASS_WINDOW_BACKGROUND, true, "Dravel2.0", 0},
    {"DravelClient", CS_BYTEALIGNWINDOW | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ClientProc, IDC_ARROW,
     CLASS_CANVAS_BACKGROUND, false, nullptr, 0},
    {"DravelStatus", CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW, StatusProc, IDC_ARROW, LTGRAY_BRUSH, false,
     nullptr, 0},
    {"DravelTools", CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW, ToolbarProc, IDC_ARROW, LTGRAY_BRUSH, false,
     nullptr, 0},
    {"nodeCanvas", 0, CanvasProc, IDC_ARROW, NULL_BRUSH, false, nullptr, 4},
    {"SimWart", CS_DBLCLKS, WartProc, IDC_UPARROW, NULL_BRUSH, false, nullptr, 4},
    {"SimNode", CS_DBLCLKS, NodeProc, IDC_SIZENESW, NULL_BRUSH, false, nullptr, 4},
    {"SimPlotNode", CS_DBLCLKS, NodeProc, IDC_SIZENESW, NULL_BRUSH, false, nullptr, 4},
    {"Sim1ClickNode", 0, NodeProc, IDC_SIZENESW, NULL_BRUSH, false, nullptr, 4},
};

// A restored frame: its place goes to the settings, unless it is larger
// than the screen, when it is first pulled back onto it.
void restoredPlacement(HWND window) {
    writeSettingInt("maximized", 0);
    RECT r;
    GetWindowRect(window, &r);
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    if (r.right - r.left >= screenW) {
        MoveWindow(window, 0, 0, screenW - OVERSIZE_MARGIN, r.bottom, TRUE);
    } else if (r.bottom - r.top >= screenH) {
        MoveWindow(window, 0, 0, r.right, screenH - OVERSIZE_MARGIN, TRUE);
    } else {
        writeSettingInt("winX", r.left);
        writeSettingInt("winY", r.top);
        writeSettingInt("winW", r.right - r.left);
        writeSettingInt("winH", r.bottom - r.top);
    }
}

bool onDriveAorB(const char* path) {
    return path && path[0] && path[1] == ':' &&
           (std::toupper(path[0]) == 'A' || std::toupper(path[0]) == 'B');
}

// The status-bar help of a menu item; a single blank for none.
void showMenuHelp(UINT id, UINT flags) {
    if (!id) return;
    const char* text = " ";
    char title[256];
    if ((flags & (MF_POPUP | MF_SYSMENU)) == 0) {
        if (id >= UINT(CMD_BLOCK_BASE) && id < UINT(firstUserBlockCommand)) {
            NodeGenInfo* row = getNodeGenInfo(int(id));
            if (row && helpText(row->helpId)) text = helpText(row->helpId);
        } else if (isUserBlockCommand(int(id))) {
            text = " ";
        } else if (id >= UINT(CMD_RECENT_FILE) && id < UINT(CMD_RECENT_FILE + 8)) {
            const char* path = recentFilePath(int(id) - CMD_RECENT_FILE);
            if (path && !onDriveAorB(path) && readDiagramTitle(path, title, sizeof title)) text = title;
        } else if (const char* help = commandHelpText(int(id))) {
            text = help;
        }
    }
    showStatusMessage(text, true);
}

void onSysKey(WPARAM key) {
    if (!(GetKeyState(VK_MENU) & 0x8000)) return;
    switch (key) {
    case VK_F1:
        SendMessage(clientWindow, WM_COMMAND, CMD_HELP_CONTENTS, 0);
        break;
    case VK_F10:
        swapBlueCyanPen();
        InvalidateRect(clientWindow, nullptr, TRUE);
        winMsg("Swapping blue and cyan pen");
        break;
    case VK_F11:
        SendMessage(clientWindow, WM_COMMAND, CMD_PEN_WIDTH, 0);
        break;
    case VK_F12:
        SendMessage(clientWindow, WM_COMMAND, CMD_DEBUG, 0);
        break;
    default:
        break;
    }
}

LRESULT onCreate(HWND window, const CREATESTRUCT* cs) {
    accelerators = LoadAccelerators(cs->hInstance, "Dravel");
    clientWindow = CreateWindow("DravelClient", "Dravel", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0,
                                0, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, cs->hInstance, nullptr);
    statusWindow = createStatusBar(window);
    toolbarWindow = CreateWindow("DravelTools", "toolbar", WS_CHILD | WS_VISIBLE, 0, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, cs->hInstance, nullptr);
    return 0;
}

void onSize(HWND window, WPARAM type, int width, int height) {
    layoutFrame(width, height);
    if (type == SIZE_MAXIMIZED) writeSettingInt("maximized", 1);
    // The layout pass before the frame is first shown is no restore by the
    // user: recording it would rewrite the settings twice (restored, then
    // maximized again) at every start.
    if (type == SIZE_RESTORED && IsWindowVisible(window)) restoredPlacement(window);
}

void onMove(HWND window) {
    if (IsIconic(window) || IsZoomed(window)) return;
    RECT r;
    GetWindowRect(window, &r);
    writeSettingInt("winX", r.left);
    writeSettingInt("winY", r.top);
}

} // namespace

void layoutFrame(int width, int height) {
    int top = 0, bottom = height;
    if ((viewMode & VIEW_STATUS_BAR) && statusWindow) {
        bottom = height - statusBarHeight();
        MoveWindow(statusWindow, 0, bottom, width, statusBarHeight(), TRUE);
    }
    if ((viewMode & VIEW_TOOLBAR) && toolbarWindow) {
        top = TOOLBAR_HEIGHT;
        MoveWindow(toolbarWindow, 0, 0, width, TOOLBAR_HEIGHT, TRUE);
    }
    if (clientWindow) MoveWindow(clientWindow, 0, top, width, bottom > top ? bottom - top : 0, TRUE);
}

bool registerWindowClasses(HINSTANCE instance) {
    registerShellResources();
    findReplaceMessage = RegisterWindowMessage("commdlg_FindReplace");
    for (const ClassRow& row : CLASSES) {
        WNDCLASS wc{};
        wc.style = row.style;
        wc.lpfnWndProc = row.proc;
        wc.cbWndExtra = row.extraBytes;
        wc.hInstance = instance;
        wc.hIcon = row.icon ? LoadIcon(instance, "Dravel") : nullptr;
        wc.hCursor = LoadCursor(nullptr, row.cursor);
        wc.hbrBackground =
            row.background == CLASS_WINDOW_BACKGROUND ? reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1))
            : row.background == CLASS_CANVAS_BACKGROUND ? getCanvasBrush()
                                                        : static_cast<HBRUSH>(GetStockObject(row.background));
        wc.lpszMenuName = row.menu;
        wc.lpszClassName = row.name;
        if (!RegisterClass(&wc)) return false;
    }
    return true;
}

constexpr int PLACEMENT_LIMIT = 65535;

void readFramePlacement() {
    framePlacement = {1, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    readSettingInt("maximized", &framePlacement.maximized);
    readSettingInt("winX", &framePlacement.x);
    readSettingInt("winY", &framePlacement.y);
    readSettingInt("winW", &framePlacement.width);
    readSettingInt("winH", &framePlacement.height);
    // Any settings file may hold any number: a place is held where its
    // edges (x + width) stay far inside what an int holds.
    auto hold = [](int& value, int low, int high) {
        if (value != CW_USEDEFAULT) value = std::clamp(value, low, high);
    };
    hold(framePlacement.x, -PLACEMENT_LIMIT, PLACEMENT_LIMIT);
    hold(framePlacement.y, -PLACEMENT_LIMIT, PLACEMENT_LIMIT);
    hold(framePlacement.width, 0, PLACEMENT_LIMIT);
    hold(framePlacement.height, 0, PLACEMENT_LIMIT);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    if (framePlacement.x != CW_USEDEFAULT && framePlacement.x >= desktop.right - OFF_DESKTOP_MARGIN) {
        framePlacement.x = 0;
        framePlacement.width = desktop.right * 2 / 3;
    }
    if (framePlacement.y != CW_USEDEFAULT && framePlacement.y >= desktop.bottom - OFF_DESKTOP_MARGIN) {
        framePlacement.y = 0;
        framePlacement.height = desktop.bottom * 2 / 3;
    }
}

void showFrame(int showCommand) {
    if (!frameWindow) return;
    int command = showCommand;
    if (startupFlags & STARTUP_MINIMIZED)
        command = SW_SHOWMINIMIZED;
    else if (framePlacement.maximized)
        command = SW_SHOWMAXIMIZED;
    ShowWindow(frameWindow, command);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    const FramePlacement& p = framePlacement;
    if (command == SW_SHOWMAXIMIZED && p.x <= desktop.left && p.width >= desktop.right &&
        p.y <= desktop.top && p.height >= desktop.bottom) {
        RECT client;
        GetClientRect(frameWindow, &client);
        SendMessage(frameWindow, WM_SIZE, SIZE_MAXIMIZED,
                    MAKELPARAM(WORD(client.right), WORD(client.bottom)));
    }
    UpdateWindow(frameWindow);
}

HACCEL frameAccelerators() {
    return accelerators;
}

HWND getStatusWindow() {
    return statusWindow;
}

HWND getToolbarWindow() {
    return toolbarWindow;
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return onCreate(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SIZE:
        onSize(window, wParam, LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam)));
        return 0;
    case WM_MOVE:
        onMove(window);
        return 0;
    case WM_SETFOCUS:
        refreshCommandStates(0);
        return 0;
    case WM_INITMENUPOPUP:
        if (!HIWORD(uintptr_t(lParam))) refreshCommandStates(LOWORD(uintptr_t(lParam)) + 1);
        return 0;
    case WM_MENUSELECT:
        if (HIWORD(wParam) == 0xFFFF && !lParam)
            updateStatusBar();
        else
            showMenuHelp(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == CMD_EXIT) {
            SendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        }
        if (clientWindow) {
            UpdateWindow(clientWindow);
            updateStatusBar();
            SendMessage(clientWindow, WM_COMMAND, wParam, lParam);
        }
        return 0;
    case WM_CLOSE:
        // The end of a -re run leaves also when the save it asked for failed
        // (the old file is intact and the failure shown): nobody is there to
        // try again, and the exit status tells.
        if (isSimRunning()) return 0;
        if (saveIfChanged() == IDCANCEL && !((startupFlags & STARTUP_EXIT) && programExitStatus() != 0))
            return 0;
        break;
    case WM_QUERYENDSESSION:
        return isSimRunning() ? 0 : 1;
    case WM_DESTROY:
        broadcastEvent(EVT_WINDOW_DESTROY, int(wParam), int(lParam));
        shutdownApp();
        if (window == frameWindow) frameWindow = clientWindow = nullptr;
        statusWindow = toolbarWindow = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_COMMNOTIFY:
        broadcastEvent(EVT_COMM_NOTIFY, int(wParam), int(lParam));
        return 0;
    case WM_SYSCOLORCHANGE:
        loadColorSettings();
        rebuildPenTables();
        return 0;
    case WM_SYSKEYDOWN:
        onSysKey(wParam);
        break;
    case WM_DESTROYCLIPBOARD:
        forgetClipboardPicture();
        return 0;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
