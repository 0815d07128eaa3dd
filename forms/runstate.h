// The texts of a run: whether its settings can start it, and its outcome.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "run/runmethod.h"

class Cfit;

// Whether a run of the fit's results is kept as its last method's: not
// when the run refused the fit and changed nothing.
bool RunChangedFit(int result);

// Why the fit's settings for method cannot start a run, one sentence; empty
// when they can. The minimisers' own rules stay: SA total steps 0 runs until
// it is stopped (allowed when canStop), cooling steps 0 never cools, a CG
// increment of 0 collapses the bracket.
std::string RunSettingsProblem(Cfit &fit, RunMethod method, bool canStop);

// The state a run dialog shows when a run has ended with result, at the
// fit's error; iterationLimit is the LM setting the run had. A stopped run
// leaves the state empty, but for LM, whose standard errors then belong to
// the point where it stopped.
std::string RunStateText(RunMethod method, int result, double error, int iterationLimit);

// The outcome line of scripted use and of the Results window: the state
// texts, one for a stopped run, and one for a result it does not know.
std::string OutcomeText(RunMethod method, int result, double error, int iterationLimit);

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
