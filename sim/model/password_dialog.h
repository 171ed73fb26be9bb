// The shared password prompt, dialog "PASSWORD": one edit for the password
// and a label above it. The expected password waits in the scratch buffer
// while the prompt runs; passwords are plain text in memory and are never
// printed or logged.
#pragma once

#include "platform/dialogs.h"
#include "sim/dravel.h"

constexpr int PASSWORD_EDIT_ID = 1043;    // the typed password
constexpr int PASSWORD_LABEL_ID = 1088;   // "Enter Password:" or the retype request
constexpr int PASSWORD_TYPED_LENGTH = 10; // characters read from the edit and compared

// Puts expected in the scratch buffer and runs "PASSWORD" in mode 1, owned by
// the frame window: IDOK when the user typed it, IDNO when not, IDCANCEL.
int promptDiagramPassword(const char* expected);
