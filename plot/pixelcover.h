// Which device pixels of an area are covered wholly by figures drawn in
// front: figures laid from the front back need only touch the pixels that
// are still open. Figures are given as rows of bits, bit i of a row the
// figure's i-th pixel from its left, at most 64 pixels wide.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

struct PixelArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class PixelCover {
 public:
  // Nothing of area is covered yet; pixels outside it count as covered,
  // as nothing drawn there shows.
  void Reset(const PixelArea &area);

  // Calls open(column, line) for every pixel of the figure whose top-left
  // pixel is at (x, y) that is not covered yet, column and line counted
  // from the area's top-left; open returns true when that pixel is now
  // covered.
  template <class Open>
  void Visit(const uint64_t *rows, int count, int x, int y, Open open);

 private:
  // Calls open for the set bits of one word, marking those it covers.
  template <class Open>
  [[gnu::always_inline]] static void VisitWord(uint64_t &covered, uint64_t bits, int column,
                                               int line, Open &open);

  PixelArea area;
  int stride = 0;  // words per row: one more than the area needs, so that
                   // a figure row always meets two words
  std::vector<uint64_t> bits;
};

template <class Open>
inline void PixelCover::VisitWord(uint64_t &covered, uint64_t rowBits, int column, int line,
                                  Open &open) {
  for (uint64_t left = rowBits & ~covered; left; left &= left - 1) {
    const int bit = __builtin_ctzll(left);
    if (open(column + bit, line)) covered |= uint64_t(1) << bit;
  }
}

template <class Open>
void PixelCover::Visit(const uint64_t *rows, int count, int x, int y, Open open) {
  const int64_t column = int64_t(x) - area.left;
  if (column >= area.width || column <= -64) return;
  // Columns left of the area drop off the figure's rows.
  const int drop = column < 0 ? static_cast<int>(-column) : 0;
  const int word = column < 0 ? 0 : static_cast<int>(column / 64);
  const int shift = column < 0 ? 0 : static_cast<int>(column % 64);
  const int first = static_cast<int>(std::max<int64_t>(0, int64_t(area.top) - y));
  const int last = static_cast<int>(std::min<int64_t>(count, int64_t(area.top) + area.height - y));
  for (int r = first; r < last; ++r) {
    const uint64_t rowBits = rows[r] >> drop;
    if (!rowBits) continue;
    const int line = y + r - area.top;
    uint64_t *row = &bits[static_cast<size_t>(line) * static_cast<size_t>(stride) + word];
    VisitWord(row[0], rowBits << shift, word * 64, line, open);
    if (shift) VisitWord(row[1], rowBits >> (64 - shift), word * 64 + 64, line, open);
  }
}
