// One line of a data file read as a point by the chosen columns.
#pragma once

#include <string_view>

#include "texts/datacells.h"
#include "texts/datacolumns.h"

struct DataPoint {
  double x = 0, y = 0;
  double e1 = 0, e2 = 0;  // the ends of the error bar; both 0 for none

  bool operator==(const DataPoint &) const = default;
};

enum class LineKind {
  point,
  blank,
  comment,
  words,          // its x cell is no number: a header, or a note
  notNumber,      // another cell it needs is no number, or empty
  tooFewColumns,  // the line ends before a cell it needs
};

// Reads the line into point. Cells it does not use are not read. A line
// whose error cells are all missing or empty is a point without a bar;
// errorBar tells whether it has one.
LineKind ReadDataLine(std::string_view line, const CellFormat &format, const DataColumns &columns,
                      DataPoint &point, bool &errorBar);
