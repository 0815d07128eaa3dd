/*
 * Derives what a fit's parameters are called. The names come from a formula's "Parameters :" line,
 * or, for a Peaks fit of kPeaksParms per term, from each term's shape code. ParameterIndex looks a
 * name up in the same term-major list, so its indices agree with the LM table and the report.
 */
#include "texts/parameternames.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>

#include "analysis/shapecatalogue.h"
#include "pelko/pelkolib.h"
#include "texts/numbertext.h"

std::vector<std::string> ParameterNames(const char *formula, int count) {
  std::vector<std::string> names;
  const std::string text = formula ? formula : "";
  const std::string key = "Parameters :";
  const size_t at = text.find(key);
  if (at != std::string::npos) {
    // The list runs from just after the key to the end of that line; when no newline follows, npos
    // makes the length huge and substr takes the rest of the text.
    std::istringstream list(text.substr(at + key.size(), text.find('\n', at) - at - key.size()));
    std::string item;
    while (std::getline(list, item, ',')) {
      // Anything from "(" on, such as a constraint like "(>=0)", is dropped before trimming.
      std::string name(Trimmed(std::string_view(item).substr(0, item.find('('))));
      // The "_i" suffix is stripped only when a name remains, so "mu_i" gives "mu" but a bare "_i"
      // stays as it is.
      if (name.size() > 2 && name.compare(name.size() - 2, 2, "_i") == 0)
        name.resize(name.size() - 2);
      names.push_back(name);
    }
  }
  // A wrong count or any empty name replaces the whole list with p0 … p(count-1), so no fit ends
  // up with some slots named and others not.
  if (static_cast<int>(names.size()) != count ||
      std::any_of(names.begin(), names.end(), [](const std::string &n) { return n.empty(); })) {
    names.clear();
    for (int j = 0; j < count; ++j) names.push_back("p" + std::to_string(j));
  }
  return names;
}

std::vector<std::string> ParameterNames(Cfit &fit) {
  const int nParm = fit.GetnParm(), nExp = fit.GetnExp();
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(nParm) * nExp);
  // Only a Peaks fit with exactly kPeaksParms parameters per term is named by shape; any other
  // Peaks layout falls back to the formula's names.
  if (std::string_view(fit.GetType()) == "Peaks" && nParm == kPeaksParms) {
    for (int t = 0; t < nExp; ++t) {
      double code = 0, grad = 0;
      int fixed = 0;
      // The shape code is read from slot 0 of each term, so each term may name its parameters
      // differently.
      fit.GetParm(t, 0, &code, &grad, &fixed);
      const ShapeInfo &shape = Shape(PeakShapeOf(code));
      names.emplace_back("shape");
      for (int i = 0; i < kPeaksParms - 1; ++i)
        names.emplace_back(i < shape.nUsed ? shape.parms[i] : kUnusedParameter);
    }
    return names;
  }
  const std::vector<std::string> perTerm = ParameterNames(fit.GetFormula(), nParm);
  for (int t = 0; t < nExp; ++t) names.insert(names.end(), perTerm.begin(), perTerm.end());
  return names;
}

int ParameterIndex(Cfit &fit, int term, std::string_view name) {
  const int nParm = fit.GetnParm();
  if (term < 0 || term >= fit.GetnExp()) return -1;
  const std::vector<std::string> names = ParameterNames(fit);
  for (int j = 0; j < nParm; ++j) {
    const std::string &candidate = names[static_cast<size_t>(term) * nParm + j];
    // Matching is byte-wise with tolower on each character, so case is ignored only for
    // single-byte letters.
    if (candidate.size() == name.size() &&
        std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        }))
      return j;
  }
  return -1;
}
