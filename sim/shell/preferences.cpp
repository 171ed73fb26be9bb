// Preferences and find/replace. The preference mask `stateFlags` is read at
// start-up; the command line's -ne overrides its end-of-run notice. Without
// the key every preference keeps its default. The find and replace dialogs have no
// template yet, so a notification can only be the end of a dialog, after
// which its handle is forgotten.
#include "sim/shell/preferences.h"

#include "sim/model/diagram_state.h"
#include "sim/model/names.h"
#include "sim/model/settings.h"
#include "sim/model/sim_settings.h"
#include "sim/shell/canvas.h"
#include "sim/shell/startup.h"

#include <cstdio>

constexpr unsigned FR_DIALOGTERM = 0x40; // FINDREPLACE flag: the dialog is closing
constexpr int32_t PREF_NOTIFY_SIM_END = 1 << 11;
constexpr double DEFAULT_CONNECT_RADIUS = 0.5; // inches

bool showHScroll = true;
bool showVScroll = true;
bool colorCompounds = false;
bool colorDisplay = true;
bool boxLabels = false;
bool trainingModeLabels = false;

namespace {

struct PrefRow {
    int bit;
    bool* flag;
};
const PrefRow PREF_ROWS[] = {
    {0, &showHScroll},  {1, &showVScroll}, {2, &colorCompounds}, {3, &highPrecisionDisplay},
    {5, &colorDisplay}, {6, &snapToGrid},  {8, &boxLabels},      {10, &trainingModeLabels},
};

} // namespace

void preferencesCommand(int showDialog) {
    if (showDialog) return;
    int32_t mask = 0;
    if (readSettingHex("stateFlags", &mask)) {
        for (const PrefRow& row : PREF_ROWS)
            *row.flag = (mask >> row.bit) & 1;
    } else {
        // A first start leaves the defaults in the settings for the user to see and edit.
        for (const PrefRow& row : PREF_ROWS)
            if (*row.flag) mask |= int32_t(1) << row.bit;
        char text[16];
        std::snprintf(text, sizeof text, "%x", unsigned(mask));
        writeSettingString("stateFlags", text);
        writeSettingDouble("cxRadius", DEFAULT_CONNECT_RADIUS);
        writeSettingInt("isHertz", 0);
    }
    uint8_t notify = (mask & PREF_NOTIFY_SIM_END) && !(startupFlags & STARTUP_NO_END_MSG);
    simSettingsTemplate.notifySimEnd = notify;
    simSettings.notifySimEnd = notify;
    applyScrollBarPreferences();
}

void findVariableCommand() {}

void findReplaceNames(int) {}

void findReplaceNotify(unsigned flags) {
    if (flags & FR_DIALOGTERM) findReplaceWindow = nullptr;
}
