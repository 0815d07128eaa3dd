#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "plot/axismap.h"
#include "tests/support/nonfinite.h"

namespace {

TEST(AxisMap, LinearMapsProportionallyAndTruncates) {
  const AxisMap x(0.0, 1.0, false, 10.0, 1000, 11000);
  EXPECT_EQ(x.Map(0.0), 1000);
  EXPECT_EQ(x.Map(1.0), 11000);
  EXPECT_EQ(x.Map(0.25), 3500);
  EXPECT_EQ(x.Map(0.00005), 1000);   // 0.5 truncated
  EXPECT_EQ(x.Map(-0.00005), 1000);  // -0.5 truncated toward zero
  EXPECT_EQ(x.Map(2.0), 21000);      // outside the plot, but placed
}

TEST(AxisMap, YAxisRunsFromBottomUp) {
  const AxisMap y(0.0, 1.0, false, 10.0, -8000, -1000);
  EXPECT_EQ(y.Map(0.0), -8000);
  EXPECT_EQ(y.Map(1.0), -1000);
  EXPECT_EQ(y.Map(0.5), -4500);
  EXPECT_EQ(y.Map(0.12345), -8000 + 864);  // 864.15 truncated
}

TEST(AxisMap, LogarithmicMapsByDecades) {
  const AxisMap x(0.1, 10.0, true, 10.0, 0, 10000);
  EXPECT_EQ(x.Map(0.1), 0);
  EXPECT_NEAR(x.Map(1.0), 5000, 1);
  EXPECT_EQ(x.Map(10.0), 10000);
  EXPECT_NEAR(x.Map(100.0), 15000, 1);
}

TEST(AxisMap, EveryValidBaseGivesTheSamePositions) {
  const AxisMap ten(0.1, 1.0, true, 10.0, 1300, 11381);
  for (double base : {2.0, 100.0, 0.5, 2.718281828459045}) {
    const AxisMap other(0.1, 1.0, true, base, 1300, 11381);
    for (double v = 0.05; v < 1.5; v += 0.01)
      EXPECT_EQ(other.Map(v), ten.Map(v)) << base << " " << v;
  }
}

TEST(AxisMap, WhatCannotBePlacedMapsToMinusOne) {
  struct Case {
    double min, max;
    bool log;
    double base, v;
  };
  const Case cases[] = {
      {0.0, 0.0, false, 10.0, 0.0},  // zero-width range
      {1.0, 1.0, false, 10.0, 2.0},   {0.0, 1.0, false, 10.0, kNaN},
      {0.0, 1.0, false, 10.0, inf},   {0.0, 1.0, false, 10.0, -inf},
      {0.0, 1.0, false, 10.0, 1e300},  // beyond 32 bits
      {0.0, 1.0, false, 10.0, 2e4},    // the sum with the start overflows
      {0.1, 1.0, true, 10.0, 0.0},     // non-positive value on a log axis
      {0.1, 1.0, true, 10.0, -1.0},   {0.1, 1.0, true, 10.0, kNaN},
      {0.0, 1.0, true, 10.0, 0.5},                                 // log range end not positive
      {-1.0, 1.0, true, 10.0, 0.5},   {0.1, 1.0, true, 1.0, 0.5},  // base 1
      {0.1, 1.0, true, 0.0, 0.5},     {0.1, 1.0, true, -10.0, 0.5},
      {0.1, 1.0, true, kNaN, 0.5},    {0.1, 1.0, true, inf, 0.5},
      {0.1, 0.1, true, 10.0, 0.1},    {kNaN, 1.0, false, 10.0, 0.5},
  };
  for (const Case &c : cases) {
    const AxisMap m(c.min, c.max, c.log, c.base, 2000000000, 2000010000);
    EXPECT_EQ(m.Map(c.v), -1) << c.min << " " << c.max << " " << c.log << " " << c.base << " "
                              << c.v;
  }
}

// The loop that places many values at once must agree with Map value for
// value: at the ends of an int, at truncation edges, for values that cannot
// be placed, and on axes it hands back to Map.
TEST(AxisMap, MapAllAgreesWithMap) {
  const double values[] = {0.0,   1.0,     0.25,   -0.00005, 0.00005, 0.12345, 2.0,  -3.7,
                           kNaN,  inf,     -inf,   1e300,    -1e300,  2e4,     -2e4, 0.1,
                           0.999, 1.00001, 5.5e-5, 0.3,      10.0,    100.0,   1e-9, 214748.3647};
  const int count = static_cast<int>(std::size(values));
  const AxisMap maps[] = {
      {0.0, 1.0, false, 10.0, 1000, 11000},
      {0.0, 1.0, false, 10.0, -8000, -1000},
      {0.0, 1.0, false, 10.0, 0, 2147483647},
      {0.0, 1.0, false, 10.0, -2147483647, 0},
      {0.0, 1.0, false, 10.0, 2000000000, 2000010000},
      {1.0, 1.0, false, 10.0, 0, 1000},
      {0.1, 10.0, true, 10.0, 0, 10000},
      {0.0, 1.0, true, 10.0, 0, 1000},
      {-3.0, 7.0, false, 10.0, 137, -4211},
  };
  for (const AxisMap &m : maps) {
    int all[std::size(values)];
    // Every start, so that each value passes in either lane and in the tail.
    for (int start = 0; start < 2; ++start) {
      m.MapAll(values + start, count - start, all);
      for (int k = start; k < count; ++k) EXPECT_EQ(all[k - start], m.Map(values[k])) << values[k];
    }
  }
}

}  // namespace
