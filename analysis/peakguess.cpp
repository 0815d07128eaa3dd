#include "analysis/peakguess.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/baseline.h"
#include "analysis/gausswidth.h"
#include "analysis/peakfinder.h"
#include "analysis/peakproperties.h"

namespace {

// The height of a term of unit amplitude, by which a found height divides.
double UnitHeight(std::string_view type, std::vector<double> p, int amplitudeSlot) {
  p[amplitudeSlot] = 1;
  const auto props = TermPeakProperties(type, p.data());
  return props ? props->height : 0;
}

// A Peaks term of `shape` whose maximum is at x, of height h and FWHM w.
std::vector<double> PeaksTerm(int shape, const FoundPeak &peak) {
  std::vector<double> p = {static_cast<double>(shape), 0, peak.x, peak.fwhm, 0};
  if (shape == kShapePseudoVoigt) p[4] = 0.5;
  if (shape == kShapeVoigt) {
    // Gaussian and Lorentzian widths alike, scaled to the profile's width.
    const double unit[] = {kShapeVoigt, 1, 0, 1, 1};
    const double w = peak.fwhm / TermPeakProperties("Peaks", unit)->fwhm;
    p[3] = p[4] = w;
  }
  p[1] = peak.height / UnitHeight("Peaks", p, 1);
  return p;
}

// A term of a built-in peak type with its maximum at x, of height h and FWHM w.
std::vector<double> PeakTypeTerm(std::string_view type, const FoundPeak &peak) {
  std::vector<double> p;
  if (type == "Gauss") {
    p = {0, peak.x, peak.fwhm / fwhmPerSigma};
  } else if (type == "Lognormal") {
    // The log-normal's maximum and half-height points in closed form, inverted.
    const double sigma = std::asinh(0.5 * peak.fwhm / peak.x) / halfWidthInSigma;
    p = {0, std::log(peak.x) + sigma * sigma, sigma};
  } else {
    // A Poisson term is about as wide as a Gaussian of σ = √a; its maximum
    // then fixes b, which may not be negative.
    double a = std::max(std::pow(peak.fwhm / fwhmPerSigma, 2), 1e-6);
    const double probe[] = {1, a, 0};
    const auto unit = TermPeakProperties("Poisson", probe);
    double b = unit ? peak.x - unit->center : 0;
    if (b <= 0) {
      b = 0;
      a = std::max(peak.x + 0.5, 0.1);
    }
    p = {0, a, b};
  }
  p[0] = peak.height / UnitHeight(type, p, 0);
  return p;
}

int FreeParms(std::string_view type, const std::vector<RequestItem> &items) {
  if (type != "Peaks") return 3 * items[0].count;
  int free = 0;
  for (const RequestItem &item : items) free += item.count * kShapeUsedParms[item.shape];
  return free;
}

}  // namespace

GuessResult GuessPeakTerms(std::string_view type, const Series &all,
                           const std::vector<RequestItem> &items) {
  // A log-normal term lives on x > 0 only.
  Series s;
  for (int i = 0; i < all.size(); ++i) {
    if (type == "Lognormal" && !(all.x[i] > 0)) continue;
    s.x.push_back(all.x[i]);
    s.y.push_back(all.y[i]);
  }
  GuessResult result;
  const int needed = FreeParms(type, items) + 1;
  if (s.size() < std::max(needed, 3)) {
    int terms = 0;
    for (const RequestItem &item : items) terms += item.count;
    result.error = TooFewPoints(terms, std::max(needed, 3), s.size(), type == "Lognormal");
    return result;
  }
  std::vector<int> backgrounds;
  int peaks = 0;
  for (const RequestItem &item : items) {
    if (type == "Peaks" && IsBackgroundShape(item.shape)) {
      backgrounds.push_back(item.shape);
    } else {
      peaks += item.count;
    }
  }
  const auto [lo, hi] = std::minmax_element(s.y.begin(), s.y.end());
  if (peaks > 0 && *lo == *hi) {
    result.error = "The data are flat: there is nothing to guess from.";
    return result;
  }
  const double noise = NoiseLevel(s);
  const Baseline baseline = FitBaseline(s, backgrounds, noise);
  std::vector<double> signal(s.size());
  for (int i = 0; i < s.size(); ++i) signal[i] = s.y[i] - baseline.value[i];
  std::vector<FoundPeak> found = FindPeaks(s, signal, noise, peaks);
  const int standing = static_cast<int>(
      std::count_if(found.begin(), found.end(), [](const FoundPeak &p) { return p.standsOut; }));
  if (peaks > 0 && standing == 0) {
    result.error = "No peak stands out of the noise in these data.";
    return result;
  }
  if (standing < peaks) {
    result.note = std::to_string(standing) + " of the " + std::to_string(peaks) +
                  " peaks stand out of the noise; the others start at the highest points left.";
  }
  // Every peak term needs a peak: the last one found stands in for any
  // that the signal had no maximum for.
  const double tallest = found.empty() ? 0 : found.front().height;
  while (static_cast<int>(found.size()) < peaks) found.push_back(found.back());
  // At least two of the closest spacings wide, which three or more points
  // always leave room for within their span.
  double closest = s.x.back() - s.x.front();
  for (int i = 1; i < s.size(); ++i) closest = std::min(closest, s.x[i] - s.x[i - 1]);
  for (FoundPeak &p : found) {
    p.height = std::max(p.height, 0.01 * tallest);
    p.fwhm = std::clamp(p.fwhm, 2 * closest, s.x.back() - s.x.front());
  }

  size_t next = 0, nextBackground = 0;
  for (const RequestItem &item : items) {
    std::vector<std::vector<double>> terms;
    if (type == "Peaks" && IsBackgroundShape(item.shape)) {
      const double *b = baseline.parm.data() + kPeaksParms * nextBackground++;
      terms.emplace_back(b, b + kPeaksParms);
    } else {
      std::vector<FoundPeak> mine(found.begin() + next, found.begin() + next + item.count);
      next += item.count;
      std::sort(mine.begin(), mine.end(),
                [](const FoundPeak &a, const FoundPeak &b) { return a.x < b.x; });
      for (const FoundPeak &p : mine)
        terms.push_back(type == "Peaks" ? PeaksTerm(item.shape, p) : PeakTypeTerm(type, p));
    }
    for (const std::vector<double> &t : terms) {
      result.parm.insert(result.parm.end(), t.begin(), t.end());
      for (size_t j = 0; j < t.size(); ++j) {
        const bool fixed =
            type == "Peaks" && (j == 0 || static_cast<int>(j) > kShapeUsedParms[item.shape]);
        result.fixed.push_back(fixed);
      }
    }
  }
  return result;
}
