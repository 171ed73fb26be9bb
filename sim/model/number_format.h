// The simulator's short number format, used for labels and displayed values.
#pragma once

// The value as "%4.8g" without leading blanks, without a "0" before the
// decimal point (".5", "-.5") and without '+' or leading zeros in the
// exponent ("1e5", "1e-6"). The text lives in one static buffer that the
// next call overwrites.
char* floatToString(double value);
