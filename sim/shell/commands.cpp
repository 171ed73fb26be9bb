// The command dispatcher of the client window. An id is, in this order: a
// recent file (80-87); a block to create (700-831 and the user-block ids);
// a row of the fixed table below; or offered to the analysis add-on, then
// to the diagram filters, and reported when nobody takes it. After every
// command but Exit the wires of the shown level are redrawn, unless a print
// is drawing the diagram.
//
// Placement and pick state: while placementMode or pickAction is set the
// client window holds the mouse capture; the canvas ends both on the next
// click. Block creation is refused with a beep while the diagram is locked
// or in display mode.
#include "sim/shell/commands.h"

#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/window.h"
#include "sim/engine/codegen.h"
#include "sim/engine/linear_system.h"
#include "sim/engine/optimizer.h"
#include "sim/engine/run_commands.h"
#include "sim/engine/run_state.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compound_view.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_state.h"
#include "sim/model/events.h"
#include "sim/model/global_table.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/node_windows.h"
#include "sim/model/realtime.h"
#include "sim/model/settings.h"
#include "sim/model/sim_settings.h"
#include "sim/model/tree_walk.h"
#include "sim/model/user_blocks.h"
#include "sim/model/wart.h"
#include "sim/model/wiring.h"
#include "sim/shell/addons.h"
#include "sim/shell/app_init.h"
#include "sim/shell/block_dialogs.h"
#include "sim/shell/block_windows.h"
#include "sim/shell/canvas.h"
#include "sim/shell/colors.h"
#include "sim/shell/control_panel.h"
#include "sim/shell/dialog_boxes.h"
#include "sim/shell/edit_commands.h"
#include "sim/shell/file_commands.h"
#include "sim/shell/font.h"
#include "sim/shell/frame.h"
#include "sim/shell/help.h"
#include "sim/shell/optimize_dialog.h"
#include "sim/shell/preferences.h"
#include "sim/shell/printing.h"
#include "sim/shell/startup.h"
#include "sim/shell/toolbar.h"

#include <climits>
#include <unistd.h>

int viewMode;
uint8_t placementMode;
RECT placementOutline;
Node* placedNode;
PickAction pickAction;
uint8_t pickConnector;
uint8_t showExecutionOrder;
uint8_t penWidth = 1;
uint8_t debugMode;
uint8_t printInProgress;
UINT findReplaceMessage;

constexpr int PLACEMENT_WIDTH_CHARS = 12; // outline of one block: twelve characters by one line
constexpr int MAX_PEN_WIDTH = 5;

uint8_t& editLockBits() {
    return simSettings.viewFlags;
}

namespace {

HMENU frameMenu() {
    return GetMenu(frameWindow);
}

void setCheck(int commandId, bool on) {
    CheckMenuItem(frameMenu(), UINT(commandId), on ? MF_CHECKED : MF_UNCHECKED);
}

void repaintClient() {
    if (!clientWindow) return;
    InvalidateRect(clientWindow, nullptr, TRUE);
    UpdateWindow(clientWindow);
}

bool creationRefused() {
    if (!(editLockBits() & (LOCK_PASSWORD | LOCK_DISPLAY_MODE))) return false;
    beep(1);
    return true;
}

void captureMouse() {
    if (clientWindow) SetCapture(clientWindow);
}

void startPlacing(Node* node) {
    placementMode = 1;
    createNodeWindow(node);
    placementOutline = {0, 0, PLACEMENT_WIDTH_CHARS * getFontCharWidth(), getFontLineHeight()};
    captureMouse();
    placedNode = node;
}

// A pick command; its cursor is the cross unless it names one of the program's.
void startPick(PickAction action, const char* cursor = IDC_CROSS) {
    pickAction = action;
    captureMouse();
    SetCursor(LoadCursor(nullptr, cursor));
}

bool isPopupHeading(const NodeGenInfo* row) {
    return !row->name || (row->nodeType == BK_COMPOUND && !row->func);
}

// Step 2 of the dispatch: a block of that row; a user block's library may refuse it.
void createBlock(int id, LPARAM lParam, bool callEvent) {
    if (creationRefused()) return;
    NodeGenInfo* row = getNodeGenInfo(id);
    if (!row) return;
    Node* node = makeNode(row, 0, 0, row->inputs, row->outputs);
    if (!node) return;
    if (callEvent && isUserBlockCommand(id) &&
        callBlockEventFn(node, WM_COMMAND, id, reinterpret_cast<void*>(lParam)) == -2) {
        deleteNode(node, 1);
        return;
    }
    startPlacing(node);
}

Node* pickedNode(void* target) {
    return static_cast<Node*>(target);
}

// A click right of the block's centre means its right side; a flipped block has them mirrored.
int sideX(Node* node, POINT click) {
    int centre = (node->rect.left + node->rect.right) / 2;
    bool right = click.x > centre;
    if (node->flipped) right = !right;
    return right ? node->rect.right : node->rect.left;
}

void pickDelete(void* t, int, POINT) {
    deleteNode(pickedNode(t), 1);
}
void pickDissolve(void* t, int, POINT) {
    dissolveCompound(pickedNode(t));
}
void pickToggleControl(void* t, int, POINT) {
    toggleCompoundControlPorts(pickedNode(t));
}
void pickAddConnector(void* t, int, POINT p) {
    addConnectorAtPoint(pickedNode(t), sideX(pickedNode(t), p));
}
void pickRemoveConnector(void* t, int, POINT p) {
    removeConnectorAtPoint(pickedNode(t), sideX(pickedNode(t), p));
}
void pickAddOutput(void* t, int, POINT) {
    addOutputConnector(pickedNode(t));
}
void pickRemoveOutput(void* t, int, POINT) {
    if (!removeOutputConnector(pickedNode(t))) beep(1);
}
void pickAddControl(void* t, int, POINT) {
    addControlConnector(pickedNode(t));
}
void pickSetup(void* t, int, POINT) {
    changeNodeParams(pickedNode(t), 1);
}
void pickAnalysis(void* t, int, POINT) {
    selectAnalyzeBlock(pickedNode(t));
}
void pickReferencePoint(void* t, int, POINT) {
    callSelLinRefPoint(t);
}

void addFileCommand(LPARAM lParam) {
    int before = getCurrentNodeCount();
    const char* path = reinterpret_cast<const char*>(lParam);
    if (path && access(path, F_OK) == 0)
        loadDiagramFile(path, true);
    else
        openFileCommand(1);
    RECT bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    List* level = getCurrentGroup();
    bool any = false;
    for (int id = before + 1; id <= getCurrentNodeCount(); id++) {
        Node* node = getNodeFromID(id);
        if (!node || (level && node->parent != getCurrentCompound())) continue;
        any = true;
        bounds = {std::min<LONG>(bounds.left, node->rect.left), std::min<LONG>(bounds.top, node->rect.top),
                  std::max<LONG>(bounds.right, node->rect.right),
                  std::max<LONG>(bounds.bottom, node->rect.bottom)};
    }
    if (!any) return;
    placementOutline = bounds;
    placementMode = 3;
    captureMouse();
}

void openCommand(LPARAM lParam) {
    if (saveIfChanged() == IDCANCEL) return;
    const char* path = reinterpret_cast<const char*>(lParam);
    if (path && access(path, F_OK) == 0)
        openDiagramFile(path);
    else
        openFileCommand(0);
}

// With -re the program leaves after the run, also when a block error
// abandoned it (a panic passing through on its way to the recovery point),
// so a headless run never waits for a person who is not there.
void goCommand(void (*run)()) {
    struct ExitAfterRun {
        ~ExitAfterRun() {
            if ((startupFlags & STARTUP_EXIT) && !(startupFlags & STARTUP_OPTIMIZE) && frameWindow)
                PostMessage(frameWindow, WM_COMMAND, CMD_EXIT, 0);
        }
    } exitAfterRun;
    run();
}

// Go with Perform Optimization on. With -o and -re the program leaves once
// the optimization is over, on every way out; an optimization that could not
// start (no unknown or cost block, no library, an Abort) leaves with the
// status of a failure. With -re alone (the diagram asked to optimize) only
// the first run is made, and goCommand posts the exit after it.
static void goOptimizing() {
    struct ExitAfterOptimizing {
        bool started = false;
        ~ExitAfterOptimizing() {
            if (!(startupFlags & STARTUP_EXIT)) return;
            if (!started) noteFailureForExit();
            if ((startupFlags & STARTUP_OPTIMIZE) && frameWindow)
                PostMessage(frameWindow, WM_COMMAND, CMD_EXIT, 0);
        }
    } exit;
    exit.started = runOptimization((startupFlags & STARTUP_EXIT) && !(startupFlags & STARTUP_OPTIMIZE));
}

void displayModeCommand() {
    bool on = !(GetMenuState(frameMenu(), CMD_DISPLAY_MODE, MF_BYCOMMAND) & MF_CHECKED);
    setCheck(CMD_DISPLAY_MODE, on);
    editLockBits() = uint8_t(on ? editLockBits() | LOCK_DISPLAY_MODE : editLockBits() & ~LOCK_DISPLAY_MODE);
    setDisplayMode(on);
    iterateGroupNodes([](Node* node, void*) { releaseNodeWindow(node); }, nullptr);
    showViewNodes();
    setRunMenuState(isSimRunning());
    repaintClient();
}

void debugCommand() {
    static bool extended;
    debugMode = !debugMode;
    if (!extended) {
        extended = true;
        HMENU edit = GetSubMenu(frameMenu(), 1);
        AppendMenu(edit, MF_STRING, CMD_FIND_BLOCK, "&Find Block...");
        AppendMenu(edit, MF_STRING, CMD_SHOW_EXEC_ORDER, "&Show Execution Order");
    }
    winMsg("Debugging is %sabled", debugMode ? "en" : "dis");
}

void pasteCommand() {
    if (diagramFormatOnClipboard() && (!pasteFromClipboard() || !hasClipboardNodes())) return;
    RECT bounds = clipboardBounds();
    placementOutline = {0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    placementMode = 2;
    captureMouse();
}

void pasteLinkCommand() {
    NodeGenInfo* row = getNodeGenInfoFromName("DDEreceive");
    if (!row || creationRefused()) return;
    Node* node = makeNode(row, 0, 0, -1, -1);
    if (!node) return;
    startPlacing(node);
    pasteDdeLink(node);
}

void placeNodeCopy(int id) {
    Node* node = getNodeFromID(id);
    if (!node) return;
    placementMode = 2;
    Node* copy = duplicateNodeWired(node);
    if (copy) startPlacing(copy);
}

// The fixed table; false for an id without a row.
bool runFixedCommand(int id, LPARAM lParam) {
    switch (id) {
    case CMD_ZOOM_IN:
        zoomDiagramFont(true);
        break;
    case CMD_ZOOM_OFF:
        zoomDiagramFont(false);
        break;
    case CMD_CONTROL_PANEL:
        toggleControlPanel();
        setCheck(id, controlPanelWindow != nullptr);
        break;
    case CMD_SIM_STEP:
        stepCommand();
        break;
    case CMD_SIM_EVALUATE:
        evaluateDiagramOnce();
        break;
    case CMD_SIM_GO:
        goCommand(optimizeOnGo ? goOptimizing : simGo);
        break;
    case CMD_SIM_STOP:
    case CMD_SIM_STOP2:
        stopSimulation(2);
        break;
    case CMD_SIM_CONTINUE:
        simContinue();
        break;
    case CMD_SIM_RESET:
        simReset();
        broadcastUserBlockEvent(EVT_SIM_RESET, 0);
        break;
    case CMD_PAGE_SETUP:
        pageSetupCommand();
        break;
    case CMD_ADD_FILE:
        addFileCommand(lParam);
        break;
    case CMD_SYSTEM_CONFIG:
        // The printer and system settings belong to the desktop here; no
        // program found on the search path is started in their name.
        winMsg("Printer and system configuration is not available here");
        break;
    case CMD_NEW:
        newDiagram();
        break;
    case CMD_OPEN:
        openCommand(lParam);
        break;
    case CMD_SAVE:
        saveDiagram();
        break;
    case CMD_SAVE_AS:
        saveAsDiagram();
        break;
    case CMD_PRINT:
        printDiagram(zoomedBlock() ? zoomedBlock() : getShownCompound());
        break;
    case CMD_EXIT:
        PostMessage(frameWindow, WM_CLOSE, 0, 0);
        break;
    case CMD_ABOUT:
        aboutCommand();
        break;
    case CMD_DISPLAY_MODE:
        displayModeCommand();
        break;
    case CMD_RT_CONFIG:
        realTimeUnitsDialog();
        break;
    case CMD_OPTIMIZE_SETUP:
        showOptimizeDialog();
        break;
    case CMD_DIAGRAM_INFO:
        diagramInfoCommand();
        break;
    case CMD_PASTE_LINK:
        pasteLinkCommand();
        break;
    case CMD_BLOCK_LABELS:
        toggleViewMode(VIEW_BLOCK_LABELS, id);
        repaintClient();
        break;
    case CMD_PEN_WIDTH:
        penWidth = penWidth >= MAX_PEN_WIDTH ? 1 : uint8_t(penWidth + 1);
        rebuildPenTables();
        repaintClient();
        break;
    case CMD_DEBUG:
        debugCommand();
        break;
    case CMD_TOOLBAR:
    case CMD_STATUS_BAR: {
        toggleViewMode(id == CMD_TOOLBAR ? VIEW_TOOLBAR : VIEW_STATUS_BAR, id);
        HWND bar = id == CMD_TOOLBAR ? getToolbarWindow() : getStatusWindow();
        bool shown = viewMode & (id == CMD_TOOLBAR ? VIEW_TOOLBAR : VIEW_STATUS_BAR);
        if (bar) ShowWindow(bar, shown ? SW_SHOW : SW_HIDE);
        RECT client;
        GetClientRect(frameWindow, &client);
        SendMessage(frameWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.right), WORD(client.bottom)));
        break;
    }
    case CMD_CUSTOMIZE_TOOLBAR:
        customizeToolbarCommand();
        break;
    case CMD_SHOW_EXEC_ORDER:
        showExecutionOrder = !showExecutionOrder;
        setCheck(id, showExecutionOrder);
        InvalidateRect(frameWindow, nullptr, TRUE);
        break;
    case CMD_SIM_DEFAULTS:
        simDefaultsCommand();
        break;
    case CMD_CONNECTOR_LABELS:
        toggleViewMode(VIEW_CONNECTOR_LABELS, id);
        iterateGroupNodes([](Node* node, void*) { layoutNode(node); }, nullptr);
        repaintClient();
        break;
    case CMD_DATA_TYPES:
        toggleViewMode(VIEW_DATA_TYPES, id);
        repaintClient();
        break;
    case CMD_TOGGLE_CONTROL_CONNECT:
        startPick(pickToggleControl);
        break;
    case CMD_ADD_BLOCK: {
        if (creationRefused()) break;
        int block = int(lParam);
        bool builtin = block >= CMD_BLOCK_BASE && block < firstUserBlockCommand;
        if (!builtin && !isUserBlockCommand(block)) break;
        NodeGenInfo* row = getNodeGenInfo(block);
        if (row && !isPopupHeading(row)) createBlock(block, 0, false);
        break;
    }
    case CMD_FLIP_VERTICAL:
        flipSelectionVertical();
        break;
    case CMD_HELP_CONTENTS:
        helpCommand(HELP_CONTENTS, nullptr);
        break;
    case CMD_HELP_ON_HELP:
        helpCommand(HELP_HELPONHELP, nullptr);
        break;
    case CMD_HELP_BLOCKS:
        helpCommand(HELP_KEY, "Blocks");
        break;
    case CMD_HELP_SIMULATE:
        helpCommand(HELP_KEY, "Simulate");
        break;
    case CMD_HELP_WIRING:
        helpCommand(HELP_KEY, "Wiring Blocks");
        break;
    case CMD_HELP_TUTORIAL:
        helpCommand(HELP_KEY, "Tutorial");
        break;
    case CMD_UNDO:
        undoLastEdit();
        break;
    case CMD_CUT:
    case CMD_CLEAR:
        if (hasSelection()) removeSelection(id);
        break;
    case CMD_COPY:
        if (hasSelection()) copySelection();
        break;
    case CMD_PASTE:
        pasteCommand();
        break;
    case CMD_ROTATE:
        rotateSelection();
        break;
    case CMD_CREATE_COMPOUND:
        createCompoundFromSelection(nullptr);
        break;
    case CMD_DISSOLVE_COMPOUND:
        startPick(pickDissolve, "explode");
        break;
    case CMD_COPY_PICTURE:
        copyPictureCommand();
        break;
    case CMD_SIM_SETUP:
        simSetupCommand();
        break;
    case CMD_CODEGEN:
        codeGenCommand();
        break;
    case CMD_DELETE_ONE:
        startPick(pickDelete, "skull");
        break;
    case CMD_REPAINT:
        invalidateCanvas();
        break;
    case CMD_REPAINT_CLIENT:
        repaintClient();
        break;
    case CMD_ADD_CONNECTOR:
        startPick(pickAddConnector);
        break;
    case CMD_ADD_OUTPUT:
        startPick(pickAddOutput);
        break;
    case CMD_REMOVE_CONNECTOR:
        startPick(pickRemoveConnector);
        break;
    case CMD_REMOVE_OUTPUT:
        startPick(pickRemoveOutput);
        break;
    case CMD_ADD_CONTROL:
        startPick(pickAddControl);
        break;
    case CMD_SETUP_BLOCK:
    case CMD_SETUP_BLOCK2:
        startPick(pickSetup);
        break;
    case CMD_PREFERENCES:
        preferencesCommand(1);
        break;
    case CMD_LIN_REF_POINT:
        pickConnector = 1;
        startPick(pickReferencePoint);
        break;
    case CMD_FONTS:
        fontDialog();
        break;
    case CMD_COLORS:
        colorSettingsCommand();
        break;
    case CMD_PRESENTATION_MODE:
        toggleViewMode(VIEW_PRESENTATION, id);
        updateConnectorMetrics();
        repaintClient();
        break;
    case CMD_SNAP_STATES:
        snapStates();
        break;
    case CMD_FIND_VARIABLE:
        if (lParam)
            markVariableBlocks(reinterpret_cast<const char*>(lParam));
        else
            findVariableCommand();
        break;
    case CMD_FIND_BLOCK:
        findBlockByIdCommand();
        break;
    case CMD_PICK_ANALYSIS_BLOCK:
        startPick(pickAnalysis);
        break;
    case CMD_PLACE_XFER_BLOCK:
        if (Node* node = makeTransferFunctionNode(reinterpret_cast<void*>(lParam)))
            startPlacing(node);
        else if (analyzeTargetNode && analyzeTargetNode->win)
            layoutNode(analyzeTargetNode);
        break;
    case CMD_CLEAR_ERRORS:
        clearErrorMarks();
        break;
    case CMD_REPLACE:
        findReplaceNames(0);
        break;
    default:
        return false;
    }
    return true;
}

// Commands that would start a second run inside the running one, or write
// or print the diagram under it, wait for the run to end: while it runs
// they are ignored, wherever they come from (menus, keys, DDE peers).
bool ignoredWhileRunning(int id) {
    switch (id) {
    case CMD_SIM_STEP:
    case CMD_SIM_GO:
    case CMD_SIM_CONTINUE:
    case CMD_CODEGEN:
    case CMD_SAVE:
    case CMD_PRINT:
        return true;
    default:
        return false;
    }
}

void dispatchCommand(HWND window, int id, LPARAM lParam) {
    if (isSimRunning() && ignoredWhileRunning(id)) return;
    // Exit during a run stops it and comes back once the run has ended,
    // since the frame refuses to close while a run is in progress.
    if (isSimRunning() && id == CMD_EXIT) {
        stopSimulation(2);
        PostMessage(window, WM_COMMAND, CMD_EXIT, 0);
        return;
    }
    if (id >= CMD_RECENT_FILE && id < CMD_RECENT_FILE + RECENT_FILE_COUNT) {
        if (const char* path = recentFileCommand(id - CMD_RECENT_FILE)) openDiagramFile(path);
        return;
    }
    if ((id >= CMD_BLOCK_BASE && id < firstUserBlockCommand) || isUserBlockCommand(id)) {
        createBlock(id, lParam, true);
        return;
    }
    if (runFixedCommand(id, lParam)) return;
    if (callAnalyzeCmd(id)) return;
    if (sendFilterEvent(window, int(WM_COMMAND), id, reinterpret_cast<const char*>(lParam))) return;
    winMsg("Command (%d) not implemented", id);
}

} // namespace

void stepCommand() {
    goCommand(simStep);
}

void toggleViewMode(int bit, int commandId) {
    viewMode ^= bit;
    setCheck(commandId, viewMode & bit);
    writeSettingInt("viewMode", viewMode);
}

void setViewCheckMarks() {
    setCheck(CMD_PRESENTATION_MODE, viewMode & VIEW_PRESENTATION);
    setCheck(CMD_STATUS_BAR, viewMode & VIEW_STATUS_BAR);
    setCheck(CMD_BLOCK_LABELS, viewMode & VIEW_BLOCK_LABELS);
    setCheck(CMD_TOOLBAR, viewMode & VIEW_TOOLBAR);
    setCheck(CMD_CONNECTOR_LABELS, viewMode & VIEW_CONNECTOR_LABELS);
}

LRESULT ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (findReplaceMessage && message == findReplaceMessage) {
        if (lParam) findReplaceNotify(reinterpret_cast<const FindReplaceRecord*>(lParam)->flags);
        return 0;
    }
    if (message == MSG_PLACE_NODE_COPY) {
        placeNodeCopy(int(wParam));
        return 0;
    }
    if (message == WM_COMMAND) {
        int id = LOWORD(wParam);
        dispatchCommand(window, id, lParam);
        if (id != CMD_EXIT && !printInProgress) iterateGroupNodes(refreshNodeWires, nullptr);
    }
    LRESULT result = 0;
    if (message != WM_COMMAND && canvasMessage(window, message, wParam, lParam, &result)) return result;
    if (message == WM_DESTROY && window == clientWindow) clientWindow = nullptr;
    return DefWindowProc(window, message, wParam, lParam);
}
