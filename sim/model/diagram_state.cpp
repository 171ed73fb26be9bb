// Shell state of the open diagram. The font metrics are those of the fixed
// default font of the headless display (8 by 16 pixels), so grid positions
// in tests are exact; the screen is the headless 1024 by 768.
#include "sim/model/diagram_state.h"
#include "sim/dravel.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "sim/model/aux_records.h"
#include "sim/model/host.h"
#include "sim/model/node.h"
#include "sim/model/services.h"
#include "sim/model/sim_settings.h"
#include "sim/model/streams.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

const char* const versionText = "Dravel/Tamsel32  Version 2.0k";
bool runOptionGiven = false;

// Room for any path the system can open, so a long name is never cut into
// the name of another file that a Save would then write.
static char diagramName[PATH_MAX] = "Diagram1";
static char diagramDir[PATH_MAX];

char* getDiagramName() {
    return diagramName;
}

// The absolute directory of a file, "" when it is unknown.
static std::string directoryOf(const char* path) {
    if (!path) return ""; // untitled: no directory is known
    const char* slash = std::strrchr(path, '/');
    if (slash == path) return "/";
    // Kept absolute, so the directory stays the file's whatever the current
    // directory later is; one that does not fit is unknown rather than cut
    // into the name of another directory. A bare name is a file of the
    // current directory.
    std::string dir = slash ? std::string(path, size_t(slash - path)) : std::string();
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return "";
        dir = slash ? std::string(cwd) + "/" + dir : std::string(cwd);
    }
    return dir.size() < sizeof diagramDir ? dir : "";
}

static void putDiagramDir(const std::string& dir) {
    std::memcpy(diagramDir, dir.c_str(), dir.size() + 1);
}

void setDiagramName(const char* path) {
    std::snprintf(diagramName, sizeof diagramName, "%s", path ? path : "Diagram1");
    putDiagramDir(directoryOf(path));
}

ReadingBesideFile::ReadingBesideFile(const char* path) : kept(diagramDir) {
    putDiagramDir(directoryOf(path));
}

ReadingBesideFile::~ReadingBesideFile() {
    putDiagramDir(kept);
}

const char* getDiagramDir() {
    return diagramDir;
}

bool enterDiagramDir() {
    return diagramDir[0] && chdir(diagramDir) == 0;
}

int fileKindOfName(const char* name) {
    if (!name) return 0;
    const char* suffix = findFileSuffix(name);
    if (!*suffix || !strcasecmp(suffix, ".dxm")) return 0;
    if (!strcasecmp(suffix, ".wav")) return 7;
    if (!strcasecmp(suffix, ".mat")) return 4;
    return 11;
}

// No filter libraries are loaded by this build, so no extension has one.
DiagramFilter* findDiagramFilter(const char*) {
    return nullptr;
}

int sendFilterEvent(HWND, int, int, const char*) {
    return 0;
}

double pageMargins[4] = {0.5, 0.5, 0.5, 0.5};
int printOptions[4];

void writePageMargins() {
    filePrint("PM=%g,%g,%g,%g\n", pageMargins[0], pageMargins[1], pageMargins[2], pageMargins[3]);
}

void readPageMargins() {
    for (double& margin : pageMargins)
        margin = readDouble();
}

bool snapToGrid = false;
int getScreenWidth() {
    return 1024;
}
int getScreenHeight() {
    return 768;
}

static int16_t canvasScroll[6];

void setCanvasScroll(const int16_t values[6]) {
    std::memcpy(canvasScroll, values, sizeof canvasScroll);
}
const int16_t* getCanvasScroll() {
    return canvasScroll;
}
void resetCanvasScroll() {
    std::memset(canvasScroll, 0, sizeof canvasScroll);
}
static int lostMarginRight;
static int lostMarginBottom;

void setLostNodeMargins(int right, int bottom) {
    lostMarginRight = right;
    lostMarginBottom = bottom;
}

// The scroll state a block was stored under: its compound's, or the
// canvas's at the top level.
static const int16_t* storedScroll(const Node* node) {
    const Node* parent = node->parent;
    if (parent && parent != simSettings.topCompound && parent->nodeType == BK_COMPOUND && parent->aux)
        return static_cast<const CompoundRecord*>(parent->aux)->viewState;
    return canvasScroll;
}

// A block is kept within the area the canvas can scroll to: the canvas
// (twice the screen wide, five times high) and one more screen.
void repositionLostNode(Node* node) {
    const int16_t* scroll = storedScroll(node);
    const int dx = scroll[0] > 0 ? scroll[0] : 0, dy = scroll[3] > 0 ? scroll[3] : 0;
    NodeRect& r = node->rect;
    const int width = r.right - r.left, height = r.bottom - r.top;
    int x = r.left + dx, y = r.top + dy;
    const int limitX = 3 * getScreenWidth(), limitY = 6 * getScreenHeight();
    bool lost = false;
    if (x < 0) {
        x = 0;
        lost = true;
    } else if (x > limitX) {
        x = limitX - width - lostMarginRight;
        lost = true;
    }
    if (y + height < 0) {
        y = 0;
        lost = true;
    } else if (y + height > limitY) {
        y -= y + height - limitY + lostMarginBottom;
        lost = true;
    }
    r = {x, y, x + width, y + height};
    if (lost) showStatusMessage("Lost block repositioned to fit diagram", true);
}

void resetCompoundScroll(Node* node) {
    if (node->nodeType != BK_COMPOUND || !node->aux) return;
    auto* rec = static_cast<CompoundRecord*>(node->aux);
    rec->viewState[0] = rec->viewState[3] = 0;
}

char diagramPassword[DIAGRAM_PASSWORD_LENGTH + 1];
bool diagramLocked = false;
bool diagramUnlocked = false;

void resetDiagramLock() {
    diagramPassword[0] = '\0';
    diagramLocked = diagramUnlocked = false;
}

static bool displayMode;
static bool pasting;

void setDisplayMode(bool on) {
    displayMode = on;
}
void setHourglass(bool on) {
    modelHost().setHourglass(on);
}

void setWaitCursor(int on) {
    setHourglass(on != 0);
}

char* getVariantOfBaseFile(char* buffer, const char* suffix) {
    std::string text = diagramName;
    if (const char* dot = findFileSuffix(diagramName)) text.resize(size_t(dot - diagramName));
    if (suffix) text += suffix;
    text.resize(std::min(text.size(), size_t(DRAVEL_PATH_LIMIT - 1)));
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}
bool isPasting() {
    return pasting;
}
void setPasting(bool on) {
    pasting = on;
}
