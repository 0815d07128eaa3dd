// Linear least squares for the guessers.
#pragma once

#include <Eigen/Core>
#include <vector>

// The coefficients c minimising |a·c − y|², or nothing (an empty vector)
// when there are fewer rows than columns or the columns are numerically
// dependent. Columns are scaled to unit length first, so that powers of x
// of very different sizes do not spoil the solution.
std::vector<double> LeastSquares(const Eigen::MatrixXd &a, const Eigen::VectorXd &y);
// The same where columns may be dependent or zero: the coefficients of the
// columns left over are 0 (a basic solution). Nothing (an empty vector)
// only when a column or the solution is not finite, or a has no row.
std::vector<double> BasicLeastSquares(const Eigen::MatrixXd &a, const Eigen::VectorXd &y);
