#include "plot/datapainter.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/colorblend.h"
#include "plot/drawlimits.h"
#include "plot/errorbars.h"
#include "plot/markerfeed.h"
#include "plot/markerfigure.h"
#include "plot/paintlayout.h"
#include "plot/polylinethinning.h"
#include "plot/stylepens.h"

namespace {

// The farthest twip from its centre that the figure of a marker reaches.
int MarkerExtent(const MarkerFigure &m) {
  int64_t extent = 0;
  const auto reach = [&extent](TwipPoint p) {
    extent = std::max({extent, std::abs(int64_t(p.x)), std::abs(int64_t(p.y))});
  };
  if (m.shape == MarkerFigure::Shape::Ellipse) {
    reach({m.box.left, m.box.top});
    reach({m.box.right, m.box.bottom});
  }
  for (int k = 0; k < m.count; ++k) reach(m.points[k]);
  return static_cast<int>(extent);
}

constexpr uint8_t kAllPieces = piece::kStem | piece::kCap1 | piece::kCap2 | piece::kMarker;

}  // namespace

DataPainter::DataPainter(DrawSurface &surface, const PaintLayout &layout)
    : surface(surface), layout(layout) {}

void DataPainter::Draw(const PlotStyle &s, Cfit &fit) {
  const AxisMap &xMap = layout.plot.X(), &yMap = layout.plot.Y();
  DrawPlaced(s, fit, layout.graph.plotRect, [&](int begin, int end, bool bars, PlacedPoint *out) {
    const int count = end - begin;
    int xs[kPlaceBlock], ys[kPlaceBlock];
    xMap.MapAll(fit.x + begin, count, xs);
    yMap.MapAll(fit.y + begin, count, ys);
    for (int i = 0; i < count; ++i) out[i] = {xs[i], ys[i], 0, 0, false};
    if (bars && s.marker != 0 && s.errorBars != 0) {
      for (int i = 0; i < count; ++i) PlaceBar(s, fit, begin + i, out[i]);
    }
    return count;
  });
}

void DataPainter::PlaceBar(const PlotStyle &s, Cfit &fit, int k, PlacedPoint &p) const {
  // A value that is not a number counts as a bar end too.
  p.bar = DrawsErrorBar(s, fit.e1[k], fit.e2[k]);
  if (p.bar) {
    p.y1 = layout.plot.Y().Map(fit.e1[k]);
    p.y2 = layout.plot.Y().Map(fit.e2[k]);
  }
}

void DataPainter::DrawPlaced(const PlotStyle &s, Cfit &fit, const TwipRect &clip,
                             const PlacePoints &place) {
  const int n = fit.GetnData();
  if (n == 0) return;
  if (s.dataLine != 0) DrawDataLine(s, n, place);
  if (s.marker == 0) return;
  if (fit.GetnUsed() == n) {
    DrawMarkerSet(s, n, clip, place);
    return;
  }
  // Points outside the fit's range dimmed, under the others.
  // Placed by runs of points on the same side of the range: the data of a
  // range are mostly one or a few runs.
  const auto usedOnly = [&](bool used) {
    return [&fit, &place, used](int begin, int end, bool bars, PlacedPoint *out) {
      int count = 0;
      for (int k = begin; k < end;) {
        const bool inside = (fit.IsUsed(k) != 0) == used;
        int next = k + 1;
        while (next < end && ((fit.IsUsed(next) != 0) == used) == inside) ++next;
        if (inside) count += place(k, next, bars, out + count);
        k = next;
      }
      return count;
    };
  };
  PlotStyle dimmed = s;
  dimmed.dataColor = DimmedColor(s.dataColor);
  DrawMarkerSet(dimmed, n, clip, usedOnly(false));
  DrawMarkerSet(s, n, clip, usedOnly(true));
}

void DataPainter::DrawDataLine(const PlotStyle &s, int n, const PlacePoints &place) {
  const bool made = SelectLinePen(surface, s.dataLine, s.markerWidth, s.dataColor);
  line.clear();
  PlacedPoint block[kPlaceBlock];
  // A dashed line's pattern runs along its length, which thinning would
  // change; a solid one (the pen already current is solid) looks the same.
  const DevicePixel pixel = surface.Pixel();
  ClearUpperVectorState();  // the surface's calls may leave it dirty
  if (pixel.Known() && (!made || s.dataLine == 1)) {
    PolylineThinning thinning(pixel.x, line);
    for (int begin = 0; begin < n; begin += kPlaceBlock) {
      const int placed = place(begin, std::min(n, begin + kPlaceBlock), false, block);
      for (int i = 0; i < placed; ++i) thinning.Add({block[i].x, block[i].y});
    }
    thinning.Finish();
  } else {
    line.reserve(n);
    for (int begin = 0; begin < n; begin += kPlaceBlock) {
      const int placed = place(begin, std::min(n, begin + kPlaceBlock), false, block);
      for (int i = 0; i < placed; ++i) line.push_back({block[i].x, block[i].y});
    }
  }
  surface.Polyline(line.data(), static_cast<int>(line.size()));
  if (made) RestorePen(surface);
}

// The pieces to draw, sieved or not, go one way: in point order, each run
// of bare markers handed to the surface together (it may draw many alike
// faster). Sieving pays on a device of pixels, where later points hide
// earlier ones. Many bare markers take the one other way, for speed: a
// second thread sieves them while this one draws them.
void DataPainter::DrawMarkerSet(const PlotStyle &s, int n, const TwipRect &clip,
                                const PlacePoints &place) {
  SelectMarkerPen(surface, s);
  const int size = std::clamp(s.markerSize, 0, drawlimits::kMaxMarkerSize);
  const int64_t cap = int64_t(std::clamp<int32_t>(s.capSize, 0, drawlimits::kMaxCapSize)) * 10;
  const DevicePixel pixel = surface.Pixel();
  markers.clear();
  if (pixel.Known()) {
    const MarkerFigure figure = MarkerFigure::Of(s.marker, size, 0, 0);
    const int penReach = PointsToTwips(s.markerWidth, 0, drawlimits::kMaxPenWidth) / 2;
    SieveStyle style;
    style.clip = clip;
    style.pixel = pixel;
    style.markerReach =
        figure.shape == MarkerFigure::Shape::None ? -1 : MarkerExtent(figure) + penReach;
    style.capHalf = static_cast<int>(cap);
    style.penReach = penReach;
    PointSieve sieve(style);
    if (n >= kFeedFrom && (s.errorBars == 0 || s.marker == 0) &&
        FeedMarkers(place, n, sieve, s.marker, size)) {
      RestorePen(surface);
      return;
    }
    shown.clear();
    SievePoints(place, n, sieve, [this](const PlacedPoint &p, uint8_t pieces) {
      shown.push_back({p, pieces});
    });
    for (size_t k = shown.size(); k-- > 0;)
      AddPieces(s, shown[k].point, shown[k].pieces, size, cap);
    FlushMarkers(s.marker, size);
  } else {
    PlacedPoint block[kPlaceBlock];
    for (int begin = 0; begin < n; begin += kPlaceBlock) {
      const int placed = place(begin, std::min(n, begin + kPlaceBlock), true, block);
      for (int i = 0; i < placed; ++i)
        AddPieces(s, block[i], block[i].bar ? kAllPieces : piece::kMarker, size, cap);
      // By blocks: no copy of every point is kept.
      FlushMarkers(s.marker, size);
    }
  }
  RestorePen(surface);
}

void DataPainter::DrawPieces(const PlotStyle &s, const PlacedPoint &p, uint8_t pieces, int size,
                             int64_t cap) {
  if (!markers.empty()) FlushMarkers(s.marker, size);
  if (p.bar) {
    const int left = SaturateInt(p.x - cap);
    const int right = SaturateInt(p.x + cap);
    if (pieces & piece::kStem) surface.Line({p.x, p.y1}, {p.x, p.y2});
    if (pieces & piece::kCap1) surface.Line({left, p.y1}, {right, p.y1});
    if (pieces & piece::kCap2) surface.Line({left, p.y2}, {right, p.y2});
  }
  if (pieces & piece::kMarker) DrawMarker(surface, s.marker, size, {p.x, p.y});
}

void DataPainter::FlushMarkers(int kind, int size) {
  surface.Markers(kind, size, markers.data(), static_cast<int>(markers.size()));
  markers.clear();
}

template <class Keep>
void DataPainter::SievePoints(const PlacePoints &place, int n, PointSieve &sieve, Keep keep) {
  PlacedPoint block[kPlaceBlock];
  uint8_t drawn[kPlaceBlock];
  ClearUpperVectorState();  // the surface's calls, or the thread's maker, may leave it dirty
  for (int end = n; end > 0; end -= kPlaceBlock) {
    const int placed = place(std::max(0, end - kPlaceBlock), end, true, block);
    sieve.TakeAll(block, placed, drawn);
    for (int i = placed; i-- > 0;)
      if (drawn[i]) keep(block[i], drawn[i]);
  }
}

bool DataPainter::FeedMarkers(const PlacePoints &place, int n, PointSieve &sieve, int kind,
                              int size) {
  MarkerFeed feed(static_cast<size_t>(n));
  std::exception_ptr failed;
  std::jthread sifter;
  try {
    sifter = std::jthread([&] {
      try {
        SievePoints(place, n, sieve, [&feed](const PlacedPoint &p, uint8_t) {
          feed.Put({p.x, p.y});
        });
      } catch (...) {
        failed = std::current_exception();
      }
      feed.Close();
    });
  } catch (const std::system_error &) {
    return false;  // no thread to be had: one pass does it all
  }
  surface.MarkersFromLast(kind, size, feed);
  sifter.join();
  if (failed) std::rethrow_exception(failed);
  return true;
}
