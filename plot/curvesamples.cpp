/*
 * Builds divisions + 1 equally spaced abscissas from xMin to xMax, each with its mapped X
 * position.
 */
#include "plot/curvesamples.h"

#include <algorithm>

#include "document/pelkodoc.h"
#include "plot/axismap.h"
#include "plot/drawlimits.h"

CurveSamples::CurveSamples(const CpelkoDoc &doc, const AxisMap &xMap) {
  // A document's nDivision of 5 becomes 10 divisions, so 11 samples.
  const int divisions =
      std::clamp<int32_t>(doc.nDivision, drawlimits::kMinDivisions, drawlimits::kMaxDivisions);
  const double step = (doc.xMax - doc.xMin) / divisions;
  x.resize(divisions + 1);
  px.resize(divisions + 1);
  for (int k = 0; k <= divisions; ++k) {
    x[k] = k * step + doc.xMin;
    px[k] = xMap.Map(x[k]);
  }
}
