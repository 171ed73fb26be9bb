// Preferences and the find/replace of names.
#pragma once

#include "platform/types.h"

void preferencesCommand(int showDialog); // 0: only load the preferences from the settings
void findVariableCommand();
void findReplaceNames(int mode);
// The head of the find/replace dialog's record, as its notification carries it.
struct FindReplaceRecord {
    DWORD size;         // bytes of the record
    HWND owner;         // the window the notifications go to
    HINSTANCE instance; // of the template
    DWORD flags;        // FR_* bits
};
void findReplaceNotify(unsigned flags); // the record's flags
