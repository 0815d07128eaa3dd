// The residuals that the panel under the plot shows, taken once per draw:
// each fit's, and the panel's axis and title that they make.
#pragma once

#include <string_view>
#include <vector>

#include "plot/residualaxis.h"

class CpelkoDoc;
class FitParmSource;

struct PanelResiduals {
  // Per fit, its residuals at its points (NaN leaves a point out); empty
  // for a fit that shows none.
  std::vector<std::vector<double>> values;
  ResidualAxis axis;
  int weightedFits = 0;
  int plainFits = 0;

  static PanelResiduals Take(CpelkoDoc &doc, FitParmSource &parms);
  // (y − f)/σ when every fit shown is weighted, y − f when none is.
  std::string_view Title() const;
};
