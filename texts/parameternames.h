// What a fit's parameters are called in the LM table, the Results window and
// the report.
#pragma once

#include <string>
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

inline constexpr const char *kUnusedParameter = "unused";
