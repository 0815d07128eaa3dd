/*
 * Reads one data-file line as a point under the chosen columns. Blank and comment lines are sorted
 * out first. A CellCursor then walks the line only up to columns.Used(), dropping each cell into
 * every role whose column it is. The checks run over x, y and the bar cells in that order, so the
 * first failure decides the LineKind.
 */
#include "texts/dataline.h"

#include <cmath>

namespace {

enum Role { kX, kY, kLow, kHigh, kRoles };

}  // namespace

LineKind ReadDataLine(std::string_view line, const CellFormat &format, const DataColumns &columns,
                      DataPoint &point, bool &errorBar) {
  if (IsBlankLine(line)) return LineKind::blank;
  if (IsCommentLine(line)) return LineKind::comment;

  const int column[kRoles] = {columns.x, columns.y, columns.low, columns.high};
  // x and y alone without a bar; σ as a third role; both ends as a third and a fourth.
  const int roles = columns.errors == ErrorBars::none    ? kLow
                    : columns.errors == ErrorBars::sigma ? kHigh
                                                         : kRoles;
  std::string_view cell[kRoles];
  bool present[kRoles] = {};
  CellCursor cursor(line, format.separator);
  std::string_view next;
  for (int k = 0, used = columns.Used(); k < used && cursor.Next(next); ++k) {
    for (int r = 0; r < roles; ++r) {
      if (column[r] != k) continue;
      cell[r] = next;
      present[r] = true;
    }
  }

  double value[kRoles] = {};
  if (!present[kX]) return LineKind::tooFewColumns;
  if (!ReadNumber(cell[kX], format.decimalComma, value[kX])) return LineKind::words;
  if (!present[kY]) return LineKind::tooFewColumns;
  if (!ReadNumber(cell[kY], format.decimalComma, value[kY])) return LineKind::notNumber;
  // Error cells that are all missing or empty: a point without a bar.
  errorBar = false;
  // A bar is read when any bar cell is present and not empty. Every bar cell must then be there
  // and be a number, so a low end on a line that ends before the high one gives tooFewColumns.
  for (int r = kLow; r < roles; ++r) errorBar = errorBar || (present[r] && !cell[r].empty());
  for (int r = kLow; errorBar && r < roles; ++r) {
    if (!present[r]) return LineKind::tooFewColumns;
    if (!ReadNumber(cell[r], format.decimalComma, value[r])) return LineKind::notNumber;
  }

  point.x = value[kX];
  point.y = value[kY];
  point.e1 = point.e2 = 0;
  if (errorBar && columns.errors == ErrorBars::sigma) {
    // y 5 and σ 0.5 give the ends 4.5 and 5.5.
    point.e1 = value[kY] - value[kLow];
    point.e2 = value[kY] + value[kLow];
    // y ± σ beyond the doubles is no number either.
    if (!std::isfinite(point.e1) || !std::isfinite(point.e2)) return LineKind::notNumber;
  } else if (errorBar) {
    point.e1 = value[kLow];
    point.e2 = value[kHigh];
  }
  return LineKind::point;
}
