// The state text a run dialog shows when a run has ended.
#pragma once

#include "engine/pelkolib.h"

// A stopped run leaves the state empty.
inline const char *RunStateText(int result) {
  switch (result) {
    case kFitFinished:
      return "Fitting is finished.";
    case kFitFailed:
      return "Infinity or nonnumeric is appeard.";
    case kFitTooLarge:
      return "The fit is too large for LM Fit.";
    default:
      return "";
  }
}
