// The major tick values of an axis: v(i) = i × inc + start for i = 0 .. last,
// start being min rounded down to a multiple of inc.
#pragma once

class TickSeries {
 public:
  TickSeries(double min, double max, double inc);

  // Number of major ticks; 0 when the series is empty, not a number or
  // longer than the drawing allows.
  int Count() const { return count; }
  double Value(int i) const { return inc * i + start; }
  // The j-th of m minor ticks after major tick i.
  double MinorValue(int i, int j, int m) const { return j * inc / (m + 1) + inc * i + start; }

 private:
  double start = 0.0;
  double inc = 0.0;
  int count = 0;
};
