#include "plot/pixelcover.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels Visit offers, in the area's own columns and lines; covers
// those opaque says.
Pixels Visit(PixelCover &cover, const std::vector<uint64_t> &rows, int x, int y,
             bool opaque = true) {
  Pixels seen;
  cover.Visit(rows.data(), static_cast<int>(rows.size()), x, y, [&](int column, int line) {
    EXPECT_TRUE(seen.insert({column, line}).second) << "twice: " << column << " " << line;
    return opaque;
  });
  return seen;
}

// The set bits of rows placed at (x, y), less those outside the area.
Pixels Expected(const std::vector<uint64_t> &rows, int x, int y, const PixelArea &a) {
  Pixels pixels;
  for (size_t r = 0; r < rows.size(); ++r)
    for (int b = 0; b < 64; ++b)
      if (rows[r] >> b & 1) {
        const int column = x + b - a.left, line = y + static_cast<int>(r) - a.top;
        if (column >= 0 && column < a.width && line >= 0 && line < a.height)
          pixels.insert({column, line});
      }
  return pixels;
}

// A figure placed anywhere, inside, across a word's edge or the area's
// edges, or wholly outside, is offered exactly its pixels inside the area;
// once covered, nothing of it again.
TEST(PixelCover, OffersEachOpenPixelOnceInsideTheArea) {
  const std::vector<uint64_t> figure = {0x3C, 0x7E, ~uint64_t(0), 0x7E, 0x3C, 0x8000000000000001};
  const PixelArea areas[] = {{10, 20, 150, 40}, {-7, 3, 128, 9}, {0, 0, 64, 6}, {5, 5, 1, 1}};
  for (const PixelArea &a : areas) {
    for (int x : {a.left - 70, a.left - 64, a.left - 63, a.left - 3, a.left, a.left + 1,
                  a.left + 60, a.left + 64, a.left + a.width - 2, a.left + a.width}) {
      for (int y : {a.top - 6, a.top - 2, a.top, a.top + a.height - 3, a.top + a.height}) {
        SCOPED_TRACE(::testing::Message() << a.left << "," << a.top << " " << a.width << "x"
                                          << a.height << " at " << x << "," << y);
        PixelCover cover;
        cover.Reset(a);
        EXPECT_EQ(Visit(cover, figure, x, y), Expected(figure, x, y, a));
        EXPECT_TRUE(Visit(cover, figure, x, y).empty());
      }
    }
  }
}

// Pixels the visitor leaves open are offered again; only covered ones
// stop later figures, and a reset opens everything.
TEST(PixelCover, OnlyCoveredPixelsStopLaterFigures) {
  const PixelArea area{0, 0, 200, 10};
  PixelCover cover;
  cover.Reset(area);
  const std::vector<uint64_t> wide = {0xFFFF};
  EXPECT_EQ(Visit(cover, wide, 100, 4, false).size(), 16u);
  EXPECT_EQ(Visit(cover, wide, 100, 4, true).size(), 16u);
  // Shifted by four: only the four new pixels are open.
  EXPECT_EQ(Visit(cover, wide, 104, 4), Pixels({{116, 4}, {117, 4}, {118, 4}, {119, 4}}));
  cover.Reset(area);
  EXPECT_EQ(Visit(cover, wide, 100, 4).size(), 16u);
}

}  // namespace
