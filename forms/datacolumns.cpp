/*
 * Works out how many columns a column choice needs, and picks default error bars from a column
 * count.
 */
#include "forms/datacolumns.h"

#include <algorithm>

int DataColumns::Used() const {
  int last = std::max(x, y);
  if (errors != ErrorBars::none) last = std::max(last, low);
  if (errors == ErrorBars::lowHigh) last = std::max(last, high);
  // A highest index of 3 means 4 columns are used.
  return last + 1;
}

DataColumns DefaultColumns(int columns) {
  DataColumns chosen;
  if (columns == 3) chosen.errors = ErrorBars::sigma;
  if (columns == 4) chosen.errors = ErrorBars::lowHigh;
  return chosen;
}
