// The system's one rule for turning a number into a signed 32-bit integer.
#pragma once
#include <cmath>
#include <cstdint>

// Truncates toward zero. NaN and values outside the signed 32-bit range give
// -2147483648: a plain cast of such a double is undefined behaviour, and a cast
// through a 64-bit integer would wrap (4294967295 would read -1, 2^40 would read 0).
inline int32_t int32FromDouble(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}
