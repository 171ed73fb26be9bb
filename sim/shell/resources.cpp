// Resource tables. The menu bar is in menu order (a popup followed by its
// items, MF_END on the last of each level); the Blocks popup holds one
// placeholder that the Blocks-menu build replaces. Paste and Paste Link are
// grey until the Edit menu's state says otherwise.
#include "sim/shell/resources.h"

#include "platform/accelerators.h"
#include "platform/menus.h"
#include "platform/window.h"
#include "sim/shell/commands.h"

namespace {

// One shared entry for the rules between groups of items. It carries no MF_END, so it cannot close
// a level; the last entry of a popup has to be an item that carries the flag itself.
constexpr MenuTemplateItem SEPARATOR{MF_SEPARATOR, 0, nullptr};

// The nesting lies only in the flags. Exit carries MF_END, so the entry after it, &Edit, is the
// next popup of the bar. &Help has MF_POPUP | MF_END: it is the last popup of the bar, while its
// own items still run on to About. An item appended to a popup must take MF_END over from the one
// before it. The key named after a tab is caption text; keys such as Ctrl+X are bound in
// ACCELERATORS, so the two must be changed together.
const MenuTemplateItem MAIN_MENU[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, CMD_NEW, "&New"},
    {MF_STRING, CMD_OPEN, "&Open..."},
    {MF_STRING, CMD_ADD_FILE, "A&dd..."},
    {MF_STRING, CMD_SAVE, "&Save"},
    {MF_STRING, CMD_SAVE_AS, "Save &As..."},
    {MF_STRING, CMD_DIAGRAM_INFO, "Diagram &Information..."},
    SEPARATOR,
    {MF_STRING, CMD_PAGE_SETUP, "Page Se&tup..."},
    {MF_STRING, CMD_PRINT, "&Print..."},
    {MF_STRING, CMD_SYSTEM_CONFIG, "Printer && System Confi&g..."},
    SEPARATOR,
    {MF_STRING, CMD_RT_CONFIG, "&Real Time Config..."},
    SEPARATOR,
    {MF_STRING | MF_END, CMD_EXIT, "E&xit\tAlt+F4"},

    {MF_POPUP, 0, "&Edit"},
    {MF_STRING, CMD_UNDO, "&Undo\tAlt+BkSp"},
    {MF_STRING, CMD_CUT, "Cu&t\tCtrl+X"},
    {MF_STRING, CMD_COPY, "Cop&y\tCtrl+C"},
    {MF_STRING | MF_GRAYED, CMD_PASTE, "&Paste\tCtrl+V"},
    {MF_STRING | MF_GRAYED, CMD_PASTE_LINK, "Paste &Link"},
    {MF_STRING, CMD_CLEAR, "C&lear\tDel"},
    {MF_STRING, CMD_ROTATE, "Rotate &180\tCtrl+Left"},
    {MF_STRING, CMD_CREATE_COMPOUND, "&Create Compound Block..."},
    {MF_STRING, CMD_DISSOLVE_COMPOUND, "Dissolve Co&mpound Block"},
    SEPARATOR,
    {MF_STRING, CMD_FIND_VARIABLE, "Find Varia&ble..."},
    {MF_STRING, CMD_SETUP_BLOCK, "&Setup Block..."},
    {MF_STRING, CMD_ADD_CONNECTOR, "&Add Connector"},
    {MF_STRING, CMD_REMOVE_CONNECTOR, "Remo&ve Connector"},
    SEPARATOR,
    {MF_STRING, CMD_REPAINT, "&Repaint Screen"},
    {MF_STRING, CMD_DELETE_ONE, "&Delete One Block"},
    SEPARATOR,
    {MF_STRING, CMD_PREFERENCES, "Pre&ferences..."},
    {MF_STRING | MF_END, CMD_CUSTOMIZE_TOOLBAR, "T&oolbar..."},

    {MF_POPUP, 0, "&Simulate"},
    {MF_STRING, CMD_SIM_GO, "&Go\tF5"},
    {MF_STRING, CMD_SIM_STOP, "&Stop"},
    {MF_STRING, CMD_SIM_CONTINUE, "&Continue"},
    {MF_STRING, CMD_SIM_SETUP, "Si&mulation Setup..."},
    {MF_STRING, CMD_OPTIMIZE_SETUP, "&Optimization Setup..."},
    {MF_STRING, CMD_CONTROL_PANEL, "Control &Panel..."},
    {MF_STRING, CMD_CODEGEN, "Code Ge&n..."},
    {MF_STRING, CMD_SNAP_STATES, "Snap S&tates"},
    {MF_STRING | MF_END, CMD_SIM_DEFAULTS, "&Defaults..."},

    {MF_POPUP, 0, "&Blocks"},
    {MF_STRING | MF_GRAYED | MF_END, 0, "Blocks"},

    {MF_POPUP, 0, "&View"},
    {MF_STRING, CMD_FONTS, "&Fonts..."},
    {MF_STRING, CMD_COLORS, "&Colors..."},
    SEPARATOR,
    {MF_STRING, CMD_PRESENTATION_MODE, "&Presentation Mode"},
    {MF_STRING, CMD_DISPLAY_MODE, "&Display Mode"},
    {MF_STRING, CMD_BLOCK_LABELS, "&Block Labels"},
    {MF_STRING, CMD_CONNECTOR_LABELS, "Co&nnector Labels"},
    SEPARATOR,
    {MF_STRING, CMD_STATUS_BAR, "&Status Bar"},
    {MF_STRING | MF_END, CMD_TOOLBAR, "&Toolbar"},

    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING, CMD_HELP_TUTORIAL, "&Tutorial"},
    {MF_STRING, CMD_HELP_CONTENTS, "&Contents"},
    {MF_STRING, CMD_HELP_BLOCKS, "&Blocks"},
    {MF_STRING, CMD_HELP_ON_HELP, "&Using Help"},
    SEPARATOR,
    {MF_STRING | MF_END, CMD_ABOUT, "&About Dravel..."},
};

// With FVIRTKEY the second field is a virtual key code, which for a letter is its capital: 'C'
// matches the C key whatever Caps Lock says. Clear errors, step, pen width and debug have no entry
// in MAIN_MENU, so a row removed here is not backed up by a menu item.
const ACCEL ACCELERATORS[] = {
    {FVIRTKEY | FCONTROL, 'C', CMD_COPY},
    {FVIRTKEY | FCONTROL, 'E', CMD_CLEAR_ERRORS},
    {FVIRTKEY | FCONTROL, 'O', CMD_OPEN},
    {FVIRTKEY | FCONTROL, 'V', CMD_PASTE},
    {FVIRTKEY | FALT, VK_BACK, CMD_UNDO},
    {FVIRTKEY, VK_DELETE, CMD_CLEAR},
    {FVIRTKEY, VK_F1, CMD_HELP_CONTENTS},
    {FVIRTKEY, VK_F10, CMD_SIM_STEP},
    {FVIRTKEY | FALT, VK_F11, CMD_PEN_WIDTH},
    {FVIRTKEY | FALT, VK_F12, CMD_DEBUG},
    {FVIRTKEY, VK_F5, CMD_SIM_GO},
    {FVIRTKEY | FCONTROL, VK_LEFT, CMD_ROTATE},
    {FVIRTKEY | FCONTROL, 'X', CMD_CUT},
};

struct HelpString {
    int id;
    const char* text;
};

// Commands without a row here have no help string, and commandHelpText answers null for them. Were
// an id listed twice, the first row would win.
const HelpString HELP_STRINGS[] = {
    {CMD_ZOOM_IN, "Zoom in on the diagram"},
    {CMD_ZOOM_OFF, "Turn off zoom mode"},
};

} // namespace

void registerShellResources() {
    registerMenuResource("Dravel2.0", MAIN_MENU);
    // The count is taken from the array itself, so a new key needs nothing but its row.
    registerAcceleratorResource("Dravel", ACCELERATORS, int(sizeof ACCELERATORS / sizeof ACCELERATORS[0]));
}

// The result points at a string literal: it stays valid for the whole run and must not be freed.
const char* commandHelpText(int id) {
    for (const HelpString& s : HELP_STRINGS)
        if (s.id == id) return s.text;
    // A caller must test for null before using the text, as most menu commands, CMD_OPEN for one,
    // end here.
    return nullptr;
}
