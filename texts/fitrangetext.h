// A fit range as the run dialogs and --range take it: two texts, Lo and Hi,
// each a number or empty for an open end.
#pragma once

#include <string>
#include <string_view>

struct FitRangeRead {
  double lo, hi;        // open ends are infinite
  std::string problem;  // why the texts are no range, one sentence; empty when they are
};

// Blanks around a number are allowed; text that is not one whole finite
// number, or Lo above Hi, is a problem.
FitRangeRead ReadFitRange(std::string_view lo, std::string_view hi);

// One end as a box shows it: empty when open, else the shortest text that
// reads back as the same number.
std::string FitRangeEndText(double end);
