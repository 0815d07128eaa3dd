// Many points along three Gaussian peaks with noise, for the paint
// benchmark and the tests that paint large data.
#pragma once

#include <cstdint>

class Cfit;
class CpelkoDoc;

// Axes around the peaks: x from 0 to 10, y from -0.5 to 2.5.
void SetLargeDataAxes(CpelkoDoc &doc);
// A fit of three Gaussian terms with points spread evenly over x, y the
// model plus noise (the same for the same seed) and lifted by shift, and
// error bars from y - barHalf to y + barHalf.
Cfit &AddLargeDataFit(CpelkoDoc &doc, int points, double shift = 0.0, uint32_t seed = 1,
                      double barHalf = 0.05);
