/*
 * Answers name and count questions by scanning the engine's fit list.
 */
#include "document/fitnamerules.h"

#include "pelko/pelkolib.h"

Cfit *FitNamed(Cpelkolib &fitlib, const std::string &name) {
  for (int i = 0; i < fitlib.GetnFit(); ++i) {
    if (name == fitlib.GetFit(i)->name) return fitlib.GetFit(i);
  }
  return nullptr;
}

std::string NewFitProblem(Cpelkolib &fitlib, const std::string &name) {
  // The name is checked before the count, so a duplicate is reported even when the list is full.
  if (FitNamed(fitlib, name)) return "A fit named \"" + name + "\" exists already.";
  if (fitlib.GetnFit() >= Cpelkolib::maxFit)
    return "A document holds at most " + std::to_string(Cpelkolib::maxFit) + " fits.";
  return {};
}
