// The text of a linearization's result.
#pragma once

#include "sim/dravel.h"

#include <string>

// "a = [" rows "];\n": elements by formatNumber, each followed by a blank,
// rows after the first indented by the name's length (at most 8); a vector
// is one row. The text grows with the matrix.
std::string matrixText(const char* name, MATRIX* m);
// The function name a result file gives: its last component less its last extension.
std::string functionNameOf(const std::string& path);
