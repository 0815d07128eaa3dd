#include "engine/lmsolver.h"

#include <Eigen/QR>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

#include "engine/parallel.h"

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;
using Permutation = Eigen::ColPivHouseholderQR<MatrixXd>::PermutationType;

constexpr double kDwarf = std::numeric_limits<double>::min();
constexpr double kEps = std::numeric_limits<double>::epsilon();
// The first trust radius, in units of the scaled start vector.
constexpr double kFactor = 100;
// A step is accepted when it achieves this share of the predicted reduction.
constexpr double kAccept = 1e-4;
// Columns of the scaled Jacobian whose pivot falls below this share of the
// largest are taken as dependent on the others.
constexpr double kSingular = 1e-13;
// Steps rejected in a row at one point before the run ends there: the trust
// radius has then shrunk by a factor of 2^60 or more.
constexpr int kMaxRejections = 60;

// The damped step in the pivoted frame: z solves R z = qtf together with
// sqrt(par) dp z = 0 in the least-squares sense, par >= 0 chosen so that the
// scaled length |dp z| is within 10% of delta, or 0 when the Gauss-Newton step
// is already shorter. The step in the parameters is -P z. A stop request
// ends the search for par early; the caller then discards the step.
VectorXd DampedStep(const MatrixXd &r, const VectorXd &qtf, const VectorXd &dp, double delta,
                    double &par, CLMProblem &problem) {
  const int n = static_cast<int>(r.cols());
  // The Gauss-Newton step; when J is rank-deficient, the one of least scaled
  // length, which leaves alone the directions J cannot see (two identical
  // terms stay identical).
  Eigen::CompleteOrthogonalDecomposition<MatrixXd> cod(n, n);
  cod.setThreshold(kSingular);
  cod.compute(r * dp.cwiseInverse().asDiagonal());
  VectorXd z = cod.solve(qtf).cwiseQuotient(dp);
  const bool fullRank = cod.rank() == n;
  VectorXd dz = dp.cwiseProduct(z);
  double dxnorm = dz.norm();
  double fp = dxnorm - delta;
  if (fp <= 0.1 * delta) {
    par = 0;
    return z;
  }

  // Bounds for the Newton iteration on phi(par) = |dp z(par)| - delta.
  double parl = 0;
  if (fullRank) {
    VectorXd w = r.transpose().triangularView<Eigen::Lower>().solve(dp.cwiseProduct(dz) / dxnorm);
    parl = fp / delta / w.squaredNorm();
  }
  VectorXd grad = r.triangularView<Eigen::Upper>().transpose() * qtf;
  double gnorm = grad.cwiseQuotient(dp).norm();
  double paru = gnorm / delta;
  if (paru == 0) paru = kDwarf / std::min(delta, 0.1);
  par = std::min(std::max(par, parl), paru);
  if (par == 0) par = gnorm / dxnorm;

  MatrixXd augmented = MatrixXd::Zero(2 * n, n);
  augmented.topRows(n) = r;
  VectorXd rhs = VectorXd::Zero(2 * n);
  rhs.head(n) = qtf;
  Eigen::HouseholderQR<MatrixXd> qr(2 * n, n);
  for (int iter = 1;; ++iter) {
    if (par == 0) par = std::max(kDwarf, 0.001 * paru);
    augmented.bottomRows(n) = (std::sqrt(par) * dp).asDiagonal();
    qr.compute(augmented);
    z = qr.solve(rhs);
    dz = dp.cwiseProduct(z);
    dxnorm = dz.norm();
    double previous = fp;
    fp = dxnorm - delta;
    if (std::abs(fp) <= 0.1 * delta || (parl == 0 && fp <= previous && previous < 0) ||
        iter == 10 || problem.Stopped())
      return z;
    MatrixXd s = qr.matrixQR().topRows(n).triangularView<Eigen::Upper>();
    VectorXd w = s.transpose().triangularView<Eigen::Lower>().solve(dp.cwiseProduct(dz) / dxnorm);
    double parc = fp / delta / w.squaredNorm();
    if (fp > 0) parl = std::max(parl, par);
    if (fp < 0) paru = std::min(paru, par);
    par = std::max(parl, par + parc);
  }
}

// The residuals at the problem's point into f[0 … points−1], chunk by
// chunk (on several threads when the problem allows); false when a stop
// request cut them short.
bool EvaluateResiduals(CLMProblem &problem, VectorXd &f, int points) {
  const int chunks = (points + kChunkPoints - 1) / kChunkPoints;
  std::atomic<bool> cut{false};
  const auto chunk = [&](int c, int) {
    if (cut || problem.Stopped()) {
      cut = true;
      return;
    }
    const int begin = c * kChunkPoints;
    problem.Residuals(begin, std::min(points, begin + kChunkPoints), f.data() + begin);
  };
  if (problem.Parallel() && ChunkCount(points) > 1) {
    ParallelFor(chunks, chunk);
  } else {
    for (int c = 0; c < chunks; ++c) chunk(c, 0);
  }
  return !cut;
}

enum class Reduced { kDone, kNotFinite, kStopped };

// Reduces the Jacobian J at the problem's point to its triangular factor:
// J = Q R with r = R (n x n) and qf = the first n components of Q^T f.
// Small problems go in one block, J evaluated whole and reduced by one
// Householder QR. Larger ones go block by block: each block of rows is
// reduced by its own QR to an n x n triangle, on several threads when the
// problem allows, and the triangles are folded into R in block order.
class CJacobianReducer {
 public:
  CJacobianReducer(CLMProblem &problem, int points, int n)
      : problem_(problem), layout_(LMLayout(points, n)), points_(points), n_(n) {
    const int workers = layout_.oneBlock || !problem.Parallel() ? 1 : WorkerCount();
    scratch_.resize(static_cast<size_t>(workers) * problem.ScratchSize());
    if (layout_.oneBlock) {
      jac_.resize(std::max(points, n), n);
      return;
    }
    const int ld = std::max(layout_.blockRows, n);
    blockJ_.assign(workers, MatrixXd(ld, n));
    blockF_.assign(workers, VectorXd(ld));
    wave_ = std::min(layout_.blocks, 2 * workers);
    slotR_.assign(wave_, MatrixXd(n, n));
    slotQf_.assign(wave_, VectorXd(n));
    stacked_.resize(2 * n, n);
    stackedF_.resize(2 * n);
  }

  bool OneBlock() const { return layout_.oneBlock; }

  // f holds the residuals at the point (points values, then zeros).
  Reduced Reduce(const VectorXd &f, MatrixXd &r, VectorXd &qf) {
    return layout_.oneBlock ? ReduceWhole(f, r, qf) : ReduceBlocks(f, r, qf);
  }

 private:
  Reduced ReduceWhole(const VectorXd &f, MatrixXd &r, VectorXd &qf) {
    problem_.Jacobian(0, points_, jac_.data(), jac_.rows(), scratch_.data());
    jac_.bottomRows(jac_.rows() - points_).setZero();
    if (!jac_.allFinite()) return Reduced::kNotFinite;
    Eigen::HouseholderQR<Eigen::Ref<MatrixXd>> qr(jac_);
    r = qr.matrixQR().topRows(n_).triangularView<Eigen::Upper>();
    qf = (qr.householderQ().adjoint() * f).head(n_);
    return Reduced::kDone;
  }

  Reduced ReduceBlocks(const VectorXd &f, MatrixXd &r, VectorXd &qf) {
    std::atomic<bool> stopped{false}, notFinite{false};
    for (int first = 0; first < layout_.blocks; first += wave_) {
      const int count = std::min(wave_, layout_.blocks - first);
      const auto block = [&](int i, int worker) {
        if (stopped || notFinite) return;
        if (problem_.Stopped()) {
          stopped = true;
          return;
        }
        const int begin = (first + i) * layout_.blockRows;
        const int end = std::min(points_, begin + layout_.blockRows);
        // A short last block gets zero rows, so that its R is square.
        const int rows = std::max(end - begin, n_);
        MatrixXd &jac = blockJ_[worker];
        VectorXd &fb = blockF_[worker];
        problem_.Jacobian(begin, end, jac.data(), jac.rows(),
                          scratch_.data() + static_cast<size_t>(worker) * problem_.ScratchSize());
        jac.middleRows(end - begin, rows - (end - begin)).setZero();
        fb.head(end - begin) = f.segment(begin, end - begin);
        fb.segment(end - begin, rows - (end - begin)).setZero();
        Eigen::Ref<MatrixXd> part = jac.topRows(rows);
        if (!part.allFinite()) {
          notFinite = true;
          return;
        }
        Eigen::HouseholderQR<Eigen::Ref<MatrixXd>> qr(part);
        slotR_[i] = qr.matrixQR().topRows(n_).triangularView<Eigen::Upper>();
        slotQf_[i] = (qr.householderQ().adjoint() * fb.head(rows)).head(n_);
      };
      if (problem_.Parallel()) {
        ParallelFor(count, block);
      } else {
        for (int i = 0; i < count; ++i) block(i, 0);
      }
      if (stopped) return Reduced::kStopped;
      if (notFinite) return Reduced::kNotFinite;
      for (int i = 0; i < count; ++i) Fold(first + i == 0, slotR_[i], slotQf_[i], r, qf);
    }
    return Reduced::kDone;
  }

  // R of [r; rb] into r, and the matching part of Q^T [qf; qfb] into qf.
  void Fold(bool first, const MatrixXd &rb, const VectorXd &qfb, MatrixXd &r, VectorXd &qf) {
    if (first) {
      r = rb;
      qf = qfb;
      return;
    }
    stacked_.topRows(n_) = r;
    stacked_.bottomRows(n_) = rb;
    stackedF_.head(n_) = qf;
    stackedF_.tail(n_) = qfb;
    foldQr_.compute(stacked_);
    r = foldQr_.matrixQR().topRows(n_).triangularView<Eigen::Upper>();
    qf = (foldQr_.householderQ().adjoint() * stackedF_).head(n_);
  }

  CLMProblem &problem_;
  const CLMLayout layout_;
  const int points_, n_;
  int wave_ = 1;
  std::vector<double> scratch_;   // the problem's scratch of each thread
  MatrixXd jac_;                  // the whole Jacobian, in one block
  std::vector<MatrixXd> blockJ_;  // each thread's block of rows
  std::vector<VectorXd> blockF_;
  std::vector<MatrixXd> slotR_;  // the triangles of a wave of blocks
  std::vector<VectorXd> slotQf_;
  MatrixXd stacked_;
  VectorXd stackedF_;
  Eigen::HouseholderQR<MatrixXd> foldQr_;
};

// J's columns that a step may move, factored from J = Q1 r1 (q1f = Q1^T f):
// r1 restricted to them is Q2 R P^T, and qtf = Q2^T q1f.
struct ActiveFactor {
  Eigen::ColPivHouseholderQR<MatrixXd> qr;
  Permutation perm;
  MatrixXd r;
  VectorXd qtf;
  VectorXd dp;            // the scaling of the active columns, pivoted
  std::vector<int> cols;  // the active columns

  void Compute(const MatrixXd &r1, const VectorXd &q1f, const std::vector<int> &active,
               const VectorXd &diag) {
    cols = active;
    const int m = static_cast<int>(active.size());
    if (m == r1.cols()) {
      qr.compute(r1);
    } else {
      MatrixXd sub(r1.rows(), m);
      for (int a = 0; a < m; ++a) sub.col(a) = r1.col(active[a]);
      qr.compute(sub);
    }
    perm = qr.colsPermutation();
    r = qr.matrixQR().topRows(m).triangularView<Eigen::Upper>();
    qtf = (qr.householderQ().adjoint() * q1f).head(m);
    VectorXd d(m);
    for (int a = 0; a < m; ++a) d[a] = diag[active[a]];
    dp = perm.transpose() * d;
  }

  // Converged when f is orthogonal to every active column of J to rounding.
  bool Converged(const VectorXd &colNorm, double fnorm) const {
    VectorXd grad = perm * (r.transpose() * qtf);
    double cosine = 0;
    for (size_t a = 0; a < cols.size(); ++a) {
      const double c = colNorm[cols[a]];
      if (c != 0) cosine = std::max(cosine, std::abs(grad[a]) / (fnorm * c));
    }
    return cosine <= kEps;
  }
};

// What Step says when the run goes on: from a new Jacobian, or with
// another step from the same one.
constexpr int kNextJacobian = -1;
constexpr int kStepAgain = -2;

// One run of LMMinimize: the point, its residuals, the Jacobian's factor and
// the trust region, from step to step.
class CLMRun {
 public:
  CLMRun(CLMProblem &problem, VectorXd &x, int points, int maxIter, double tol)
      : problem_(problem),
        x_(x),
        points_(points),
        n_(static_cast<int>(x.size())),
        maxIter_(maxIter),
        small_(tol > kEps ? tol : kEps),  // also for a tolerance that is not a number
        // With fewer points than parameters, zero rows keep R square.
        f_(VectorXd::Zero(std::max(points, n_))),
        trialF_(VectorXd::Zero(std::max(points, n_))),
        diag_(n_) {}

  CLMOutcome Run(MatrixXd &rFactor) {
    problem_.Move(x_);
    if (!EvaluateResiduals(problem_, f_, points_)) {
      out_.result = kFitStopped;
      return out_;
    }
    ++out_.nFunc;
    fnorm_ = f_.norm();
    out_.error = fnorm_ * fnorm_;
    if (n_ == 0 || !std::isfinite(fnorm_)) return out_;
    reducer_.emplace(problem_, points_, n_);
    int result = kNextJacobian;
    while (result < 0) result = Iteration();
    out_.result = result;
    out_.error = fnorm_ * fnorm_;
    FinalFactor(result, rFactor);
    return out_;
  }

 private:
  // A new Jacobian and the steps from it until one is taken: the result
  // when the run ends there, else kNextJacobian.
  int Iteration() {
    if (problem_.Stopped()) return kFitStopped;
    if (fnorm_ == 0) return kFitFinished;
    if (out_.iterations >= maxIter_) return kFitIterationLimit;
    ++out_.nJac;
    const Reduced reduced = reducer_->Reduce(f_, r1_, q1f_);
    if (reduced == Reduced::kStopped) return kFitStopped;
    jacCurrent_ = reduced == Reduced::kDone;
    if (!jacCurrent_) return kFitFailed;
    colNorm_ = r1_.colwise().norm();
    if (colNorm_.maxCoeff() == 0) return kFitFailed;  // the model does not depend on the parameters
    if (out_.nJac == 1) {
      diag_ = colNorm_.unaryExpr([](double c) { return c == 0 ? 1.0 : c; });
      xnorm_ = diag_.cwiseProduct(x_).norm();
      delta_ = xnorm_ == 0 ? kFactor : kFactor * xnorm_;
    }
    // More's scaling: each parameter by the largest norm its column has had.
    diag_ = diag_.cwiseMax(colNorm_);
    // Every parameter may move until a step pushes one that sits at a limit
    // further out; from then on, for this Jacobian, it is held there.
    active_.resize(n_);
    std::iota(active_.begin(), active_.end(), 0);
    factor_.Compute(r1_, q1f_, active_, diag_);
    if (factor_.Converged(colNorm_, fnorm_)) return kFitFinished;
    for (int rejected = 0;;) {
      const int step = Step(rejected);
      if (step != kStepAgain) return step;
    }
  }

  // One trial step from the current Jacobian: taken (kNextJacobian),
  // rejected or cut by a limit (kStepAgain), or the run's result.
  int Step(int &rejected) {
    const VectorXd z =
        factor_.perm * DampedStep(factor_.r, factor_.qtf, factor_.dp, delta_, par_, problem_);
    if (problem_.Stopped()) return kFitStopped;
    VectorXd trial = x_;
    for (size_t a = 0; a < active_.size(); ++a) trial[active_[a]] -= z[a];
    const VectorXd requested = trial;
    problem_.Move(trial);
    if (HoldPushedOut(trial, requested)) {
      problem_.Move(x_);
      if (active_.empty()) return kFitFinished;  // every parameter that could move is held
      factor_.Compute(r1_, q1f_, active_, diag_);
      // Stationary with the held parameters at their limits.
      return factor_.Converged(colNorm_, fnorm_) ? kFitFinished : kStepAgain;
    }
    const VectorXd step = trial - x_;
    const double pnorm = diag_.cwiseProduct(step).norm();
    if (out_.nJac == 1) delta_ = std::min(delta_, pnorm);
    if (pnorm == 0) {
      problem_.Move(x_);
      return kFitFinished;  // the domain clamps the whole step away
    }
    double dirder = 0, prered = 0;
    Predict(step, dirder, prered);
    if (!EvaluateResiduals(problem_, trialF_, points_)) {
      problem_.Move(x_);
      return kFitStopped;
    }
    ++out_.nFunc;
    const double trialNorm = trialF_.norm();
    const bool decreased = std::isfinite(trialNorm) && 0.1 * trialNorm < fnorm_;
    const double actred = decreased ? 1 - (trialNorm / fnorm_) * (trialNorm / fnorm_) : -1;
    const double ratio = prered > 0 ? actred / prered : 0;
    UpdateTrustRegion(ratio, actred, dirder, decreased, pnorm);
    const bool accepted = ratio >= kAccept;
    if (accepted) {
      Accept(trial, trialNorm);
    } else {
      problem_.Move(x_);
    }
    if ((std::abs(actred) <= small_ && prered <= small_ && 0.5 * ratio <= 1) ||
        delta_ <= small_ * xnorm_ || (!accepted && ++rejected == kMaxRejections))
      return kFitFinished;
    if (problem_.Stopped()) return kFitStopped;
    return accepted ? kNextJacobian : kStepAgain;
  }

  // Holds the active parameters at a limit that the step pushed further
  // out (Move left them where they were); true when it held any.
  bool HoldPushedOut(const VectorXd &trial, const VectorXd &requested) {
    const size_t before = active_.size();
    std::erase_if(active_, [&](int k) { return trial[k] != requested[k] && trial[k] == x_[k]; });
    return active_.size() != before;
  }

  // Reductions of |f|^2 relative to its value as the linear model f + J step
  // predicts them, and the directional derivative along the step.
  void Predict(const VectorXd &step, double &dirder, double &prered) const {
    VectorXd activeStep(active_.size());
    for (size_t a = 0; a < active_.size(); ++a) activeStep[a] = step[active_[a]];
    const VectorXd rs = factor_.r * (factor_.perm.transpose() * activeStep);
    const double fnorm2 = fnorm_ * fnorm_;
    dirder = factor_.qtf.dot(rs) / fnorm2;
    prered = -(2 * factor_.qtf + rs).dot(rs) / fnorm2;
  }

  void UpdateTrustRegion(double ratio, double actred, double dirder, bool decreased, double pnorm) {
    if (ratio <= 0.25) {
      // More's factor lies in (0, 0.5) for a step downhill. A step cut
      // short by Limit may point uphill, where the factor can reach 1 or
      // more and the same step would be tried for ever.
      double shrink = actred >= 0 ? 0.5 : 0.5 * dirder / (dirder + 0.5 * actred);
      if (!decreased || !(shrink >= 0.1) || !(dirder < 0)) shrink = 0.1;
      shrink = std::min(shrink, 0.5);
      delta_ = shrink * std::min(delta_, pnorm / 0.1);
      par_ /= shrink;
    } else if (par_ == 0 || ratio >= 0.75) {
      delta_ = pnorm / 0.5;
      par_ *= 0.5;
    }
  }

  void Accept(const VectorXd &trial, double trialNorm) {
    x_ = trial;
    f_.swap(trialF_);
    fnorm_ = trialNorm;
    xnorm_ = diag_.cwiseProduct(x_).norm();
    jacCurrent_ = false;
    problem_.Progress(++out_.iterations);
  }

  // The factor of the final point, for the standard errors. A stopped run
  // must end at once: it evaluates a new Jacobian only in one small block.
  void FinalFactor(int result, MatrixXd &rFactor) {
    if (result != kFitFailed && !jacCurrent_ && (result != kFitStopped || reducer_->OneBlock())) {
      ++out_.nJac;
      jacCurrent_ = reducer_->Reduce(f_, r1_, q1f_) == Reduced::kDone;
    }
    out_.haveFactor = result != kFitFailed && jacCurrent_;
    if (out_.haveFactor) rFactor = r1_;
  }

  CLMProblem &problem_;
  VectorXd &x_;
  const int points_, n_, maxIter_;
  const double small_;
  CLMOutcome out_;
  VectorXd f_, trialF_;  // the residuals at x_ and at the trial point
  double fnorm_ = 0;
  std::optional<CJacobianReducer> reducer_;
  MatrixXd r1_;
  VectorXd q1f_;
  bool jacCurrent_ = false;  // r1_ is of the Jacobian at x_
  VectorXd colNorm_, diag_;
  double delta_ = 0, xnorm_ = 0, par_ = 0;
  std::vector<int> active_;
  ActiveFactor factor_;
};

}  // namespace

CLMOutcome LMMinimize(CLMProblem &problem, Eigen::VectorXd &x, Eigen::MatrixXd &rFactor, int points,
                      int maxIter, double tol) {
  return CLMRun(problem, x, points, maxIter, tol).Run(rFactor);
}

bool LMFactorAt(CLMProblem &problem, int points, int n, Eigen::MatrixXd &rFactor, double &error) {
  VectorXd f = VectorXd::Zero(std::max(points, n));
  if (!EvaluateResiduals(problem, f, points)) return false;
  const double fnorm = f.norm();
  error = fnorm * fnorm;
  if (!std::isfinite(error)) return false;
  CJacobianReducer reducer(problem, points, n);
  VectorXd qf;
  return reducer.Reduce(f, rFactor, qf) == Reduced::kDone;
}

bool LMInverseNormal(const Eigen::MatrixXd &jac, Eigen::MatrixXd &inverse) {
  const int n = static_cast<int>(jac.cols());
  if (n == 0 || jac.rows() < n) return false;
  VectorXd colNorm = jac.colwise().norm();
  if (!(colNorm.minCoeff() > 0) || !colNorm.allFinite()) return false;
  // Unit columns make the rank test independent of the parameters' units.
  Eigen::ColPivHouseholderQR<MatrixXd> qr(jac.rows(), n);
  qr.setThreshold(kSingular);
  qr.compute(jac * colNorm.cwiseInverse().asDiagonal());
  if (qr.rank() < n) return false;
  MatrixXd rinv =
      qr.matrixQR().topRows(n).triangularView<Eigen::Upper>().solve(MatrixXd::Identity(n, n));
  MatrixXd scaled =
      qr.colsPermutation() * (rinv * rinv.transpose()) * qr.colsPermutation().transpose();
  inverse = colNorm.cwiseInverse().asDiagonal() * scaled * colNorm.cwiseInverse().asDiagonal();
  return true;
}
