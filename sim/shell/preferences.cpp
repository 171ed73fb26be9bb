// Preferences and find/replace. Of the preference mask `stateFlags` only
// the end-of-run notice is applied until the Preferences dialog is built;
// the command line's -ne overrides it. The find and replace dialogs have no
// template yet, so a notification can only be the end of a dialog, after
// which its handle is forgotten.
#include "sim/shell/preferences.h"

#include "sim/model/settings.h"
#include "sim/model/sim_settings.h"
#include "sim/shell/startup.h"

constexpr unsigned FR_DIALOGTERM = 0x40; // FINDREPLACE flag: the dialog is closing
constexpr int32_t PREF_NOTIFY_SIM_END = 1 << 11;

void preferencesCommand(int showDialog) {
    if (showDialog) return;
    int32_t mask = 0;
    readSettingHex("stateFlags", &mask);
    uint8_t notify = (mask & PREF_NOTIFY_SIM_END) && !(startupFlags & STARTUP_NO_END_MSG);
    simSettingsTemplate.notifySimEnd = notify;
    simSettings.notifySimEnd = notify;
}

void findVariableCommand() {}

void findReplaceNames(int) {}

void findReplaceNotify(unsigned flags) {
    if (flags & FR_DIALOGTERM) findReplaceWindow = nullptr;
}
