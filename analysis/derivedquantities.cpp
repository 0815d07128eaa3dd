/*
 * For each peak term it computes centre, height, FWHM and area. Each quantity's standard error
 * comes from central differences over the term's free parameters, combined with their covariance.
 * The fit's lock is held throughout, so parameters, fixed flags and covariance all come from the
 * same state.
 */
#include "analysis/derivedquantities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "analysis/peakproperties.h"
#include "pelko/pelkolib.h"

namespace {

constexpr int kQuantities = 4;
constexpr const char *kNames[kQuantities] = {"center", "height", "fwhm", "area"};

std::array<double, kQuantities> Values(const PeakProperties &p) {
  return {p.center, p.height, p.fwhm, p.area};
}

// The step of each free parameter is a small part of its own standard
// error: the gradient is then taken at the scale the errors are about.
constexpr double kStepPerError = 1e-4;

}  // namespace

std::vector<DerivedQuantity> DerivedQuantities(Cfit &fit) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  std::lock_guard<std::recursive_mutex> guard(fit.lock);
  const char *type = fit.GetType();
  const int nParm = fit.GetnParm();
  const bool haveErrors = fit.GetLMErrorState() == kLMErrorsAvailable;
  std::vector<DerivedQuantity> out;
  std::vector<double> p(nParm);
  for (int t = 0; t < fit.GetnExp(); ++t) {
    // term points into the fit's own parameters; p is a fresh copy for each shifted evaluation, so
    // the fit is never changed.
    const double *term = fit.parm + t * nParm;
    const std::optional<PeakProperties> props = TermPeakProperties(type, term);
    if (!props) continue;
    const std::array<double, kQuantities> value = Values(*props);
    // Gradient of every quantity over the free parameters of the term.
    std::vector<int> free;
    std::vector<std::array<double, kQuantities>> grad;
    bool usable = haveErrors;
    for (int j = 0; usable && j < nParm; ++j) {
      double se = 0;
      // Fixed parameters, and those with no standard error, add nothing to the gradient.
      if (fit.fix[t * nParm + j] || !fit.GetLMError(t, j, &se)) continue;
      // For example, se = 0.02 gives h = 2e-6, and each g is (up − down) / 4e-6.
      const double h = kStepPerError * se;
      if (!(h > 0)) continue;  // an exact parameter moves nothing
      p.assign(term, term + nParm);
      p[j] = term[j] + h;
      const std::optional<PeakProperties> up = TermPeakProperties(type, p.data());
      p[j] = term[j] - h;
      const std::optional<PeakProperties> down = TermPeakProperties(type, p.data());
      // If a shifted parameter yields no peak properties, the whole term's errors become NaN,
      // though its values are still reported.
      if (!up || !down) {
        usable = false;
        break;
      }
      const std::array<double, kQuantities> a = Values(*up), b = Values(*down);
      std::array<double, kQuantities> g;
      for (int q = 0; q < kQuantities; ++q) g[q] = (a[q] - b[q]) / (2 * h);
      free.push_back(j);
      grad.push_back(g);
    }
    for (int q = 0; q < kQuantities; ++q) {
      double variance = 0;
      // When usable is false the sum is skipped and the error below is NaN.
      for (size_t a = 0; usable && a < free.size(); ++a)
        for (size_t b = 0; b < free.size(); ++b) {
          double c = 0;
          fit.GetLMCovariance(t, free[a], t, free[b], &c);
          variance += grad[a][q] * c * grad[b][q];
        }
      // Each peak term adds four entries, in kNames order.
      out.push_back({t, kNames[q], value[q], usable ? std::sqrt(std::max(variance, 0.0)) : nan});
    }
  }
  return out;
}
