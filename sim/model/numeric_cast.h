// The one conversion from double to integer used throughout the program.
// C leaves the conversion of a NaN, an infinity or an out-of-range double
// undefined; here it saturates at the integer type's limits and a NaN gives
// 0, so every caller gets the same defined answer.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero; values beyond the range give its nearest end.
inline int32_t saturatingToInt32(double x) {
    if (std::isnan(x)) return 0;
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

// The same for 64 bits; 2^63 is the first double past the top.
inline int64_t saturatingToInt64(double x) {
    if (std::isnan(x)) return 0;
    if (x <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    if (x >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(x);
}
