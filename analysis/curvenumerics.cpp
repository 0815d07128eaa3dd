/*
 * Offers root finding by bisection, level crossing by doubling strides then bisecting, and
 * adaptive Gauss–Kronrod integration. The quadrature splits the worst piece until the summed error
 * estimate meets a relative tolerance.
 */
#include "analysis/curvenumerics.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Kronrod nodes on [0, 1] (the odd ones are the 7-point Gauss nodes) and weights.
constexpr double kronrodNode[8] = {
    0.991455371120812639, 0.949107912342758525, 0.864864423359769073, 0.741531185599394440,
    0.586087235467691130, 0.405845151377397167, 0.207784955007898468, 0.0};
constexpr double kronrodWeight[8] = {
    0.022935322010529225, 0.063092092629978553, 0.104790010322250184, 0.140653259715525919,
    0.169004726639267903, 0.190350578064785410, 0.204432940075298892, 0.209482141084727828};
constexpr double gaussWeight[4] = {0.129484966168869693, 0.279705391489276668, 0.381830050505118945,
                                   0.417959183673469388};

// The Kronrod estimate of ∫ f over [a, b], and its difference from Gauss's.
std::pair<double, double> KronrodGauss(const Curve &f, double a, double b) {
  // Fifteen evaluations: the centre plus seven symmetric pairs of nodes scaled into [a, b].
  const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
  const double fc = f(mid);
  double kronrod = kronrodWeight[7] * fc, gauss = gaussWeight[3] * fc;
  for (int i = 0; i < 7; ++i) {
    const double pair = f(mid - half * kronrodNode[i]) + f(mid + half * kronrodNode[i]);
    kronrod += kronrodWeight[i] * pair;
    // Only odd i are Gauss nodes: i = 1, 3, 5 use gaussWeight[0], [1], [2], and the centre uses
    // [3].
    if (i % 2) gauss += gaussWeight[i / 2] * pair;
  }
  return {kronrod * half, (kronrod - gauss) * half};
}

}  // namespace

double Bisect(const Curve &f, double lo, double hi) {
  double flo = f(lo);
  // flo keeps the sign at lo; each step moves whichever end keeps the signs at the two ends
  // different.
  if (flo == 0) return lo;
  if (f(hi) == 0) return hi;
  for (;;) {
    const double mid = 0.5 * (lo + hi);
    // Once no double lies strictly between lo and hi, the midpoint rounds onto an end and the
    // search ends.
    if (mid == lo || mid == hi) return mid;
    const double fm = f(mid);
    if (fm == 0) return mid;
    if ((fm < 0) == (flo < 0)) {
      lo = mid;
      flo = fm;
    } else {
      hi = mid;
    }
  }
}

double LevelCrossing(const Curve &f, double x0, double level, double step, double bound) {
  const auto below = [&](double x) { return f(x) - level; };
  double inside = x0;
  // Each try is measured from x0, not from the last x: with step 0.1 the points are x0 + 0.1, x0 +
  // 0.2, x0 + 0.4, and so on.
  for (int k = 0; k < 60; ++k, step *= 2) {
    double x = x0 + step;
    const bool pastBound = step > 0 ? x >= bound : x <= bound;
    if (pastBound) x = bound;
    if (below(x) < 0) return Bisect(below, inside, x);
    if (pastBound) break;
    // inside is the farthest point still at or above level, the lower end for Bisect.
    inside = x;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

double Integrate(const Curve &f, double a, double b, double relTol) {
  // Globally adaptive: the piece with the largest error is halved until the
  // errors together are within the tolerance of the total.
  struct Piece {
    double a, b, estimate, error;
  };
  const auto make = [&](double lo, double hi) {
    const auto [estimate, error] = KronrodGauss(f, lo, hi);
    return Piece{lo, hi, estimate, std::fabs(error)};
  };
  std::vector<Piece> pieces = {make(a, b)};
  for (int round = 0; round < 2000; ++round) {
    double total = 0, error = 0;
    size_t worst = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      total += pieces[i].estimate;
      error += pieces[i].error;
      if (pieces[i].error > pieces[worst].error) worst = i;
    }
    // Written as a negation, so a NaN error or total also returns at once.
    if (!(error > relTol * std::fabs(total))) return total;
    const Piece p = pieces[worst];
    const double mid = 0.5 * (p.a + p.b);
    // A piece too narrow to split in doubles ends the refinement with the current sum.
    if (mid <= p.a || mid >= p.b) return total;
    pieces[worst] = make(p.a, mid);
    pieces.push_back(make(mid, p.b));
  }
  // After 2000 splits the sum is returned even if the tolerance was not met.
  double total = 0;
  for (const Piece &p : pieces) total += p.estimate;
  return total;
}
