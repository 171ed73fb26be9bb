// The one-second clock, the simulation-defaults dialog and the about box.
#pragma once

#include "platform/types.h"

void startClockTimer(); // clock seconds from the tick count, then the one-second timer
void stopClockTimer();
int getClockSeconds(int* out); // also stored through out when not null
void dxmTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

void simDefaultsCommand(); // dialog "SIMPROFILE"
void aboutCommand();
