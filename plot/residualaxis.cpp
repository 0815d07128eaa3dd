/*
 * Chooses the residual panel's symmetric Y axis from the largest residual.
 */
#include "plot/residualaxis.h"

#include <cmath>
#include <initializer_list>

ResidualAxis ResidualAxis::For(double largest) {
  const double need = 1.05 * largest;
  if (!(need > 0.0) || !std::isfinite(need) || need > 1e300) return {};
  // Largest 0.37: need 0.3885, decade 0.1, first multiple that holds it is 4, so limit 0.4 and a
  // tick every 0.2.
  const double decade = std::pow(10.0, std::floor(std::log10(need)));
  for (double m : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0}) {
    const double limit = m * decade;
    if (limit >= need) return {limit, limit / 2};
  }
  return {10.0 * decade, 5.0 * decade};
}
