// The one reader of data points from text: the Data dialog's Read and Apply,
// files dropped on the window and --data all read through it. It finds the
// encoding, the separator, the decimal mark, the columns and a header by
// itself, reads any size of file piece by piece, never takes a cell that is
// not a number for one, and says which lines it passed over and why.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts/datacolumns.h"
#include "texts/datalayout.h"
#include "texts/dataline.h"

// The first lines of a text, for choosing its columns.
struct DataPreview {
  DataLayout layout;
  std::vector<std::vector<std::string>>
      rows;                         // cells of the first lines that are not blank or comments
  std::vector<long long> rowLines;  // their line numbers
};

// The columns to read, once the layout is known; none cancels the reading.
using ColumnChoice = std::function<std::optional<DataColumns>(const DataPreview &preview)>;
// Those of LayoutColumns; by position (x y) when a file of more columns
// names no x and y, as typed text may have them.
std::optional<DataColumns> DefaultColumnChoice(const DataPreview &preview);

// noMemory: a PointSink could not take the points.
enum class DataStatus { read, cannotOpen, notText, cancelled, noMemory };

enum class SkipReason { header, comment, notNumber, tooFewColumns, tooLong };

struct SkippedLine {
  long long line;
  SkipReason reason;
};

// The skipped lines listed by number in a summary.
inline constexpr std::size_t kListedSkips = 5;

struct DataRead {
  DataStatus status = DataStatus::read;
  std::vector<DataPoint> points;  // empty when a PointSink took them
  long long count = 0;            // the points read
  DataColumns columns;
  bool fromFile = false;                  // read from a file, not typed
  std::string xName, yName;               // the header's names of the x and y columns, or ""
  long long skipped = 0;                  // lines passed over, blank ones aside
  long long badLines = 0;                 // of those, the lines that are not headers or comments
  std::vector<SkippedLine> firstSkipped;  // the first kListedSkips of them
};

// Takes the points read a block at a time in place of DataRead::points, so
// that a large file is held once, where it goes; false when it could not.
// expected: the points the whole text probably holds, judged from its size
// (0 when unknown), so that a store can be sized once.
using PointSink = std::function<bool(std::span<const DataPoint> points, std::size_t expected)>;

DataRead ReadDataFile(const std::string &path, const ColumnChoice &choose = DefaultColumnChoice,
                      const PointSink &sink = {});
DataRead ReadDataText(std::string_view text, const ColumnChoice &choose = DefaultColumnChoice);

// "Read 250 points; skipped 3 lines (line 1: header, line 103: comment,
// line 250: not a number)." with "…" after kListedSkips lines.
std::string ReadSummary(const DataRead &read);
// 1000000 as "1,000,000".
std::string GroupedCount(long long count);
