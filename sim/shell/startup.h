// The program entry of the simulator: start-up in a fixed order, the
// command line in two passes, the recovery point that panic returns to, the
// one message loop of the program and the tear-down after it.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

// startupFlags bits.
constexpr uint8_t STARTUP_RESERVED = 0x01;   // -nb and -i; nothing reads it
constexpr uint8_t STARTUP_MINIMIZED = 0x02;  // -i
constexpr uint8_t STARTUP_RUN = 0x04;        // -r, -re: Go once started; newer files load without asking
constexpr uint8_t STARTUP_NO_END_MSG = 0x08; // -ne, -re
constexpr uint8_t STARTUP_EXIT = 0x10;       // -re: the end of a run posts CMD_EXIT, unless 0x20
constexpr uint8_t STARTUP_OPTIMIZE = 0x20;   // -o
extern uint8_t startupFlags;
extern uint8_t& optimizeOnGo;   // Go runs the optimizer: Perform Optimization (sim_settings.h)
extern uint16_t windowsVersion; // major x 256 + minor

// The windows the loop consults; null while absent.
HWND getFrameWindow();
HWND getClientWindow();
extern HWND frameWindow;
extern HWND clientWindow;
extern HWND controlPanelWindow;
extern HWND findReplaceWindow;

// The frame placement read from the settings (CW_USEDEFAULT when missing).
struct FramePlacement {
    int maximized; // default 1
    int x, y, width, height;
};
extern FramePlacement framePlacement;

// The command-line text of an argument vector: each argument after the
// program name, separated by one blank; every file argument is put in
// double quotes so that blanks and dots in it keep it one argument (one
// holding a quote goes bare, which keeps it whole when it has no blank).
std::string buildCommandLine(int argc, char** argv);

// First pass (flag 1) records options; the second (flag 0) records them
// again and opens each file argument. The text is cut in place while a name
// is used and restored afterwards.
void parseCommandLine(char* text, int firstPass);

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
// WinMain's parts: everything up to the loop, and the tear-down after it.
void startUp(HINSTANCE instance, char* commandLine, int showCommand);
void shutDown();

// A -re run is run by scripts, which learn of a failure only from the exit
// status: a diagram that did not load or save, or an export that could not
// be written, makes it 1 (the message is shown as ever). Without -re the
// status stays 0.
void noteFailureForExit();
int programExitStatus();

// The message loop with its recovery point; returns the WM_QUIT code.
int runMessageLoop();
// What the recovery point does after a panic with that code.
void recoverFromPanic(int code);
