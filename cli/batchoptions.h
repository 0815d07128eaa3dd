// The options of scripted use: fitting and exporting without a window.
// Plain C++, read before anything of Qt exists.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/datacolumns.h"

enum class BatchMethod { None, CG, SA, LM };

struct BatchOptions {
  std::string document;  // the document to start from; empty for a new one
  std::string fit;       // --fit: name or index of the fit to run, or name of the new fit
  BatchMethod method = BatchMethod::None;
  std::optional<double> seconds;  // stop the run after this long

  // The run settings as typed; they are read by their leading number, as
  // the run dialogs read their boxes.
  std::optional<std::string> increment, tolerance;      // CG (tolerance: LM too)
  std::optional<std::string> variation, temperature;    // SA
  std::optional<std::string> totalSteps, coolingSteps;  // SA
  std::optional<std::string> maxIterations;             // LM

  // A new fit made from a data file and a parameter text.
  std::string data;
  std::string type;
  std::optional<std::string> parameters;
  std::optional<DataColumns> columns;  // --columns; the file's own otherwise

  std::string save;
  std::string exportCsv;
  std::string exportGraph;
  int width = 700;  // the graph's size in pixels, that of the main window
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

// The section of --help on scripted use.
std::string BatchHelpText();
