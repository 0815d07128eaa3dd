#include "analysis/singuess.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <string>

#include "analysis/leastsquares.h"

namespace {

constexpr int oversampling = 8;          // frequency steps per periodogram peak width
constexpr int periodogramPoints = 4096;  // at most, for the search over the grid

// The share of r that s·sin(ωx) + c·cos(ωx) explains, from the sums of a
// 2 × 2 least-squares problem.
struct Sums {
  double rs = 0, rc = 0, ss = 0, cc = 0, sc = 0;
  void Add(double r, double sn, double cs) {
    rs += r * sn;
    rc += r * cs;
    ss += sn * sn;
    cc += cs * cs;
    sc += sn * cs;
  }
  double Explained() const {
    const double det = ss * cc - sc * sc;
    if (!(det > 1e-12 * ss * cc)) return 0;
    return (rs * (cc * rs - sc * rc) + rc * (ss * rc - sc * rs)) / det;
  }
};

double Power(const Series &s, const std::vector<double> &r, double omega) {
  Sums sums;
  for (int i = 0; i < s.size(); ++i)
    sums.Add(r[i], std::sin(omega * s.x[i]), std::cos(omega * s.x[i]));
  return sums.Explained();
}

// The frequency of the highest point of the periodogram of r on the grid
// k·step up to the Nyquist frequency of the mean point spacing. Each point's
// phase turns by one fixed rotation a step, which saves the sines and
// cosines; of many points every so many serve, which keeps the cost within
// bounds (and the grid below their own Nyquist frequency).
double StrongestOnGrid(const Series &s, const std::vector<double> &r, double step) {
  const int stride = (s.size() + periodogramPoints - 1) / periodogramPoints;
  std::vector<int> used;
  for (int i = 0; i < s.size(); i += stride) used.push_back(i);
  const int count = oversampling * static_cast<int>(used.size()) / 2;
  std::vector<std::complex<double>> turn, at;
  for (int i : used) turn.push_back(std::polar(1.0, step * s.x[i]));
  at = turn;
  double best = 0, bestOmega = 0;
  for (int k = 1; k <= count; ++k) {
    Sums sums;
    for (size_t j = 0; j < used.size(); ++j) {
      sums.Add(r[used[j]], at[j].imag(), at[j].real());
      at[j] *= turn[j];
    }
    if (sums.Explained() > best) {
      best = sums.Explained();
      bestOmega = k * step;
    }
  }
  return bestOmega;
}

// The peak of the periodogram between two grid points, by golden section.
double Refined(const Series &s, const std::vector<double> &r, double lo, double hi) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
  double pa = Power(s, r, a), pb = Power(s, r, b);
  for (int k = 0; k < 60; ++k) {
    if (pa > pb) {
      hi = b;
      b = a;
      pb = pa;
      a = hi - g * (hi - lo);
      pa = Power(s, r, a);
    } else {
      lo = a;
      a = b;
      pa = pb;
      b = lo + g * (hi - lo);
      pb = Power(s, r, b);
    }
  }
  return 0.5 * (lo + hi);
}

// The sine and cosine amplitudes of every frequency fitted together to v.
std::vector<double> Amplitudes(const Series &s, const std::vector<double> &v,
                               const std::vector<double> &omegas) {
  const int m = static_cast<int>(omegas.size());
  Eigen::MatrixXd a(s.size(), 2 * m);
  Eigen::VectorXd b(s.size());
  for (int i = 0; i < s.size(); ++i) {
    for (int k = 0; k < m; ++k) {
      a(i, 2 * k) = std::sin(omegas[k] * s.x[i]);
      a(i, 2 * k + 1) = std::cos(omegas[k] * s.x[i]);
    }
    b[i] = v[i];
  }
  return LeastSquares(a, b);
}

// s·sin(ωx) + c·cos(ωx) as a·sin(b·x + φ) with φ in [0, π/2]: a sign of a
// or of b takes up the other three quarters of the phase.
std::vector<double> SineTerm(double omega, double sn, double cs) {
  double a = std::hypot(sn, cs), b = omega;
  double phase = std::atan2(cs, sn);
  if (phase < 0) phase += 2 * std::numbers::pi;
  if (phase > std::numbers::pi) {
    a = -a;
    phase -= std::numbers::pi;
  }
  if (phase > std::numbers::pi / 2) {
    b = -b;
    phase = std::numbers::pi - phase;
  }
  return {a, b, phase};
}

}  // namespace

GuessResult GuessSines(const Series &s, int count) {
  GuessResult result;
  const int needed = 3 * count + 1;
  if (s.size() < needed) {
    result.error = TooFewPoints(count, needed, s.size());
    return result;
  }
  // From a fraction of a cycle over the data.
  const double step = 2 * std::numbers::pi / (oversampling * (s.x.back() - s.x.front()));
  const double mean = std::accumulate(s.y.begin(), s.y.end(), 0.0) / s.size();
  std::vector<double> centred(s.size()), rest(s.size());
  for (int i = 0; i < s.size(); ++i) rest[i] = centred[i] = s.y[i] - mean;
  double total = 0;
  for (double v : centred) total += v * v;
  std::vector<double> omegas;
  for (int k = 0; k < count; ++k) {
    const double peak = StrongestOnGrid(s, rest, step);
    if (peak == 0 || !(Power(s, rest, peak) > 1e-20 * total)) {
      result.error = k == 0 ? "The data do not oscillate: there is nothing to guess from."
                            : "The data hold " + std::to_string(k) + " frequencies, not " +
                                  std::to_string(count) + ".";
      return result;
    }
    omegas.push_back(Refined(s, rest, peak - step, peak + step));
    const std::vector<double> c = Amplitudes(s, centred, omegas);
    if (c.empty()) break;
    for (int i = 0; i < s.size(); ++i) {
      rest[i] = centred[i];
      for (size_t j = 0; j < omegas.size(); ++j)
        rest[i] -=
            c[2 * j] * std::sin(omegas[j] * s.x[i]) + c[2 * j + 1] * std::cos(omegas[j] * s.x[i]);
    }
  }
  const std::vector<double> c = Amplitudes(s, s.y, omegas);
  if (c.empty() || static_cast<int>(omegas.size()) < count) {
    result.error = "The frequencies found are too close to tell apart.";
    return result;
  }
  for (int k = 0; k < count; ++k) {
    const std::vector<double> term = SineTerm(omegas[k], c[2 * k], c[2 * k + 1]);
    result.parm.insert(result.parm.end(), term.begin(), term.end());
    result.fixed.insert(result.fixed.end(), {0, 0, 0});
  }
  return result;
}
