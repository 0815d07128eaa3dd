// The data reader on files as instruments, spreadsheets and people write
// them: what points each gives, what it says it passed over, and the
// columns, separators and headers it finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "texts/datacells.h"
#include "texts/datareader.h"
#include "texts/namedcolumns.h"
#include "texts/textlines.h"

namespace {

using Points = std::vector<DataPoint>;

// Widens each character to one UTF-16 unit, with its zero byte after it in little-endian order and
// before it in big-endian, and the matching byte-order mark in front when mark is set: "1" becomes
// "1\0" little-endian. Input must be ASCII, since each byte becomes one unit.
std::string Utf16(const std::string &ascii, bool little, bool mark) {
  std::string bytes = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (const char c : ascii) {
    bytes += little ? c : '\0';
    bytes += little ? '\0' : c;
  }
  return bytes;
}

// Bytes no program writes as text, with NUL bytes among them.
std::string Junk(std::size_t size) {
  std::string bytes(size, '\0');
  // Seeded the same on each call, so a failing case repeats exactly.
  unsigned state = 12345;
  for (char &c : bytes) {
    state = state * 1103515245u + 12345u;
    // Each byte is the top byte of a linear congruential state, whose high bits vary more than its
    // low ones.
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

// A folder in the system temp directory named after the running test. It is emptied when made, so
// files from an earlier run of the same test do not mix in, and it is removed with its contents
// when destroyed.
class TempDir {
 public:
  // Needs a running test, since the name comes from the current test's info.
  TempDir()
      : dir(std::filesystem::temp_directory_path() /
            ("pelko_datareader_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~TempDir() { std::filesystem::remove_all(dir); }

  std::string Write(const std::string &name, const std::string &content) const {
    const std::filesystem::path path = dir / name;
    // Binary mode writes the bytes unchanged, with no newline translation; the temporary stream
    // closes at the end of this statement, so the file is complete before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::filesystem::path dir;
};

// The expected result of reading one file: status, points in order, the summary text, and the
// header names for x and y, empty when no header names them.
struct FileCase {
  const char *name;
  std::string content;
  DataStatus status;
  Points points;
  const char *summary;
  const char *xName = "";
  const char *yName = "";
};

// Prints a case by its file name, so gtest does not dump contents such as the 100,000 junk bytes.
void PrintTo(const FileCase &c, std::ostream *os) { *os << c.name; }

class DataFileRead : public ::testing::TestWithParam<FileCase> {};

// Reads each case three ways, from the file, from the same bytes in memory and from the file
// through a sink, and expects the same status, points and summary each time; only the file read
// checks the names.
TEST_P(DataFileRead, GivesThePointsMeantAndSaysWhatItPassedOver) {
  const FileCase &c = GetParam();
  const TempDir temp;
  const std::string path = temp.Write(c.name, c.content);
  const DataRead read = ReadDataFile(path);
  // Stops the case on a wrong status, before the points are compared.
  ASSERT_EQ(read.status, c.status);
  EXPECT_EQ(read.points, c.points);
  EXPECT_EQ(ReadSummary(read), c.summary);
  EXPECT_EQ(read.xName, c.xName);
  EXPECT_EQ(read.yName, c.yName);
  // The same bytes as text in memory give the same.
  const DataRead text = ReadDataText(c.content);
  EXPECT_EQ(text.status, c.status);
  EXPECT_EQ(text.points, c.points);
  EXPECT_EQ(ReadSummary(text), c.summary);
  // Handed to a sink, the same points arrive in order and none stay behind.
  Points taken;
  const DataRead sunk =
      ReadDataFile(path, DefaultColumnChoice, [&](std::span<const DataPoint> block, std::size_t) {
        taken.insert(taken.end(), block.begin(), block.end());
        return true;
      });
  EXPECT_EQ(sunk.status, c.status);
  EXPECT_EQ(taken, c.points);
  // Points handed to the sink are not also kept in the result.
  EXPECT_TRUE(sunk.points.empty());
  EXPECT_EQ(ReadSummary(sunk), c.summary);
}

const std::string longLine(kMaxLineBytes + 100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Files, DataFileRead,
    ::testing::Values(
        FileCase{"header.csv",
                 "energy,counts\n1,2\n3,4\n",
                 DataStatus::read,
                 {{1, 2}, {3, 4}},
                 "Read 2 points; skipped 1 line (line 1: header).",
                 "energy",
                 "counts"},
        FileCase{"comments.txt",
                 "# taken 2024-05-01\n1 2\n% note\n  ; note\n// note\n\n3 4\n# end\n",
                 DataStatus::read,
                 {{1, 2}, {3, 4}},
                 "Read 2 points; skipped 5 lines (line 1: comment, line 3: comment, line 4: "
                 "comment, line 5: comment, line 8: comment)."},
        FileCase{"semicolon.csv",
                 "Zeit;Wert\n0,10;8,865\n0,20;-1,5e-3\n+3;4\n",
                 DataStatus::read,
                 {{0.1, 8.865}, {0.2, -0.0015}, {3, 4}},
                 "Read 3 points; skipped 1 line (line 1: header).",
                 "Zeit",
                 "Wert"},
        FileCase{"tabcomma.txt",
                 "0,10\t8,865\n1\t2,5\n",
                 DataStatus::read,
                 {{0.1, 8.865}, {1, 2.5}},
                 "Read 2 points."},
        FileCase{"blankscomma.dat",
                 "1,5 2,5\n3,25   4\n",
                 DataStatus::read,
                 {{1.5, 2.5}, {3.25, 4}},
                 "Read 2 points."},
        FileCase{"utf16le.txt",
                 Utf16("time\tcounts\r\n1.5\t2\r\n3\t4\r\n", true, true),
                 DataStatus::read,
                 {{1.5, 2}, {3, 4}},
                 "Read 2 points; skipped 1 line (line 1: header).",
                 "time",
                 "counts"},
        FileCase{"utf16be.txt",
                 Utf16("time\tcounts\r\n1.5\t2\r\n3\t4\r\n", false, true),
                 DataStatus::read,
                 {{1.5, 2}, {3, 4}},
                 "Read 2 points; skipped 1 line (line 1: header).",
                 "time",
                 "counts"},
        FileCase{"utf16nomark.txt",
                 Utf16("1;2\n3;4\n", true, false),
                 DataStatus::read,
                 {{1, 2}, {3, 4}},
                 "Read 2 points."},
        FileCase{"utf8mark.txt",
                 "\xEF\xBB\xBF"
                 "1 2\n",
                 DataStatus::read,
                 {{1, 2}},
                 "Read 1 point."},
        FileCase{
            "crlf.csv", "1,2\r\n3,4\r\n", DataStatus::read, {{1, 2}, {3, 4}}, "Read 2 points."},
        FileCase{"cr.txt", "1\t2\r3\t4\r", DataStatus::read, {{1, 2}, {3, 4}}, "Read 2 points."},
        FileCase{"sigma.txt",
                 "x y sigma\n1 2 0.5\n3 4 0.25\n5 6\n",
                 DataStatus::read,
                 {{1, 2, 1.5, 2.5}, {3, 4, 3.75, 4.25}, {5, 6}},
                 "Read 3 points; skipped 1 line (line 1: header).",
                 "x",
                 "y"},
        FileCase{"lowhigh.txt",
                 "1   2   1.5   2.5\r\n3   4\r\n",
                 DataStatus::read,
                 {{1, 2, 1.5, 2.5}, {3, 4}},
                 "Read 2 points."},
        FileCase{"tencolumns.csv",
                 "a,b,c,d,e,f,g,h,i,j\n1,2,3,4,5,6,7,8,9,10\n11,12,13,14,15,16,17,18,19,20\n",
                 DataStatus::read,
                 {{1, 2}, {11, 12}},
                 "Read 2 points; skipped 1 line (line 1: header).",
                 "a",
                 "b"},
        FileCase{"quoted.csv",
                 "\"Energy, keV\",\"Counts\"\n\"1.5\",\"2\"\n",
                 DataStatus::read,
                 {{1.5, 2}},
                 "Read 1 point; skipped 1 line (line 1: header).",
                 "Energy, keV",
                 "Counts"},
        FileCase{"latin1.txt",
                 "\xB5m\tcounts\n1\t2\n",
                 DataStatus::read,
                 {{1, 2}},
                 "Read 1 point; skipped 1 line (line 1: header).",
                 "\xC2\xB5m",
                 "counts"},
        FileCase{"nan.txt",
                 "1 2\nnan 3\n4 inf\n5 -Infinity\n6 1e999\n7 2.5abc\n8 9\n",
                 DataStatus::read,
                 {{1, 2}, {8, 9}},
                 "Read 2 points; skipped 5 lines (line 2: not a number, line 3: not a number, "
                 "line 4: not a number, line 5: not a number, line 6: not a number)."},
        FileCase{"short.txt",
                 "1 2\n3\n4 5\n\xE2\x80\x94 6\n",
                 DataStatus::read,
                 {{1, 2}, {4, 5}},
                 "Read 2 points; skipped 2 lines (line 2: too few columns, line 4: not a "
                 "number)."},
        FileCase{"long.txt",
                 "1 2\n" + longLine + "\n3 4\n",
                 DataStatus::read,
                 {{1, 2}, {3, 4}},
                 "Read 2 points; skipped 1 line (line 2: too long)."},
        FileCase{"words.txt",
                 "time value\nnone\n",
                 DataStatus::read,
                 {},
                 "Read 0 points; skipped 2 lines (line 1: header, line 2: header)."},
        FileCase{"junk.dat", Junk(100000), DataStatus::notText, {}, "Read 0 points."},
        FileCase{"empty.txt", "", DataStatus::read, {}, "Read 0 points."}));

// A missing file and a path that is a folder both report cannotOpen.
TEST(DataFileStatus, AFileThatCannotBeOpenedIsSaidSo) {
  const TempDir temp;
  EXPECT_EQ(ReadDataFile((temp.dir / "missing.txt").string()).status, DataStatus::cannotOpen);
  EXPECT_EQ(ReadDataFile(temp.dir.string()).status, DataStatus::cannotOpen);
}

// Blocks of a large file: in order, sized once from the file's size, and a
// sink that cannot take a block stops the reading.
TEST(DataFileSink, TakesALargeFileInBlocksAndStopsWhenRefused) {
  const TempDir temp;
  constexpr int kLines = 200000;
  std::string text = "# comment\n";
  // Line i holds i, a tab and i % 7, growing from 4 bytes at i = 0 to 9 bytes from i = 100,000 on.
  for (int i = 0; i < kLines; ++i) text += std::to_string(i) + "\t" + std::to_string(i % 7) + "\n";
  const std::string path = temp.Write("large.txt", text);

  Points taken;
  std::size_t blocks = 0, expected = 0;
  const DataRead read = ReadDataFile(path, DefaultColumnChoice,
                                     [&](std::span<const DataPoint> block, std::size_t estimate) {
                                       taken.insert(taken.end(), block.begin(), block.end());
                                       ++blocks;
                                       // Only the estimate from the last call is kept for the
                                       // bounds below.
                                       expected = estimate;
                                       return true;
                                     });
  ASSERT_EQ(read.status, DataStatus::read);
  ASSERT_EQ(taken.size(), static_cast<std::size_t>(kLines));
  // Samples 21 points, at indices 0, 9973, …, 199,460.
  for (int i = 0; i < kLines; i += 9973) EXPECT_EQ(taken[i], (DataPoint{1.0 * i, 1.0 * (i % 7)}));
  // More than one call shows the points came in several blocks.
  EXPECT_GT(blocks, 1u);
  // The first lines are shorter than the rest: the estimate errs high, not
  // far.
  EXPECT_GE(expected, static_cast<std::size_t>(kLines));
  // Bounds the estimate to 200,000 … 300,000 points.
  EXPECT_LE(expected, static_cast<std::size_t>(kLines) * 3 / 2);
  // The count in the summary is grouped with commas.
  EXPECT_EQ(ReadSummary(read), "Read 200,000 points; skipped 1 line (line 1: comment).");

  std::size_t offered = 0;
  const DataRead refused =
      ReadDataFile(path, DefaultColumnChoice, [&](std::span<const DataPoint> block, std::size_t) {
        offered += block.size();
        // Refuses every block it is offered.
        return false;
      });
  // A refused block is reported as noMemory, and fewer than all points were offered.
  EXPECT_EQ(refused.status, DataStatus::noMemory);
  EXPECT_LT(offered, static_cast<std::size_t>(kLines));
}

// Whatever comes before the first data line, however long, the layout is
// found from the data lines: their points and columns are those of the same
// lines alone, and the lines before them are said to be passed over.
TEST(DataLayoutSample, ComesFromTheFirstDataLinesHoweverFarDown) {
  std::string rows;
  // Fifty lines of three numbers, so the layout alone has a σ column.
  for (int i = 0; i < 50; ++i) rows += std::to_string(i) + " " + std::to_string(2 * i) + " 0.5\n";
  std::string manyComments;
  // 300,000 lines of 7 bytes, 2.1 MB of comments ahead of the data.
  for (int i = 0; i < 300000; ++i) manyComments += "# note\n";
  const struct {
    const char *label;
    std::string before;
    long long skipped;
    long long badLines;
    std::string summary;
  } cases[] = {
      {"one comment line longer than a line is read",
       "#" + std::string(kMaxLineBytes + kMaxLineBytes / 10, 'c') + "\n", 1, 1,
       "Read 50 points; skipped 1 line (line 1: too long)."},
      {"comment lines over a megabyte", manyComments, 300000, 0,
       "Read 50 points; skipped 300,000 lines (line 1: comment, line 2: comment, line 3: "
       "comment, line 4: comment, line 5: comment, \u2026)."},
      {"a header after the comments", manyComments + "x y sigma\n", 300001, 0,
       "Read 50 points; skipped 300,001 lines (line 1: comment, line 2: comment, line 3: "
       "comment, line 4: comment, line 5: comment, \u2026)."},
  };
  // The reference: the same fifty lines read with nothing before them.
  const DataRead alone = ReadDataText(rows);
  ASSERT_EQ(alone.count, 50);
  ASSERT_EQ(alone.columns.errors, ErrorBars::sigma);
  for (const auto &c : cases) {
    const DataRead read = ReadDataText(c.before + rows);
    EXPECT_EQ(read.status, DataStatus::read) << c.label;
    EXPECT_EQ(read.columns, alone.columns) << c.label;
    EXPECT_EQ(read.points, alone.points) << c.label;
    // skipped counts every line passed over and badLines only faulty ones: comments and a header
    // add to skipped alone, while the too-long comment counts in both.
    EXPECT_EQ(read.skipped, c.skipped) << c.label;
    EXPECT_EQ(read.badLines, c.badLines) << c.label;
    // The summary names five lines and then an ellipsis when more were skipped.
    EXPECT_EQ(ReadSummary(read), c.summary) << c.label;
  }
}

// Sample lines, and the separator, decimal mark, column count and header names expected from them.
struct LayoutCase {
  std::vector<std::string_view> lines;
  Separator separator;
  bool decimalComma;
  int columns;
  std::vector<std::string> names;
};

TEST(DetectLayout, FindsSeparatorDecimalMarkColumnsAndHeader) {
  // Commas inside cells between semicolon or blank separators mean a decimal comma; a date cell
  // still counts as a column; with no lines, or only words, the result is tab, no decimal comma,
  // no columns and no names.
  const LayoutCase cases[] = {
      {{"1 2", "3 4"}, Separator::blanks, false, 2, {}},
      {{"1\t2", "3\t4"}, Separator::tab, false, 2, {}},
      {{"1,2", "3,4"}, Separator::comma, false, 2, {}},
      {{"1, 2", "3, 4"}, Separator::comma, false, 2, {}},
      {{"1,5;2", "3;4,25"}, Separator::semicolon, true, 2, {}},
      {{"1,5 2", "3 4,25"}, Separator::blanks, true, 2, {}},
      // A date column is a column even if it is no number.
      {{"day,a,b", "2024-05-01,1.5,2", "2024-05-02,2.5,3"},
       Separator::comma,
       false,
       3,
       {"day", "a", "b"}},
      // Trailing separators add no column.
      {{"1,2,", "3,4,,"}, Separator::comma, false, 2, {}},
      // The program's own text: lines of two and of four numbers.
      {{"1   2", "3   4   0.1   0.2"}, Separator::blanks, false, 4, {}},
      // A header with other than one name per column names nothing.
      {{"Energy (keV) Counts", "1 2"}, Separator::blanks, false, 2, {}},
      {{"words only"}, Separator::tab, false, 0, {}},
      {{}, Separator::tab, false, 0, {}},
  };
  for (const LayoutCase &c : cases) {
    // Labels each case by its last line, or "none" when it has no lines.
    SCOPED_TRACE(c.lines.empty() ? std::string("none") : std::string(c.lines.back()));
    const DataLayout layout = DetectLayout(c.lines);
    EXPECT_EQ(layout.format.separator, c.separator);
    EXPECT_EQ(layout.format.decimalComma, c.decimalComma);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.names, c.names);
  }
}

TEST(DataColumnsChoice, ChosenColumnsGiveXYAndTheBar) {
  const std::string text =
      "t;a;b;c;d\n"
      "1;10;0,5;9;11\n"
      "2;20;1;;\n"
      "3;30;;18;\n";
  const struct {
    DataColumns columns;
    Points points;
    const char *summary;
  } cases[] = {
      {{0, 1}, {{1, 10}, {2, 20}, {3, 30}}, "Read 3 points; skipped 1 line (line 1: header)."},
      {{1, 0}, {{10, 1}, {20, 2}, {30, 3}}, "Read 3 points; skipped 1 line (line 1: header)."},
      // σ from the third column; an empty cell is no bar.
      {{0, 1, ErrorBars::sigma, 2},
       {{1, 10, 9.5, 10.5}, {2, 20, 19, 21}, {3, 30}},
       "Read 3 points; skipped 1 line (line 1: header)."},
      // Both ends or none: one end alone is no number.
      {{0, 1, ErrorBars::lowHigh, 3, 4},
       {{1, 10, 9, 11}, {2, 20}},
       "Read 2 points; skipped 2 lines (line 1: header, line 4: not a number)."},
      {{0, 1, ErrorBars::none, 2, 3},
       {{1, 10}, {2, 20}, {3, 30}},
       "Read 3 points; skipped 1 line (line 1: header)."},
      {{0, 6},
       {},
       "Read 0 points; skipped 4 lines (line 1: header, line 2: too few columns, line 3: too few "
       "columns, line 4: too few columns)."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.summary);
    std::optional<DataPreview> seen;
    // The chooser sees a preview before any point is read; its answer sets the columns the read
    // uses.
    const DataRead read = ReadDataText(text, [&](const DataPreview &preview) {
      seen = preview;
      return std::optional<DataColumns>(c.columns);
    });
    EXPECT_EQ(read.points, c.points);
    EXPECT_EQ(ReadSummary(read), c.summary);
    // The read reports back the columns it used.
    EXPECT_EQ(read.columns, c.columns);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->layout.columns, 5);
    EXPECT_EQ(seen->layout.format, (CellFormat{Separator::semicolon, true}));
    ASSERT_EQ(seen->rows.size(), 4u);
    // Preview cells are kept as written, "0,5" with its comma.
    EXPECT_EQ(seen->rows[1], (std::vector<std::string>{"1", "10", "0,5", "9", "11"}));
    // rowLines gives each preview row's 1-based line number in the file.
    EXPECT_EQ(seen->rowLines, (std::vector<long long>{1, 2, 3, 4}));
  }
}

TEST(DataColumnsChoice, DefaultsFollowTheNumberOfColumns) {
  // Three columns add σ from the third, four a low/high pair from the third and fourth; the other
  // counts here give plain x and y from the first two.
  EXPECT_EQ(DefaultColumns(0), (DataColumns{0, 1}));
  EXPECT_EQ(DefaultColumns(2), (DataColumns{0, 1}));
  EXPECT_EQ(DefaultColumns(3), (DataColumns{0, 1, ErrorBars::sigma, 2}));
  EXPECT_EQ(DefaultColumns(4), (DataColumns{0, 1, ErrorBars::lowHigh, 2, 3}));
  EXPECT_EQ(DefaultColumns(5), (DataColumns{0, 1}));
  EXPECT_EQ(DefaultColumns(10), (DataColumns{0, 1}));
}

struct NamedCase {
  const char *text;
  std::optional<DataColumns> columns;  // LayoutColumns
};

// Beyond four columns only the header's names tell x, y and σ; without
// them there is no choice to make, and typed text falls back on x y.
TEST(DataColumnsChoice, ManyColumnsAreChosenByTheirHeaderNames) {
  // Names match regardless of case and surrounding blanks, and dy, Sigma, SD, Σ and err all name
  // σ. Where no name makes x or y, as with xx and yy, no choice is made.
  const NamedCase cases[] = {
      {"t\tsignal\tx\ty\tdy\n1\t2\t3\t4\t5\n", DataColumns{2, 3, ErrorBars::sigma, 4, 0}},
      {"Y;X;Sigma;a;b\n1;2;3;4;5\n", DataColumns{1, 0, ErrorBars::sigma, 2, 3}},
      {"a, x , y ,SD, b\n1,2,3,4,5\n", DataColumns{1, 2, ErrorBars::sigma, 3, 0}},
      {"x y \u03a3 a b\n1 2 3 4 5\n", DataColumns{0, 1, ErrorBars::sigma, 2, 3}},
      {"e x err y b\n1 2 3 4 5\n", DataColumns{1, 3, ErrorBars::sigma, 0, 2}},
      // No σ named: the bar's columns still keep off x and y.
      {"a b x y c\n1 2 3 4 5\n", DataColumns{2, 3, ErrorBars::none, 0, 1}},
      {"a b c y x\n1 2 3 4 5\n", DataColumns{4, 3, ErrorBars::none, 2, 0}},
      // x or y unnamed, or no header: none.
      {"x a b c sigma\n1 2 3 4 5\n", std::nullopt},
      {"1 2 3 4 5\n6 7 8 9 10\n", std::nullopt},
      {"xx yy s a b\n1 2 3 4 5\n", std::nullopt},
      // Up to four columns the position decides, whatever the header says.
      {"y x\n1 2\n", DataColumns{0, 1}},
      {"a sigma y\n1 2 3\n", DataColumns{0, 1, ErrorBars::sigma, 2}},
      {"y x lo hi\n1 2 3 4\n", DataColumns{0, 1, ErrorBars::lowHigh, 2, 3}},
  };
  for (const NamedCase &c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<DataColumns> layout, typed;
    ReadDataText(c.text, [&](const DataPreview &preview) {
      // LayoutColumns answers nullopt when the names cannot choose, while DefaultColumnChoice
      // falls back on DataColumns{}.
      layout = LayoutColumns(preview.layout);
      typed = DefaultColumnChoice(preview);
      // nullopt cancels the read; only the choices were wanted.
      return std::nullopt;
    });
    EXPECT_EQ(layout, c.columns);
    EXPECT_EQ(typed, c.columns.value_or(DataColumns{}));
  }
  const DataRead read = ReadDataText("a b x y dy\n1 2 3 4 0.5\n");
  // With no chooser given, the header decides: x and y come from columns 2 and 3, and σ 0.5 from
  // dy puts the bar of y 4 at 3.5 to 4.5.
  EXPECT_EQ(read.points, (Points{{3, 4, 3.5, 4.5}}));
  EXPECT_EQ(read.xName, "x");
}

TEST(DataColumnsChoice, TheBarsColumnsKeepOffXAndY) {
  // A bar column on x or y moves, in these cases to the lowest columns not taken: {2, 3} in five
  // columns becomes {0, 1}, and {2, 0} in four becomes {1, 3}.
  EXPECT_EQ(BarsApart(DataColumns{2, 3, ErrorBars::sigma, 2, 3}, 5),
            (DataColumns{2, 3, ErrorBars::sigma, 0, 1}));
  EXPECT_EQ(BarsApart(DataColumns{0, 2, ErrorBars::lowHigh, 2, 0}, 4),
            (DataColumns{0, 2, ErrorBars::lowHigh, 1, 3}));
  EXPECT_EQ(BarsApart(DataColumns{0, 1, ErrorBars::sigma, 2, 3}, 3),
            (DataColumns{0, 1, ErrorBars::sigma, 2, 3}))
      << "beyond the file's columns nothing moves";
  EXPECT_EQ(BarsApart(DataColumns{1, 0, ErrorBars::sigma, 0, 1}, 2),
            (DataColumns{1, 0, ErrorBars::sigma, 0, 1}))
      << "no column is free";
}

TEST(DataRead, ACancelledChoiceReadsNothing) {
  const DataRead read = ReadDataText(
      "1 2 3\n4 5 6\n", [](const DataPreview &) { return std::optional<DataColumns>(); });
  EXPECT_EQ(read.status, DataStatus::cancelled);
  EXPECT_TRUE(read.points.empty());
}

TEST(DataRead, ManyPointsAndLinesAreCountedInFull) {
  std::string text = "x,y\n";
  for (int i = 0; i < 250000; ++i) {
    text += std::to_string(i) + "," + std::to_string(i % 7) + "\n";
    if (i % 1000 == 999) text += "bad,line\n";
  }
  const DataRead read = ReadDataText(text);
  ASSERT_EQ(read.points.size(), 250000u);
  // 249999 % 7 is 1.
  EXPECT_EQ(read.points.back(), (DataPoint{249999, 249999 % 7}));
  // 250 bad lines plus the header make 251 skipped, and only the bad ones count as bad.
  EXPECT_EQ(read.skipped, 251);
  EXPECT_EQ(read.badLines, 250);
  EXPECT_EQ(ReadSummary(read),
            "Read 250,000 points; skipped 251 lines (line 1: header, line 1002: not a number, "
            "line 2003: not a number, line 3004: not a number, line 4005: not a number, \u2026).");
}

TEST(GroupedCount, PutsACommaBetweenThousands) {
  const struct {
    long long n;
    const char *text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1,000"},
               {250000, "250,000"},
               {1000000, "1,000,000"},
               {-1234, "-1,234"},
               {-123, "-123"}};
  // Groups of three from the right, with the sign kept in front: −1234 gives "-1,234".
  for (const auto &c : cases) EXPECT_EQ(GroupedCount(c.n), c.text);
}

TEST(ReadNumber, TakesWholeFiniteNumbersOnly) {
  // The whole cell must be one finite number. Overflow such as 1e999 is refused, but underflow
  // such as 1e-999 reads as 0; a trailing dot is allowed, and a decimal-comma reader still takes a
  // point.
  const struct {
    const char *cell;
    bool decimalComma;
    std::optional<double> value;
  } cases[] = {
      {"1.5", false, 1.5},   {"-2e3", false, -2000}, {"+.5", false, 0.5}, {"1.", false, 1.0},
      {"1,5", true, 1.5},    {"1.5", true, 1.5},     {"1,5", false, {}},  {"1.2,5", true, {}},
      {"2.5abc", false, {}}, {"", false, {}},        {"+", false, {}},    {"+-1", false, {}},
      {"nan", false, {}},    {"inf", false, {}},     {"-INF", false, {}}, {"0x10", false, {}},
      {"1e999", false, {}},  {"1e-999", false, 0.0}, {"1e", false, {}},   {"- 1", false, {}},
  };
  for (const auto &c : cases) {
    // Starts at −7, a value no accepted case expects.
    double value = -7;
    // The return says whether the cell was taken.
    EXPECT_EQ(ReadNumber(c.cell, c.decimalComma, value), c.value.has_value()) << c.cell;
    if (c.value) {
      EXPECT_EQ(value, *c.value) << c.cell;
    }
  }
}

}  // namespace
