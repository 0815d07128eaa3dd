// The options of scripted use: fitting and exporting without a window.
// Plain C++, read before anything of Qt exists.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run/runmethod.h"
#include "texts/datacolumns.h"

// One --bound: the parameter NAME of term TERM (counted from 1) kept within
// lower and upper; an open end is infinite.
struct BoundOption {
  std::string entry;  // as given, to name it in messages
  int term = 0;       // counted from 0
  std::string name;
  double lower = 0, upper = 0;
};

struct BatchOptions {
  std::string document;  // the document to start from; empty for a new one
  std::string fit;       // --fit: name or index of the fit to run, or name of the new fit
  std::optional<RunMethod> method;  // none: no run
  std::optional<double> seconds;    // stop the run after this long

  // The run settings given; each is one whole number, finite, and an
  // integer where the setting counts.
  std::optional<double> increment, tolerance;    // CG (tolerance: LM too)
  std::optional<double> variation, temperature;  // SA
  std::optional<int> totalSteps, coolingSteps;   // SA
  std::optional<int> maxIterations;              // LM

  // The fit's weights and range, stored into it before anything else.
  std::optional<int> weights;                      // a kWeights value
  std::optional<int> errors;                       // kErrorsScaled or kErrorsAbsolute
  std::optional<std::pair<double, double>> range;  // open ends are infinite
  std::vector<BoundOption> bounds;                 // --bound, in the order given

  // A new fit made from a data file and a parameter text, or a guess from
  // its data: a Peaks shape list or a number of terms.
  std::string data;
  std::string type;
  std::string formula;  // the fit's formula: its type is then Formula
  std::optional<std::string> parameters;
  std::optional<std::string> guess;
  std::optional<DataColumns> columns;  // --columns; the file's own otherwise
  bool helpParameters = false;         // print the parameters' names, nothing else

  std::string save;
  std::string exportCsv;
  std::string exportGraph;
  std::string report;  // FILE.json or FILE.txt
  int width = 700;     // the graph's size in pixels, that of the main window
  int height = 600;
};

struct BatchParse {
  BatchOptions options;
  std::string error;  // one line naming the problem; empty when the options hold
};

// True when the arguments (without the program name) ask for scripted use:
// one of its options appears before "--".
bool IsBatchCommandLine(const std::vector<std::string> &args);

BatchParse ParseBatchOptions(const std::vector<std::string> &args);

// True when the report file is to be JSON (its name ends in .json), false
// for the tab-separated text.
bool IsJsonReport(const std::string &path);

// The section of --help on scripted use.
std::string BatchHelpText();
