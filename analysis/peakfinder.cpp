#include "analysis/peakfinder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int smoothing = 2;  // points on each side of the moving average

std::vector<double> Smoothed(const std::vector<double> &v) {
  const int n = static_cast<int>(v.size());
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) {
    const int lo = std::max(0, i - smoothing), hi = std::min(n - 1, i + smoothing);
    double sum = 0;
    for (int j = lo; j <= hi; ++j) sum += v[j];
    out[i] = sum / (hi - lo + 1);
  }
  return out;
}

// For each point, the lowest value between it and the nearest strictly
// higher point in the direction `step` (or the end of the data): one pass
// with a stack of falling values, each holding the lowest value since the
// one below it.
std::vector<double> ValleyFloors(const std::vector<double> &v, int step) {
  const int n = static_cast<int>(v.size());
  std::vector<double> floor(n);
  std::vector<std::pair<double, double>> stack;  // value, lowest since the entry below
  for (int k = 0; k < n; ++k) {
    const int i = step > 0 ? k : n - 1 - k;
    double low = v[i];
    while (!stack.empty() && stack.back().first <= v[i]) {
      low = std::min(low, stack.back().second);
      stack.pop_back();
    }
    floor[i] = low;
    stack.emplace_back(v[i], low);
  }
  return floor;
}

struct Candidate {
  int index;
  double prominence;
};

// Local maxima (the first point of a flat top; an end counts when it rises
// above its neighbour) with their prominence, the most prominent first.
std::vector<Candidate> Maxima(const std::vector<double> &v) {
  const int n = static_cast<int>(v.size());
  const std::vector<double> left = ValleyFloors(v, 1), right = ValleyFloors(v, -1);
  std::vector<Candidate> maxima;
  for (int i = 0; i < n; ++i) {
    const bool overLeft = i == 0 || v[i] > v[i - 1];
    int j = i;
    while (j + 1 < n && v[j + 1] == v[i]) ++j;
    const bool overRight = j == n - 1 || v[i] > v[j + 1];
    if (overLeft && overRight && n > 1) maxima.push_back({i, v[i] - std::max(left[i], right[j])});
  }
  std::stable_sort(maxima.begin(), maxima.end(), [](const Candidate &a, const Candidate &b) {
    return a.prominence > b.prominence;
  });
  return maxima;
}

// Where v falls to `level` going from index i by `step`: the distance from
// x0 by linear interpolation, or a negative number when v rises again by
// more than `rise` from its lowest first, or the data end.
double HalfDistance(const Series &s, const std::vector<double> &v, int i, int step, double x0,
                    double level, double rise) {
  double low = v[i];
  for (int j = i + step; j >= 0 && j < s.size(); j += step) {
    if (v[j] < level) {
      const int k = j - step;
      const double t = (v[k] - level) / (v[k] - v[j]);
      return std::fabs(s.x[k] + t * (s.x[j] - s.x[k]) - x0);
    }
    if (v[j] > low + rise) break;
    low = std::min(low, v[j]);
  }
  return -1;
}

// Position and height from the parabola through a maximum and its two
// neighbours, when it peaks between them; the half-height width from the
// sides that reach half height.
FoundPeak Describe(const Series &s, const std::vector<double> &v, const Candidate &c, double rise,
                   bool standsOut) {
  const int i = c.index;
  double x0 = s.x[i], h = v[i];
  if (i > 0 && i + 1 < s.size()) {
    const double xa = s.x[i - 1] - x0, xb = s.x[i + 1] - x0;
    const double ya = v[i - 1] - h, yb = v[i + 1] - h;
    // y = p·u² + q·u through (xa, ya), (0, 0), (xb, yb).
    const double p = (ya / xa - yb / xb) / (xa - xb), q = ya / xa - p * xa;
    const double u = -q / (2 * p);
    if (p < 0 && u > xa && u < xb) {
      x0 += u;
      h += q * u / 2;
    }
  }
  const double left = HalfDistance(s, v, i, -1, x0, 0.5 * h, rise);
  const double right = HalfDistance(s, v, i, 1, x0, 0.5 * h, rise);
  double fwhm;
  if (left > 0 && right > 0) {
    fwhm = left + right;
  } else if (left > 0 || right > 0) {
    fwhm = 2 * std::max(left, right);
  } else {
    // Neither side reaches half height before the next peak: the gap to
    // the nearer neighbour point times a few is all there is to go by.
    fwhm = 4 * std::min(i > 0 ? x0 - s.x[i - 1] : s.x[i + 1] - x0,
                        i + 1 < s.size() ? s.x[i + 1] - x0 : x0 - s.x[i - 1]);
  }
  return {x0, h, fwhm, c.prominence, standsOut};
}

double GaussAt(const FoundPeak &p, double x) {
  const double t = (x - p.x) / p.fwhm;
  return p.height * std::exp(-2.772588722239781 * t * t);
}

}  // namespace

std::vector<FoundPeak> FindPeaks(const Series &s, const std::vector<double> &signal, double noise,
                                 int count) {
  std::vector<FoundPeak> found;
  if (s.size() < 3) return found;
  // The prominence that the highest of n points of smoothed noise reaches
  // (twice its expected maximum, about √(2 ln n) deviations), and a
  // deviation more.
  const double spread = noise / std::sqrt(2.0 * smoothing + 1);
  // Data without noise still carry rounding.
  const auto [lo, hi] = std::minmax_element(signal.begin(), signal.end());
  const double floor =
      std::max((2 * std::sqrt(2 * std::log(static_cast<double>(s.size()))) + 1) * spread,
               1e-9 * (*hi - *lo));
  std::vector<double> rest = signal;
  for (bool standOut = true; static_cast<int>(found.size()) < count;) {
    const std::vector<double> v = Smoothed(rest);
    const size_t before = found.size();
    // What taking off leaves behind is no peak: a twentieth of the tallest.
    const double need = found.empty() ? floor : std::max(floor, 0.05 * found.front().height);
    for (const Candidate &c : Maxima(v)) {
      if (static_cast<int>(found.size()) == count || (standOut && !(c.prominence > need))) break;
      found.push_back(Describe(s, v, c, floor, standOut));
      if (!standOut) break;  // one at a time, each taken off before the next
    }
    if (found.size() == before) {
      if (!standOut) break;
      standOut = false;
    }
    // Take off what was found and look again for what it hid.
    for (int i = 0; i < s.size(); ++i) {
      rest[i] = signal[i];
      for (const FoundPeak &p : found) rest[i] -= GaussAt(p, s.x[i]);
    }
  }
  return found;
}
