/*
 * Turns a fit into the LM table's text. LMResult asks ParameterNames for every term's names, which
 * come out term-major. Heading derives one column heading per parameter from them. A note is
 * chosen from the fit's LM error state, and then each term fills one row of cells. ValueText picks
 * the form of each cell in order: a fixed mark, then a note that the value is held at a limit,
 * then the value with its standard error, and finally the bare value.
 */
#include "texts/lmresult.h"

#include <string_view>

#include "analysis/shapecatalogue.h"
#include "pelko/pelkolib.h"
#include "texts/fitreport.h"
#include "texts/numbertext.h"
#include "texts/parameternames.h"
#include "texts/reporttext.h"

namespace {

// The heading of parameter j: the name all terms give it, else empty;
// without terms, the formula's.
std::string Heading(Cfit &fit, const std::vector<std::string> &names, int j) {
  const int nParm = fit.GetnParm();
  if (names.empty()) return ParameterNames(fit.GetFormula(), nParm)[j];
  const std::string &first = names[j];
  // names is term-major, so stepping by nParm from j visits parameter j of every term; e.g. with
  // nParm 5 and j 2 it compares slots 2, 7, 12 and so on.
  for (size_t k = j; k < names.size(); k += nParm)
    if (names[k] != first) return {};
  // A column that every term marks unused gets an empty heading rather than the word itself.
  return first == kUnusedParameter ? std::string() : first;
}

// Fixed values marked "#" as the Function dialog marks them; free ones
// with their standard error when there is one, or held at a limit.
std::string ValueText(Cfit &fit, int term, int index) {
  double value = 0, grad = 0, error = 0;
  int fixed = 0;
  fit.GetParm(term, index, &value, &grad, &fixed);
  if (fixed) return FormatG(value) + "#";
  if (const std::string held = HeldText(fit, term, index); !held.empty())
    return FormatG(value) + " (" + held + ")";
  if (fit.GetLMError(term, index, &error)) {
    if (std::string quoted = ValueWithError(value, error); !quoted.empty()) return quoted;
  }
  return FormatG(value);
}

}  // namespace

LMResultText LMResult(Cfit &fit) {
  LMResultText result;
  const int nParm = fit.GetnParm();
  const bool peaks = std::string_view(fit.GetType()) == "Peaks";
  const std::vector<std::string> names = ParameterNames(fit);
  for (int j = 0; j < nParm; ++j) result.names.push_back(Heading(fit, names, j));
  switch (fit.GetLMErrorState()) {
    case kLMErrorsSingular:
      result.note = "No standard errors: the parameters are not independent (singular matrix).";
      break;
    case kLMErrorsTooFewPoints:
      result.note = "No standard errors: no more data points than free parameters.";
      break;
    default:
      break;
  }
  for (int t = 0; t < fit.GetnExp(); ++t) {
    std::vector<std::string> row;
    for (int j = 0; j < nParm; ++j) {
      const std::string &name = names[t * nParm + j];
      std::string text;
      // Slot 0 of a Peaks term holds the shape code, so its cell shows the shape's name, not the
      // number.
      if (peaks && j == 0) {
        text = Shape(PeakShapeOf(fit.parm[t * nParm])).name;
      } else if (name != kUnusedParameter) {
        text = ValueText(fit, t, j);
        // Under an empty heading each cell carries its own name, such as "area " followed by the
        // value text.
        if (result.names[j].empty()) text = name + " " + text;
      }
      row.push_back(std::move(text));
    }
    result.cells.push_back(std::move(row));
  }
  return result;
}
