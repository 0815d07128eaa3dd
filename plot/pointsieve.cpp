#include "plot/pointsieve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Beyond these a sieve would take more memory than the drawing it saves;
// the pieces are then all drawn.
constexpr int64_t kMaxLines = int64_t(1) << 22;  // columns or rows
constexpr int64_t kMaxCells = int64_t(1) << 27;  // marker cells, one bit each

// cells is the number of cells per twip: a product, not a quotient, as
// every point passes here; rounded down by hand, as std::floor is a call
// into the maths library on plain x86-64.
int64_t Cell(int64_t twips, double cells) {
  constexpr double kFar = 4e18;  // within int64_t either way
  const double v = std::clamp(static_cast<double>(twips) * cells, -kFar, kFar);
  const auto t = static_cast<int64_t>(v);
  return t - (static_cast<double>(t) > v);
}

// A span of twips, ends included.
struct Span {
  int64_t lo = 0;
  int64_t hi = -1;

  bool Meets(int64_t from, int64_t to) const { return lo <= to && from <= hi; }
};

// What later lines of one column or row cover along it: the longest span
// met so far and the latest, each grown while new lines overlap it, so that
// it never claims more than is covered. The latest follows data that move
// steadily along the line (a row's caps while x falls); the longest keeps a
// wide band that a stray line beside it would otherwise replace.
struct Cover {
  Span longest;
  Span latest;

  static bool Within(const Span &c, const Span &s, int64_t slack) {
    return c.lo <= c.hi && c.lo - slack <= s.lo && s.hi <= c.hi + slack;
  }
  static bool Touches(const Span &c, const Span &s) {
    return c.lo <= c.hi && s.lo <= c.hi + 1 && c.lo <= s.hi + 1;
  }
  static void Grow(Span &c, const Span &s) {
    c.lo = std::min(c.lo, s.lo);
    c.hi = std::max(c.hi, s.hi);
  }
  bool Holds(const Span &s, int64_t slack) const {
    return Within(longest, s, slack) || Within(latest, s, slack);
  }
  void Add(const Span &s) {
    if (Touches(latest, s))
      Grow(latest, s);
    else
      latest = s;
    if (Touches(longest, latest)) Grow(longest, latest);
    if (latest.hi - latest.lo > longest.hi - longest.lo) longest = latest;
  }
};

// Lines of one kind in the columns (or rows) of a range: a line is drawn
// unless later lines of its cell cover it.
class LineSieve {
 public:
  LineSieve(int64_t first, int64_t last, double cell, double slack)
      : first(first), cells(1.0 / cell), slack(static_cast<int64_t>(slack)) {
    if (last - first < kMaxLines) covers.resize(static_cast<size_t>(last - first + 1));
  }
  // at is the line's position across it; s its extent along it.
  bool Draw(int64_t at, const Span &s) {
    const int64_t k = Cell(at, cells) - first;
    if (k < 0 || k >= static_cast<int64_t>(covers.size())) return true;
    Cover &c = covers[static_cast<size_t>(k)];
    if (c.Holds(s, slack)) return false;
    c.Add(s);
    return true;
  }

 private:
  int64_t first;
  double cells;  // per twip
  int64_t slack;
  std::vector<Cover> covers;
};

// Markers by the device pixel of their centre: one bit per cell. Cells are
// counted from the corner of the area in fixed point, in integers as every
// point passes here, and are a hair narrower than a pixel, so that no cell
// joins the markers of two pixels. Only points in the area are given.
class MarkerSieve {
 public:
  // What Draw needs, copied out so that the loop over the points keeps it
  // in registers.
  struct Cells {
    int64_t xLo = 0, yLo = 0;
    uint64_t across = 0, down = 0;  // cells per twip, in 32.32 fixed point
    uint64_t width = 0;
    uint64_t *bits = nullptr;  // null: every marker is drawn

    bool Draw(int x, int y) const {
      if (!bits) return true;
      const uint64_t k = Index(uint64_t(y - yLo), down) * width + Index(uint64_t(x - xLo), across);
      uint64_t &word = bits[k / 64];
      const uint64_t bit = uint64_t(1) << (k % 64);
      if (word & bit) return false;
      word |= bit;
      return true;
    }
  };

  MarkerSieve(const Span &xs, const Span &ys, DevicePixel pixel) {
    cells.xLo = xs.lo;
    cells.yLo = ys.lo;
    const double wide = double(xs.hi - xs.lo) / pixel.x + 1;
    const double high = double(ys.hi - ys.lo) / pixel.y + 1;
    // Within kMaxCells both products below stay under 2^60.
    if (!(wide < double(kMaxCells) && high < double(kMaxCells) && wide * high < double(kMaxCells)))
      return;
    cells.across = PerTwip(pixel.x);
    cells.down = PerTwip(pixel.y);
    cells.width = Index(uint64_t(xs.hi - xs.lo), cells.across) + 1;
    const uint64_t height = Index(uint64_t(ys.hi - ys.lo), cells.down) + 1;
    bits.resize(static_cast<size_t>((cells.width * height + 63) / 64));
    cells.bits = bits.data();
  }
  const Cells &View() const { return cells; }

 private:
  static uint64_t PerTwip(double pixel) {
    return static_cast<uint64_t>(std::ceil(4294967296.0 / pixel));
  }
  static uint64_t Index(uint64_t twips, uint64_t perTwip) { return (twips * perTwip) >> 32; }

  Cells cells;
  std::vector<uint64_t> bits;
};

// A piece's reach around the clip: what it colours up to its reach plus one
// pixel of antialiasing.
struct Reach {
  Span xs, ys;
};

Reach Around(const SieveStyle &style, int64_t reachX, int64_t reachY) {
  const TwipRect &clip = style.clip;
  const int64_t rx = reachX + static_cast<int64_t>(std::ceil(style.pixel.x));
  const int64_t ry = reachY + static_cast<int64_t>(std::ceil(style.pixel.y));
  return {{clip.left - rx, int64_t(clip.right) + rx}, {clip.bottom - ry, int64_t(clip.top) + ry}};
}

}  // namespace

struct PointSieve::Sieves {
  Reach stem, cap, mark;
  LineSieve stems, caps;
  MarkerSieve markers;

  explicit Sieves(const SieveStyle &s)
      : stem(Around(s, s.penReach, s.penReach)),
        cap(Around(s, s.penReach + int64_t(s.capHalf), s.penReach)),
        mark(Around(s, s.markerReach, s.markerReach)),
        stems(Cell(stem.xs.lo, 1.0 / s.pixel.x), Cell(stem.xs.hi, 1.0 / s.pixel.x), s.pixel.x,
              s.pixel.y / 2),
        caps(Cell(cap.ys.lo, 1.0 / s.pixel.y), Cell(cap.ys.hi, 1.0 / s.pixel.y), s.pixel.y,
             s.pixel.x / 2),
        markers(mark.xs, mark.ys, s.pixel) {}
};

PointSieve::PointSieve(const SieveStyle &style)
    : style(style), sieves(std::make_unique<Sieves>(style)) {}

PointSieve::~PointSieve() = default;

uint8_t PointSieve::SiftBar(const PlacedPoint &p) {
  Sieves &s = *sieves;
  uint8_t drawn = 0;
  const Span cap{int64_t(p.x) - style.capHalf, int64_t(p.x) + style.capHalf};
  const bool capsSeen = s.cap.xs.Meets(cap.lo, cap.hi);
  if (capsSeen && s.cap.ys.Meets(p.y2, p.y2) && s.caps.Draw(p.y2, cap)) drawn |= piece::kCap2;
  if (capsSeen && s.cap.ys.Meets(p.y1, p.y1) && s.caps.Draw(p.y1, cap)) drawn |= piece::kCap1;
  const Span stem{std::min(p.y1, p.y2), std::max(p.y1, p.y2)};
  if (s.stem.xs.Meets(p.x, p.x) && s.stem.ys.Meets(stem.lo, stem.hi) && s.stems.Draw(p.x, stem))
    drawn |= piece::kStem;
  return drawn;
}

void PointSieve::TakeAll(const PlacedPoint *points, int count, uint8_t *drawn) {
  // Locals: a store through drawn may alias any member.
  const Sieves &s = *sieves;
  const bool markers = style.markerReach >= 0;
  const Span xs = s.mark.xs, ys = s.mark.ys;
  const MarkerSieve::Cells cells = s.markers.View();
  for (int k = count; k-- > 0;) {
    const PlacedPoint &p = points[k];
    uint8_t pieces = 0;
    if (markers && xs.Meets(p.x, p.x) && ys.Meets(p.y, p.y) && cells.Draw(p.x, p.y))
      pieces = piece::kMarker;
    if (p.bar) pieces |= SiftBar(p);
    drawn[k] = pieces;
  }
}
