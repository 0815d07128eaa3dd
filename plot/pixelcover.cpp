/*
 * Reset clears the cover for a new area and marks the padding bits past its right edge as covered,
 * so Visit never opens a pixel there.
 */
#include "plot/pixelcover.h"

#include <algorithm>

void PixelCover::Reset(const PixelArea &a) {
  area = a;
  area.width = std::max(a.width, 0);
  area.height = std::max(a.height, 0);
  // Width 100 gives (100 + 63)/64 + 1 = 3 words per row; negative sizes count as 0.
  stride = (area.width + 63) / 64 + 1;
  bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(area.height), 0);
  // The columns past the area's right edge are covered from the start.
  const int first = area.width / 64;
  // For width 100, bits 36 and up of word 1 and all of word 2 are set. For width 128 the shift is
  // 0, so word 2 is wholly set.
  const uint64_t past = ~uint64_t(0) << (area.width % 64);
  for (int r = 0; r < area.height; ++r) {
    uint64_t *row = &bits[static_cast<size_t>(r) * static_cast<size_t>(stride)];
    row[first] |= past;
    std::fill(row + first + 1, row + stride, ~uint64_t(0));
  }
}
