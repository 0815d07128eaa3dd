// A fit's report as tab-separated text, the Results window's Copy, which
// pastes into a spreadsheet as one value per cell.
#pragma once

#include <string>
#include <utility>

#include "forms/fitreport.h"

// A value and its standard error as they are quoted: the error to two
// significant digits, the value to the same decimal place, trailing zeros
// kept. Without a finite positive error the value alone, to 15 significant
// digits, and an empty error.
std::pair<std::string, std::string> ValueAndError(double value, double error);

// "value ± error" as ValueAndError quotes them; empty without an error, for
// the caller to show the value in its own way.
std::string ValueWithError(double value, double error);

// Settings and statistics, then the parameters (term, name, value, standard
// error, "fixed"), the peak quantities and the correlation matrix; a cell
// without a number is empty.
std::string ReportText(const FitReport &fit);
