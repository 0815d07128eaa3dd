// A fit's report as tab-separated text, the Results window's Copy, which
// pastes into a spreadsheet as one value per cell.
#pragma once

#include <string>
#include <utility>

#include "texts/fitreport.h"

// A value and its standard error as they are quoted:
// - the error to two significant digits, the value to the same decimal
//   place, trailing zeros kept ("2.500", "0.010");
// - but where the error's leading digit lies above the value's, the value
//   keeps four significant digits, so that a large error never rounds it
//   away ("24.69" with "3100", not "0"; "3.14" with "0.10" as usual);
// - an error below what the value's 17 digits can tell: the value in its
//   shortest exact form and the error as "%.2g" ("2.0000000000000004",
//   "1.8e-16");
// - values (or errors, when larger) outside 1e-5 .. 1e15 in scientific
//   notation, both with the value's exponent ("6.0221e+23", "0.0012e+23"),
//   or each with its own when the value keeps its four digits ("1.000e-20",
//   "1.0e-17").
// Without a finite positive error the value alone, to 15 significant
// digits, and an empty error.
std::pair<std::string, std::string> ValueAndError(double value, double error);

// "value ± error" as ValueAndError quotes them; empty without an error, for
// the caller to show the value in its own way.
std::string ValueWithError(double value, double error);

// Settings and statistics, then the parameters (term, name, value, standard
// error, "fixed"), the peak quantities and the correlation matrix; a cell
// without a number is empty.
std::string ReportText(const FitReport &fit);
