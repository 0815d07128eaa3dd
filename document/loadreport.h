// What loading a document found, for the caller to show: the window in
// message boxes, scripted use on its error stream.
#pragma once

#include <string>
#include <vector>

struct LoadReport {
  bool ok = false;  // the file was read; a document that was not is a new one
  // What the reader changed or left out of a file it read.
  std::vector<std::string> warnings;
  std::string error;  // why the file was not read; empty when ok

  // Everything in the order it was found: the warnings, then the error.
  std::vector<std::string> Messages() const {
    std::vector<std::string> all = warnings;
    if (!error.empty()) all.push_back(error);
    return all;
  }
};
