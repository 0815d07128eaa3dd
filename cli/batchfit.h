// A minimiser run from the command line, as the run dialogs do it: the
// settings go into the fit, the minimiser runs on a worker thread, a look at
// it is printed once a second, and the outcome at the end.
#pragma once

#include <cstdio>

#include "cli/batchoptions.h"
#include "forms/runstate.h"

class Cfit;

// Stores the settings the options give into the fit; the others keep the
// fit's values.
void StoreRunSettings(Cfit &fit, const BatchOptions &options);

// Runs options.method (given) on the fit with the settings it holds,
// stopping it after options.seconds, and writes its progress lines and
// outcome to progress. Returns the minimiser's result (kFitFinished, ...).
int RunBatchFit(Cfit &fit, const BatchOptions &options, std::FILE *progress);
