/*
 * Checks tick series and tick labels. A TickSeries built from a minimum, a maximum and an
 * increment rounds its ends outward to multiples of the increment. It gives no ticks at all when
 * the increment or an end is unusable, or when the series would pass drawlimits::kMaxMajorTicks.
 * TickFormat accepts a format with no conversion or with one floating conversion, whose width and
 * precision stay under 1000. It falls back to %g for any other format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "plot/drawlimits.h"
#include "plot/tickformat.h"
#include "plot/tickseries.h"
#include "tests/support/nonfinite.h"

namespace {

TEST(TickSeries, DefaultAxisHasSixTicksFromZero) {
  const TickSeries t(0.0, 1.0, 0.2);
  ASSERT_EQ(t.Count(), 6);
  EXPECT_DOUBLE_EQ(t.Value(0), 0.0);
  EXPECT_DOUBLE_EQ(t.Value(5), 1.0);
  // With ticks 0.2 apart, 0.5 lies halfway between tick 2 (0.4) and tick 3 (0.6).
  EXPECT_DOUBLE_EQ(t.MinorValue(2, 1, 1), 0.5);
}

TEST(TickSeries, EndsRoundOutwardToMultiplesOfTheIncrement) {
  // 0.05 rounds down to 0.0 and 0.95 up to 1.0, which gives the same six ticks as the default
  // axis.
  const TickSeries t(0.05, 0.95, 0.2);
  ASSERT_EQ(t.Count(), 6);
  EXPECT_DOUBLE_EQ(t.Value(0), 0.0);
  EXPECT_DOUBLE_EQ(t.Value(5), 1.0);
  // -3.2 rounds down to -4 and 4.1 up to 5, so the ticks run -4, -3, ..., 5: ten of them.
  const TickSeries negative(-3.2, 4.1, 1.0);
  ASSERT_EQ(negative.Count(), 10);
  EXPECT_DOUBLE_EQ(negative.Value(0), -4.0);
}

TEST(TickSeries, UnusableIncrementsGiveNoTicks) {
  struct Case {
    double min, max, inc;
  };
  // Besides zero, negative and NaN inputs, 1e300 / 1e-300 and 1 / 1e-12 would ask for far too many
  // ticks, and an infinite end for endless ones.
  const Case cases[] = {
      {0.0, 1.0, 0.0},
      {0.0, 1.0, -0.2},
      {0.0, 1.0, kNaN},
      {kNaN, 1.0, 0.2},
      {0.0, 1e300, 1e-300},
      {0.0, 1.0, 1e-12},
      {0.0, std::numeric_limits<double>::infinity(), 1.0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TickSeries(c.min, c.max, c.inc).Count(), 0) << c.min << " " << c.max << " " << c.inc;
}

TEST(TickSeries, LongestDrawnSeriesIsBounded) {
  // 0 to n-1 in steps of 1 is exactly n ticks; 0 to n is one more, and it gives none rather than a
  // shortened series.
  const int n = drawlimits::kMaxMajorTicks;
  EXPECT_EQ(TickSeries(0.0, n - 1.0, 1.0).Count(), n);
  EXPECT_EQ(TickSeries(0.0, double(n), 1.0).Count(), 0);
}

TEST(TickFormat, ChecksTheFormatBeforeUse) {
  struct Case {
    const char *format;
    bool valid;
  };
  // Width and precision of 999 pass and 1000 fails. Any second conversion, integer or string
  // conversion, %n, *, L or positional argument makes the format invalid.
  const Case cases[] = {
      {"%g", true},        {"%.3f", true},     {"%+08.2e", true},
      {"%-#10.4G", true},  {"%lf", true},      {"%E", true},
      {"x = %g %%", true}, {"%%", true},       {"no conversion", true},
      {"", true},          {"%d", false},      {"%s", false},
      {"%g %g", false},    {"%n", false},      {"%*g", false},
      {"%.*f", false},     {"%Lf", false},     {"%1$g", false},
      {"%", false},        {"abc%", false},    {"%5", false},
      {"%1000g", false},   {"%.1000f", false}, {"%999.999f", true},
  };
  for (const Case &c : cases) EXPECT_EQ(TickFormat::IsValid(c.format), c.valid) << c.format;
}

TEST(TickFormat, FormatsLabelsAndFallsBackToG) {
  // %g's six significant digits hide the rounding error in 0.6000000000000001.
  EXPECT_EQ(TickFormat("%g").Label(0.6000000000000001), "0.6");
  EXPECT_EQ(TickFormat("%.2f").Label(0.5), "0.50");
  EXPECT_EQ(TickFormat("%g%%").Label(50), "50%");
  EXPECT_EQ(TickFormat("fixed").Label(3.0), "fixed");
  // %d is refused, so the label comes from %g instead.
  EXPECT_EQ(TickFormat("%d").Label(0.25), "0.25");
  EXPECT_EQ(TickFormat("%s").Format(), "%g");
  // The %s after the embedded NUL still counts, so the whole format falls back to %g.
  EXPECT_EQ(TickFormat(std::string("%g\0%s", 5)).Format(), "%g");
  // Longer than any small buffer.
  EXPECT_EQ(TickFormat("%.200f").Label(1.0).size(), 202u);
}

}  // namespace
