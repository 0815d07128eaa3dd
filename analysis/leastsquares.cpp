#include "analysis/leastsquares.h"

#include <Eigen/QR>
#include <cmath>

namespace {

// The solution from the columns scaled to unit length (a zero column stays
// as it is), with the rank found; nothing when a column is not finite.
std::vector<double> ScaledSolve(const Eigen::MatrixXd &a, const Eigen::VectorXd &y,
                                Eigen::Index &rank) {
  const Eigen::Index n = a.cols();
  Eigen::VectorXd scale(n);
  for (Eigen::Index k = 0; k < n; ++k) {
    const double norm = a.col(k).norm();
    if (!std::isfinite(norm)) return {};
    scale[k] = norm > 0 ? 1 / norm : 1;
  }
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a * scale.asDiagonal());
  qr.setThreshold(1e-13);
  rank = qr.rank();
  const Eigen::VectorXd c = scale.asDiagonal() * qr.solve(y);
  if (!c.allFinite()) return {};
  return {c.data(), c.data() + n};
}

}  // namespace

std::vector<double> LeastSquares(const Eigen::MatrixXd &a, const Eigen::VectorXd &y) {
  const Eigen::Index n = a.cols();
  if (a.rows() < n || n == 0) return {};
  Eigen::Index rank = 0;
  std::vector<double> c = ScaledSolve(a, y, rank);
  if (rank < n) return {};
  return c;
}

std::vector<double> BasicLeastSquares(const Eigen::MatrixXd &a, const Eigen::VectorXd &y) {
  if (a.rows() == 0 || a.cols() == 0) return {};
  Eigen::Index rank = 0;
  return ScaledSolve(a, y, rank);
}
