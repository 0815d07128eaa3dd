#include "plot/polylinethinning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Many antialiased strokes across a pixel column blend to the line's full
// colour, where one stroke per column would leave a lighter, streaked band:
// sixteenth-pixel columns keep enough strokes for the same picture (a
// quarter of a pixel still left a grey band in a window).
constexpr double kColumnsPerPixel = 16.0;

int64_t Column(int x, double width) { return static_cast<int64_t>(std::floor(x / width)); }

}  // namespace

int ThinPolyline(TwipPoint *points, int count, double pixelWidth) {
  const double columnWidth = pixelWidth / kColumnsPerPixel;
  int kept = 0;
  int first = 0;
  while (first < count) {
    const int64_t column = Column(points[first].x, columnWidth);
    int low = first, high = first, end = first + 1;
    for (; end < count && Column(points[end].x, columnWidth) == column; ++end) {
      if (points[end].y < points[low].y) low = end;
      if (points[end].y > points[high].y) high = end;
    }
    const int last = end - 1;
    int order[4] = {first, std::min(low, high), std::max(low, high), last};
    // Taken before writing: the kept points move toward the front over
    // points of this run.
    TwipPoint run[4];
    int n = 0;
    for (int k = 0; k < 4; ++k)
      if (k == 0 || order[k] != order[k - 1]) run[n++] = points[order[k]];
    std::copy(run, run + n, points + kept);
    kept += n;
    first = end;
  }
  return kept;
}
