// The abscissas that every fit's curves and bands are evaluated at, the
// whole X range in equal steps, and their X positions.
#pragma once

#include <vector>

class AxisMap;
class CpelkoDoc;

struct CurveSamples {
  CurveSamples(const CpelkoDoc &doc, const AxisMap &xMap);

  int Count() const { return static_cast<int>(x.size()); }

  std::vector<double> x;
  std::vector<int> px;
};
