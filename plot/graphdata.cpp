#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "analysis/termsum.h"
#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/colorblend.h"
#include "plot/curveparmcache.h"
#include "plot/drawlimits.h"
#include "plot/errorbars.h"
#include "plot/graphdrawer.h"
#include "plot/markerfigure.h"
#include "plot/polylinethinning.h"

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

}  // namespace

void GraphDrawer::DrawFits() {
  surface.SetClip(layout.plotRect);
  surface.SetSmooth(true);
  Cpelkolib &lib = *doc.fitlib;
  if (curves) curves->KeepOnly(lib);
  const int nFit = std::min(lib.GetnFit(), CpelkoDoc::maxStyles);
  PlaceSamples();
  for (int i = 0; i < nFit; ++i) {
    const PlotStyle &s = doc.plotStyle[i];
    Cfit &fit = *lib.GetFit(i);
    DrawFitData(s, fit);
    if (doc.showBand) DrawBand(s, fit);
    DrawFitCurves(s, fit);
  }
  surface.SetSmooth(false);
  surface.ClearClip();
}

// The curves of every fit share their abscissas and X positions: the whole
// X range in equal steps.
void GraphDrawer::PlaceSamples() {
  const int divisions =
      std::clamp<int32_t>(doc.nDivision, drawlimits::kMinDivisions, drawlimits::kMaxDivisions);
  const double step = (doc.xMax - doc.xMin) / divisions;
  sampleX.resize(divisions + 1);
  samplePx.resize(divisions + 1);
  for (int k = 0; k <= divisions; ++k) {
    sampleX[k] = k * step + doc.xMin;
    samplePx[k] = MapX(sampleX[k]);
  }
}

void GraphDrawer::PlaceBar(const PlotStyle &s, Cfit &fit, int k, PlacedPoint &p) const {
  // A value that is not a number counts as a bar end too.
  p.bar = DrawsErrorBar(s, fit.e1[k], fit.e2[k]);
  if (p.bar) {
    p.y1 = MapY(fit.e1[k]);
    p.y2 = MapY(fit.e2[k]);
  }
}

template <class PlaceAt>
void GraphDrawer::DrawPoints(const PlotStyle &s, Cfit &fit, const TwipRect &clip, PlaceAt place) {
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

template <class PlaceAt>
void GraphDrawer::DrawDataLine(const PlotStyle &s, int n, PlaceAt place) {
  const bool made = CreateLinePen(s.dataLine, s.markerWidth, s.dataColor);
  buffer.clear();
  PlacedPoint block[kPlaceBlock];
  // A dashed line's pattern runs along its length, which thinning would
  // change; a solid one (the pen already current is solid) looks the same.
  const DevicePixel pixel = surface.Pixel();
  ClearUpperVectorState();  // the surface's calls may leave it dirty
  if (pixel.Known() && (!made || s.dataLine == 1)) {
    PolylineThinning thinning(pixel.x, buffer);
    for (int begin = 0; begin < n; begin += kPlaceBlock) {
      const int placed = place(begin, std::min(n, begin + kPlaceBlock), false, block);
      for (int i = 0; i < placed; ++i) thinning.Add({block[i].x, block[i].y});
    }
    thinning.Finish();
  } else {
    buffer.reserve(n);
    for (int begin = 0; begin < n; begin += kPlaceBlock) {
      const int placed = place(begin, std::min(n, begin + kPlaceBlock), false, block);
      for (int i = 0; i < placed; ++i) buffer.push_back({block[i].x, block[i].y});
    }
  }
  surface.Polyline(buffer.data(), static_cast<int>(buffer.size()));
  if (made) RestorePen();
}

void GraphDrawer::DrawPieces(const PlotStyle &s, const PlacedPoint &p, uint8_t drawn, int64_t cap) {
  if (p.bar) {
    const int left = SaturateInt(p.x - cap);
    const int right = SaturateInt(p.x + cap);
    if (drawn & piece::kStem) surface.Line({p.x, p.y1}, {p.x, p.y2});
    if (drawn & piece::kCap1) surface.Line({left, p.y1}, {right, p.y1});
    if (drawn & piece::kCap2) surface.Line({left, p.y2}, {right, p.y2});
  }
  if (drawn & piece::kMarker) DrawMarker(s.marker, s.markerSize, p.x, p.y);
}

template <class PlaceAt>
void GraphDrawer::DrawMarkerSet(const PlotStyle &s, int n, const TwipRect &clip, PlaceAt place) {
  SelectMarkerPen(s);
  const int size = std::clamp(s.markerSize, 0, drawlimits::kMaxMarkerSize);
  const int64_t cap = int64_t(std::clamp<int32_t>(s.capSize, 0, drawlimits::kMaxCapSize)) * 10;
  const DevicePixel pixel = surface.Pixel();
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
    // Sieved from the last point back, so only the pieces drawn are kept;
    // drawn from the first on.
    PointSieve sieve(style);
    shown.clear();
    const auto keep = [this](const PlacedPoint &p, uint8_t pieces) {
      shown.push_back({p, pieces});
    };
    // Without bars every piece is a marker: a second thread sieves them
    // while this one draws those it has passed on.
    if (n >= kFeedFrom && (s.errorBars == 0 || s.marker == 0) &&
        FeedMarkers(place, n, sieve, s.marker, size)) {
      RestorePen();
      return;
    }
    SievePoints(place, n, sieve, keep);
    // Markers between points with bar pieces go to the surface together.
    const int kind = s.marker;
    buffer.clear();
    for (size_t k = shown.size(); k-- > 0;) {
      const Shown &at = shown[k];
      if (at.pieces == piece::kMarker) {
        buffer.push_back({at.point.x, at.point.y});
        continue;
      }
      surface.Markers(kind, size, buffer.data(), static_cast<int>(buffer.size()));
      buffer.clear();
      DrawPieces(s, at.point, at.pieces, cap);
    }
    surface.Markers(kind, size, buffer.data(), static_cast<int>(buffer.size()));
  } else {
    constexpr uint8_t kAll = piece::kStem | piece::kCap1 | piece::kCap2 | piece::kMarker;
    PlacedPoint block[kPlaceBlock];
    for (int begin = 0; begin < n; begin += kPlaceBlock) {
      const int placed = place(begin, std::min(n, begin + kPlaceBlock), true, block);
      for (int i = 0; i < placed; ++i) DrawPieces(s, block[i], kAll, cap);
    }
  }
  RestorePen();
}

template <class PlaceAt, class Keep>
void GraphDrawer::SievePoints(PlaceAt &place, int n, PointSieve &sieve, Keep keep) {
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

template <class PlaceAt>
bool GraphDrawer::FeedMarkers(PlaceAt &place, int n, PointSieve &sieve, int kind, int size) {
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

void GraphDrawer::DrawFitData(const PlotStyle &s, Cfit &fit) {
  DrawPoints(s, fit, layout.plotRect, [&](int begin, int end, bool bars, PlacedPoint *out) {
    const int count = end - begin;
    int xs[kPlaceBlock], ys[kPlaceBlock];
    map.X().MapAll(fit.x + begin, count, xs);
    map.Y().MapAll(fit.y + begin, count, ys);
    for (int i = 0; i < count; ++i) out[i] = {xs[i], ys[i], 0, 0, false};
    if (bars && s.marker != 0 && s.errorBars != 0) {
      for (int i = 0; i < count; ++i) PlaceBar(s, fit, begin + i, out[i]);
    }
    return count;
  });
}

void GraphDrawer::DrawResidualPoints(const PlotStyle &s, Cfit &fit,
                                     const std::vector<double> &values, const AxisMap &rMap,
                                     const TwipRect &clip) {
  DrawPoints(s, fit, clip, [&](int begin, int end, bool, PlacedPoint *out) {
    int count = 0;
    for (int k = begin; k < end; ++k)
      if (!std::isnan(values[k])) out[count++] = {MapX(fit.x[k]), rMap.Map(values[k]), 0, 0, false};
    return count;
  });
}

bool GraphDrawer::LockFit(std::unique_lock<std::recursive_mutex> &guard) const {
  if (!curves) {
    guard.lock();
    return true;
  }
  return guard.try_lock();
}

// One parameter set for everything drawn of a fit's model while a run may
// write them, copied under the lock so that the run never waits for the
// model. The copy is this paint's own: FuncTerm takes its parameters
// writable.
bool GraphDrawer::TermParms(Cfit &fit, std::vector<double> &parms,
                            std::unique_lock<std::recursive_mutex> &guard) {
  const bool beside = fit.TermsThreadSafe();
  if (curves && beside) {
    const std::vector<double> *kept = curves->For(fit);
    if (!kept) return false;
    parms = *kept;
    return true;
  }
  // Terms that may not run beside a run's are evaluated under the lock.
  if (!LockFit(guard)) return false;
  parms = CopyTermParms(fit);
  if (beside) guard.unlock();
  return true;
}

void GraphDrawer::DrawFitCurves(const PlotStyle &s, Cfit &fit) {
  if (fit.GetnExp() <= 0 || (s.eachLine == 0 && s.funcLine == 0)) return;
  std::vector<double> parms;
  std::unique_lock<std::recursive_mutex> guard(fit.lock, std::defer_lock);
  if (!TermParms(fit, parms, guard)) return;
  const int nParm = fit.GetnParm();
  const int nExp = nParm > 0 ? static_cast<int>(parms.size()) / nParm : 0;
  if (nExp <= 0) return;
  if (s.eachLine != 0) {
    const bool made = CreateLinePen(s.eachLine, s.eachWidth, s.eachColor);
    for (int t = 0; t < nExp; ++t) DrawCurve(fit, parms.data(), nExp, t);
    if (made) RestorePen();
  }
  if (s.funcLine != 0) {
    const bool made = CreateLinePen(s.funcLine, s.funcWidth, s.funcColor);
    DrawCurve(fit, parms.data(), nExp, -1);
    if (made) RestorePen();
  }
}

// The curve of one term, or of the sum for term -1, added in term order
// from 0 as the fit's own sum is.
void GraphDrawer::DrawCurve(Cfit &fit, double *parms, int nExp, int term) {
  const int nParm = fit.GetnParm();
  const int count = static_cast<int>(sampleX.size());
  buffer.resize(count);
  ClearUpperVectorState();
  for (int k = 0; k < count; ++k) {
    const double x = sampleX[k];
    const double v =
        term >= 0 ? fit.FuncTerm(x, term, parms + term * nParm) : TermSum(fit, parms, nExp, x);
    buffer[k] = {samplePx[k], MapY(v)};
  }
  surface.Polyline(buffer.data(), count);
}
