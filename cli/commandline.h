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
// display for the platform Qt would use (-platform, QT_QPA_PLATFORM, or the
// window system of DISPLAY or WAYLAND_DISPLAY), Qt's plug-in would abort the
// program and a window could not show a message: a command line that is
// not understood, a file that cannot be opened, or else the missing
// display itself ends here.
std::string StartProblem(const std::vector<std::string> &args);

// Why an empty document name is refused.
inline constexpr const char *kEmptyDocumentName =
    "the document name is empty: give a file, or none for a new document";

std::string HelpText();
std::string VersionText();
