// A fit's parameters as the LM Fit dialog and scripted LM runs show them:
// term by term, each value with the standard error from the fit's last
// Levenberg-Marquardt run while the parameters and data of that run stand.
#pragma once

#include <string>
#include <vector>

class Cfit;

struct LMResultText {
  std::string note;  // why no standard errors are shown, or empty
  // One heading per parameter of a term: the name every term gives it, or
  // empty when the terms name it differently (a Peaks fit of several
  // shapes); each cell below an empty heading begins with its own name.
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> cells;  // [term][parameter]
};

// A Peaks term shows its shape by name and leaves the parameters its shape
// does not use blank.
LMResultText LMResult(Cfit &fit);
