// What the tests of the interpreter share: the last error text as a string.
#pragma once

#include "sim/cexpr/cexpr.h"

#include <string>

// The last expression's error text; empty when it had none.
inline std::string errorText() {
    char buffer[300] = "";
    C_errorText(buffer, sizeof buffer - 1);
    return buffer;
}
