// Maps a value of an axis to a coordinate between two ends, on a linear or
// logarithmic scale, and back. A value that cannot be placed maps to -1,
// which lies outside every plot.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

class AxisMap {
 public:
  AxisMap() = default;
  // from is the coordinate of min, to that of max.
  AxisMap(double min, double max, bool log, double base, int from, int to);

  // Inline: a paint places millions of points.
  int Map(double v) const {
    if (!usable) return -1;
    if (log) return v > 0.0 ? Position((std::log(v) - lo) / span * double(length)) : -1;
    return Position((v - lo) / span * double(length));
  }
  // Map of each of count values; on a linear axis two at a time where the
  // processor can.
  void MapAll(const double *v, int count, int *out) const;
  // The value at a coordinate, the inverse of Map without its truncation;
  // NaN on an axis where nothing can be placed.
  double Value(double coordinate) const;

 private:
  // from plus the product truncated; -1 when either is beyond an int (or
  // the product is not a number).
  int Position(double product) const {
    const bool fits = product > -2147483649.0 && product < 2147483648.0;
    const int64_t position =
        static_cast<int64_t>(from) + static_cast<int64_t>(fits ? product : 0.0);
    const bool inside = fits && position >= std::numeric_limits<int>::min() &&
                        position <= std::numeric_limits<int>::max();
    return inside ? static_cast<int>(position) : -1;
  }

  double lo = 0.0;    // min, or its logarithm
  double span = 0.0;  // max - min, or the difference of the logarithms
  bool log = false;
  bool usable = false;
  int from = 0;
  int64_t length = 0;
};
