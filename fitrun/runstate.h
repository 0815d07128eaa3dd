// The state text a run dialog shows when a run has ended.
#pragma once

// 0: converged or step count reached; 2: the error is not finite; a
// stopped run (1) leaves the state empty.
inline const char *RunStateText(int result) {
  switch (result) {
    case 0:
      return "Fitting is finished.";
    case 2:
      return "Infinity or nonnumeric is appeard.";
    default:
      return "";
  }
}
