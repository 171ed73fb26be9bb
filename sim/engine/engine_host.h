// What the engine needs from the program that runs it: the control panel
// (its keys are taken while a run polls messages, and with it open the end
// of a run is not announced in a box), the Run menu's state and the debug
// command's switch (the state-space blocks then show what they read). The program
// fills the table in at start-up (setEngineHost); an entry it leaves null
// keeps the headless default: no panel, no menus. Display blocks are
// refreshed through the model's repaintNode.
#pragma once

#include "platform/types.h"

struct EngineHost {
    HWND (*controlPanel)();                           // the control panel window, or null
    void (*setRunMenuState)(bool running);            // greys Go and Step while running, Stop otherwise
    bool (*debugging)();                              // the debug command is on
    int (*removeBlockMenuItem)(const char* typeName); // 1 when a Blocks-menu entry of that name went
    void (*stepCommand)(); // the Step command as the menu runs it (simStep when headless)
};

void setEngineHost(const EngineHost& host);
const EngineHost& engineHost();
