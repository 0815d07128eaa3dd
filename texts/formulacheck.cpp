/*
 * Checks a typed formula by parsing it in a throwaway Cformula, returning either its error or its
 * parameter names, and joins names into a comma-separated list.
 */
#include "texts/formulacheck.h"

#include "pelko/pelkolib.h"

FormulaCheck CheckFormula(const std::string &text) {
  Cformula probe;
  if (!probe.SetFormula(text.c_str())) return {probe.GetFormulaError(), {}};
  FormulaCheck check;
  for (int k = 0; k < probe.GetnParm(); ++k) check.names.emplace_back(probe.GetParmName(k));
  return check;
}

std::string NameList(const std::vector<std::string> &names) {
  std::string list;
  for (const std::string &name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}
