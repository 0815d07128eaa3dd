#include "analysis/peakplacement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>

#include "analysis/gausswidth.h"
#include "analysis/series.h"
#include "pelko/pelkolib.h"

namespace {

constexpr double spacingsPerWidth = 3;
constexpr double spansPerWidth = 20;

std::unique_ptr<Cfit> ModelOf(std::string_view type) {
  if (type == "Peaks") return std::unique_ptr<Cfit>(Cpeaks::Create());
  if (type == "Gauss") return std::unique_ptr<Cfit>(Cgauss::Create());
  if (type == "Lognormal") return std::unique_ptr<Cfit>(Clognormal::Create());
  if (type == "Poisson") return std::unique_ptr<Cfit>(Cpoisson::Create());
  return nullptr;
}

PeakPlacement Refused(std::string error) { return {{}, std::move(error)}; }

// ψ(t + 1), read off the engine's own Poisson term: its derivative by b is
// (ψ(t + 1) − ln a)·f·q with q its value at f = 1, taken at a = t + 1,
// where q is near its largest and does not underflow.
double DigammaOfNext(Cfit &poisson, double t) {
  double p[3] = {1, t + 1, 0}, d[3];
  poisson.DFuncTerm(t, 0, p, d);
  return d[2] / d[0] + std::log(t + 1);
}

// The term with amplitude 1 (the slot that scales it is left at 1): its
// maximum at x, its width as asked where the form allows.
std::vector<double> UnitTerm(std::string_view type, Cfit &model, double x, double width) {
  if (type == "Peaks") return {kShapeGauss, 1, x, width, 0};
  if (type == "Gauss") return {1, x, width / fwhmPerSigma};
  if (type == "Lognormal") {
    // The maximum of exp(−(ln x − μ)²/(2σ²))/x is at exp(μ − σ²), and its
    // half-height points lie 2·x·sinh(σ·√(2·ln 2)) apart.
    const double sigma = std::asinh(width / (2 * x)) / halfWidthInSigma;
    return {1, std::log(x) + sigma * sigma, sigma};
  }
  // Poisson: the maximum of a^t/Γ(t + 1) is where ψ(t + 1) = ln a, and its
  // variance about a, so a ≈ t + 1/2 at the width's variance; nearer 0
  // than that, b ≥ 0 leaves t no further than x, which then sets the width.
  const double variance = (width / fwhmPerSigma) * (width / fwhmPerSigma);
  const double t = std::min(x, variance - 0.5);
  return {1, std::exp(DigammaOfNext(model, t)), x - t};
}

}  // namespace

bool PlacesPeaks(std::string_view type) { return ModelOf(type) != nullptr; }

double PlacementWidth(const double *x, int n, double span) {
  std::vector<double> sorted;
  for (int i = 0; i < n; ++i)
    if (std::isfinite(x[i])) sorted.push_back(x[i]);
  std::sort(sorted.begin(), sorted.end());
  std::vector<double> gaps;
  for (size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i] > sorted[i - 1]) gaps.push_back(sorted[i] - sorted[i - 1]);
  if (gaps.empty()) return std::fabs(span) / spansPerWidth;
  return spacingsPerWidth * Median(std::move(gaps));
}

PeakPlacement PlacePeak(std::string_view type, double x, double height, double width) {
  const std::unique_ptr<Cfit> model = ModelOf(type);
  if (!model)
    return Refused("A peak can be added only to a Peaks, Gauss, Lognormal or Poisson fit.");
  if (!std::isfinite(x) || !std::isfinite(height) || !(height > 0))
    return Refused("A peak must be placed above 0.");
  if (!std::isfinite(width) || !(width > 0)) return Refused("The peak would have no width.");
  if (type == "Lognormal" && !(x > 0))
    return Refused("A Lognormal peak must be placed right of x = 0.");
  if (type == "Poisson" && !(x > -1))
    return Refused("A Poisson peak must be placed right of x = -1.");
  std::vector<double> p = UnitTerm(type, *model, x, width);
  const size_t amplitude = type == "Peaks" ? 1 : 0;
  std::vector<double> q = p;
  const double unitHeight = model->FuncTerm(x, 0, q.data());
  p[amplitude] = height / unitHeight;
  for (double v : p)
    if (!std::isfinite(v)) return Refused("No peak of this width fits there.");
  return {std::move(p), {}};
}

std::string AddPeakAt(Cfit &fit, double x, double height, double span) {
  std::lock_guard<std::recursive_mutex> guard(fit.lock);
  const PeakPlacement placed =
      PlacePeak(fit.GetType(), x, height, PlacementWidth(fit.x, fit.GetnData(), span));
  if (!placed.Ok()) return placed.error;
  try {
    // The new term goes after the last whole one; values past that (an
    // unfinished term typed in the Function dialog) follow it.
    const int whole = fit.GetnExp() * fit.GetnParm();
    const std::vector<double> old(fit.parm, fit.parm + fit.nParmTotal);
    const std::vector<int> oldFixed(fit.fix, fit.fix + fit.nParmTotal);
    std::vector<double> parm(old.begin(), old.begin() + whole);
    std::vector<int> fixed(oldFixed.begin(), oldFixed.begin() + whole);
    parm.insert(parm.end(), placed.parm.begin(), placed.parm.end());
    fixed.resize(parm.size(), 0);
    parm.insert(parm.end(), old.begin() + whole, old.end());
    fixed.insert(fixed.end(), oldFixed.begin() + whole, oldFixed.end());
    fit.ClearParm();
    for (size_t k = 0; k < parm.size(); ++k) {
      if (fit.AddParm(parm[k], fixed[k])) continue;
      // The store keeps its room when cleared, so the old values fit again.
      fit.ClearParm();
      for (size_t j = 0; j < old.size(); ++j) fit.AddParm(old[j], oldFixed[j]);
      return "The fit cannot take another term.";
    }
  } catch (const std::bad_alloc &) {
    return "Allocation failure.";
  }
  return {};
}
