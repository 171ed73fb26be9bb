// The analysis add-on linsys32 as the shell calls it: once at start-up with
// the frame window, and with every command id the dispatcher does not own.
#pragma once

#include "platform/types.h"

extern int analyzeMenuPresent; // what analyzeInit answered: the add-on added a menu
int callAnalyzeInit(HWND frame);
int callAnalyzeCmd(int commandId);     // 1 handled, 0 not (also when the add-on is absent)
void callSelLinRefPoint(void* target); // the add-on's reference-point pick
void freeAddonDlls();                  // at exit
