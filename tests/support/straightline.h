// The closed-form answer of a straight line a + b·x fitted by weighted least
// squares, against which the tests of LM, its uncertainties and the
// confidence band check the engine.
#pragma once

#include <vector>

struct LineSolution {
  double a, b;               // intercept and slope
  double varA, varB, covAB;  // their covariance, scaled by χ²/(n − 2)
  double chi2;
};

// With w = 1/σ², S = Σw, Sx = Σwx, Sxx = Σwx², Sy = Σwy, Sxy = Σwxy and
// D = S·Sxx − Sx², the intercept is (Sxx·Sy − Sx·Sxy)/D, the slope
// (S·Sxy − Sx·Sy)/D and their covariance s²·[Sxx, −Sx; −Sx, S]/D, with
// s² = χ²/(n − 2). Unweighted, every σ is 1.
LineSolution LeastSquaresLine(const std::vector<double> &x, const std::vector<double> &y,
                              const std::vector<double> &sigma);
