/*
 * Trial fits run on a library instance of their own: the constructor creates the fit and loads the
 * points, SetParms loads starting values, Fit runs Levenberg-Marquardt under a stop token, and
 * Error and Bic score the result. Failures while creating or loading become exceptions.
 */
#include "analysis/scratchfit.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

ScratchFit::ScratchFit(std::string_view type, const double *x, const double *y, int n,
                       std::string_view formula)
    : fit_(lib_.AddFit("guess", std::string(type).c_str())) {
  // A null fit from AddFit, like any point AddData refuses, is reported as an allocation failure.
  if (!fit_) throw std::bad_alloc();
  if (auto *typed = dynamic_cast<Cformula *>(fit_);
      typed && !typed->SetFormula(std::string(formula).c_str()))
    throw std::invalid_argument(typed->GetFormulaError());
  for (int i = 0; i < n; ++i)
    if (!fit_->AddData(x[i], y[i])) throw std::bad_alloc();
}

void ScratchFit::SetParms(const std::vector<double> &parm, const std::vector<int> &fixed) {
  fit_->ClearParm();
  for (size_t k = 0; k < parm.size(); ++k)
    if (!fit_->AddParm(parm[k], fixed[k])) throw std::bad_alloc();
}

std::vector<double> ScratchFit::Parms() const {
  return {fit_->parm, fit_->parm + fit_->nExp * fit_->nParm};
}

std::vector<int> ScratchFit::Fixed() const {
  return {fit_->fix, fit_->fix + fit_->nExp * fit_->nParm};
}

double ScratchFit::Value(double x) { return fit_->Func(x); }

bool ScratchFit::Fit(std::stop_token stop) {
  if (stop.stop_requested()) return false;
  // While LMFit runs, a stop request on the token calls SetStop on the engine; the relay is
  // removed when Fit returns.
  const std::stop_callback relay(stop, [this] { fit_->SetStop(); });
  const int result = fit_->LMFit();
  return result != kFitFailed && result != kFitStopped && !stop.stop_requested() &&
         std::isfinite(Error());
}

double ScratchFit::Error() { return fit_->Error(); }

double ScratchFit::Bic() {
  const int n = fit_->GetnData();
  int free = 0;
  for (int k = 0; k < fit_->nExp * fit_->nParm; ++k) free += fit_->fix[k] == 0;
  return n * std::log(Error() / n) + free * std::log(static_cast<double>(n));
}
