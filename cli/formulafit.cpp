/*
 * Turns one of a document's fits into a fit of a formula. GiveFormula checks the text first. A fit
 * that is already a formula fit is changed in place while holding its lock. Any other fit is
 * replaced: FormulaFitLike builds a copy with the old fit's name, points and run settings, which
 * is put into the same library slot. The document is marked modified only when one of these
 * succeeds.
 */
#include "cli/formulafit.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "document/fitplace.h"
#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "run/runsettings.h"
#include "texts/formulacheck.h"

namespace {

// A formula fit of fit's name, points and settings, or null without memory.
std::unique_ptr<Cfit> FormulaFitLike(Cfit &fit, const std::string &formula) {
  // The formula is set before anything is copied, so a bad formula costs no copy of the points.
  auto made = std::make_unique<Cformula>();
  if (!made->SetFormula(formula.c_str())) return nullptr;
  std::memcpy(made->name, fit.name, sizeof fit.name);
  std::vector<double> points;
  // Four doubles per point, x, y and the two error values, in the order AddPoints reads them.
  points.reserve(4 * static_cast<std::size_t>(fit.GetnData()));
  for (int i = 0; i < fit.GetnData(); ++i) {
    double x, y, e1, e2;
    fit.GetData(i, &x, &y, &e1, &e2);
    points.insert(points.end(), {x, y, e1, e2});
  }
  if (!made->AddPoints(points.data(), fit.GetnData())) return nullptr;
  // Any step failing gives null; the caller reports each such case as an allocation failure.
  if (!RunSettings::Of(fit).WriteTo(*made)) return nullptr;
  return made;
}

}  // namespace

std::string GiveFormula(CpelkoDoc &doc, int index, const std::string &formula) {
  const FormulaCheck check = CheckFormula(formula);
  if (!check.Ok()) return check.error;
  Cpelkolib &fitlib = *doc.fitlib;
  Cfit &fit = *fitlib.GetFit(index);
  try {
    if (auto *typed = dynamic_cast<Cformula *>(&fit)) {
      // The recursive lock covers both dropping the parameters and setting the formula.
      std::lock_guard<std::recursive_mutex> guard(fit.lock);
      // Example: a formula naming 3 parameters keeps a fit's 3 parameters; naming 2, it clears
      // them.
      if (static_cast<int>(check.names.size()) != fit.GetnParm()) fit.ClearParm();
      if (!typed->SetFormula(formula.c_str())) return typed->GetFormulaError();
    } else {
      std::unique_ptr<Cfit> made = FormulaFitLike(fit, formula);
      if (!made) return "Allocation failure.";
      // Run records kept under the old fit's name are forgotten before that fit leaves the
      // library.
      doc.runRecords.Forget(fit.name);
      TakeFit(fitlib, index);
      PutFit(fitlib, std::move(made), index);
    }
  } catch (const std::bad_alloc &) {
    return "Allocation failure.";
  }
  doc.SetModifiedFlag(true);
  return {};
}
