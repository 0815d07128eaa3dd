/*
 * Picks and adjusts the columns a data point is read from. Used counts low only when there is a
 * bar and high only for two ends, so a line needs no more columns than the roles in play.
 */
#include "texts/datacolumns.h"

#include <algorithm>
#include <initializer_list>

int DataColumns::Used() const {
  int last = std::max(x, y);
  if (errors != ErrorBars::none) last = std::max(last, low);
  if (errors == ErrorBars::lowHigh) last = std::max(last, high);
  return last + 1;
}

namespace {

// The first column not in taken, or the column itself when every one is.
int Apart(int column, int columns, std::initializer_list<int> taken) {
  auto isTaken = [&taken](int k) {
    return std::find(taken.begin(), taken.end(), k) != taken.end();
  };
  if (!isTaken(column)) return column;
  for (int k = 0; k < columns; ++k) {
    if (!isTaken(k)) return k;
  }
  return column;
}

}  // namespace

DataColumns BarsApart(DataColumns chosen, int columns) {
  // low moves first, so high is then kept off the new low: with x 0, y 2, low 2 and high 1 in four
  // columns, low goes to 1 and high then to 3.
  chosen.low = Apart(chosen.low, columns, {chosen.x, chosen.y});
  chosen.high = Apart(chosen.high, columns, {chosen.x, chosen.y, chosen.low});
  return chosen;
}

DataColumns DefaultColumns(int columns) {
  DataColumns chosen;
  if (columns == 3) chosen.errors = ErrorBars::sigma;
  if (columns == 4) chosen.errors = ErrorBars::lowHigh;
  return chosen;
}
