// GSL's trust-region Levenberg-Marquardt (gsl_multifit_nlinear with its
// default parameters: More's scaling, QR) on an engine fit, evaluating the
// fit's own model and derivatives, for comparison with Cfit::LMFit.
#pragma once

#include <gsl/gsl_multifit_nlinear.h>

#include <vector>

class Cfit;

struct CGslOutcome {
  int status = 0;  // GSL's status of the driver
  int iterations = 0;
  int nFunc = 0;
  int nJac = 0;
  double error = 0;
  std::vector<double> parms;   // every slot, as the fit holds them
  std::vector<double> stdErr;  // every slot, 0 for fixed ones
};

class CGslLM {
 public:
  CGslLM(Cfit &fit, double xtol, double gtol, int maxIter);
  ~CGslLM();
  CGslLM(const CGslLM &) = delete;
  CGslLM &operator=(const CGslLM &) = delete;

  // Fits from the fit's current parameters and leaves the result in the fit.
  CGslOutcome Run();

 private:
  static int Residuals(const gsl_vector *v, void *self, gsl_vector *f);
  static int Jacobian(const gsl_vector *v, void *self, gsl_matrix *jac);
  void Move(const gsl_vector *v);

  Cfit &fit_;
  double xtol_, gtol_;
  int maxIter_;
  std::vector<int> free_;  // flat index of each free parameter
  std::vector<double> d_;  // one term's derivatives
  gsl_multifit_nlinear_fdf fdf_{};
  gsl_multifit_nlinear_workspace *work_ = nullptr;
  gsl_vector *start_ = nullptr;
  gsl_matrix *covar_ = nullptr;
};
