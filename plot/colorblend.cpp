/*
 * Moves each of the three colour bytes toward 255 by the clamped share and rounds: 0x000080 at 0.5
 * gives 0x0000C0, and the top byte comes out zero.
 */
#include "plot/colorblend.h"

#include <algorithm>
#include <cmath>

int32_t BlendTowardWhite(int32_t color, double share) {
  const double s = std::clamp(share, 0.0, 1.0);
  int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int c = (color >> shift) & 0xFF;
    out |= static_cast<int32_t>(std::lround(c + (255 - c) * s)) << shift;
  }
  return out;
}
