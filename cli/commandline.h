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

// Why the window cannot start, one line; empty when it may. Without a
// display (no DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM or -platform) Qt's
// options cannot be told from mistyped ones, and a window could not show a
// message: a command line that is not understood, or a file that cannot be
// opened, ends here instead of in an abort of the platform plug-in.
std::string StartProblem(const std::vector<std::string> &args);

std::string HelpText();
std::string VersionText();
