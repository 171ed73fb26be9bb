// Preferences and the find/replace of names.
#pragma once

#include "platform/types.h"

void preferencesCommand(int showDialog); // 0: only load the preferences from the settings

// The preferences of the mask `stateFlags` that the canvas and the block
// faces read (grid snapping and the long number format live with the
// diagram state and the names).
extern bool showHScroll;        // bit 0, on: the canvas's horizontal scroll bar
extern bool showVScroll;        // bit 1, on
extern bool colorCompounds;     // bit 2: compound blocks filled cyan
extern bool colorDisplay;       // bit 5, on: picture faces drawn with the wire pen
extern bool boxLabels;          // bit 8: date blocks boxed
extern bool trainingModeLabels; // bit 10: block labels name the block type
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
