// The simulator's message boxes, titled "Dravel" and owned by the diagram
// window, and its consistency check. Formats are printf formats written by
// this program; text from a user or a file is only ever an argument.
#pragma once

#include "sim/dravel.h"

void alertMsg(const char* format, ...); // system-modal warning

// "Assert fail(%s), file %s, line %d" in an Abort/Retry/Ignore box. Abort
// ends the process; Retry and Ignore return so the caller goes on.
void assertFail(const char* expression, const char* module, int line);

// The check as the code uses it; module is the source module's name
// ("UTIL", "MAT", "VARIO", ...), which the message shows.
#define DRAVEL_ASSERT(expr, module) ((expr) ? (void)0 : assertFail(#expr, module, __LINE__))
