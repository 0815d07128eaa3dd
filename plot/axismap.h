// Maps a value of an axis to a coordinate between two ends, on a linear or
// logarithmic scale, and back. A value that cannot be placed maps to -1,
// which lies outside every plot.
#pragma once

#include <cstdint>

class AxisMap {
 public:
  AxisMap() = default;
  // from is the coordinate of min, to that of max.
  AxisMap(double min, double max, bool log, double base, int from, int to);

  int Map(double v) const;
  // The value at a coordinate, the inverse of Map without its truncation;
  // NaN on an axis where nothing can be placed.
  double Value(double coordinate) const;

 private:
  double lo = 0.0;    // min, or its logarithm
  double span = 0.0;  // max - min, or the difference of the logarithms
  bool log = false;
  bool usable = false;
  int from = 0;
  int64_t length = 0;
};
