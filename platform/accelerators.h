// Keyboard accelerators: tables of keys with their modifier state and the
// command each sends, from resources of our own, and TranslateAccelerator,
// which turns a key message into WM_COMMAND as Win32 does. Keys are virtual
// keys (FVIRTKEY); the modifier state is that of GetKeyState, i.e. as of
// the message being translated.
#pragma once

#include "platform/window.h"

struct AcceleratorRecord;
using HACCEL = AcceleratorRecord*;

constexpr BYTE FVIRTKEY = 0x01; // key is a virtual key (the only kind kept here)
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt; // FVIRTKEY with the modifiers that must be down (the others must be up)
    WORD key;   // VK_*
    WORD cmd;   // command id sent with WM_COMMAND
};

// Registers (or replaces) a table under a name; count entries are copied.
void registerAcceleratorResource(const char* name, const ACCEL* entries, int count);
// The table of that name (any case), or null; tables live for the program.
HACCEL LoadAccelerators(HINSTANCE instance, const char* name);
int CopyAcceleratorTable(HACCEL table, ACCEL* entries,
                         int count); // entries copied (all when entries is null)

// For WM_KEYDOWN and WM_SYSKEYDOWN matching an entry: sends window
// WM_COMMAND (low word the id, high word 1, lParam 0) and returns 1, unless
// the window is disabled or the id is a greyed item of its menu bar, which
// swallows the key all the same. Any other message: 0.
int TranslateAccelerator(HWND window, HACCEL table, const MSG* msg);
