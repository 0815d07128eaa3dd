/*
 * Fills a document for paint tests: SetLargeDataAxes sets fixed axis ranges and steps, and
 * AddLargeDataFit appends a fit whose points are its own model plus seeded normal noise of σ 0.04,
 * lifted by shift.
 */
#include "tests/support/plot/largedata.h"

#include <random>
#include <string>

#include "document/pelkodoc.h"

void SetLargeDataAxes(CpelkoDoc &doc) {
  doc.xMin = 0;
  doc.xMax = 10;
  doc.xInc = 2;
  doc.yMin = -0.5;
  doc.yMax = 2.5;
  doc.yInc = 0.5;
}

Cfit &AddLargeDataFit(CpelkoDoc &doc, int points, double shift, uint32_t seed, double barHalf) {
  const std::string name = "Peaks " + std::to_string(doc.fitlib->GetnFit() + 1);
  Cfit &fit = *doc.fitlib->AddFit(name.c_str(), 0);
  for (double p : {3.0, 2.5, 0.6, 2.0, 5.0, 0.4, 4.0, 7.5, 1.0}) fit.AddParm(p, 0);
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 0.04);
  for (int i = 0; i < points; ++i) {
    // Midpoints of equal cells over 0 to 10, so points = 5 gives x = 1, 3, 5, 7, 9.
    const double x = 10.0 * (i + 0.5) / points;
    const double y = fit.Func(x) + shift + noise(random);
    fit.AddData(x, y, y - barHalf, y + barHalf);
  }
  return fit;
}
