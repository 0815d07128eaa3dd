// Levenberg-Marquardt fitting of the free parameters, and the standard
// errors and correlations of its result.
#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#include "engine/lmsolver.h"
#include "engine/vectorstate.h"
#include "pelko/pelkolib.h"

void Cfit::SetLMParm(int maxIterations, double tolerance) {
  lmMaxIter = maxIterations;
  lmTol = tolerance;
}

void Cfit::GetLMParm(int *maxIterations, double *tolerance) {
  *maxIterations = lmMaxIter;
  *tolerance = lmTol;
}

int Cfit::LMFit() {
  count = 0;
  stop = 0;
  lmState = kLMErrorsNone;
  lmNFunc = lmNJac = 0;

  // The model as the solver sees it: residuals Func - y over the free slots,
  // from the model's row hooks; parameters change only here, under the lock.
  class Problem final : public CLMProblem {
   public:
    Problem(Cfit &fit, const std::vector<int> &free) : fit_(fit), free_(free) {}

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
    bool Stopped() override { return fit_.stop != 0; }
    void Progress(int iterations) override { fit_.count = iterations; }

   private:
    Cfit &fit_;
    const std::vector<int> &free_;
  };

  const int n = nExp * nParm;
  std::vector<int> freeSlots;
  for (int k = 0; k < n; ++k)
    if (!fix[k]) freeSlots.push_back(k);
  if (freeSlots.empty() || nData == 0) return kFitFailed;
  if (LMTooLarge(nData, static_cast<int>(freeSlots.size()))) return kFitTooLarge;

  Eigen::VectorXd v(freeSlots.size());
  for (size_t k = 0; k < freeSlots.size(); ++k) v[k] = parm[freeSlots[k]];
  Eigen::MatrixXd rFactor;
  Problem problem(*this, freeSlots);
  CLMOutcome out;
  try {
    out = LMMinimize(problem, v, rFactor, nData, lmMaxIter, lmTol);
  } catch (const std::bad_alloc &) {
    // No room for the work after all: end at the last accepted point
    // rather than let the exception end the program.
    problem.Move(v);
    return kFitTooLarge;
  }
  lmNFunc = out.nFunc;
  lmNJac = out.nJac;
  if (!out.haveFactor) return out.result;

  const int nFree = static_cast<int>(freeSlots.size());
  lmFree = freeSlots;
  lmParm.assign(parm, parm + n);
  lmFix.assign(fix, fix + n);
  lmNData = nData;
  Eigen::MatrixXd inverse;
  if (nData <= nFree) {
    lmState = kLMErrorsTooFewPoints;
  } else if (!LMInverseNormal(rFactor, inverse)) {
    lmState = kLMErrorsSingular;
  } else {
    const double s2 = out.error / (nData - nFree);
    lmCovar.resize(static_cast<size_t>(nFree) * nFree);
    Eigen::Map<Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(
        lmCovar.data(), nFree, nFree) = s2 * inverse;
    lmState = kLMErrorsAvailable;
  }
  return out.result;
}

int Cfit::GetLMErrorState() {
  const int n = nExp * nParm;
  if (lmState == kLMErrorsNone || nData != lmNData || static_cast<size_t>(n) != lmParm.size() ||
      !std::equal(lmParm.begin(), lmParm.end(), parm) ||
      !std::equal(lmFix.begin(), lmFix.end(), fix))
    return kLMErrorsNone;
  return lmState;
}

int Cfit::LMSlot(int term, int index) {
  if (GetLMErrorState() != kLMErrorsAvailable || index < 0 || index >= nParm) return -1;
  const auto at = std::find(lmFree.begin(), lmFree.end(), term * nParm + index);
  return at == lmFree.end() ? -1 : static_cast<int>(at - lmFree.begin());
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

void Cfit::GetLMEvaluations(int *nFunc, int *nJac) {
  *nFunc = lmNFunc;
  *nJac = lmNJac;
}
