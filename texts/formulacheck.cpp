#include "texts/formulacheck.h"

#include "pelko/pelkolib.h"
#include "texts/parameternames.h"

FormulaCheck CheckFormula(const std::string &text) {
  Cformula probe;
  if (!probe.SetFormula(text.c_str())) return {probe.GetFormulaError(), {}};
  return {{}, ParameterNames(probe.GetFormula(), probe.GetnParm())};
}

std::string NameList(const std::vector<std::string> &names) {
  std::string list;
  for (const std::string &name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}
