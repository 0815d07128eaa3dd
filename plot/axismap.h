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
    double f;
    if (log) {
      if (!(v > 0.0)) return -1;
      f = (std::log(v) - lo) / span;
    } else {
      f = (v - lo) / span;
    }
    const double product = std::trunc(f * length);
    if (!FitsInt(product)) return -1;  // also catches a product that is not a number
    const int64_t position = static_cast<int64_t>(from) + static_cast<int64_t>(product);
    if (!FitsInt(static_cast<double>(position))) return -1;
    return static_cast<int>(position);
  }
  // The value at a coordinate, the inverse of Map without its truncation;
  // NaN on an axis where nothing can be placed.
  double Value(double coordinate) const;

 private:
  static bool FitsInt(double v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
  }

  double lo = 0.0;    // min, or its logarithm
  double span = 0.0;  // max - min, or the difference of the logarithms
  bool log = false;
  bool usable = false;
  int from = 0;
  int64_t length = 0;
};
