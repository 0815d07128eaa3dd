// The values that are not finite numbers, which the tests of open ends,
// ranges and bad input write often.
#pragma once

#include <limits>

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
