// A minimiser run from the command line, as the run dialogs do it: the
// options give the run settings, the minimiser runs on a worker thread, a
// look at it is printed once a second, and the outcome at the end.
#pragma once

#include <cstdio>

#include "cli/batchoptions.h"
#include "run/runsettings.h"
#include "run/runsummary.h"

class Cfit;

// The fit's settings with those the options give for their method.
RunSettings WithOptions(RunSettings settings, const BatchOptions &options);

// Runs options.method (given) on the fit with the settings it holds,
// stopping it after options.seconds, and writes its progress lines and
// outcome to progress.
RunSummary RunBatchFit(Cfit &fit, const BatchOptions &options, std::FILE *progress);
