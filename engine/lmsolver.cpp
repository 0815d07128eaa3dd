#include "engine/lmsolver.h"

#include <Eigen/QR>
#include <algorithm>
#include <cmath>
#include <limits>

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

// The damped step in the pivoted frame: z solves R z = qtf together with
// sqrt(par) dp z = 0 in the least-squares sense, par >= 0 chosen so that the
// scaled length |dp z| is within 10% of delta, or 0 when the Gauss-Newton step
// is already shorter. The step in the parameters is -P z.
VectorXd DampedStep(const MatrixXd &r, const VectorXd &qtf, const VectorXd &dp, double delta,
                    double &par) {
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
    if (std::abs(fp) <= 0.1 * delta || (parl == 0 && fp <= previous && previous < 0) || iter == 10)
      return z;
    MatrixXd s = qr.matrixQR().topRows(n).triangularView<Eigen::Upper>();
    VectorXd w = s.transpose().triangularView<Eigen::Lower>().solve(dp.cwiseProduct(dz) / dxnorm);
    double parc = fp / delta / w.squaredNorm();
    if (fp > 0) parl = std::max(parl, par);
    if (fp < 0) paru = std::min(paru, par);
    par = std::max(parl, par + parc);
  }
}

// Evaluates the Jacobian J at the problem's point into jac (rows beyond
// `points` zero) and reduces it in place to its triangular factor: J = Q R
// with r = R (n x n) and qf = the first n components of Q^T f. False when J
// is not finite.
bool ReduceJacobian(CLMProblem &problem, MatrixXd &jac, int points, const VectorXd &f, MatrixXd &r,
                    VectorXd &qf) {
  const int n = static_cast<int>(jac.cols());
  problem.Jacobian(jac.topRows(points));
  jac.bottomRows(jac.rows() - points).setZero();
  if (!jac.allFinite()) return false;
  Eigen::HouseholderQR<Eigen::Ref<MatrixXd>> qr(jac);
  r = qr.matrixQR().topRows(n).triangularView<Eigen::Upper>();
  qf = (qr.householderQ().adjoint() * f).head(n);
  return true;
}

}  // namespace

CLMOutcome LMMinimize(CLMProblem &problem, Eigen::VectorXd &x, Eigen::MatrixXd &rFactor, int points,
                      int maxIter, double tol) {
  const int n = static_cast<int>(x.size());
  // With fewer points than parameters, zero rows keep R square.
  const int rows = std::max(points, n);
  CLMOutcome out;
  VectorXd f = VectorXd::Zero(rows);
  VectorXd trialF = VectorXd::Zero(rows);

  problem.Move(x);
  problem.Residuals(f.head(points));
  ++out.nFunc;
  double fnorm = f.norm();
  out.error = fnorm * fnorm;
  if (n == 0 || !std::isfinite(fnorm)) return out;

  MatrixXd jac(rows, n);
  MatrixXd r1;
  VectorXd q1f;
  VectorXd diag(n);
  double delta = 0;
  double xnorm = 0;
  double par = 0;
  bool jacCurrent = false;
  int result = -1;
  Eigen::ColPivHouseholderQR<MatrixXd> qr(n, n);
  while (result < 0) {
    if (problem.Stopped()) {
      result = kFitStopped;
      break;
    }
    if (fnorm == 0 || out.iterations >= maxIter) {
      result = kFitFinished;
      break;
    }
    ++out.nJac;
    jacCurrent = ReduceJacobian(problem, jac, points, f, r1, q1f);
    if (!jacCurrent) {
      result = kFitFailed;
      break;
    }
    VectorXd colNorm = r1.colwise().norm();
    if (colNorm.maxCoeff() == 0) {
      result = kFitFailed;  // the model does not depend on the parameters
      break;
    }
    if (out.nJac == 1) {
      diag = colNorm.unaryExpr([](double c) { return c == 0 ? 1.0 : c; });
      xnorm = diag.cwiseProduct(x).norm();
      delta = xnorm == 0 ? kFactor : kFactor * xnorm;
    }

    // J P = Q R from the small factor: R1 P = Q2 R.
    qr.compute(r1);
    const Permutation &perm = qr.colsPermutation();
    MatrixXd r = qr.matrixQR().triangularView<Eigen::Upper>();
    VectorXd qtf = qr.householderQ().adjoint() * q1f;

    // Converged when f is orthogonal to every column of J to rounding.
    VectorXd grad = perm * (r.transpose() * qtf);
    double cosine = 0;
    for (int j = 0; j < n; ++j)
      if (colNorm[j] != 0) cosine = std::max(cosine, std::abs(grad[j]) / (fnorm * colNorm[j]));
    if (cosine <= kEps) {
      result = kFitFinished;
      break;
    }

    // More's scaling: each parameter by the largest norm its column has had.
    diag = diag.cwiseMax(colNorm);
    VectorXd dp = perm.transpose() * diag;

    for (;;) {
      VectorXd trial = x - perm * DampedStep(r, qtf, dp, delta, par);
      problem.Move(trial);
      VectorXd step = trial - x;
      double pnorm = diag.cwiseProduct(step).norm();
      if (out.nJac == 1) delta = std::min(delta, pnorm);
      if (pnorm == 0) {
        result = kFitFinished;  // the domain clamps the whole step away
        problem.Move(x);
        break;
      }

      // Reductions of |f|^2 relative to its value, actual and predicted by
      // the linear model f + J step, and the directional derivative.
      VectorXd rs = r * (perm.transpose() * step);
      double fnorm2 = fnorm * fnorm;
      double dirder = qtf.dot(rs) / fnorm2;
      double prered = -(2 * qtf + rs).dot(rs) / fnorm2;
      problem.Residuals(trialF.head(points));
      ++out.nFunc;
      double trialNorm = trialF.norm();
      bool decreased = std::isfinite(trialNorm) && 0.1 * trialNorm < fnorm;
      double actred = decreased ? 1 - (trialNorm / fnorm) * (trialNorm / fnorm) : -1;
      double ratio = prered > 0 ? actred / prered : 0;

      if (ratio <= 0.25) {
        double shrink = actred >= 0 ? 0.5 : 0.5 * dirder / (dirder + 0.5 * actred);
        // A step that the domain has clamped need not point downhill; then
        // the interpolation above can ask to grow the region, and two such
        // steps can take turns for ever.
        if (!decreased || !(shrink >= 0.1 && shrink <= 0.5)) shrink = 0.1;
        delta = shrink * std::min(delta, pnorm / 0.1);
        par /= shrink;
      } else if (par == 0 || ratio >= 0.75) {
        delta = pnorm / 0.5;
        par *= 0.5;
      }

      bool accepted = ratio >= kAccept;
      if (accepted) {
        x = trial;
        f.swap(trialF);
        fnorm = trialNorm;
        xnorm = diag.cwiseProduct(x).norm();
        jacCurrent = false;
        problem.Progress(++out.iterations);
      } else {
        problem.Move(x);
      }

      const double small = tol > kEps ? tol : kEps;  // also for a tolerance that is not a number
      if ((std::abs(actred) <= small && prered <= small && 0.5 * ratio <= 1) ||
          delta <= small * xnorm) {
        result = kFitFinished;
        break;
      }
      if (problem.Stopped()) {
        result = kFitStopped;
        break;
      }
      if (accepted) break;
    }
  }

  out.result = result;
  out.error = fnorm * fnorm;
  if (result != kFitFailed && !jacCurrent) {
    ++out.nJac;
    jacCurrent = ReduceJacobian(problem, jac, points, f, r1, q1f);
  }
  out.haveFactor = result != kFitFailed && jacCurrent;
  if (out.haveFactor) rFactor = r1;
  return out;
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
