/*
 * Builds fit names that no fit in the library uses yet, by trying numbered candidates against
 * FitNamed, and words the message for a fit that could not be added.
 */
#include "texts/fitnames.h"

#include "document/textcut.h"
#include "document/textlengths.h"
#include "pelko/pelkolib.h"

std::string ProposedFitName(Cpelkolib &fitlib) {
  // With two fits the search starts at "Fit 3"; if a fit already has that name, "Fit 4" is tried
  // next, and so on.
  for (int number = fitlib.GetnFit() + 1;; ++number) {
    std::string name = "Fit " + std::to_string(number);
    if (!FitNamed(fitlib, name)) return name;
  }
}

std::string UniqueFitName(Cpelkolib &fitlib, std::string_view base) {
  if (base.empty()) return ProposedFitName(fitlib);
  std::string name(CutUtf8(base, kMaxFitNameBytes));
  for (int number = 2; FitNamed(fitlib, name); ++number) {
    const std::string suffix = " " + std::to_string(number);
    // The base is cut shorter by the suffix's length, so that the base and suffix together still
    // fit within kMaxFitNameBytes.
    name = std::string(CutUtf8(base, kMaxFitNameBytes - suffix.size())) + suffix;
  }
  return name;
}

std::string AddFitFailure(const std::string &problem) {
  return "Add new fit failed." + (problem.empty() ? "" : "\n" + problem);
}
