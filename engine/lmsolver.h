// Trust-region Levenberg-Marquardt on a least-squares problem given by its
// residuals and Jacobian (More, "The Levenberg-Marquardt algorithm:
// implementation and theory", 1978). Private to the engine.
#pragma once

#include <Eigen/Core>

#include "engine/lmsize.h"
#include "pelko/pelkolib.h"

// The problem seen by the solver: residuals f(x) = model(x) - data over the
// free parameters x, and their Jacobian, by ranges of points.
class CLMProblem {
 public:
  virtual ~CLMProblem() = default;
  // Moves the model to x; may clamp x into the model's domain in place.
  virtual void Move(Eigen::VectorXd &x) = 0;
  // The residuals of the points begin … end−1 at the point last moved to,
  // into f[0 … end−begin−1].
  virtual void Residuals(int begin, int end, double *f) = 0;
  // Their Jacobian, one column per parameter, column-major with leading
  // dimension ld; scratch holds ScratchSize() doubles.
  virtual void Jacobian(int begin, int end, double *jac, long ld, double *scratch) = 0;
  virtual int ScratchSize() = 0;
  // Whether Residuals and Jacobian may run on several threads at once.
  virtual bool Parallel() = 0;
  virtual bool Stopped() = 0;
  // Called after every accepted step with the number of steps so far.
  virtual void Progress(int iterations) = 0;
};

struct CLMOutcome {
  int result = kFitFailed;  // or kFitFinished, kFitIterationLimit, kFitStopped
  int iterations = 0;
  int nFunc = 0;            // residual evaluations
  int nJac = 0;             // Jacobian evaluations
  double error = 0;         // sum of squared residuals at the final point
  bool haveFactor = false;  // rFactor holds R of the Jacobian at the final point
};

// Minimises |f(x)|^2 over x from its start value, f having `points`
// components; leaves x and the problem at the final point and, as the
// outcome says, rFactor = R (n x n) of J = Q R at that point, J^T J = R^T R.
// The run ends when a step changes the error, or the scaled parameters, by
// a relative amount below tol, or (kFitIterationLimit) after maxIter
// accepted steps. A stopped run ends at the last accepted point.
CLMOutcome LMMinimize(CLMProblem &problem, Eigen::VectorXd &x, Eigen::MatrixXd &rFactor, int points,
                      int maxIter, double tol);

// At the problem's current point (not moved there): the sum of squared
// residuals of its `points` rows and R (n x n) of its Jacobian J = Q R, so
// J^T J = R^T R; false when either is not finite.
bool LMFactorAt(CLMProblem &problem, int points, int n, Eigen::MatrixXd &rFactor, double &error);

// (J^T J)^-1 for a Jacobian, or for its triangular factor; false when J^T J
// is numerically singular.
bool LMInverseNormal(const Eigen::MatrixXd &jac, Eigen::MatrixXd &inverse);
