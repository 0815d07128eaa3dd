// The fit range as the run dialogs' Lo and Hi boxes and --range read it,
// and as the boxes show it again.
#include "texts/fitrangetext.h"
#include "tests/support/nonfinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row of the table: the Lo and Hi box texts, the ends expected back, and the exact problem
// text, which is empty when the pair is accepted.
struct RangeCase {
  const char *lo, *hi;
  double wantLo, wantHi;
  const char *problem;  // empty when the texts are a range
};

class FitRangeTextTest : public ::testing::TestWithParam<RangeCase> {};

// On a refusal both ends come back open, so each refused case expects -inf and inf.
TEST_P(FitRangeTextTest, ReadsNumbersAndOpenEndsAndRefusesTheRest) {
  const RangeCase &c = GetParam();
  const FitRangeRead read = ReadFitRange(c.lo, c.hi);
  EXPECT_EQ(read.problem, c.problem);
  EXPECT_EQ(read.lo, c.wantLo);
  EXPECT_EQ(read.hi, c.wantHi);
}

constexpr const char *loNaN = "The fit range's Lo must be a number, or empty for no limit.";
constexpr const char *hiNaN = "The fit range's Hi must be a number, or empty for no limit.";
constexpr const char *crossed = "The fit range's Lo must not be above its Hi.";

// A blank or whitespace-only box means an open end, given back as -inf or +inf, and spaces or tabs
// around a number are ignored. Comma decimals, two numbers, inf, nan, 1e999, hex and a Lo above
// its Hi are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, FitRangeTextTest,
    ::testing::Values(
        RangeCase{"", "", -inf, inf, ""}, RangeCase{"  ", "\t", -inf, inf, ""},
        RangeCase{"1.5", "", 1.5, inf, ""}, RangeCase{"", "-2", -inf, -2, ""},
        RangeCase{" 3 ", "\t4e1 ", 3, 40, ""}, RangeCase{"+2", "2", 2, 2, ""},
        RangeCase{"-1e-3", "0.", -1e-3, 0, ""},
        // Refused: the range is then reported open, never half read.
        RangeCase{"abc", "", -inf, inf, loNaN}, RangeCase{"1", "2x", -inf, inf, hiNaN},
        RangeCase{"1,5", "", -inf, inf, loNaN}, RangeCase{"1 2", "", -inf, inf, loNaN},
        RangeCase{"inf", "", -inf, inf, loNaN}, RangeCase{"", "nan", -inf, inf, hiNaN},
        RangeCase{"1e999", "", -inf, inf, loNaN}, RangeCase{"0x10", "", -inf, inf, loNaN},
        RangeCase{"5", "1", -inf, inf, crossed}, RangeCase{"-0.5", "-0.75", -inf, inf, crossed}));

TEST(FitRangeEndText, OpenEndsAreEmptyAndNumbersReadBackExactly) {
  // Infinite and NaN ends show as an empty box, which reads back as an open end.
  EXPECT_EQ(FitRangeEndText(inf), "");
  EXPECT_EQ(FitRangeEndText(-inf), "");
  EXPECT_EQ(FitRangeEndText(std::nan("")), "");
  EXPECT_EQ(FitRangeEndText(0.5), "0.5");
  for (double end : {0.1, 1.0 / 3, -1e-300, 12345.678, 6.02214076e23, -0.0}) {
    // Each end's text is read back as Lo and must give no problem and an equal value.
    const FitRangeRead read = ReadFitRange(FitRangeEndText(end), "");
    EXPECT_EQ(read.problem, "") << end;
    EXPECT_EQ(read.lo, end) << FitRangeEndText(end);
  }
}

}  // namespace
