/*
 * Reads data points from a file or from text in three stages. First a sample of the first lines is
 * checked for text and split into a detected layout and a preview. Then the caller's choose
 * callback picks the columns or cancels. Last, the sample and the remaining lines go through
 * PointReader, which collects points into a DataRead, counts and lists skipped lines by reason,
 * and, given a sink, hands points over in blocks instead of keeping them all. ReadSummary turns
 * the counts into one sentence.
 */
#include "forms/datareader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "document/openwithoutwaiting.h"
#include "forms/namedcolumns.h"
#include "forms/textlines.h"

namespace {

// The layout is found from the first lines that are not blank or comments,
// as many as these allow.
constexpr std::size_t kSampleLines = 1000;
// The sample also ends after this many bytes, so a file of a few very long lines does not hold the
// layout step.
constexpr std::size_t kSampleBytes = std::size_t{1} << 20;
// Of a line too long to read, the sample keeps this much for the text check.
constexpr std::size_t kKeptLongBytes = 4096;
// Only this many of the sample's data lines are split into cells for the preview.
constexpr std::size_t kPreviewRows = 20;
// Points handed to a sink at a time.
constexpr std::size_t kSinkBlock = std::size_t{1} << 16;

// A sampled line kept as its own copy, with its line number for skip reports and whether it was
// cut.
struct SampleLine {
  long long number;
  std::string text;
  bool tooLong;
};

// Words for the summary's list of skipped lines; the final return covers a value outside the enum.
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

// Reads lines into points, or blocks of points for a sink, and counts
// those it passes over.
class PointReader {
 public:
  // read is filled through this reference; sink may be empty, and expected is handed to the sink
  // with each block as the estimated point count.
  PointReader(DataRead &read, const CellFormat &format, const PointSink &sink, std::size_t expected)
      : read(read), format(format), sink(sink), expected(expected) {}

  // The sink refused a block: reading stops.
  bool Failed() const { return failed; }

  // False when the sink could not take the points.
  bool Flush() {
    // Without a sink the points stay in read.points for the caller; with one, each block is handed
    // over and cleared, so only one block is held.
    if (!sink || read.points.empty()) return true;
    const bool taken = sink(read.points, expected);
    read.points.clear();
    return taken;
  }

  void Add(std::string_view line, long long number, bool tooLong) {
    if (tooLong) return Skip(number, SkipReason::tooLong);
    DataPoint point;
    bool errorBar;
    switch (ReadDataLine(line, format, read.columns, point, errorBar)) {
      case LineKind::point:
        read.points.push_back(point);
        ++read.count;
        // With a sink, a full block is handed over at once; a refusal marks the reader failed, and
        // ReadLines then stops reading.
        if (sink && read.points.size() == kSinkBlock && !Flush()) failed = true;
        return;
      case LineKind::blank:
        return;
      case LineKind::comment:
        return Skip(number, SkipReason::comment);
      case LineKind::words:
        // Words before the first point are the file's header or notes.
        return Skip(number, read.count == 0 ? SkipReason::header : SkipReason::notNumber);
      case LineKind::notNumber:
        return Skip(number, SkipReason::notNumber);
      case LineKind::tooFewColumns:
        return Skip(number, SkipReason::tooFewColumns);
    }
  }

 private:
  void Skip(long long number, SkipReason reason) {
    ++read.skipped;
    // Header and comment lines count as skipped but not as bad lines.
    if (reason != SkipReason::header && reason != SkipReason::comment) ++read.badLines;
    // Only the first kListedSkips are kept for the summary; later ones only raise the counts.
    if (read.firstSkipped.size() < kListedSkips) read.firstSkipped.push_back({number, reason});
  }

  DataRead &read;
  CellFormat format;
  const PointSink &sink;
  std::size_t expected;
  bool failed = false;
};

// Blank, comment and cut lines are left out, so layout and preview see only candidate data;
// numbers keeps each kept line's line number at the same index.
DataPreview Preview(const std::vector<SampleLine> &sample) {
  std::vector<std::string_view> lines;
  std::vector<long long> numbers;
  for (const SampleLine &line : sample) {
    if (line.tooLong || IsBlankLine(line.text) || IsCommentLine(line.text)) continue;
    lines.push_back(line.text);
    numbers.push_back(line.number);
  }
  DataPreview preview;
  preview.layout = DetectLayout(lines);
  for (std::size_t i = 0; i < lines.size() && i < kPreviewRows; ++i) {
    std::vector<std::string> &row = preview.rows.emplace_back();
    CellCursor cursor(lines[i], preview.layout.format.separator);
    std::string_view cell;
    while (cursor.Next(cell)) row.push_back(Utf8Text(CellText(cell)));
    preview.rowLines.push_back(numbers[i]);
  }
  return preview;
}

// The first lines decide the layout and, through choose, the columns; then
// every line is read once. bytes, the text's size if known, sizes the store.
DataRead ReadLines(TextLines &lines, const ColumnChoice &choose, std::uintmax_t bytes,
                   const PointSink &sink) {
  DataRead read;
  std::vector<SampleLine> sample;
  TextCheck check;
  std::size_t sampleBytes = 0, sampleLines = 0;
  std::string_view line;
  // The sample ends at kSampleLines data lines, at kSampleBytes bytes or at the end of input,
  // whichever comes first; blank, comment and cut lines do not count toward the line limit.
  while (sampleLines < kSampleLines && sampleBytes < kSampleBytes && lines.Next(line)) {
    const bool tooLong = lines.TooLong();
    SampleLine &kept = sample.emplace_back(SampleLine{
        lines.Number(), std::string(tooLong ? line.substr(0, kKeptLongBytes) : line), tooLong});
    check.Add(kept.text);
    // The 1 counts the line's end.
    sampleBytes += line.size() + 1;
    sampleLines += !tooLong && !IsBlankLine(line) && !IsCommentLine(line);
  }
  // Text that fails the check ends the read before choose is asked.
  if (!check.IsText()) {
    read.status = DataStatus::notText;
    return read;
  }
  const DataPreview preview = Preview(sample);
  // No choice means cancelled: no line is read into points.
  const std::optional<DataColumns> columns = choose(preview);
  if (!columns) {
    read.status = DataStatus::cancelled;
    return read;
  }
  read.columns = *columns;
  read.xName = preview.layout.Name(columns->x);
  read.yName = preview.layout.Name(columns->y);
  // Lines as long on average as the sample's.
  const std::size_t expected =
      sampleBytes > 0 && bytes > sampleBytes ? bytes * sample.size() / sampleBytes : 0;
  read.points.reserve(sink ? kSinkBlock : expected);

  PointReader reader(read, preview.layout.format, sink, expected);
  // The sampled lines come first, in order, since lines has already passed them.
  for (const SampleLine &kept : sample) reader.Add(kept.text, kept.number, kept.tooLong);
  sample.clear();
  while (!reader.Failed() && lines.Next(line)) reader.Add(line, lines.Number(), lines.TooLong());
  // A refused block, or a refused final flush of the points left over, is reported as noMemory;
  // the counts so far stay in read.
  if (reader.Failed() || !reader.Flush()) read.status = DataStatus::noMemory;
  return read;
}

// Lets unique_ptr close the stream with fclose, which also closes the descriptor that fdopen took
// over.
struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

}  // namespace

// The columns the layout names, else DefaultColumns for its column count; never empty, so this
// choice never cancels.
std::optional<DataColumns> DefaultColumnChoice(const DataPreview &preview) {
  return LayoutColumns(preview.layout).value_or(DefaultColumns(preview.layout.columns));
}

DataRead ReadDataFile(const std::string &path, const ColumnChoice &choose, const PointSink &sink) {
  DataRead failed;
  failed.status = DataStatus::cannotOpen;
  // A pipe that no program writes to reads as empty instead of holding pelko.
  struct stat st;
  const int fd = OpenWithoutWaiting(path, O_RDONLY, st);
  if (fd < 0) return failed;
  const std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    return failed;
  }
  // Only a regular file's size is known; for a pipe or device it is 0 and no point count is
  // estimated.
  const std::uintmax_t size = S_ISREG(st.st_mode) ? static_cast<std::uintmax_t>(st.st_size) : 0;
  bool readError = false;
  TextLines lines([stream = file.get(), &readError](char *to, std::size_t size) {
    const std::size_t got = std::fread(to, 1, size, stream);
    // fread also returns 0 at the end of the file; ferror tells a read error apart, and such an
    // error voids the whole read below.
    if (got == 0 && std::ferror(stream)) readError = true;
    return got;
  });
  DataRead read = ReadLines(lines, choose, size, sink);
  if (readError) return failed;
  read.fromFile = true;
  return read;
}

// Text already in memory: with no sink every point stays in read.points.
DataRead ReadDataText(std::string_view text, const ColumnChoice &choose) {
  TextLines lines(text);
  return ReadLines(lines, choose, text.size(), {});
}

// Commas every three digits from the right, never right after the sign: 1234567 gives 1,234,567
// and -123456 gives -123,456.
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
    // The ellipsis marks skipped lines beyond those listed.
    if (read.skipped > static_cast<long long>(read.firstSkipped.size())) text += ", \u2026";
    text += ")";
  }
  return text + ".";
}
