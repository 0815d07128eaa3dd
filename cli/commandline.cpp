#include "cli/commandline.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
CommandLine Answer(CommandLine::Action action) {
  CommandLine result;
  result.action = action;
  return result;
}
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string> &args) {
  CommandLine result;
  bool version = false;
  bool optionsEnded = false;
  auto fail = [&result](const std::string &why) {
    if (result.error.empty()) result.error = why;
  };
  for (const std::string &arg : args) {
    if (!optionsEnded) {
      if (arg == "--") {
        optionsEnded = true;
        continue;
      }
      if (arg == "-h" || arg == "--help") return Answer(CommandLine::Action::Help);
      if (arg == "-v" || arg == "--version") {
        version = true;
        continue;
      }
      if (arg.size() > 1 && arg[0] == '-') {
        fail("unknown option '" + arg + "'");
        continue;
      }
    }
    if (result.file.empty())
      result.file = arg;
    else
      fail("only one document can be opened ('" + result.file + "', '" + arg + "')");
  }
  if (version) return Answer(CommandLine::Action::Version);
  if (!result.error.empty()) result.action = CommandLine::Action::Error;
  return result;
}

std::string StartProblem(const std::vector<std::string> &args) {
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char *value = std::getenv(name);
    if (value && *value) return {};
  }
  if (std::find(args.begin(), args.end(), "-platform") != args.end()) return {};
  const CommandLine line = ParseCommandLine(args);
  if (line.action == CommandLine::Action::Error) return line.error;
  if (line.file.empty()) return {};
  // Opened as the document is, so that a pipe without a writer does not wait.
  const int fd = ::open(line.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "cannot open '" + line.file + "': " + std::strerror(errno);
  ::close(fd);
  return {};
}

std::string HelpText() {
  return "Usage: pelko [OPTION]... [FILE]\n"
         "Fit models to x-y data interactively. Opens FILE, a pelko document\n"
         "(*.pelko), or starts with a new document.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -v, --version  show the version and exit\n"
         "\n"
         "Qt's standard options (-platform, -style, -display, ...) are also accepted.\n";
}

std::string VersionText() { return "pelko " PELKO_VERSION "\n"; }
