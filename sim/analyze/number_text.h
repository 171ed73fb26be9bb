// The add-on's number text, used by every dialog and result it shows, and
// the dialog fields that read and show numbers. Numbers are written and read
// in the "C" form whatever the process locale says.
#pragma once

#include "sim/dravel.h"

// The number with the display precision's significant digits: an exponent
// form of at least three exponent digits when the leading digit's power is
// below -1 or at least the precision, else fixed; trailing zeros, a leading
// zero and a bare point dropped (0.5 ".5", 100 "100", 0.05 "5e-002", 0 "0").
// The text lives in one static buffer, valid until the next call.
const char* formatNumber(double x);

// A text read as strtod reads it: the longest leading number, 0 when none.
double readNumber(const char* text);

void setDlgNumber(HWND dialog, int id, double x); // the field shows formatNumber(x)
double getDlgNumber(HWND dialog, int id);         // at most 63 characters, through readNumber
