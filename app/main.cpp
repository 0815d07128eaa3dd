// pelko decides here between its two faces: --help, --version and scripted
// use answer without Qt's application object, which needs a display;
// everything else opens the window.
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/batchmode.h"
#include "cli/batchoptions.h"
#include "cli/commandline.h"
#include "gui/cpelkoapp.h"

namespace {

std::vector<std::string> Arguments(int argc, char *argv[]) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace

int main(int argc, char *argv[]) {
  const CommandLine early = ParseCommandLine(Arguments(argc, argv));
  if (early.action == CommandLine::Action::Help) {
    std::fputs((HelpText() + BatchHelpText()).c_str(), stdout);
    return 0;
  }
  if (early.action == CommandLine::Action::Version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  if (IsBatchCommandLine(Arguments(argc, argv))) return RunBatch(argc, argv);
  if (const std::string problem = StartProblem(Arguments(argc, argv)); !problem.empty()) {
    std::fprintf(stderr, "pelko: %s\n", problem.c_str());
    return 2;
  }

  QApplication qapp(argc, argv);  // takes Qt's own options out of argv
  const CommandLine line = ParseCommandLine(Arguments(argc, argv));
  if (line.action == CommandLine::Action::Error) {
    std::fprintf(stderr, "pelko: %s\nTry 'pelko --help' for more information.\n",
                 line.error.c_str());
    return 2;
  }
  return CpelkoApp::Run(QFile::decodeName(line.file.c_str()));
}
