// Initialisation and recent files. The recent files live in the settings as
// File1 to File8, most recent first, each a full path; an entry added again
// moves to the front instead of appearing twice. The menus themselves are
// the frame's; the run-state greying follows isSimRunning.
#include "sim/shell/app_init.h"

#include "platform/menus.h"
#include "platform/window.h"
#include "sim/engine/run_commands.h"
#include "sim/model/block_types.h"
#include "sim/model/events.h"
#include "sim/model/settings.h"
#include "sim/model/sim_settings.h"
#include "sim/shell/commands.h"
#include "sim/shell/dde.h"
#include "sim/shell/startup.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> recentFiles;

void writeRecentFiles() {
    char key[16];
    for (int i = 0; i < int(recentFiles.size()); i++) {
        std::snprintf(key, sizeof key, "File%d", i + 1);
        writeSettingString(key, recentFiles[size_t(i)].c_str());
    }
}

void readRecentFiles() {
    recentFiles.clear();
    char key[16], path[512];
    for (int i = 0; i < RECENT_FILE_COUNT; i++) {
        std::snprintf(key, sizeof key, "File%d", i + 1);
        if (readSettingString(key, path, sizeof path) > 0) recentFiles.push_back(path);
    }
}

void moveToFront(const std::string& path) {
    std::erase(recentFiles, path);
    recentFiles.insert(recentFiles.begin(), path);
    if (recentFiles.size() > size_t(RECENT_FILE_COUNT)) recentFiles.resize(RECENT_FILE_COUNT);
    writeRecentFiles();
}

void enable(HMENU menu, int id, bool on) {
    EnableMenuItem(menu, UINT(id), on ? MF_ENABLED : MF_GRAYED);
}

} // namespace

void loadSimProfile() {
    readSettingDouble("simProfStart", &simProfile.start);
    readSettingDouble("simProfStep", &simProfile.step);
    readSettingDouble("simProfEnd", &simProfile.end);
    int32_t method = simProfile.method;
    if (readSettingInt("simProfInteg", &method)) simProfile.method = int16_t(method);
}

void initApp(HWND frame) {
    readRecentFiles();
    // The saved view options, all but data types on when none are saved;
    // data types always start off. Replaying an option stores them again.
    int32_t mode =
        VIEW_PRESENTATION | VIEW_STATUS_BAR | VIEW_BLOCK_LABELS | VIEW_TOOLBAR | VIEW_CONNECTOR_LABELS;
    readSettingInt("viewMode", &mode);
    viewMode = mode & ~VIEW_DATA_TYPES;
    if (viewMode) writeSettingInt("viewMode", viewMode);
    setViewCheckMarks();
    RECT client;
    GetClientRect(frame, &client);
    SendMessage(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.right), WORD(client.bottom)));
    broadcastEvent(EVT_APP_INIT, 0, int(reinterpret_cast<intptr_t>(frame)));
    // The "$" blocks carry the run count and the pass flags the run loop
    // writes; without them every run would read as run 0.
    makeSystemVariableNodes();
    ddeInit();
}

void shutdownApp() {
    ddeTerminate();
}

void setRunMenuState(bool running) {
    HMENU menu = GetMenu(frameWindow);
    if (!menu) return;
    bool editable = !(simSettings.viewFlags & (LOCK_PASSWORD | LOCK_DISPLAY_MODE));
    enable(menu, CMD_SIM_GO, !running);
    enable(menu, CMD_SIM_STEP, !running);
    enable(menu, CMD_SIM_STOP, running);
    enable(menu, CMD_SIM_CONTINUE, canContinue());
    for (int id : {CMD_SIM_SETUP, CMD_OPTIMIZE_SETUP, CMD_CODEGEN, CMD_SNAP_STATES})
        enable(menu, id, !running && editable);
    for (int id = CMD_NEW; id <= CMD_PRINT; id++)
        enable(menu, id, !running);
    DrawMenuBar(frameWindow);
}

void addRecentFile(const char* directory, const char* name) {
    std::string path = directory && directory[0] ? std::string(directory) : std::string();
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    moveToFront(path);
}

const char* recentFilePath(int index) {
    return index >= 0 && size_t(index) < recentFiles.size() ? recentFiles[size_t(index)].c_str() : nullptr;
}

const char* recentFileCommand(int index) {
    const char* path = recentFilePath(index);
    if (!path) return nullptr;
    moveToFront(path);
    return recentFiles.front().c_str();
}
