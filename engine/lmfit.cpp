// Levenberg-Marquardt fitting of the free parameters, and the standard
// errors and correlations of its result or of any other parameters.
#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "engine/lmsolver.h"
#include "pelko/pelkolib.h"

// The model as the solver sees it: residuals (Func − y), divided by σ when
// weighted, of the points in use over the free slots, from the model's row
// hooks; parameters change only here, under the lock. A run watches the
// stop flag; the uncertainties at a point do not.
class Cfit::CLMFitProblem final : public CLMProblem {
 public:
  CLMFitProblem(Cfit &fit, const std::vector<int> &free, bool run)
      : fit_(fit), free_(free), run_(run) {}

  void Move(Eigen::VectorXd &v) override {
    std::lock_guard<std::recursive_mutex> guard(fit_.lock);
    for (size_t k = 0; k < free_.size(); ++k) fit_.parm[free_[k]] = v[k];
    fit_.Limit();
    for (size_t k = 0; k < free_.size(); ++k) v[k] = fit_.parm[free_[k]];
  }
  void Residuals(int begin, int end, double *f) override {
    ClearUpperVectorState();  // on a thread of the pool, or the run's own
    fit_.ResidualRows(begin, end, f);
  }
  void Jacobian(int begin, int end, double *jac, long ld, double *scratch) override {
    ClearUpperVectorState();
    fit_.JacobianRows(begin, end, free_.data(), static_cast<int>(free_.size()), jac, ld, scratch);
  }
  int ScratchSize() override { return fit_.nExp * fit_.nParm; }
  bool Parallel() override { return fit_.threadSafeTerms; }
  bool Stopped() override { return run_ && fit_.stop != 0; }
  void Progress(int iterations) override { fit_.count = iterations; }

 private:
  Cfit &fit_;
  const std::vector<int> &free_;
  const bool run_;
};

namespace {

// How far a parameter is moved to see whether its limit holds it: a share
// of its size, or of 1 at 0.
constexpr double kLimitProbe = 1e-6;

// The covariance of the free parameters not held at a limit (covered) from
// R of the Jacobian over all free ones (J^T J = R^T R) and the error at
// that point, scaled by the reduced χ² over them unless absolute: its state and, when
// available, the matrix row-major in covar. A parameter held at a limit is
// left out like a fixed one: its column would make J^T J singular (a
// Voigt's Gaussian width at 0) or treat it as free to move beyond its range.
int Covariance(const Eigen::MatrixXd &rFactor, double error, int points, bool absolute,
               const std::vector<int> &freeSlots, const std::vector<int> &atLimit,
               std::vector<int> &covered, std::vector<double> &covar) {
  const int nFree = static_cast<int>(rFactor.cols());
  std::vector<int> cols;
  for (int k = 0; k < nFree; ++k) {
    if (atLimit[freeSlots[k]] != 0) continue;
    cols.push_back(k);
    covered.push_back(freeSlots[k]);
  }
  const int m = static_cast<int>(cols.size());
  if (points <= m) return kLMErrorsTooFewPoints;
  Eigen::MatrixXd inverse;
  if (m > 0 && !LMInverseNormal(rFactor(Eigen::all, cols), inverse)) return kLMErrorsSingular;
  const double s2 = absolute ? 1.0 : error / (points - m);
  covar.resize(static_cast<size_t>(m) * m);
  Eigen::Map<Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(
      covar.data(), m, m) = s2 * inverse;
  return kLMErrorsAvailable;
}

}  // namespace

void Cfit::SetLMParm(int maxIterations, double tolerance) {
  lmMaxIter = maxIterations;
  lmTol = tolerance;
}

void Cfit::GetLMParm(int *maxIterations, double *tolerance) {
  *maxIterations = lmMaxIter;
  *tolerance = lmTol;
}

void Cfit::SetErrorScaling(int mode) {
  errorScaling = mode == kErrorsAbsolute ? kErrorsAbsolute : kErrorsScaled;
}

int Cfit::GetErrorScaling() { return errorScaling; }

std::vector<int> Cfit::FreeSlots() {
  std::vector<int> free;
  const int n = nExp * nParm;
  for (int k = 0; k < n; ++k)
    if (!fix[k]) free.push_back(k);
  return free;
}

int Cfit::LMFit() {
  if (GetnNoBar() > 0) return kFitNoErrorBars;
  count = 0;
  stop = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    lmState = kLMErrorsNone;
  }
  lmNFunc = lmNJac = 0;

  const std::vector<int> freeSlots = FreeSlots();
  const int points = GetnUsed();
  const int nFree = static_cast<int>(freeSlots.size());
  if (freeSlots.empty() || points == 0) return kFitFailed;
  if (LMTooLarge(points, nFree)) return kFitTooLarge;

  Eigen::VectorXd v(nFree);
  for (int k = 0; k < nFree; ++k) v[k] = parm[freeSlots[k]];
  Eigen::MatrixXd rFactor;
  CLMFitProblem problem(*this, freeSlots, true);
  CLMOutcome out;
  try {
    out = LMMinimize(problem, v, rFactor, points, lmMaxIter, lmTol);
  } catch (const std::bad_alloc &) {
    // No room for the work after all: end at the last accepted point
    // rather than let the exception end the program.
    problem.Move(v);
    return kFitTooLarge;
  }
  lmNFunc = out.nFunc;
  lmNJac = out.nJac;
  if (!out.haveFactor) return out.result;
  std::vector<int> atLimit = AtLimit(freeSlots), covered;
  std::vector<double> covar;
  const int state = Covariance(rFactor, out.error, points, errorScaling == kErrorsAbsolute,
                               freeSlots, atLimit, covered, covar);
  KeepErrors(state, std::move(covered), std::move(covar), std::move(atLimit));
  return out.result;
}

int Cfit::CalcErrors() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (const int state = GetLMErrorState(); state != kLMErrorsNone) return state;
  std::vector<int> freeSlots = FreeSlots();
  const int points = GetnUsed();
  const int nFree = static_cast<int>(freeSlots.size());
  if (freeSlots.empty() || points == 0 || GetnNoBar() > 0 || LMTooLarge(points, nFree))
    return kLMErrorsNone;
  CLMFitProblem problem(*this, freeSlots, false);
  Eigen::MatrixXd rFactor;
  double error = 0;
  std::vector<int> atLimit, covered;
  std::vector<double> covar;
  int state;
  try {
    atLimit = AtLimit(freeSlots);
    state = LMFactorAt(problem, points, nFree, rFactor, error)
                ? Covariance(rFactor, error, points, errorScaling == kErrorsAbsolute, freeSlots,
                             atLimit, covered, covar)
                : kLMErrorsNotFinite;
  } catch (const std::bad_alloc &) {
    return kLMErrorsNone;
  }
  KeepErrors(state, std::move(covered), std::move(covar), std::move(atLimit));
  return state;
}

std::vector<int> Cfit::AtLimit(const std::vector<int> &free) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  std::vector<int> side(static_cast<size_t>(nExp) * nParm, 0);
  std::vector<double> term(nParm);
  for (const int k : free) {
    const double *p = parm + k / nParm * nParm;
    const int j = k % nParm;
    const double v = p[j];
    const double h = kLimitProbe * (v != 0 ? std::abs(v) : 1.0);
    for (const int s : {-1, 1}) {
      term.assign(p, p + nParm);
      const double probe = v + s * h;
      term[j] = probe;
      LimitTermOf(term.data(), k / nParm);
      if (term[j] != probe && term[j] == v) {
        side[k] = s;
        break;
      }
    }
  }
  return side;
}

void Cfit::KeepErrors(int state, std::vector<int> free, std::vector<double> covar,
                      std::vector<int> atLimit) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  const int n = nExp * nParm;
  lmFree = std::move(free);
  lmCovar = std::move(covar);
  lmAtLimit = std::move(atLimit);
  lmParm.assign(parm, parm + n);
  lmFix.assign(fix, fix + n);
  lmBounds = slotBounds;
  lmNData = nData;
  lmWeights = weights;
  lmScaling = errorScaling;
  lmLo = rangeLo;
  lmHi = rangeHi;
  lmState = state;
}

int Cfit::GetLMErrorState() {
  const int n = nExp * nParm;
  if (lmState == kLMErrorsNone || nData != lmNData || weights != lmWeights ||
      errorScaling != lmScaling || rangeLo != lmLo || rangeHi != lmHi ||
      static_cast<size_t>(n) != lmParm.size() || !std::equal(lmParm.begin(), lmParm.end(), parm) ||
      !std::equal(lmFix.begin(), lmFix.end(), fix) || lmBounds != slotBounds)
    return kLMErrorsNone;
  return lmState;
}

int Cfit::LMSlot(int term, int index) {
  if (GetLMErrorState() != kLMErrorsAvailable || index < 0 || index >= nParm) return -1;
  const auto at = std::find(lmFree.begin(), lmFree.end(), term * nParm + index);
  return at == lmFree.end() ? -1 : static_cast<int>(at - lmFree.begin());
}

int Cfit::GetLMAtLimit(int term, int index) {
  if (GetLMErrorState() == kLMErrorsNone || term < 0 || index < 0 || index >= nParm) return 0;
  const size_t k = static_cast<size_t>(term) * nParm + index;
  return k < lmAtLimit.size() ? lmAtLimit[k] : 0;
}

int Cfit::GetLMError(int term, int index, double *stdErr) {
  const int k = LMSlot(term, index);
  if (k < 0) return 0;
  *stdErr = std::sqrt(lmCovar[static_cast<size_t>(k) * lmFree.size() + k]);
  return 1;
}

int Cfit::GetLMCorrelation(int term1, int index1, int term2, int index2, double *r) {
  const int a = LMSlot(term1, index1);
  const int b = LMSlot(term2, index2);
  if (a < 0 || b < 0) return 0;
  const size_t m = lmFree.size();
  *r = lmCovar[a * m + b] / std::sqrt(lmCovar[a * m + a] * lmCovar[b * m + b]);
  return 1;
}

int Cfit::GetLMCovariance(int term1, int index1, int term2, int index2, double *c) {
  const int a = LMSlot(term1, index1);
  const int b = LMSlot(term2, index2);
  if (a < 0 || b < 0) return 0;
  *c = lmCovar[a * lmFree.size() + b];
  return 1;
}

void Cfit::GetLMEvaluations(int *nFunc, int *nJac) {
  *nFunc = lmNFunc;
  *nJac = lmNJac;
}
