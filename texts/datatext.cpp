#include "texts/datatext.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

#include "document/exactnumber.h"
#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "texts/textlines.h"

namespace {

void AppendPoint(std::string &text, const DataPoint &p) {
  const double value[4] = {p.x, p.y, p.e1, p.e2};
  AppendDataLine(text, value, p.e1 == 0 && p.e2 == 0 ? 2 : 4);
}

void AppendCount(std::string &text, std::size_t count) {
  text += "\u2026 " + GroupedCount(static_cast<long long>(count)) + " points in all\r\n";
}

// The mean of two points of the same kind.
DataPoint Mean(const DataPoint &a, const DataPoint &b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.e1 + b.e1) / 2, (a.e2 + b.e2) / 2};
}

bool HasBar(const DataPoint &p) { return p.e1 != 0 || p.e2 != 0; }

// Appends points to the fit's. A store that must grow grows at once to
// seven eighths of the points expected in all (an estimate that may err
// either way), later by an eighth at least, so that a file read block by
// block is neither grown into a thousand points at a time nor held much
// beyond its size.
bool AppendPoints(Cfit &fit, std::span<const DataPoint> points, std::size_t expected = 0) {
  constexpr long long kMaxPoints = std::numeric_limits<int>::max();
  const long long need = fit.GetnData() + static_cast<long long>(points.size());
  if (need > kMaxPoints) return false;
  if (need > fit.dataCap) {
    const auto first = static_cast<long long>(
        std::min<std::size_t>(expected - expected / 8, static_cast<std::size_t>(kMaxPoints)));
    const long long grown =
        std::min(std::max({need, first, fit.dataCap + fit.dataCap / 8LL}), kMaxPoints);
    // An estimate too large for memory is no reason to fail.
    if (!fit.ReserveData(static_cast<int>(grown)) && !fit.ReserveData(static_cast<int>(need)))
      return false;
  }
  for (const DataPoint &p : points) {
    if (!fit.AddData(p.x, p.y, p.e1, p.e2)) return false;
  }
  return true;
}

// After the fit's points were replaced: a header's names title the axes that
// still have their first titles, a file's error bars are shown, the axes
// follow the data and the document is modified.
void FinishStore(CpelkoDoc &doc, Cfit &fit, const DataRead &read) {
  if (doc.xTitle == CpelkoDoc::defaultXTitle && !read.xName.empty()) doc.xTitle = read.xName;
  if (doc.yTitle == CpelkoDoc::defaultYTitle && !read.yName.empty()) doc.yTitle = read.yName;
  // Typed points keep the style the user chose; a file read for its bars
  // would otherwise seem to have lost them.
  if (read.fromFile && read.columns.errors != ErrorBars::none) {
    for (int i = 0; i < doc.fitlib->GetnFit() && i < CpelkoDoc::maxStyles; ++i) {
      if (doc.fitlib->GetFit(i) == &fit) doc.plotStyle[i].errorBars = 1;
    }
  }
  doc.AutoScale();
  doc.SetModifiedFlag(true);
}

}  // namespace

void AppendDataLine(std::string &text, const double *value, int count) {
  for (int k = 0; k < count; ++k) {
    if (k > 0) text += "   ";
    AppendExactNumber(text, value[k]);
  }
  text += "\r\n";
}

std::string FormatFitData(Cfit &fit, std::size_t maxPoints) {
  const std::size_t n = static_cast<std::size_t>(fit.GetnData());
  const std::size_t shown = std::min(n, maxPoints);
  std::string text;
  text.reserve(shown * 32);
  for (std::size_t i = 0; i < shown; ++i) {
    DataPoint p;
    fit.GetData(static_cast<int>(i), &p.x, &p.y, &p.e1, &p.e2);
    AppendPoint(text, p);
  }
  if (shown < n) AppendCount(text, n);
  return text;
}

std::string FormatDataPoints(const std::vector<DataPoint> &points, std::size_t maxPoints) {
  const std::size_t shown = std::min(points.size(), maxPoints);
  std::string text;
  text.reserve(shown * 40);
  for (std::size_t i = 0; i < shown; ++i) AppendPoint(text, points[i]);
  if (shown < points.size()) AppendCount(text, points.size());
  return text;
}

std::string HalveDataText(std::string_view text) {
  // The text's layout and columns, as Apply would find them; no point is
  // read here.
  CellFormat format;
  DataColumns columns;
  ReadDataText(text, [&](const DataPreview &preview) -> std::optional<DataColumns> {
    format = preview.layout.format;
    columns = *DefaultColumnChoice(preview);
    return std::nullopt;
  });
  auto readPoint = [&](std::string_view line, bool tooLong, DataPoint &point, bool &bar) {
    return !tooLong && ReadDataLine(line, format, columns, point, bar) == LineKind::point;
  };

  std::string out;
  out.reserve(text.size() / 2 + 2);
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    DataPoint a, b;
    bool barA = false, barB = false;
    const bool isA = readPoint(line, lines.TooLong(), a, barA);
    // An odd last line is paired with a line past the end, which is empty.
    const bool isB = lines.Next(line) && readPoint(line, lines.TooLong(), b, barB);
    if (isA && isB && barA == barB) {
      const DataPoint mean = Mean(a, b);
      const double value[4] = {mean.x, mean.y, mean.e1, mean.e2};
      AppendDataLine(out, value, barA ? 4 : 2);
      continue;
    }
    const double valueA[4] = {a.x, a.y, a.e1, a.e2};
    const double valueB[4] = {b.x, b.y, b.e1, b.e2};
    if (isA) AppendDataLine(out, valueA, barA ? 4 : 2);
    if (isB) AppendDataLine(out, valueB, barB ? 4 : 2);
  }
  return out;
}

std::vector<DataPoint> HalveDataPoints(const std::vector<DataPoint> &points) {
  std::vector<DataPoint> half;
  half.reserve(points.size() / 2 + 1);
  for (std::size_t i = 0; i < points.size(); i += 2) {
    if (i + 1 == points.size()) {
      half.push_back(points[i]);
    } else if (HasBar(points[i]) == HasBar(points[i + 1])) {
      half.push_back(Mean(points[i], points[i + 1]));
    } else {
      half.push_back(points[i]);
      half.push_back(points[i + 1]);
    }
  }
  return half;
}

bool StoreDataRead(CpelkoDoc &doc, Cfit &fit, const DataRead &read) {
  fit.ClearData();
  const bool added = AppendPoints(fit, read.points);
  FinishStore(doc, fit, read);
  return added;
}

DataRead ReadDataFileIntoFit(CpelkoDoc &doc, Cfit &fit, const std::string &path,
                             const ColumnChoice &choose) {
  fit.ClearData();
  DataRead read =
      ReadDataFile(path, choose, [&fit](std::span<const DataPoint> points, std::size_t expected) {
        return AppendPoints(fit, points, expected);
      });
  if (read.count > 0) FinishStore(doc, fit, read);
  return read;
}
