#include "analysis/leastsquares.h"

#include <Eigen/QR>
#include <cmath>

std::vector<double> LeastSquares(const Eigen::MatrixXd &a, const Eigen::VectorXd &y) {
  const Eigen::Index n = a.cols();
  if (a.rows() < n || n == 0) return {};
  Eigen::VectorXd scale(n);
  for (Eigen::Index k = 0; k < n; ++k) {
    const double norm = a.col(k).norm();
    if (!(norm > 0) || !std::isfinite(norm)) return {};
    scale[k] = 1 / norm;
  }
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a * scale.asDiagonal());
  qr.setThreshold(1e-13);
  if (qr.rank() < n) return {};
  const Eigen::VectorXd c = scale.asDiagonal() * qr.solve(y);
  if (!c.allFinite()) return {};
  return {c.data(), c.data() + n};
}
