// A polyline through many points, reduced to the points that change what a
// device draws: of each run of consecutive points within one column (a
// sixteenth of a device pixel) only the first, the lowest, the highest and the
// last, in their order. The line still spans every column's range of
// heights and joins its neighbours where it did.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/twips.h"

// Takes the points one by one, so that a line through millions of points
// keeps only what it draws.
class PolylineThinning {
 public:
  // pixelWidth is a device pixel's width in twips; kept receives the points
  // kept, after those it holds.
  PolylineThinning(double pixelWidth, std::vector<TwipPoint> &kept);

  void Add(TwipPoint p);
  // Ends the last run; call once after the last point.
  void Finish();

 private:
  struct Marked {
    TwipPoint p;
    int64_t index = -1;  // none
  };

  double columnWidth;
  std::vector<TwipPoint> &kept;
  int64_t column = 0;
  int64_t count = 0;  // points added
  Marked first, low, high, last;
};
