/*
 * Reads the argument list before Qt exists and, when no display is available for the platform Qt
 * would choose, works out the one-line reason the program must stop instead. ParseCommandLine
 * walks the arguments once, keeping the first problem it meets. StartProblem asks WindowCanStart
 * first. Only when there is no display does it reuse ParseCommandLine and open the named document,
 * so a bad command line or an unreadable file is reported ahead of the missing display. HelpText
 * and VersionText give the answers printed on the terminal.
 */
#include "cli/commandline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "document/openwithoutwaiting.h"

namespace {
// Only the action is set, so file and error stay empty for Help and Version.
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
  // Only the first problem is kept, so the message names the earliest one.
  auto fail = [&result](const std::string &why) {
    if (result.error.empty()) result.error = why;
  };
  for (const std::string &arg : args) {
    // After "--", every argument is taken as a document name, even one starting with '-'.
    if (!optionsEnded) {
      if (arg == "--") {
        optionsEnded = true;
        continue;
      }
      // Returns at once, discarding earlier errors, so "pelko a b --help" still shows help.
      if (arg == "-h" || arg == "--help") return Answer(CommandLine::Action::Help);
      // Only remembered: the loop goes on, so a later --help still wins over it.
      if (arg == "-v" || arg == "--version") {
        version = true;
        continue;
      }
      // A lone "-" has size 1 and falls through to be taken as a file name.
      if (arg.size() > 1 && arg[0] == '-') {
        fail("unknown option '" + arg + "'");
        continue;
      }
    }
    // Example: "a b" keeps file "a" and records the error naming both.
    if (arg.empty())
      fail(kEmptyDocumentName);
    else if (result.file.empty())
      result.file = arg;
    else
      fail("only one document can be opened ('" + result.file + "', '" + arg + "')");
  }
  // Version beats any error gathered in the loop, but not --help.
  if (version) return Answer(CommandLine::Action::Version);
  if (!result.error.empty()) result.action = CommandLine::Action::Error;
  return result;
}

namespace {

constexpr const char *kNoDisplay =
    "cannot open the window: there is no display (DISPLAY or WAYLAND_DISPLAY is not set); for "
    "use without a window see 'pelko --help'";

// Whether Qt's platform plug-in can start: those of the window systems
// abort the program without their display, the others need none.
bool PlatformCanStart(std::string_view platform) {
  auto set = [](const char *name) {
    const char *value = std::getenv(name);
    return value && *value;
  };
  // Example: "xcb:option=x" becomes "xcb"; without ':' find gives npos and the name stays whole.
  platform = platform.substr(0, platform.find(':'));  // "xcb:option=..."
  // No platform named: Qt picks the window system from the environment, so either display
  // suffices.
  if (platform.empty()) return set("DISPLAY") || set("WAYLAND_DISPLAY");
  if (platform == "xcb") return set("DISPLAY");
  if (platform.starts_with("wayland")) return set("WAYLAND_DISPLAY");
  // Any other plug-in name is taken to start without a display.
  return true;
}

// The platforms Qt would try: -platform NAME, else QT_QPA_PLATFORM, a list
// apart by semicolons, any of which may start.
bool WindowCanStart(const std::vector<std::string> &args) {
  // A "-platform" given last, with no name after it, is ignored and the environment decides.
  const auto option = std::find(args.begin(), args.end(), "-platform");
  if (option != args.end() && option + 1 != args.end()) return PlatformCanStart(option[1]);
  const char *chosen = std::getenv("QT_QPA_PLATFORM");
  std::string_view list = chosen ? chosen : "";
  if (list.empty()) return PlatformCanStart({});
  // Example: "wayland;xcb" with only DISPLAY set fails on "wayland", then succeeds on "xcb".
  for (;;) {
    const std::size_t end = list.find(';');
    if (PlatformCanStart(list.substr(0, end))) return true;
    if (end == std::string_view::npos) return false;
    list.remove_prefix(end + 1);
  }
}

}  // namespace

std::string StartProblem(const std::vector<std::string> &args) {
  if (WindowCanStart(args)) return {};
  // Qt's own options cannot be told from others without Qt.
  if (std::find(args.begin(), args.end(), "-platform") != args.end()) return kNoDisplay;
  // Without -platform, any other argument starting with '-' besides -h, -v and their long forms is
  // reported here as an unknown option.
  const CommandLine line = ParseCommandLine(args);
  if (line.action == CommandLine::Action::Error) return line.error;
  if (!line.file.empty()) {
    // Opened as the document is, so that a pipe without a writer does not wait.
    struct stat st;
    // A negative result carries the error number negated, which strerror(-fd) reads back.
    const int fd = OpenWithoutWaiting(line.file, O_RDONLY, st);
    if (fd < 0) return "cannot open '" + line.file + "': " + std::strerror(-fd);
    ::close(fd);
  }
  // The command line holds and the file opens, so the display itself is the problem.
  return kNoDisplay;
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
