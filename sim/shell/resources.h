// The program's own resources: the menu bar "Dravel2.0", the accelerator
// table "Dravel" and the command help strings.
#pragma once

void registerShellResources();       // before the window classes
const char* commandHelpText(int id); // the string of that number, or null
