// Application initialisation and the recent-file list as far as start-up,
// the frame and the dispatcher reach them: the simulation profile, the run
// menus, the eight recent files and the shut-down of the application.
#pragma once

#include "platform/types.h"

void loadSimProfile();    // simProfStart, simProfStep, simProfEnd, simProfInteg
void initApp(HWND frame); // after the frame exists: view mode replayed, EVT_APP_INIT
void shutdownApp();       // the frame is being destroyed
void setRunMenuState(bool running);

constexpr int RECENT_FILE_COUNT = 8;
void addRecentFile(const char* directory, const char* name); // becomes the first entry
const char* recentFilePath(int index);                       // null when empty
const char* recentFileCommand(int index);                    // the entry moves to the front; its path
