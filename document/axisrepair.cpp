/*
 * Edits the document's axis limits in place, using each axis's own increment as the step for every
 * repair.
 */
#include "document/axisrepair.h"

#include <utility>

#include "document/pelkodoc.h"

void RepairAxisRanges(CpelkoDoc &doc) {
  const auto positive = [](double &lo, double &hi, double inc) {
    if (lo <= 0) lo = inc;
    if (hi <= 0) hi = 5 * inc;
  };
  const auto ordered = [](double &lo, double &hi, double inc) {
    // Example: lo = hi = 2 with increment 0.5 becomes 1.5 to 2.5; lo 3 and hi 1 just swap.
    if (hi == lo) {
      lo -= inc;
      hi += inc;
    } else if (hi < lo) {
      std::swap(lo, hi);
    }
  };
  if (doc.xLog != 0) positive(doc.xMin, doc.xMax, doc.xInc);
  if (doc.yLog != 0) positive(doc.yMin, doc.yMax, doc.yInc);
  ordered(doc.xMin, doc.xMax, doc.xInc);
  ordered(doc.yMin, doc.yMax, doc.yInc);
}
