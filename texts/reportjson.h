// The report file of scripted use: one JSON object {"fits": [...]} with a
// fit's settings, statistics, parameters, peak quantities and correlations.
#pragma once

#include <string>
#include <vector>

#include "texts/fitreport.h"

// Doubles with 17 significant digits, so that they read back exactly; null
// for a number that is not finite, for the method and status of a fit not
// run, an open range end or no range at all.
std::string ReportJson(const std::vector<FitReport> &fits);
