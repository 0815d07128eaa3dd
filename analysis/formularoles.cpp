#include "analysis/formularoles.h"

#include <algorithm>
#include <cmath>

namespace {

// Probe points and values of moderate size and all different, so that no
// coincidence of two parameters or an overflow hides a dependence.
constexpr int kProbes = 9;
constexpr double kProbeX[kProbes] = {0.31, 0.62, 0.95, 1.27, 1.58, 1.93, 2.26, 2.61, 2.94};

std::vector<double> ProbeParms(int count) {
  std::vector<double> p(count);
  for (int k = 0; k < count; ++k) p[k] = 0.8 + 0.9 * std::fmod(0.37 * (k + 1), 1.0);
  return p;
}

struct Probe {
  std::vector<double> value, d;  // d[k·kProbes + i]
};

Probe Evaluate(Cformula &f, const std::vector<double> &p) {
  Probe probe{std::vector<double>(kProbes), std::vector<double>(p.size() * kProbes)};
  f.EvaluateTerm(kProbeX, kProbes, p.data(), probe.value.data(), probe.d.data());
  return probe;
}

bool Same(double a, double b) { return std::fabs(a - b) <= 1e-9 * (std::fabs(a) + std::fabs(b)); }

// Whether the derivatives by the parameters in `set` stay the same when
// those parameters change: then f is affine in them jointly.
bool JointlyLinear(Cformula &f, const std::vector<double> &base, const std::vector<int> &set) {
  const Probe at = Evaluate(f, base);
  int compared = 0;
  for (const auto &[factor, shift] : {std::pair{1.7, 0.45}, std::pair{-0.6, 0.2}}) {
    std::vector<double> moved = base;
    for (int k : set) moved[k] = factor * base[k] + shift;
    const Probe there = Evaluate(f, moved);
    for (int i = 0; i < kProbes; ++i) {
      bool finite = true;
      for (int k : set)
        finite = finite && std::isfinite(at.d[k * kProbes + i]) &&
                 std::isfinite(there.d[k * kProbes + i]);
      if (!finite) continue;
      for (int k : set)
        if (!Same(at.d[k * kProbes + i], there.d[k * kProbes + i])) return false;
      ++compared;
    }
  }
  return compared >= 6;
}

// The role of nonlinear parameter k from κ = (∂f/∂p)/(∂f/∂x) at the probes:
// −1 for a location, −(x − c)/p for a scale, (x − c)/p for a rate.
ParmRole NonlinearRole(Cformula &f, const std::vector<double> &base, int k) {
  const Probe at = Evaluate(f, base);
  std::vector<double> up(kProbes), down(kProbes), ux(kProbes), dx(kProbes);
  double h[kProbes];
  for (int i = 0; i < kProbes; ++i) {
    h[i] = 1e-6 * (1 + kProbeX[i]);
    ux[i] = kProbeX[i] + h[i];
    dx[i] = kProbeX[i] - h[i];
  }
  f.EvaluateTerm(ux.data(), kProbes, base.data(), up.data(), nullptr);
  f.EvaluateTerm(dx.data(), kProbes, base.data(), down.data(), nullptr);
  std::vector<double> slope(kProbes);
  double largest = 0;
  for (int i = 0; i < kProbes; ++i) {
    slope[i] = (up[i] - down[i]) / (2 * h[i]);
    if (std::isfinite(slope[i])) largest = std::max(largest, std::fabs(slope[i]));
  }
  std::vector<double> xs, kappa;
  for (int i = 0; i < kProbes; ++i) {
    const double g = at.d[k * kProbes + i];
    // Where f hardly changes with x the difference quotient is mostly rounding.
    if (!std::isfinite(slope[i]) || !std::isfinite(g) || !(std::fabs(slope[i]) > 1e-3 * largest))
      continue;
    xs.push_back(kProbeX[i]);
    kappa.push_back(g / slope[i]);
  }
  const int n = static_cast<int>(xs.size());
  if (n < 4) return ParmRole::other;
  constexpr double tol = 1e-5;
  if (std::all_of(kappa.begin(), kappa.end(), [](double v) { return std::fabs(v + 1) < tol; }))
    return ParmRole::location;
  // κ = α + β·x by least squares; a scale or rate has β = ∓1/p.
  double mx = 0, mk = 0;
  for (int i = 0; i < n; ++i) {
    mx += xs[i] / n;
    mk += kappa[i] / n;
  }
  double sxx = 0, sxk = 0;
  for (int i = 0; i < n; ++i) {
    sxx += (xs[i] - mx) * (xs[i] - mx);
    sxk += (xs[i] - mx) * (kappa[i] - mk);
  }
  const double beta = sxk / sxx, alpha = mk - beta * mx;
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(kappa[i] - alpha - beta * xs[i]) <
          tol * (std::fabs(alpha) + std::fabs(beta) * 3)))
      return ParmRole::other;
  const double p = base[k];
  if (std::fabs(beta * p + 1) < tol) return ParmRole::scale;
  if (std::fabs(beta * p - 1) < tol) return ParmRole::rate;
  return ParmRole::other;
}

}  // namespace

std::vector<ParmRole> FormulaRoles(Cformula &formula) {
  const int count = formula.GetnParm();
  const std::vector<double> base = ProbeParms(count);
  std::vector<int> linear;
  std::vector<ParmRole> roles(count, ParmRole::other);
  for (int k = 0; k < count; ++k) {
    linear.push_back(k);
    if (JointlyLinear(formula, base, linear))
      roles[k] = ParmRole::linear;
    else
      linear.pop_back();
  }
  for (int k = 0; k < count; ++k)
    if (roles[k] != ParmRole::linear) roles[k] = NonlinearRole(formula, base, k);
  return roles;
}
