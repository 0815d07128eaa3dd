// What the command line asks of pelko. Read before any window exists, so
// that --help and --version answer on the terminal without a display.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::string file;   // the document to open; empty for a new document
  std::string error;  // what was wrong, for Action::Error
};

// args holds the arguments without the program name. Help and version win
// over everything else, so "pelko -platform xcb --help" still answers.
CommandLine ParseCommandLine(const std::vector<std::string> &args);

std::string HelpText();
std::string VersionText();
