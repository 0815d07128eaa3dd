// The texts of a run's outcome.
#pragma once

#include <string>

// The state a run dialog shows when a run has ended; a stopped run leaves
// the state empty.
const char *RunStateText(int result);

// The outcome line of scripted use: the state texts, and one for a stopped
// run.
const char *OutcomeText(int result);

// Why a weighted run is refused: `count` points in use have no error bar.
std::string NoErrorBarText(int count);
