/*
 * Checks ParseCommandLine, which turns an argument list into one action (run, help, version or
 * error) together with a file name and an error text. Each table case checks the action, the file,
 * and that the error text is set exactly when the action is Error. Help and version are looked for
 * before anything else is judged, and "--" makes every later argument a file name.
 */
#include "cli/commandline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

struct Case {
  std::vector<std::string> args;
  Action action;
  std::string file;
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, Parses) {
  const Case &c = GetParam();
  const CommandLine line = ParseCommandLine(c.args);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.file, c.file);
  // The error text and the Error action must agree both ways: text only with Error, and Error
  // never without text.
  EXPECT_EQ(line.error.empty(), c.action != Action::Error) << line.error;
}

// In the two-document case the first name is still kept as the file even though the action is
// Error. When both --version and --help are given, help is chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(Case{{}, Action::Run, ""}, Case{{"a.pelko"}, Action::Run, "a.pelko"},
                      Case{{"--help"}, Action::Help, ""}, Case{{"-h"}, Action::Help, ""},
                      Case{{"--version"}, Action::Version, ""}, Case{{"-v"}, Action::Version, ""},
                      // Help and version answer even beside arguments that would be errors.
                      Case{{"-platform", "xcb", "--help"}, Action::Help, ""},
                      Case{{"a.pelko", "b.pelko", "--version"}, Action::Version, ""},
                      Case{{"--version", "--help"}, Action::Help, ""},
                      Case{{"--bogus"}, Action::Error, ""},
                      Case{{"a.pelko", "b.pelko"}, Action::Error, "a.pelko"},
                      // An unset variable of a script is no new document.
                      Case{{""}, Action::Error, ""},
                      // After "--" everything is a file name.
                      Case{{"--", "-h"}, Action::Run, "-h"},
                      Case{{"--", "--version"}, Action::Run, "--version"},
                      Case{{"-"}, Action::Run, "-"}));

TEST(CommandLineText, HelpAndVersionName) {
  EXPECT_NE(HelpText().find("Usage: pelko"), std::string::npos);
  EXPECT_NE(HelpText().find("--version"), std::string::npos);
  // The version text is compared whole, trailing newline included.
  EXPECT_EQ(VersionText(), "pelko 1.1\n");
}

}  // namespace
