// The menu commands of the simulator and the dispatcher of the diagram
// client window. Every action a person or a program asks for is a command
// id sent as WM_COMMAND to the frame, which hands it to the client window;
// ClientProc runs it, offers ids it does not know to the analysis add-on and
// then to the diagram filters, and reports the rest.
#pragma once

#include "platform/rect.h"
#include "platform/types.h"

#include <cstdint>

struct Node;

enum CommandId : int {
    CMD_ZOOM_IN = 50,
    CMD_ZOOM_OFF = 51,
    CMD_CONTROL_PANEL = 52,
    CMD_SIM_STEP = 53,
    CMD_SIM_EVALUATE = 54,
    CMD_SIM_GO = 55,
    CMD_SIM_STOP = 56,
    CMD_SIM_CONTINUE = 57,
    CMD_SIM_RESET = 58,
    CMD_RECENT_FILE = 80, // + 0 to 7
    CMD_PAGE_SETUP = 96,
    CMD_ADD_FILE = 97,
    CMD_SYSTEM_CONFIG = 98,
    CMD_NEW = 100,
    CMD_OPEN = 101,
    CMD_SAVE = 102,
    CMD_SAVE_AS = 103,
    CMD_PRINT = 104,
    CMD_EXIT = 105,
    CMD_ABOUT = 106,
    CMD_DISPLAY_MODE = 107,
    CMD_RT_CONFIG = 109,
    CMD_OPTIMIZE_SETUP = 110,
    CMD_SIM_STOP2 = 111,
    CMD_DIAGRAM_INFO = 113,
    CMD_PASTE_LINK = 114,
    CMD_BLOCK_LABELS = 115,
    CMD_PEN_WIDTH = 116,
    CMD_DEBUG = 117,
    CMD_TOOLBAR = 118,
    CMD_CUSTOMIZE_TOOLBAR = 119,
    CMD_SHOW_EXEC_ORDER = 120,
    CMD_SIM_DEFAULTS = 122,
    CMD_CONNECTOR_LABELS = 123,
    CMD_DATA_TYPES = 124,
    CMD_TOGGLE_CONTROL_CONNECT = 125,
    CMD_ADD_BLOCK = 126,
    CMD_FLIP_VERTICAL = 127,
    CMD_HELP_CONTENTS = 150,
    CMD_HELP_ON_HELP = 151,
    CMD_HELP_BLOCKS = 152,
    CMD_HELP_SIMULATE = 153,
    CMD_HELP_WIRING = 154,
    CMD_HELP_TUTORIAL = 155,
    CMD_UNDO = 200,
    CMD_CUT = 201,
    CMD_COPY = 202,
    CMD_PASTE = 203,
    CMD_CLEAR = 204,
    CMD_ROTATE = 205,
    CMD_CREATE_COMPOUND = 207,
    CMD_DISSOLVE_COMPOUND = 208,
    CMD_COPY_PICTURE = 210,
    CMD_SIM_SETUP = 212,
    CMD_CODEGEN = 213,
    CMD_DELETE_ONE = 218,
    CMD_REPAINT = 219,
    CMD_REPAINT_CLIENT = 220,
    CMD_ADD_CONNECTOR = 221,
    CMD_ADD_OUTPUT = 222,
    CMD_REMOVE_CONNECTOR = 223,
    CMD_REMOVE_OUTPUT = 224,
    CMD_ADD_CONTROL = 225,
    CMD_SETUP_BLOCK = 230,
    CMD_SETUP_BLOCK2 = 232,
    CMD_PREFERENCES = 233,
    CMD_LIN_REF_POINT = 234,
    CMD_FONTS = 236,
    CMD_COLORS = 237,
    CMD_PRESENTATION_MODE = 238,
    CMD_SNAP_STATES = 247,
    CMD_STATUS_BAR = 248,
    CMD_FIND_VARIABLE = 251,
    CMD_FIND_BLOCK = 252,
    CMD_PICK_ANALYSIS_BLOCK = 254,
    CMD_PLACE_XFER_BLOCK = 255,
    CMD_CLEAR_ERRORS = 262,
    CMD_BLOCK_BASE = 700, // to 831
    CMD_REPLACE = 2001,
};

constexpr int firstUserBlockCommand = 832;
constexpr UINT MSG_PLACE_NODE_COPY = 1124; // wParam: the block's ID

// viewMode bits, kept in the settings under "viewMode".
constexpr int VIEW_PRESENTATION = 0x01;
constexpr int VIEW_STATUS_BAR = 0x02;
constexpr int VIEW_BLOCK_LABELS = 0x04;
constexpr int VIEW_TOOLBAR = 0x08;
constexpr int VIEW_CONNECTOR_LABELS = 0x10;
constexpr int VIEW_DATA_TYPES = 0x20;
extern int viewMode;

// editLockBits (the view byte of the simulation settings).
constexpr uint8_t LOCK_PASSWORD = 0x01;
constexpr uint8_t LOCK_DISPLAY_MODE = 0x02;
constexpr uint8_t LOCK_READ_ONLY = 0x04;
uint8_t& editLockBits();

// Placement: 0 none, 1 a new block, 2 a pasted group or a copy, 3 blocks added from a file.
extern uint8_t placementMode;
extern RECT placementOutline; // the outline that follows the pointer
extern Node* placedNode;      // the block placed in modes 1 and 2

// Pick mode: the next click on a block window calls pickAction with it.
using PickAction = void (*)(void* target, int flag, POINT click);
extern PickAction pickAction;
extern uint8_t pickConnector; // the click picks the nearest connector instead

extern uint8_t showExecutionOrder; // block faces carry their execution-order number
extern uint8_t penWidth;           // 1 to 5
extern uint8_t debugMode;
extern uint8_t printInProgress; // the wire refresh after a command is skipped
extern UINT findReplaceMessage; // the registered "commdlg_FindReplace"

LRESULT ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The toggles of viewMode: flip the bit and the check mark, write the setting.
void toggleViewMode(int bit, int commandId);
void setViewCheckMarks(); // every toggle's check mark from viewMode
// The Step command as the menu runs it: with -re the program leaves after it.
void stepCommand();
