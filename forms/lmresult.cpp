/*
 * Builds the LM Fit dialog's table: parameter names parsed from the model's formula text, then one
 * row of formatted values per term. Each value is marked as fixed, shown with its standard error
 * when the fit reports one, or shown alone. A note explains when the last run could give no errors
 * at all.
 */
#include "forms/lmresult.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "forms/numbertext.h"
#include "pelko/pelkolib.h"

namespace {

// Strips blanks at both ends; an all-blank text gives an empty string.
std::string Trimmed(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  const size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// format must take a precision, then a double, as "%.*g" does.
std::string Formatted(const char *format, int precision, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, precision, value);
  return text;
}

}  // namespace

std::vector<std::string> ParameterNames(const char *formula, int count) {
  std::vector<std::string> names;
  const std::string text = formula ? formula : "";
  const std::string key = "Parameters :";
  const size_t at = text.find(key);
  if (at != std::string::npos) {
    // Only the rest of the key's line is split at commas; with no line end, find gives npos and
    // the substring runs to the end of the text.
    std::istringstream list(text.substr(at + key.size(), text.find('\n', at) - at - key.size()));
    std::string item;
    while (std::getline(list, item, ',')) {
      // A name ends at any "(" and loses a trailing "_i": "f_i(>=0)" gives "f".
      std::string name = Trimmed(item.substr(0, item.find('(')));
      if (name.size() > 2 && name.compare(name.size() - 2, 2, "_i") == 0)
        name.resize(name.size() - 2);
      names.push_back(name);
    }
  }
  // A wrong count or any empty name falls back to p0, p1, ..., so for a count of 0 or more names
  // has exactly count entries.
  if (static_cast<int>(names.size()) != count ||
      std::any_of(names.begin(), names.end(), [](const std::string &n) { return n.empty(); })) {
    names.clear();
    for (int j = 0; j < count; ++j) names.push_back("p" + std::to_string(j));
  }
  return names;
}

std::string FormatWithError(double value, double error) {
  int digits = 6;
  if (value != 0 && error > 0 && std::isfinite(value) && std::isfinite(error)) {
    // Example: value 123456.789, error 0.0012 gives lead 5 and last -4, so 10 digits: "123456.7890
    // ± 0.0012", the value ending at the error's second digit.
    const int lead = static_cast<int>(std::floor(std::log10(std::abs(value))));
    const int last = static_cast<int>(std::floor(std::log10(error))) - 1;
    digits = std::clamp(lead - last + 1, 6, 15);
  }
  // Trailing zeros stay: they are digits the error resolves.
  return Formatted("%#.*g", digits, value) + " \xC2\xB1 " + Formatted("%.*g", 2, error);
}

LMResultText LMResult(Cfit &fit) {
  LMResultText result;
  const int nParm = fit.GetnParm();
  result.names = ParameterNames(fit.GetFormula(), nParm);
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
      double value = 0, grad = 0, error = 0;
      int fixed = 0;
      fit.GetParm(t, j, &value, &grad, &fixed);
      // A "#" marks a fixed parameter, which is shown without an error.
      if (fixed)
        row.push_back(FormatG(value) + "#");
      else if (fit.GetLMError(t, j, &error))
        row.push_back(FormatWithError(value, error));
      else
        row.push_back(FormatG(value));
    }
    result.cells.push_back(std::move(row));
  }
  return result;
}
