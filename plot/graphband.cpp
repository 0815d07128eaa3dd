#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "analysis/confidenceband.h"
#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/graphdrawer.h"

namespace {

// The band's fill: the sum curve's colour, so light that the points and
// curves under it show through.
constexpr uint8_t kBandAlpha = 64;

}  // namespace

// The band of one fit's sum curve as one filled figure per run of samples
// where it is known, without an outline.
void GraphDrawer::DrawBand(const PlotStyle &s, Cfit &fit) {
  if (fit.GetnExp() <= 0) return;
  // The covariance comes with the parameters it belongs to, so it is taken
  // under the lock; a view does not wait for it while a run holds it.
  std::unique_lock<std::recursive_mutex> guard(fit.lock, std::defer_lock);
  if (!LockFit(guard)) return;
  std::optional<ConfidenceBand> band = ConfidenceBand::Of(fit);
  if (!band) return;
  if (fit.TermsThreadSafe()) guard.unlock();

  const int count = static_cast<int>(sampleX.size());
  // On a log axis the band's lower edge may fall to zero or below: it then
  // runs under the frame.
  const int floor = SaturateInt(int64_t(layout.plotRect.bottom) - 1);
  std::vector<TwipPoint> upper, lower;
  const auto flush = [&] {
    if (upper.size() >= 2) {
      bandOutline.assign(upper.begin(), upper.end());
      bandOutline.insert(bandOutline.end(), lower.rbegin(), lower.rend());
      surface.Polygon(bandOutline.data(), static_cast<int>(bandOutline.size()));
    }
    upper.clear();
    lower.clear();
  };
  surface.SetPen(SurfacePen::None());
  surface.SetBrush(SurfaceBrush::Translucent(s.funcColor, kBandAlpha));
  for (int k = 0; k < count; ++k) {
    const ConfidenceBand::Point p = band->At(sampleX[k]);
    const double hi = p.f + p.half, lo = p.f - p.half;
    if (!std::isfinite(hi) || !std::isfinite(lo) || (doc.yLog && !(hi > 0))) {
      flush();
      continue;
    }
    upper.push_back({samplePx[k], MapY(hi)});
    lower.push_back({samplePx[k], doc.yLog && !(lo > 0) ? floor : MapY(lo)});
  }
  flush();
  RestorePen();
}
