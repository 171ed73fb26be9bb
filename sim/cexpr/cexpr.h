// The C-expression interpreter behind every real-valued dialog field: the
// field's text is evaluated as one C expression and the value comes back as
// a double. The interpreter never fails towards its caller: errors leave a
// text behind (C_errorText) and the value reached so far is returned.
#pragma once

#include "sim/dravel.h"

#include <cstddef>

const char* C_expressionText(const char* text); // the value as "%g", in a static buffer

// Copies at most min(length, 256) characters of the last error text into
// buffer, NUL-terminated only when the text is shorter; returns the text's
// length (0: the last expression had no error).
int C_errorText(char* buffer, size_t length);

void C_expressionInit();                             // one-time set-up; C_expression runs it
void C_defineDouble(const char* name, double value); // a global double variable; sets up first
