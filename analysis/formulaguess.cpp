#include "analysis/formulaguess.h"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analysis/formularoles.h"
#include "analysis/leastsquares.h"
#include "analysis/scratchfit.h"

namespace {

constexpr int kSearchPoints = 500;  // the grid search takes every so many points beyond these
constexpr double kCoarseSolves = 3000;
constexpr int kMostPerParm = 200;  // coarse values of a lone nonlinear parameter
constexpr int kFewestPerParm = 4;
constexpr int kFineValues = 80;  // per parameter in each finer pass
constexpr int kFinePasses = 2;
constexpr int kStarts = 4;  // coarse bests refined and polished
// A fit that leaves more than this share of the data's variance explains
// almost nothing: no start for a run.
constexpr double kMostUnexplained = 0.98;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const std::string giveStarts = "give starting values in the Function dialog or with --parameters.";

struct Scales {
  double lo, hi;  // the x range
  double step;    // the smallest spacing of x
};

Scales ScalesOf(const Series &s) {
  const double lo = s.x.front(), hi = s.x.back();
  double step = hi - lo;
  for (int i = 1; i < s.size(); ++i) step = std::min(step, s.x[i] - s.x[i - 1]);
  return {lo, hi, std::max(step, 1e-6 * (hi - lo))};
}

std::vector<double> LogSpaced(double lo, double hi, int count) {
  std::vector<double> v;
  for (int i = 0; i < count; ++i)
    v.push_back(count == 1 ? std::sqrt(lo * hi) : lo * std::pow(hi / lo, i / (count - 1.0)));
  return v;
}

// `count` values (about) for a parameter of `role`.
std::vector<double> Grid(ParmRole role, int count, const Scales &sc) {
  std::vector<double> v;
  if (role == ParmRole::location) {
    for (int i = 0; i < count; ++i) v.push_back(sc.lo + (sc.hi - sc.lo) * (i + 0.5) / count);
    return v;
  }
  // Both signs: a decay may grow, a width may come out negative.
  const int half = std::max(1, count / 2);
  const bool scaled = role == ParmRole::scale || role == ParmRole::rate;
  const double longest = 4 * (sc.hi - sc.lo);
  // Anything else over several decades about 1, and over the x scales and
  // their reciprocals too, for a scale that shares x with other factors.
  const std::vector<double> sizes = scaled ? LogSpaced(sc.step, longest, half)
                                           : LogSpaced(std::min({1e-3, sc.step, 1 / longest}),
                                                       std::max({1e3, longest, 1 / sc.step}), half);
  if (!scaled && count % 2 == 1) v.push_back(0);
  for (double size : sizes) {
    const double value = role == ParmRole::rate ? 1 / size : size;
    v.push_back(value);
    v.push_back(-value);
  }
  return v;
}

// Every so many points of s, its two ends among them.
Series Thinned(const Series &s, int most) {
  if (s.size() <= most) return s;
  Series t;
  for (int i = 0; i < most; ++i) {
    const int j =
        static_cast<int>(std::lround(static_cast<double>(i) * (s.size() - 1) / (most - 1)));
    t.x.push_back(s.x[j]);
    t.y.push_back(s.y[j]);
  }
  return t;
}

// One term of the formula against a target at the search points: the
// error of the best linear parameters for given nonlinear ones.
class TermSearch {
 public:
  TermSearch(Cformula &f, const std::vector<ParmRole> &roles, const Series &points,
             const std::vector<double> &target)
      : f_(f),
        x_(points.x),
        target_(target),
        count_(roles.size()),
        value_(x_.size()),
        d_(x_.size() * roles.size()) {
    for (int k = 0; k < static_cast<int>(roles.size()); ++k)
      (roles[k] == ParmRole::linear ? linear_ : nonlinear_).push_back(k);
  }

  const std::vector<int> &Nonlinear() const { return nonlinear_; }

  // The error for the nonlinear parameters theta (in Nonlinear's order),
  // and the term's parameters into parm; infinite when not finite.
  double Project(const std::vector<double> &theta, std::vector<double> &parm) {
    const int m = static_cast<int>(x_.size());
    parm.assign(count_, 0.0);
    for (size_t j = 0; j < nonlinear_.size(); ++j) parm[nonlinear_[j]] = theta[j];
    f_.EvaluateTerm(x_.data(), m, parm.data(), value_.data(), d_.data());
    Eigen::VectorXd b(m);
    for (int i = 0; i < m; ++i) b[i] = target_[i] - value_[i];
    if (!b.allFinite()) return kInfinity;
    if (linear_.empty()) return b.squaredNorm();
    Eigen::MatrixXd a(m, static_cast<Eigen::Index>(linear_.size()));
    for (size_t c = 0; c < linear_.size(); ++c)
      a.col(static_cast<Eigen::Index>(c)) =
          Eigen::Map<const Eigen::VectorXd>(d_.data() + static_cast<size_t>(linear_[c]) * m, m);
    const std::vector<double> coef = BasicLeastSquares(a, b);
    if (coef.empty()) return kInfinity;
    for (size_t c = 0; c < linear_.size(); ++c) parm[linear_[c]] = coef[c];
    const double error =
        (b - a * Eigen::Map<const Eigen::VectorXd>(coef.data(), a.cols())).squaredNorm();
    return std::isfinite(error) ? error : kInfinity;
  }

 private:
  Cformula &f_;
  const std::vector<double> &x_;
  const std::vector<double> &target_;
  size_t count_;  // parameters per term
  std::vector<double> value_, d_;
  std::vector<int> linear_, nonlinear_;
};

struct Start {
  std::vector<double> theta;  // the nonlinear parameters
  std::vector<double> parm;   // the term's parameters
  double error = kInfinity;
};

// The kStarts best points of the grid over every nonlinear parameter.
std::vector<Start> CoarseStarts(TermSearch &search, const std::vector<std::vector<double>> &grids,
                                std::stop_token stop) {
  std::vector<Start> all;
  std::vector<size_t> at(grids.size(), 0);
  std::vector<double> theta(grids.size());
  for (bool more = true; more && !stop.stop_requested();) {
    for (size_t j = 0; j < grids.size(); ++j) theta[j] = grids[j][at[j]];
    Start start{theta, {}, kInfinity};
    start.error = search.Project(theta, start.parm);
    if (std::isfinite(start.error)) all.push_back(std::move(start));
    more = false;
    for (size_t j = 0; j < grids.size() && !more; ++j) {
      more = ++at[j] < grids[j].size();
      if (!more) at[j] = 0;
    }
  }
  const size_t kept = std::min<size_t>(kStarts, all.size());
  std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(kept), all.end(),
                    [](const Start &a, const Start &b) { return a.error < b.error; });
  all.resize(kept);
  return all;
}

// Each nonlinear parameter in turn over its finer grid, the others held.
void Refine(TermSearch &search, const std::vector<std::vector<double>> &fine, Start &start,
            std::stop_token stop) {
  std::vector<double> parm;
  for (int pass = 0; pass < kFinePasses; ++pass) {
    for (size_t j = 0; j < fine.size(); ++j) {
      std::vector<double> theta = start.theta;
      for (double value : fine[j]) {
        if (stop.stop_requested()) return;
        theta[j] = value;
        const double error = search.Project(theta, parm);
        if (error < start.error) start = {theta, parm, error};
      }
    }
  }
}

// The best term for `target` at the points of `search`, polished by LM;
// its error infinite when no start gave a finite one.
Start SearchTerm(std::string_view formula, TermSearch &search, const Scales &sc,
                 const std::vector<ParmRole> &roles, const Series &points,
                 const std::vector<double> &target, std::stop_token stop) {
  const std::vector<int> &nonlinear = search.Nonlinear();
  std::vector<std::vector<double>> coarse, fine;
  const int per =
      nonlinear.empty()
          ? 1
          : std::clamp(static_cast<int>(std::pow(kCoarseSolves, 1.0 / nonlinear.size())),
                       kFewestPerParm, kMostPerParm);
  for (int k : nonlinear) {
    coarse.push_back(Grid(roles[k], per, sc));
    fine.push_back(Grid(roles[k], kFineValues, sc));
  }
  std::vector<Start> starts = CoarseStarts(search, coarse, stop);
  Start best;
  if (starts.empty()) return best;
  ScratchFit fit("Formula", points.x.data(), target.data(), points.size(), formula);
  const std::vector<int> free(starts.front().parm.size(), 0);
  for (Start &start : starts) {
    Refine(search, fine, start, stop);
    if (stop.stop_requested()) return best;
    fit.SetParms(start.parm, free);
    if (fit.Fit(stop) && fit.Error() < start.error) {
      start.parm = fit.Parms();
      start.error = fit.Error();
    }
    if (start.error < best.error) best = start;
  }
  return best;
}

double Variance(const std::vector<double> &y) {
  double mean = 0;
  for (double v : y) mean += v / static_cast<double>(y.size());
  double sum = 0;
  for (double v : y) sum += (v - mean) * (v - mean);
  return sum;
}

}  // namespace

GuessResult GuessFormulaTerms(std::string_view formula, const Series &s, int terms,
                              std::stop_token stop) {
  Cformula f;
  if (!f.SetFormula(std::string(formula).c_str()))
    return GuessFailed("The formula cannot be read: " + std::string(f.GetFormulaError()) + ".");
  const int count = f.GetnParm();
  const std::vector<ParmRole> roles = FormulaRoles(f);
  const auto nonlinear =
      std::count_if(roles.begin(), roles.end(), [](ParmRole r) { return r != ParmRole::linear; });
  if (nonlinear > kMaxFormulaNonlinear)
    return GuessFailed("The formula has " + std::to_string(nonlinear) +
                       " parameters that enter it nonlinearly, more than the guess can search (" +
                       std::to_string(kMaxFormulaNonlinear) + "); " + giveStarts);
  if (s.size() < count * terms) return GuessFailed(TooFewPoints(terms, count * terms, s.size()));
  const double variance = Variance(s.y);
  if (!(variance > 0)) return GuessFailed("The data are flat: there is nothing to guess from.");

  const Series points = Thinned(s, kSearchPoints);
  const Scales sc = ScalesOf(s);
  std::vector<double> target = points.y, all, value(points.x.size());
  for (int t = 0; t < terms; ++t) {
    TermSearch search(f, roles, points, target);
    const Start term = SearchTerm(formula, search, sc, roles, points, target, stop);
    if (stop.stop_requested()) return GuessFailed("The guess was stopped before it found a start.");
    if (!std::isfinite(term.error))
      return GuessFailed(
          "The formula has no finite value on these data for any start the guess "
          "tried; " +
          giveStarts);
    all.insert(all.end(), term.parm.begin(), term.parm.end());
    f.EvaluateTerm(points.x.data(), points.size(), term.parm.data(), value.data(), nullptr);
    for (size_t i = 0; i < target.size(); ++i) target[i] -= value[i];
  }

  // The terms together, on every point.
  ScratchFit fit("Formula", s.x.data(), s.y.data(), s.size(), formula);
  const std::vector<int> free(all.size(), 0);
  fit.SetParms(all, free);
  double error = fit.Error();
  if (fit.Fit(stop) && !(fit.Error() > error)) {
    all = fit.Parms();
    error = fit.Error();
  }
  if (stop.stop_requested()) return GuessFailed("The guess was stopped before it found a start.");
  if (!(error <= kMostUnexplained * variance))
    return GuessFailed("No start the guess tried makes the formula follow the data; " + giveStarts);
  GuessResult result;
  result.parm = std::move(all);
  result.fixed = free;
  return result;
}
