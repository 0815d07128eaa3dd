// A formula as the user types it, checked before any fit takes it: why it
// cannot be a model, or the names of its parameters.
#pragma once

#include <string>
#include <vector>

struct FormulaCheck {
  std::string error;               // "column 9: ')' expected"; empty when the formula holds
  std::vector<std::string> names;  // its parameters, in the order they first appear
  bool Ok() const { return error.empty(); }
};

FormulaCheck CheckFormula(const std::string &text);

// "A, tau, c": the names as lists show them.
std::string NameList(const std::vector<std::string> &names);
