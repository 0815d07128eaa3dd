#include "plot/polylinethinning.h"

#include <cmath>

namespace {

// Many antialiased strokes across a pixel column blend to the line's full
// colour, where one stroke per column would leave a lighter, streaked band:
// sixteenth-pixel columns keep enough strokes for the same picture (a
// quarter of a pixel still left a grey band in a window).
constexpr double kColumnsPerPixel = 16.0;

}  // namespace

PolylineThinning::PolylineThinning(double pixelWidth, std::vector<TwipPoint> &kept)
    : columnWidth(pixelWidth / kColumnsPerPixel), kept(kept) {}

void PolylineThinning::Add(TwipPoint p) {
  const int64_t c = static_cast<int64_t>(std::floor(p.x / columnWidth));
  const Marked m{p, count++};
  if (m.index > 0 && c == column) {
    if (p.y < low.p.y) low = m;
    if (p.y > high.p.y) high = m;
    last = m;
    return;
  }
  Finish();
  column = c;
  first = low = high = last = m;
}

void PolylineThinning::Finish() {
  if (first.index < 0) return;
  const bool lowFirst = low.index < high.index;
  const Marked order[4] = {first, lowFirst ? low : high, lowFirst ? high : low, last};
  for (int k = 0; k < 4; ++k)
    if (k == 0 || order[k].index != order[k - 1].index) kept.push_back(order[k].p);
  // The run is written: a second Finish writes nothing.
  first.index = -1;
}
