// Everything the Results window and the report file say of one fit: its
// settings, statistics, parameters with standard errors, peak quantities
// and the correlations, at the fit's current parameters.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/derivedquantities.h"
#include "analysis/fitstatistics.h"
#include "document/runrecords.h"

class Cfit;

// How a parameter held at a limit of the model, or at a bound of its own,
// is marked where a free one shows its standard error.
inline constexpr const char *kAtLimitText = "at limit";
inline constexpr const char *kAtLowerBoundText = "at lower bound";
inline constexpr const char *kAtUpperBoundText = "at upper bound";

struct ParameterReport {
  int term;
  int index;
  std::string name;
  double value;
  double stderr_;  // not a number when there is none
  bool fixed;
  int atLimit;          // GetLMAtLimit: -1 held at a lower limit, 1 at an upper one, else 0
  double lower, upper;  // its bounds; an infinite end is open
  std::string held;     // HeldText
};

struct FitReport {
  std::string name;
  std::string type;
  std::string formula;  // a formula fit's formula as typed; empty for other types
  std::string method;  // "lm", "cg", "sa", or empty when it was not run
  // How the last run ended, in a word ("stopped", OutcomeName) and in a
  // sentence (OutcomeText); both empty when it was not run.
  std::string status;
  std::string outcome;
  bool converged;  // false when the last run ended in any other way than finished
  int weights;     // the fit's kWeights value
  int errors;      // its kErrors value: how the standard errors are scaled
  double lo, hi;   // the fit range; infinite ends are open
  FitStatistics statistics;
  int errorState;  // the fit's GetLMErrorState after the errors were computed
  std::vector<ParameterReport> parameters;  // term-major
  std::vector<DerivedQuantity> derived;
  // Over all parameters in the same order, row-major; not a number in the
  // rows and columns of fixed ones, everywhere when there are no errors.
  std::vector<double> correlation;
};

// Computes the standard errors at the current parameters (CalcErrors) unless
// those of the last run still stand. run: how the fit's last run ended, if
// it still stands as that run left it.
FitReport MakeFitReport(Cfit &fit, const std::optional<LastRun> &run);

// kAtLowerBoundText or kAtUpperBoundText for a free parameter held at a
// bound of its own, kAtLimitText at a limit of the model, else empty.
std::string HeldText(Cfit &fit, int term, int index);

// "none", "bars" or "poisson": the name of a kWeights value in a report.
const char *WeightsName(int weights);
// "scaled" or "absolute": the name of a kErrors value in a report.
const char *ErrorsName(int errors);
