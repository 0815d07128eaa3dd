#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plot/axismap.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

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
      {0.0, 1.0, false, 10.0, kInf},  {0.0, 1.0, false, 10.0, -kInf},
      {0.0, 1.0, false, 10.0, 1e300},  // beyond 32 bits
      {0.0, 1.0, false, 10.0, 2e4},    // the sum with the start overflows
      {0.1, 1.0, true, 10.0, 0.0},     // non-positive value on a log axis
      {0.1, 1.0, true, 10.0, -1.0},   {0.1, 1.0, true, 10.0, kNaN},
      {0.0, 1.0, true, 10.0, 0.5},                                 // log range end not positive
      {-1.0, 1.0, true, 10.0, 0.5},   {0.1, 1.0, true, 1.0, 0.5},  // base 1
      {0.1, 1.0, true, 0.0, 0.5},     {0.1, 1.0, true, -10.0, 0.5},
      {0.1, 1.0, true, kNaN, 0.5},    {0.1, 1.0, true, kInf, 0.5},
      {0.1, 0.1, true, 10.0, 0.1},    {kNaN, 1.0, false, 10.0, 0.5},
  };
  for (const Case &c : cases) {
    const AxisMap m(c.min, c.max, c.log, c.base, 2000000000, 2000010000);
    EXPECT_EQ(m.Map(c.v), -1) << c.min << " " << c.max << " " << c.log << " " << c.base << " "
                              << c.v;
  }
}

}  // namespace
