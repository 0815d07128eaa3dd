// A fit of its own, outside any document, for the trial runs of a guess.
#pragma once

#include <stop_token>
#include <string_view>
#include <vector>

#include "pelko/pelkolib.h"

class ScratchFit {
 public:
  // A fit of model type `type` (a built-in type name) over n points; a
  // Formula fit takes `formula` as its formula, which must be one that
  // Cformula::SetFormula takes.
  ScratchFit(std::string_view type, const double *x, const double *y, int n,
             std::string_view formula = {});
  ScratchFit(const ScratchFit &) = delete;
  ScratchFit &operator=(const ScratchFit &) = delete;

  // Replaces the parameters, term-major, with their fixed flags.
  void SetParms(const std::vector<double> &parm, const std::vector<int> &fixed);
  std::vector<double> Parms() const;
  std::vector<int> Fixed() const;
  // The model's value at x.
  double Value(double x);
  // Runs Levenberg-Marquardt; true when it ended on a finite error, not
  // stopped by `stop`.
  bool Fit(std::stop_token stop = {});
  // The sum of squared residuals and the Bayesian information criterion
  // n·ln(χ²/n) + k·ln(n), k the free parameters.
  double Error();
  double Bic();

 private:
  Cpelkolib lib_;
  Cfit *fit_;
};
