#include "forms/runstate.h"

#include "pelko/pelkolib.h"

const char *RunStateText(int result) {
  switch (result) {
    case kFitFinished:
      return "Fitting is finished.";
    case kFitFailed:
      return "Infinity or nonnumeric is appeard.";
    case kFitTooLarge:
      return "The fit is too large for LM Fit.";
    case kFitNoErrorBars:
      return "Points have no error bar; a weighted fit needs one on every point.";
    default:
      return "";
  }
}

const char *OutcomeText(int result) {
  const char *state = RunStateText(result);
  return *state ? state : "Fitting was stopped.";
}

std::string NoErrorBarText(int count) {
  return std::to_string(count) + (count == 1 ? " point has" : " points have") +
         " no error bar; a weighted fit needs one on every point.";
}
