// Error-bar pieces left out only where later ones of the same kind cover
// them, and few drawn where data move steadily along a row or column.
#include "plot/pointsieve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double kPixel = 15.0;  // twips, a 96 dpi device
constexpr int kCapHalf = 100;

SieveStyle Style() {
  SieveStyle s;
  s.clip = {-100000, 100000, 100000, -100000};
  s.pixel = {kPixel, kPixel};
  s.capHalf = kCapHalf;
  return s;
}

// Bars in the order they are taken (the last point first).
struct BarCase {
  const char *name;
  std::vector<PlacedPoint> taken;
  uint8_t kind;   // the piece looked at
  int mostDrawn;  // what covering to within half a pixel needs at most
};

struct Extent {
  int at, lo, hi;  // position across the piece and its ends along it
};

Extent Of(const PlacedPoint &p, uint8_t kind) {
  if (kind == piece::kStem) return {p.x, std::min(p.y1, p.y2), std::max(p.y1, p.y2)};
  return {p.y1, p.x - kCapHalf, p.x + kCapHalf};
}

PlacedPoint Bar(int x, int y1, int y2) { return {x, (y1 + y2) / 2, y1, y2, true}; }

// A row of caps while x falls, broken by a jump to the left: after it the
// caps are again covered by those just drawn.
std::vector<PlacedPoint> RowWithGap() {
  std::vector<PlacedPoint> taken = {Bar(1000, 30, 3000)};
  for (int x = 700; x >= 600; --x) taken.push_back(Bar(x, 30, 3000));
  return taken;
}

// A wide band of stems in one column, one stray stem beside it, then more
// stems inside the band.
std::vector<PlacedPoint> BandWithStray() {
  std::vector<PlacedPoint> taken;
  for (int y = 0; y <= 3000; y += 100) taken.push_back(Bar(0, y, y + 150));
  taken.push_back(Bar(3, 5000, 5100));
  for (int y = 2900; y >= 0; y -= 37) taken.push_back(Bar(5, y, y + 120));
  return taken;
}

class PointSieveTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(PointSieveTest, DrawnPiecesCoverEveryPieceAndAreFew) {
  const BarCase &c = GetParam();
  PointSieve sieve(Style());
  std::vector<Extent> drawn;
  for (const PlacedPoint &p : c.taken) {
    const Extent e = Of(p, c.kind);
    uint8_t pieces = 0;
    sieve.TakeAll(&p, 1, &pieces);
    if (pieces & c.kind) {
      drawn.push_back(e);
      continue;
    }
    // Left out: the pieces drawn after it in the same device line cover it
    // to within half a pixel.
    int lo = e.lo, hi = e.lo - 1;
    for (bool grown = true; grown;) {
      grown = false;
      for (const Extent &d : drawn) {
        if (int(d.at / kPixel) != int(e.at / kPixel)) continue;
        if (d.lo <= hi + 1 + kPixel / 2 && d.hi >= lo - kPixel / 2 && (d.lo < lo || d.hi > hi)) {
          lo = std::min(lo, d.lo);
          hi = std::max(hi, d.hi);
          grown = true;
        }
      }
    }
    EXPECT_LE(lo - kPixel / 2, e.lo) << "left out at " << e.at << ": " << e.lo << ".." << e.hi;
    EXPECT_GE(hi + kPixel / 2, e.hi) << "left out at " << e.at << ": " << e.lo << ".." << e.hi;
  }
  EXPECT_LE(static_cast<int>(drawn.size()), c.mostDrawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointSieveTest,
                         ::testing::Values(
                             // Before the jump one cap; after it one per half pixel of the 100
                             // twips the caps move.
                             BarCase{"CapsAfterAGap", RowWithGap(), piece::kCap1, 2 + 100 / 7},
                             // The band's stems, the stray one, and none inside the band.
                             BarCase{"StemsBesideAStray", BandWithStray(), piece::kStem, 31 + 1}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
