// Reading data files: separators by file name, line ends, the empty last
// line, and files that are too large or not text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "forms/datafile.h"

namespace {

class DataFileTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, named from the run's random seed and the test's name, so tests
  // and repeated runs never read each other's files; the destructor removes it with all it holds.
  DataFileTest() {
    dir = std::filesystem::temp_directory_path() /
          ("pelko_datafile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  ~DataFileTest() override { std::filesystem::remove_all(dir); }

  std::string Write(const std::string &name, const std::string &content) {
    const std::filesystem::path path = dir / name;
    // Binary mode writes \r, \n and NUL bytes exactly as given; the temporary stream is closed at
    // the end of this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::filesystem::path dir;
};

// Only the last path component's extension counts, in any letter case: "dir.csv/a" and "a.csv.txt"
// are not CSV, "a.b.csv" is, and a bare "csv" or a trailing dot is not.
TEST(DataFileName, CsvInAnyLetterCaseIsCommaSeparated) {
  const struct {
    const char *path;
    bool csv;
  } cases[] = {
      {"a.csv", true},      {"/d/a.CSV", true},      {"a.Csv", true},   {"a.txt", false},
      {"a.TXT", false},     {"a.csvx", false},       {"csv", false},    {"a.", false},
      {"dir.csv/a", false}, {"dir.csv/a.csv", true}, {"a.b.csv", true}, {"a.csv.txt", false},
  };
  for (const auto &c : cases) EXPECT_EQ(IsCsvFileName(c.path), c.csv) << c.path;
}

TEST_F(DataFileTest, SeparatorsBecomeThreeBlanksAndAnEmptyLineEndsTheText) {
  const struct {
    const char *name;
    std::string content;
    std::string text;
  } cases[] = {
      {"tabs.txt", "1\t2\n3\t4\n", "1   2\r\n3   4\r\n\r\n"},
      {"commas.txt", "1,2\n3,4", "1,2\r\n3,4\r\n\r\n"},
      {"commas.csv", "1,2\r\n3,4", "1   2\r\n3   4\r\n\r\n"},
      {"upper.CSV", "1,2\n", "1   2\r\n\r\n"},
      {"mixed.csv", "1\t2,3\n", "1\t2   3\r\n\r\n"},
      {"other.dat", "1\t2\n", "1   2\r\n\r\n"},
      {"noextension", "5\t6", "5   6\r\n\r\n"},
      {"mac.txt", "1\t2\r3\t4\r", "1   2\r\n3   4\r\n\r\n"},
      {"blank.txt", "1\n\n2\n", "1\r\n\r\n2\r\n\r\n"},
      {"empty.txt", "", "\r\n"},
      {"bytes.txt", std::string("\xb5\0\xff 1\t2\n", 8),
       std::string("\xb5\0\xff 1   2\r\n\r\n", 13)},
  };
  for (const auto &c : cases) {
    // The text starts as "old" so each case shows it is replaced, not appended to.
    std::string text = "old";
    ASSERT_EQ(ReadDataFile(Write(c.name, c.content), text), DataFileStatus::read) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST_F(DataFileTest, LongLinesAreCutAfterTheirFirstCharactersWithoutTouchingTheNextLine) {
  const std::string longLine = "1\t2" + std::string(20000, 'x');
  std::string text;
  ASSERT_EQ(ReadDataFile(Write("long.txt", longLine + "\n3\t4\n"), text), DataFileStatus::read);
  // The cut falls on the line as read, before widening: "1\t2" is 3 characters, so
  // kMaxReadLineChars − 3 x's remain, and the tab then becomes three blanks.
  const std::string kept = "1   2" + std::string(kMaxReadLineChars - 3, 'x');
  EXPECT_EQ(text, kept + "\r\n3   4\r\n\r\n");
}

TEST_F(DataFileTest, FilesThatCannotBeReadLeaveTheTextAlone) {
  std::string text = "old";
  EXPECT_EQ(ReadDataFile((dir / "missing.txt").string(), text), DataFileStatus::cannotOpen);
  // A directory cannot be opened as a data file either.
  EXPECT_EQ(ReadDataFile(dir.string(), text), DataFileStatus::cannotOpen);
  EXPECT_EQ(text, "old");
}

TEST_F(DataFileTest, AFileBeyondTheLimitIsRefusedAndOneAtTheLimitIsRead) {
  const std::string path = Write("big.txt", "");
  // resize_file pads with zero bytes, so one byte over the limit is refused before any reading,
  // and the text is left as it was.
  std::filesystem::resize_file(path, kMaxDataFileBytes + 1);
  std::string text = "old";
  EXPECT_EQ(ReadDataFile(path, text), DataFileStatus::tooLarge);
  EXPECT_EQ(text, "old");

  // One line of NUL bytes: read, and cut like any long line.
  std::filesystem::resize_file(path, kMaxDataFileBytes);
  ASSERT_EQ(ReadDataFile(path, text), DataFileStatus::read);
  EXPECT_EQ(text, std::string(kMaxReadLineChars, '\0') + "\r\n\r\n");
}

}  // namespace
