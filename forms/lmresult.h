// A fit's parameters as the LM Fit dialog shows them: term by term, each
// value with the standard error from the fit's last Levenberg-Marquardt run
// while the parameters and data of that run stand.
#pragma once

#include <string>
#include <vector>

class Cfit;

struct LMResultText {
  std::string note;                             // why no standard errors are shown, or empty
  std::vector<std::string> names;               // one per parameter of a term
  std::vector<std::vector<std::string>> cells;  // [term][parameter]
};

LMResultText LMResult(Cfit &fit);

// The parameter names of a model's formula text ("Parameters : f_i(>=0),
// mu_i, sig_i" gives f, mu, sig), or p0, p1, ... when it names not exactly
// `count` of them.
std::vector<std::string> ParameterNames(const char *formula, int count);

// "value ± error": the error to two digits, the value to those digits (at
// least six significant ones, trailing zeros kept).
std::string FormatWithError(double value, double error);
