// The add-on's own modal dialogs: a template of the add-on shown over the
// top-level window holding the keyboard focus, else the simulator's frame.
#pragma once

#include "sim/dravel.h"

ADDON_EXPORT INT_PTR dBox(const char* templateName, DLGPROC proc); // the dialog's end code
