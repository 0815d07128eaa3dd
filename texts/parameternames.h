// What a fit's parameters are called in the LM table, the Results window and
// the report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Cfit;

// The parameter names of a model's formula text ("Parameters : f_i(>=0),
// mu_i, sig_i" gives f, mu, sig), or p0, p1, ... when it names not exactly
// `count` of them.
std::vector<std::string> ParameterNames(const char *formula, int count);

// Every parameter of the fit, term-major. A Peaks term's are named by its
// shape: "shape" for the code, then the shape's own ("area", "centre",
// "FWHM", ...), and kUnusedParameter for those it does not use; other
// types repeat their formula's names in each term.
std::vector<std::string> ParameterNames(Cfit &fit);

// The index within term `term` of the parameter the Function dialog calls
// name, in any letter case; -1 when the term has none of that name.
int ParameterIndex(Cfit &fit, int term, std::string_view name);

inline constexpr const char *kUnusedParameter = "unused";
