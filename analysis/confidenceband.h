// The 95% confidence band of a fit's sum curve, by the delta method:
// var f(x) = gᵀ C g, with g the model's own derivatives by the free
// parameters at x and C their covariance scaled by the reduced χ², as the
// Results show it. The band is f ± t·√var, t the 97.5% quantile of Student's
// t with n − p degrees of freedom (the scale of C was estimated from the
// residuals).
#pragma once

#include <optional>
#include <vector>

class Cfit;

class ConfidenceBand {
 public:
  struct Point {
    double f;     // the sum curve
    double half;  // half the band's width
  };

  // The band at the fit's current parameters, the uncertainties computed
  // when no run left them (CalcErrors); none when the fit has no
  // covariance (no free parameter, no more points than free parameters, a
  // singular problem, points without error bars on a weighted fit). The
  // caller holds the fit's lock, so parameters and covariance belong
  // together.
  static std::optional<ConfidenceBand> Of(Cfit &fit);

  // Evaluates the fit's terms from the band's own copy of the parameters;
  // the caller holds the fit's lock when its terms may not run beside a run.
  Point At(double x);
  double Quantile() const { return quantile; }

 private:
  explicit ConfidenceBand(Cfit &fit) : fit(&fit) {}

  Cfit *fit;
  int nExp = 0;
  std::vector<double> parms;  // term-major
  std::vector<int> free;      // flat slots of the free parameters
  std::vector<double> covar;  // their covariance, row-major
  double quantile = 0.0;
  std::vector<double> derivs;  // one term's derivatives
  std::vector<double> grad;    // g over the free parameters
};
