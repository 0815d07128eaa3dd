// Geometry of the graph in twips: 1/1440 inch, y growing upward, origin at
// the top-left corner of the drawing area.
#pragma once

#include <cstdint>
#include <limits>

struct TwipPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TwipPoint &) const = default;
};

// top lies above bottom, so top > bottom for a rectangle of positive height.
struct TwipRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const TwipRect &) const = default;
};

struct TwipSize {
  int width = 0;
  int height = 0;
  bool operator==(const TwipSize &) const = default;
};

constexpr int kTwipsPerPoint = 20;
constexpr int kTwipsPerInch = 1440;

// Narrows a 64-bit result to a coordinate, saturating instead of wrapping.
constexpr int SaturateInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// A length stored in points, bounded to lo .. hi points, in twips.
constexpr int PointsToTwips(int32_t points, int lo, int hi) {
  const int p = points < lo ? lo : (points > hi ? hi : points);
  return p * kTwipsPerPoint;
}
