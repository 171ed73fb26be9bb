// Services every part of the simulator shares: the start-up directory, the
// shared scratch buffer, and the control panel and status bar of the host
// (see host.h), which show nothing until a program installs them.
#pragma once

#include "sim/dravel.h"

constexpr int SCRATCH_BUFFER_SIZE = 8000;
extern char* scratchBuffer; // 8000 characters from the heap, shared by readers, writers and dialogs

const char* getStartUpDir(); // directory of the program, at most 255 characters

void enableControlPanel(bool enable);                       // the message boxes disable it while shown
void showStatusMessage(const char* text, bool longDisplay); // clears itself after 5 s (long) or 2 s
void beginStatusProgress(int total, const char* text);      // a total of 0 counts as 1
void stepStatusProgress(int done);
