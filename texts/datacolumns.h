// Which columns of a data file give x, y and the error bar.
#pragma once

enum class ErrorBars {
  none,
  sigma,    // one column σ: the bar runs from y − σ to y + σ
  lowHigh,  // two columns: the bar's two ends
};

// Columns are counted from 0.
struct DataColumns {
  int x = 0;
  int y = 1;
  ErrorBars errors = ErrorBars::none;
  int low = 2;   // σ, or the low end
  int high = 3;  // the high end

  bool operator==(const DataColumns &) const = default;
  // One past the last column used.
  int Used() const;
};

// What a file of that many columns is read as unless someone chooses: x y;
// x y σ for three; x y and the two ends for four (and then lines of two
// numbers, the program's own form for points without a bar, still read).
DataColumns DefaultColumns(int columns);

// The error bar's columns moved off x and y, and the high end off the low
// one, each to the first column of the file's that is free of them: a σ
// column is never taken to be x or y.
DataColumns BarsApart(DataColumns chosen, int columns);
