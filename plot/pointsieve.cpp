#include "plot/pointsieve.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond these a sieve would take more memory than the drawing it saves;
// the pieces are then all drawn.
constexpr int64_t kMaxLines = int64_t(1) << 22;  // columns or rows
constexpr int64_t kMaxCells = int64_t(1) << 27;  // marker cells, one bit each

int64_t Cell(int64_t twips, double size) {
  return static_cast<int64_t>(std::floor(static_cast<double>(twips) / size));
}

// A span of twips, ends included.
struct Span {
  int64_t lo = 0;
  int64_t hi = -1;

  bool Meets(int64_t from, int64_t to) const { return lo <= to && from <= hi; }
};

// What later lines of one column or row cover along it: one span, grown
// while new lines overlap it, else the longer of the two, so that it never
// claims more than is covered.
struct Cover : Span {
  bool Holds(const Span &s, int64_t slack) const {
    return lo <= hi && lo - slack <= s.lo && s.hi <= hi + slack;
  }
  void Add(const Span &s) {
    if (lo <= hi && s.lo <= hi + 1 && lo <= s.hi + 1) {
      lo = std::min(lo, s.lo);
      hi = std::max(hi, s.hi);
    } else if (lo > hi || s.hi - s.lo > hi - lo) {
      lo = s.lo;
      hi = s.hi;
    }
  }
};

// Lines of one kind in the columns (or rows) of a range: a line is drawn
// unless later lines of its cell cover it.
class LineSieve {
 public:
  LineSieve(int64_t first, int64_t last, double cell, double slack)
      : first(first), cell(cell), slack(static_cast<int64_t>(slack)) {
    if (last - first < kMaxLines) covers.resize(static_cast<size_t>(last - first + 1));
  }
  // at is the line's position across it; s its extent along it.
  bool Draw(int64_t at, const Span &s) {
    const int64_t k = Cell(at, cell) - first;
    if (k < 0 || k >= static_cast<int64_t>(covers.size())) return true;
    Cover &c = covers[static_cast<size_t>(k)];
    if (c.Holds(s, slack)) return false;
    c.Add(s);
    return true;
  }

 private:
  int64_t first;
  double cell;
  int64_t slack;
  std::vector<Cover> covers;
};

// Markers by the device pixel of their centre: one bit per cell.
class MarkerSieve {
 public:
  MarkerSieve(const Span &xs, const Span &ys, DevicePixel pixel) : pixel(pixel) {
    x0 = Cell(xs.lo, pixel.x);
    y0 = Cell(ys.lo, pixel.y);
    width = Cell(xs.hi, pixel.x) - x0 + 1;
    const int64_t height = Cell(ys.hi, pixel.y) - y0 + 1;
    if (width * height < kMaxCells) bits.resize(static_cast<size_t>((width * height + 63) / 64));
  }
  bool Draw(int x, int y) {
    if (bits.empty()) return true;
    const int64_t k = (Cell(y, pixel.y) - y0) * width + Cell(x, pixel.x) - x0;
    uint64_t &word = bits[static_cast<size_t>(k / 64)];
    const uint64_t bit = uint64_t(1) << (k % 64);
    if (word & bit) return false;
    word |= bit;
    return true;
  }

 private:
  DevicePixel pixel;
  int64_t x0 = 0, y0 = 0, width = 0;
  std::vector<uint64_t> bits;
};

}  // namespace

void SievePoints(const std::vector<PlacedPoint> &points, const SieveStyle &style,
                 std::vector<uint8_t> &pieces) {
  const TwipRect &clip = style.clip;
  const DevicePixel px = style.pixel;
  // A piece colours pixels up to its reach plus one pixel of antialiasing.
  const auto around = [&](int64_t reachX, int64_t reachY) {
    const int64_t rx = reachX + static_cast<int64_t>(std::ceil(px.x));
    const int64_t ry = reachY + static_cast<int64_t>(std::ceil(px.y));
    return std::pair<Span, Span>{{clip.left - rx, int64_t(clip.right) + rx},
                                 {clip.bottom - ry, int64_t(clip.top) + ry}};
  };
  const auto [stemXs, stemYs] = around(style.penReach, style.penReach);
  const auto [capXs, capYs] = around(style.penReach + int64_t(style.capHalf), style.penReach);
  const auto [markXs, markYs] = around(style.markerReach, style.markerReach);

  LineSieve stems(Cell(stemXs.lo, px.x), Cell(stemXs.hi, px.x), px.x, px.y / 2);
  LineSieve caps(Cell(capYs.lo, px.y), Cell(capYs.hi, px.y), px.y, px.x / 2);
  MarkerSieve markers(markXs, markYs, px);

  pieces.assign(points.size(), 0);
  for (size_t i = points.size(); i-- > 0;) {
    const PlacedPoint &p = points[i];
    uint8_t drawn = 0;
    if (style.markerReach >= 0 && markXs.Meets(p.x, p.x) && markYs.Meets(p.y, p.y) &&
        markers.Draw(p.x, p.y))
      drawn |= piece::kMarker;
    if (p.bar) {
      const Span cap{int64_t(p.x) - style.capHalf, int64_t(p.x) + style.capHalf};
      const bool capsSeen = capXs.Meets(cap.lo, cap.hi);
      if (capsSeen && capYs.Meets(p.y2, p.y2) && caps.Draw(p.y2, cap)) drawn |= piece::kCap2;
      if (capsSeen && capYs.Meets(p.y1, p.y1) && caps.Draw(p.y1, cap)) drawn |= piece::kCap1;
      const Span stem{std::min(p.y1, p.y2), std::max(p.y1, p.y2)};
      if (stemXs.Meets(p.x, p.x) && stemYs.Meets(stem.lo, stem.hi) && stems.Draw(p.x, stem))
        drawn |= piece::kStem;
    }
    pieces[i] = drawn;
  }
}
