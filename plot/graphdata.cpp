#include <algorithm>
#include <mutex>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/drawlimits.h"
#include "plot/errorbars.h"
#include "plot/graphdrawer.h"

void GraphDrawer::DrawData() {
  surface.SetClip(layout.plotRect);
  surface.SetSmooth(true);
  Cpelkolib &lib = *doc.fitlib;
  const int nFit = std::min(lib.GetnFit(), CpelkoDoc::maxStyles);
  const int divisions =
      std::clamp<int32_t>(doc.nDivision, drawlimits::kMinDivisions, drawlimits::kMaxDivisions);
  int largest = divisions + 1;
  for (int i = 0; i < nFit; ++i) largest = std::max(largest, lib.GetFit(i)->GetnData());
  buffer.resize(largest);

  // The curves of every fit share their abscissas and X positions.
  const double step = (doc.xMax - doc.xMin) / divisions;
  sampleX.resize(divisions + 1);
  samplePx.resize(divisions + 1);
  for (int k = 0; k <= divisions; ++k) {
    sampleX[k] = k * step + doc.xMin;
    samplePx[k] = MapX(sampleX[k]);
  }
  for (int i = 0; i < nFit; ++i) {
    const PlotStyle &s = doc.plotStyle[i];
    Cfit &fit = *lib.GetFit(i);
    DrawFitData(s, fit);
    DrawFitCurves(s, fit);
  }
  surface.SetSmooth(false);
  surface.ClearClip();
}

void GraphDrawer::DrawFitData(const PlotStyle &s, Cfit &fit) {
  const int n = fit.GetnData();
  if (s.dataLine != 0 && n > 0) {
    const bool made = CreateLinePen(s.dataLine, s.markerWidth, s.dataColor);
    for (int k = 0; k < n; ++k) {
      double x, y;
      fit.GetData(k, &x, &y);
      buffer[k] = {MapX(x), MapY(y)};
    }
    surface.Polyline(buffer.data(), n);
    if (made) RestorePen();
  }
  if (s.marker == 0) return;
  SelectMarkerPen(s);
  const int64_t cap = int64_t(std::clamp<int32_t>(s.capSize, 0, drawlimits::kMaxCapSize)) * 10;
  for (int k = 0; k < n; ++k) {
    double x, y, e1, e2;
    fit.GetData(k, &x, &y, &e1, &e2);
    const int px = MapX(x);
    if (DrawsErrorBar(s, e1, e2)) {
      const int y1 = MapY(e1);
      const int y2 = MapY(e2);
      const int left = SaturateInt(px - cap);
      const int right = SaturateInt(px + cap);
      surface.Line({px, y1}, {px, y2});
      surface.Line({left, y1}, {right, y1});
      surface.Line({left, y2}, {right, y2});
    }
    DrawMarker(s.marker, s.markerSize, px, MapY(y));
  }
  RestorePen();
}

void GraphDrawer::DrawFitCurves(const PlotStyle &s, Cfit &fit) {
  // One parameter set for both kinds of curve while a run may write them.
  std::lock_guard<std::recursive_mutex> guard(fit.lock);
  const int nExp = fit.GetnExp();
  if (nExp <= 0) return;
  if (s.eachLine != 0) {
    const bool made = CreateLinePen(s.eachLine, s.eachWidth, s.eachColor);
    for (int t = 0; t < nExp; ++t) DrawCurve(fit, t);
    if (made) RestorePen();
  }
  if (s.funcLine != 0) {
    const bool made = CreateLinePen(s.funcLine, s.funcWidth, s.funcColor);
    DrawCurve(fit, -1);
    if (made) RestorePen();
  }
}

// The curve of one term, or of the sum for term -1.
void GraphDrawer::DrawCurve(Cfit &fit, int term) {
  const int count = static_cast<int>(sampleX.size());
  for (int k = 0; k < count; ++k)
    buffer[k] = {samplePx[k], MapY(term < 0 ? fit.Func(sampleX[k]) : fit.Func_i(sampleX[k], term))};
  surface.Polyline(buffer.data(), count);
}
