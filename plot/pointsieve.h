// Which markers and error-bar pieces of a fit's points are worth drawing on
// a surface of device pixels. A piece is left out when it lies wholly
// outside the clip, or when later pieces of the same kind cover it: a
// marker drawn later at the same device pixel, a stem or cap whose line
// later ones of the same column or row cover to within half a pixel. Later
// pieces paint over it in one colour, so the picture stays the same apart
// from antialiasing at the edges; with many points most pieces are such.
#pragma once

#include <cstdint>
#include <memory>

#include "plot/drawsurface.h"
#include "plot/twips.h"

// A point's marker centre and the ends of its error bar, in twips.
struct PlacedPoint {
  int x = 0;
  int y = 0;
  int y1 = 0;
  int y2 = 0;
  bool bar = false;
};

namespace piece {
constexpr uint8_t kStem = 1;  // the bar from y1 to y2
constexpr uint8_t kCap1 = 2;  // the cap at y1
constexpr uint8_t kCap2 = 4;  // the cap at y2
constexpr uint8_t kMarker = 8;
}  // namespace piece

struct SieveStyle {
  TwipRect clip;
  DevicePixel pixel;
  int markerReach = -1;  // farthest twip from the centre a marker colours; -1: no marker
  int capHalf = 0;       // half the length of a cap
  int penReach = 0;      // half the pen's width
};

// Takes a fit's points from the last to the first, as later ones cover
// earlier ones, and tells the pieces of each to draw.
class PointSieve {
 public:
  explicit PointSieve(const SieveStyle &style);
  ~PointSieve();

  // Takes points[count - 1] down to points[0]; drawn[k] gets the pieces
  // of points[k] to draw.
  void TakeAll(const PlacedPoint *points, int count, uint8_t *drawn);

 private:
  struct Sieves;
  // The bar pieces of p to draw.
  uint8_t SiftBar(const PlacedPoint &p);
  SieveStyle style;
  std::unique_ptr<Sieves> sieves;
};
