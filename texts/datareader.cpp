#include "texts/datareader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "document/openwithoutwaiting.h"
#include "texts/namedcolumns.h"
#include "texts/textlines.h"

namespace {

// The layout is found from the first lines that are data, as many as these
// allow, however far down the file they begin.
constexpr std::size_t kSampleLines = 1000;
constexpr std::size_t kSampleBytes = std::size_t{1} << 20;
// Of a line too long to read, the text check sees this much.
constexpr std::size_t kKeptLongBytes = 4096;
constexpr std::size_t kPreviewRows = 20;
// Points handed to a sink at a time.
constexpr std::size_t kSinkBlock = std::size_t{1} << 16;

// A reading that gave nothing, and why.
DataRead Unread(DataStatus status) {
  DataRead read;
  read.status = status;
  return read;
}

struct SampleLine {
  long long number;
  std::string text;
};

const char *ReasonText(SkipReason reason) {
  switch (reason) {
    case SkipReason::header:
      return "header";
    case SkipReason::comment:
      return "comment";
    case SkipReason::notNumber:
      return "not a number";
    case SkipReason::tooFewColumns:
      return "too few columns";
    case SkipReason::tooLong:
      return "too long";
  }
  return "";
}

// Counts a line passed over. Lines before the layout is known are noted
// before the data lines among them are read, so the list keeps the first
// lines by number, not by the order they were noted.
void NoteSkip(DataRead &read, long long number, SkipReason reason) {
  ++read.skipped;
  if (reason != SkipReason::header && reason != SkipReason::comment) ++read.badLines;
  std::vector<SkippedLine> &listed = read.firstSkipped;
  const auto at = std::find_if(listed.begin(), listed.end(),
                               [number](const SkippedLine &s) { return s.line > number; });
  if (at == listed.end() && listed.size() >= kListedSkips) return;
  listed.insert(at, {number, reason});
  if (listed.size() > kListedSkips) listed.pop_back();
}

// Reads lines into points, or blocks of points for a sink, and counts
// those it passes over.
class PointReader {
 public:
  PointReader(DataRead &read, const CellFormat &format, const PointSink &sink, std::size_t expected)
      : read(read), format(format), sink(sink), expected(expected) {}

  // The sink refused a block: reading stops.
  bool Failed() const { return failed; }

  // False when the sink could not take the points.
  bool Flush() {
    if (!sink || read.points.empty()) return true;
    const bool taken = sink(read.points, expected);
    read.points.clear();
    return taken;
  }

  void Add(std::string_view line, long long number, bool tooLong) {
    if (tooLong) return NoteSkip(read, number, SkipReason::tooLong);
    DataPoint point;
    bool errorBar;
    switch (ReadDataLine(line, format, read.columns, point, errorBar)) {
      case LineKind::point:
        read.points.push_back(point);
        ++read.count;
        if (sink && read.points.size() == kSinkBlock && !Flush()) failed = true;
        return;
      case LineKind::blank:
        return;
      case LineKind::comment:
        return NoteSkip(read, number, SkipReason::comment);
      case LineKind::words:
        // Words before the first point are the file's header or notes.
        return NoteSkip(read, number, read.count == 0 ? SkipReason::header : SkipReason::notNumber);
      case LineKind::notNumber:
        return NoteSkip(read, number, SkipReason::notNumber);
      case LineKind::tooFewColumns:
        return NoteSkip(read, number, SkipReason::tooFewColumns);
    }
  }

 private:
  DataRead &read;
  CellFormat format;
  const PointSink &sink;
  std::size_t expected;
  bool failed = false;
};

DataPreview Preview(const std::vector<SampleLine> &sample) {
  std::vector<std::string_view> lines;
  lines.reserve(sample.size());
  for (const SampleLine &line : sample) lines.push_back(line.text);
  DataPreview preview;
  preview.layout = DetectLayout(lines);
  for (std::size_t i = 0; i < lines.size() && i < kPreviewRows; ++i) {
    std::vector<std::string> &row = preview.rows.emplace_back();
    CellCursor cursor(lines[i], preview.layout.format.separator);
    std::string_view cell;
    while (cursor.Next(cell)) row.push_back(Utf8Text(CellText(cell)));
    preview.rowLines.push_back(sample[i].number);
  }
  return preview;
}

// The first lines decide the layout and, through choose, the columns; then
// every line is read once. bytes, the text's size if known, sizes the store.
DataRead ReadLines(TextLines &lines, const ColumnChoice &choose, std::uintmax_t bytes,
                   const PointSink &sink) {
  DataRead read;
  // Only data lines are kept for the layout; the others are counted as
  // they pass, so no amount of them before the data hides it. Bytes that
  // are no text within the first megabyte end the search.
  std::vector<SampleLine> sample;
  TextCheck check;
  std::size_t sampleBytes = 0, passedBytes = 0;
  std::string_view line;
  while (sample.size() < kSampleLines && sampleBytes < kSampleBytes &&
         (passedBytes < kSampleBytes || check.IsText()) && lines.Next(line)) {
    passedBytes += line.size() + 1;
    if (lines.TooLong()) {
      check.Add(line.substr(0, kKeptLongBytes));
      NoteSkip(read, lines.Number(), SkipReason::tooLong);
      continue;
    }
    check.Add(line);
    if (IsBlankLine(line)) continue;
    if (IsCommentLine(line)) {
      NoteSkip(read, lines.Number(), SkipReason::comment);
      continue;
    }
    sample.push_back({lines.Number(), std::string(line)});
    sampleBytes += line.size() + 1;
  }
  if (!check.IsText()) return Unread(DataStatus::notText);
  const DataPreview preview = Preview(sample);
  const std::optional<DataColumns> columns = choose(preview);
  if (!columns) return Unread(DataStatus::cancelled);
  read.columns = *columns;
  read.xName = preview.layout.Name(columns->x);
  read.yName = preview.layout.Name(columns->y);
  // The rest of the text in data lines as long on average as the sample's.
  const std::size_t expected =
      bytes > 0 && sampleBytes > 0
          ? sample.size() +
                (bytes > passedBytes ? (bytes - passedBytes) * sample.size() / sampleBytes : 0)
          : 0;
  read.points.reserve(sink ? kSinkBlock : expected);

  PointReader reader(read, preview.layout.format, sink, expected);
  for (const SampleLine &kept : sample) reader.Add(kept.text, kept.number, false);
  sample.clear();
  while (!reader.Failed() && lines.Next(line)) reader.Add(line, lines.Number(), lines.TooLong());
  if (reader.Failed() || !reader.Flush()) read.status = DataStatus::noMemory;
  return read;
}

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

}  // namespace

std::optional<DataColumns> DefaultColumnChoice(const DataPreview &preview) {
  return LayoutColumns(preview.layout).value_or(DefaultColumns(preview.layout.columns));
}

DataRead ReadDataFile(const std::string &path, const ColumnChoice &choose, const PointSink &sink) {
  // A pipe that no program writes to reads as empty instead of holding pelko.
  struct stat st;
  const int fd = OpenWithoutWaiting(path, O_RDONLY, st);
  if (fd < 0) return Unread(DataStatus::cannotOpen);
  const std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    return Unread(DataStatus::cannotOpen);
  }
  const std::uintmax_t size = S_ISREG(st.st_mode) ? static_cast<std::uintmax_t>(st.st_size) : 0;
  bool readError = false;
  TextLines lines([stream = file.get(), &readError](char *to, std::size_t size) {
    const std::size_t got = std::fread(to, 1, size, stream);
    if (got == 0 && std::ferror(stream)) readError = true;
    return got;
  });
  DataRead read = ReadLines(lines, choose, size, sink);
  if (readError) return Unread(DataStatus::cannotOpen);
  read.fromFile = true;
  return read;
}

DataRead ReadDataText(std::string_view text, const ColumnChoice &choose) {
  TextLines lines(text);
  return ReadLines(lines, choose, text.size(), {});
}

std::string GroupedCount(long long count) {
  const std::string digits = std::to_string(count);
  const std::size_t sign = count < 0 ? 1 : 0;
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t left = digits.size() - i;
    if (i > sign && left % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string ReadSummary(const DataRead &read) {
  const long long n = read.count;
  std::string text = "Read " + GroupedCount(n) + (n == 1 ? " point" : " points");
  if (read.skipped > 0) {
    text +=
        "; skipped " + GroupedCount(read.skipped) + (read.skipped == 1 ? " line (" : " lines (");
    for (std::size_t i = 0; i < read.firstSkipped.size(); ++i) {
      if (i > 0) text += ", ";
      text += "line " + std::to_string(read.firstSkipped[i].line) + ": " +
              ReasonText(read.firstSkipped[i].reason);
    }
    if (read.skipped > static_cast<long long>(read.firstSkipped.size())) text += ", \u2026";
    text += ")";
  }
  return text + ".";
}
