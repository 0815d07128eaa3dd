/*
 * Runs GSL's trust-region nonlinear least squares on an engine fit, over its free parameter slots
 * only. Both callbacks write the trial point into the fit's parameters before they evaluate the
 * fit's model. Run starts from the fit's current parameters and leaves GSL's solution there. Data
 * and parameter counts are fixed at construction, so the fit must keep them until Run.
 */
#include "bench/gsllm.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>

#include <cmath>

#include "pelko/pelkolib.h"

CGslLM::CGslLM(Cfit &fit, double xtol, double gtol, int maxIter)
    : fit_(fit), xtol_(xtol), gtol_(gtol), maxIter_(maxIter) {
  // Makes GSL return error codes instead of aborting, for the whole process.
  gsl_set_error_handler_off();
  // Slot t * p + i is parameter i of term t; free_ lists the unfixed slots in ascending order.
  const int slots = fit.GetnExp() * fit.GetnParm();
  for (int k = 0; k < slots; ++k)
    if (!fit.fix[k]) free_.push_back(k);
  d_.resize(fit.GetnParm());
  fdf_.f = Residuals;
  fdf_.df = Jacobian;
  fdf_.n = fit.GetnData();
  fdf_.p = free_.size();
  fdf_.params = this;
  const gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
  work_ = gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, fdf_.n, fdf_.p);
  start_ = gsl_vector_alloc(fdf_.p);
  covar_ = gsl_matrix_alloc(fdf_.p, fdf_.p);
}

CGslLM::~CGslLM() {
  gsl_matrix_free(covar_);
  gsl_vector_free(start_);
  gsl_multifit_nlinear_free(work_);
}

void CGslLM::Move(const gsl_vector *v) {
  for (size_t k = 0; k < free_.size(); ++k) fit_.parm[free_[k]] = gsl_vector_get(v, k);
}

int CGslLM::Residuals(const gsl_vector *v, void *self, gsl_vector *f) {
  CGslLM &me = *static_cast<CGslLM *>(self);
  me.Move(v);
  for (int j = 0; j < me.fit_.nData; ++j)
    gsl_vector_set(f, j, me.fit_.Func(me.fit_.x[j]) - me.fit_.y[j]);
  return GSL_SUCCESS;
}

int CGslLM::Jacobian(const gsl_vector *v, void *self, gsl_matrix *jac) {
  CGslLM &me = *static_cast<CGslLM *>(self);
  me.Move(v);
  Cfit &fit = me.fit_;
  const int p = fit.GetnParm();
  for (int j = 0; j < fit.nData; ++j) {
    size_t col = 0;
    for (int t = 0; t < fit.GetnExp(); ++t) {
      fit.DFuncTerm(fit.x[j], t, fit.parm + t * p, me.d_.data());
      // Because free_ ascends like t * p + i, col stays in step: each free slot takes the next
      // column, and fixed slots take none.
      for (int i = 0; i < p; ++i)
        if (col < me.free_.size() && me.free_[col] == t * p + i)
          gsl_matrix_set(jac, j, col++, me.d_[i]);
    }
  }
  return GSL_SUCCESS;
}

CGslOutcome CGslLM::Run() {
  CGslOutcome out;
  for (size_t k = 0; k < free_.size(); ++k) gsl_vector_set(start_, k, fit_.parm[free_[k]]);
  fdf_.nevalf = fdf_.nevaldf = 0;
  gsl_multifit_nlinear_init(start_, &fdf_, work_);
  int info = 0;
  out.status =
      gsl_multifit_nlinear_driver(maxIter_, xtol_, gtol_, 0.0, nullptr, nullptr, &info, work_);
  out.iterations = static_cast<int>(gsl_multifit_nlinear_niter(work_));
  out.nFunc = static_cast<int>(fdf_.nevalf);
  out.nJac = static_cast<int>(fdf_.nevaldf);
  Move(gsl_multifit_nlinear_position(work_));
  double norm = 0;
  // This is the squared residual norm, so error is the sum of squared residuals.
  gsl_blas_ddot(gsl_multifit_nlinear_residual(work_), gsl_multifit_nlinear_residual(work_), &norm);
  out.error = norm;
  const int slots = fit_.GetnExp() * fit_.GetnParm();
  out.parms.assign(fit_.parm, fit_.parm + slots);
  out.stdErr.assign(slots, 0);
  const double dof = static_cast<double>(fdf_.n) - static_cast<double>(fdf_.p);
  // With error 2, 12 points and 4 free parameters, dof is 8, and each variance is 0.25 times its
  // covariance diagonal entry.
  if (dof > 0 &&
      gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(work_), 0.0, covar_) == GSL_SUCCESS)
    for (size_t k = 0; k < free_.size(); ++k)
      out.stdErr[free_[k]] = std::sqrt(out.error / dof * gsl_matrix_get(covar_, k, k));
  return out;
}
