// The texts of a run: whether its settings can start it, and its outcome.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "run/runmethod.h"
#include "run/runsummary.h"

class Cfit;

// The state a run dialog shows when a run has ended. A stopped run leaves
// the state empty, but for LM, whose standard errors then belong to the
// point where it stopped.
std::string RunStateText(const RunSummary &run);

// The outcome line of scripted use, the run dialogs and the Results window:
// why the model failed the run, or the state texts, one for a stopped run
// and one for a result it does not know.
std::string OutcomeText(const RunSummary &run);

// A run's result in a word or two, as the report's status gives it:
// "finished", "stopped", "failed", ...; "result N" for one it does not know.
std::string OutcomeName(int result);

// Why a weighted run is refused: `count` points in use have no error bar.
std::string NoErrorBarText(int count);

// A run going on, in the run dialog's state box and the batch's progress
// lines: "Running...     Count : 12".
std::string RunningText(int count);

// A run going on, for the status bar: "LM Fit: iteration 12, error
// 0.00032"; without the error while none has been seen (error NaN).
std::string RunProgressText(RunMethod method, int count, double error);

// Why the fit's points cannot start a run, one sentence: none lies in its
// fit range, or a weighted fit has points without error bars; empty when
// they can.
std::string RunPointsProblem(Cfit &fit);
