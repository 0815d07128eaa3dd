#include "plot/bandpainter.h"

#include <cmath>
#include <mutex>
#include <optional>

#include "analysis/confidenceband.h"
#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/curvesamples.h"
#include "plot/fitparmsource.h"
#include "plot/paintlayout.h"
#include "plot/stylepens.h"

namespace {

// The band's fill: the sum curve's colour, so light that the points and
// curves under it show through.
constexpr uint8_t kBandAlpha = 64;

}  // namespace

BandPainter::BandPainter(bool yLog, DrawSurface &surface, const PaintLayout &layout,
                         FitParmSource &parms, const CurveSamples &samples)
    : yLog(yLog), surface(surface), layout(layout), parms(parms), samples(samples) {}

void BandPainter::Draw(const PlotStyle &s, Cfit &fit) {
  if (fit.GetnExp() <= 0) return;
  // The covariance comes with the parameters it belongs to, so it is taken
  // under the lock; a view does not wait for it while a run holds it.
  std::unique_lock<std::recursive_mutex> guard(fit.lock, std::defer_lock);
  if (!parms.LockFit(guard)) return;
  std::optional<ConfidenceBand> band = ConfidenceBand::Of(fit);
  if (!band) return;
  if (fit.TermsThreadSafe()) guard.unlock();

  const AxisMap &yMap = layout.plot.Y();
  // On a log axis the band's lower edge may fall to zero or below: it then
  // runs under the frame.
  const int floor = SaturateInt(int64_t(layout.graph.plotRect.bottom) - 1);
  std::vector<TwipPoint> upper, lower;
  const auto flush = [&] {
    if (upper.size() >= 2) {
      outline.assign(upper.begin(), upper.end());
      outline.insert(outline.end(), lower.rbegin(), lower.rend());
      surface.Polygon(outline.data(), static_cast<int>(outline.size()));
    }
    upper.clear();
    lower.clear();
  };
  surface.SetPen(SurfacePen::None());
  surface.SetBrush(SurfaceBrush::Translucent(s.funcColor, kBandAlpha));
  for (int k = 0; k < samples.Count(); ++k) {
    const ConfidenceBand::Point p = band->At(samples.x[k]);
    const double hi = p.f + p.half, lo = p.f - p.half;
    if (!std::isfinite(hi) || !std::isfinite(lo) || (yLog && !(hi > 0))) {
      flush();
      continue;
    }
    upper.push_back({samples.px[k], yMap.Map(hi)});
    lower.push_back({samples.px[k], yLog && !(lo > 0) ? floor : yMap.Map(lo)});
  }
  flush();
  RestorePen(surface);
}
