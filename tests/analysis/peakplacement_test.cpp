// Peaks placed by hand: the term the models then draw has its maximum at
// the chosen point with the chosen height.
#include "analysis/peakplacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/peakproperties.h"
#include "pelko/pelkolib.h"
#include "tests/support/nonfinite.h"

namespace {

// One placement request and the tolerance, relative to width, for the placed term's FWHM; with
// none, the FWHM is not checked at all.
struct PlaceCase {
  const char *type;
  double x, height, width;
  // How near the term's FWHM comes to width, relatively: the Poisson form
  // has its own widths; none when x leaves it no choice.
  std::optional<double> widthTolerance;
};

// Google Test finds this overload and prints a failing case as its request rather than as raw
// bytes.
void PrintTo(const PlaceCase &c, std::ostream *os) {
  *os << c.type << " at " << c.x << ", " << c.height << " width " << c.width;
}

class PlacePeakTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacePeakTest, TheTermPeaksAtThePointWithItsHeight) {
  const PlaceCase &c = GetParam();
  // PlacePeak hands back either a parameter list or an error text; the assertion stops here so
  // that an empty list never reaches the engine.
  const PeakPlacement placed = PlacePeak(c.type, c.x, c.height, c.width);
  ASSERT_TRUE(placed.Ok()) << placed.error;
  Cpelkolib lib;
  // The placed values go into a fresh fit of the same type, so the checks below use the engine's
  // own parameter count and its own evaluation of the term.
  Cfit &fit = *lib.AddFit("placed", c.type);
  ASSERT_EQ(placed.parm.size(), static_cast<size_t>(fit.GetnParm()));
  for (double v : placed.parm) ASSERT_TRUE(fit.AddParm(v, 0));
  // One term's worth of parameters must make exactly one term; a list that is too short or too
  // long would show up here.
  ASSERT_EQ(fit.GetnExp(), 1);
  // The engine keeps the term as placed: nothing was out of its domain.
  for (int j = 0; j < fit.GetnParm(); ++j) {
    double value = 0, grad = 0;
    int fixed = 0;
    fit.GetParm(0, j, &value, &grad, &fixed);
    EXPECT_EQ(value, placed.parm[j]) << "parameter " << j;
  }

  // Height is checked relatively, so a height of 1e4 may be off by 1e-5 and one of 0.02 by 2e-11.
  EXPECT_NEAR(fit.Func(c.x), c.height, 1e-9 * c.height);
  // The probes are fractions of the requested width: for Peaks with width 0.9 they sit 0.0009,
  // 0.09 and 0.45 to each side, so the point must be a maximum both close in and out to the
  // half-width.
  for (double step : {1e-3, 0.1, 0.5}) {
    EXPECT_LT(fit.Func(c.x - step * c.width), fit.Func(c.x)) << step;
    EXPECT_LT(fit.Func(c.x + step * c.width), fit.Func(c.x)) << step;
  }
  // Centre and height read back from the stored parameters must match the request; the centre's
  // tolerance scales with width, for example 9e-7 for width 0.9.
  const std::optional<PeakProperties> props = TermPeakProperties(c.type, fit.parm);
  ASSERT_TRUE(props.has_value());
  EXPECT_NEAR(props->center, c.x, 1e-6 * c.width);
  EXPECT_NEAR(props->height, c.height, 1e-9 * c.height);
  if (c.widthTolerance) {
    EXPECT_NEAR(props->fwhm, c.width, *c.widthTolerance * c.width);
  }
}

// Heights run from 0.02 to 1e4 to exercise the relative tolerances, and the Poisson points lie
// right of, near and left of x = 0.
INSTANTIATE_TEST_SUITE_P(Types, PlacePeakTest,
                         ::testing::Values(PlaceCase{"Peaks", 41.5, 120, 0.9, 1e-6},
                                           PlaceCase{"Gauss", -3.25, 0.02, 0.3, 1e-6},
                                           PlaceCase{"Lognormal", 2.5, 7, 0.6, 1e-6},
                                           // Wider than the point is far from 0: a long right tail.
                                           PlaceCase{"Lognormal", 0.05, 1e4, 3, 1e-6},
                                           PlaceCase{"Poisson", 30, 12, 8, 0.05},
                                           // Left of where the width's own maximum would be: b
                                           // stays at 0 and x sets the width.
                                           PlaceCase{"Poisson", 1.5, 3, 12, std::nullopt},
                                           PlaceCase{"Poisson", -0.6, 0.4, 0.3, std::nullopt}));

// A request that PlacePeak must turn down; because is a fragment searched for in the error text,
// so the rest of the wording may change.
struct RefusedCase {
  const char *type;
  double x, height, width;
  const char *because;
};

void PrintTo(const RefusedCase &c, std::ostream *os) {
  *os << c.type << " at " << c.x << ", " << c.height << " width " << c.width;
}

class RefusedPlacementTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPlacementTest, SaysWhyAndGivesNoTerm) {
  const RefusedCase &c = GetParam();
  const PeakPlacement placed = PlacePeak(c.type, c.x, c.height, c.width);
  EXPECT_TRUE(placed.parm.empty());
  EXPECT_NE(placed.error.find(c.because), std::string::npos) << placed.error;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedPlacementTest,
                         ::testing::Values(RefusedCase{"Polynomial", 1, 1, 1,
                                                       "only to a Peaks, Gauss"},
                                           RefusedCase{"Peaks", 1, 0, 1, "above 0"},
                                           RefusedCase{"Gauss", 1, -2, 1, "above 0"},
                                           RefusedCase{"Gauss", kNaN, 1, 1, "above 0"},
                                           RefusedCase{"Gauss", 1, 1, 0, "no width"},
                                           RefusedCase{"Peaks", 1, 1, kNaN, "no width"},
                                           RefusedCase{"Lognormal", 0, 1, 1, "right of x = 0"},
                                           RefusedCase{"Poisson", -1, 1, 1, "right of x = -1"}));

// Points, the plotted span, and the width that PlacementWidth should choose from them.
struct WidthCase {
  const char *name;
  std::vector<double> x;
  double span;
  double width;
};

void PrintTo(const WidthCase &c, std::ostream *os) { *os << c.name; }

class PlacementWidthTest : public ::testing::TestWithParam<WidthCase> {};

// Worked values: {0,2,1,1,3} gives median spacing 1, so the width is 3 × 1 = 3; {1.3,0,0.1,0.3}
// sorts to spacings 0.1, 0.2 and 1.0 with median 0.2, so 0.6; with a single distinct x or none,
// the width is 0.5, a twentieth of the span's size for both 10 and −10.
TEST_P(PlacementWidthTest, IsThreeMedianSpacingsOrAShareOfTheRange) {
  const WidthCase &c = GetParam();
  EXPECT_DOUBLE_EQ(PlacementWidth(c.x.data(), static_cast<int>(c.x.size()), c.span), c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Data, PlacementWidthTest,
    ::testing::Values(WidthCase{"unsorted_with_repeats", {0, 2, 1, 1, 3, kNaN}, 100, 3},
                      WidthCase{"uneven", {1.3, 0, 0.1, 0.3}, 100, 0.6},
                      WidthCase{"one_x", {5, 5}, 10, 0.5}, WidthCase{"no_points", {}, -10, 0.5}));

// Each test builds its fit in the fixture's library; MakeFit adds the parameters with flag 1 and
// 50 points at x = 10, 10.2, …, 19.8, all with y = 1, so their spacing is 0.2.
class AddPeakAtTest : public ::testing::Test {
 protected:
  Cfit &MakeFit(const char *type, const std::vector<double> &parm) {
    Cfit &fit = *lib.AddFit("fit", type);
    for (double v : parm) fit.AddParm(v, 1);
    for (int k = 0; k < 50; ++k) fit.AddData(10 + 0.2 * k, 1);
    return fit;
  }
  // Copies every stored parameter, including any trailing extras, so that a before-and-after
  // comparison sees any change.
  static std::vector<double> Values(Cfit &fit) {
    return std::vector<double>(fit.parm, fit.parm + fit.nParmTotal);
  }
  Cpelkolib lib;
};

// With points 0.2 apart the new term is 3 × 0.2 = 0.6 wide; a share of the 1000 span would give a
// far larger width.
TEST_F(AddPeakAtTest, AppendsAFreeTermThreeSpacingsWideKeepingTheOthers) {
  Cfit &fit = MakeFit("Peaks", {kShapeLinear, 2, 0.1, 0, 0});
  ASSERT_EQ(AddPeakAt(fit, 14, 9, 1000), "");
  ASSERT_EQ(fit.GetnExp(), 2);
  EXPECT_EQ(std::vector<double>(fit.parm, fit.parm + 5),
            std::vector<double>({kShapeLinear, 2, 0.1, 0, 0}));
  EXPECT_EQ(fit.fix[1], 1);  // the old term's flags stay
  // The new term starts at offset 5, right after the five values of the existing Peaks term.
  const double *term = fit.parm + 5;
  EXPECT_EQ(term[0], kShapeGauss);
  EXPECT_EQ(term[2], 14);
  EXPECT_NEAR(term[3], 0.6, 1e-12);
  EXPECT_NEAR(fit.Func_i(14, 1), 9, 1e-9);
  // Area, centre and width are free; the engine fixes the code and η.
  EXPECT_EQ(std::vector<int>(fit.fix + 5, fit.fix + 10), std::vector<int>({1, 0, 0, 0, 1}));
}

TEST_F(AddPeakAtTest, KeepsAnUnfinishedTermAfterTheNewOne) {
  // Four values for a three-parameter Gauss: the trailing 7 is an incomplete term, which must stay
  // last, now at index 6, keeping its flag.
  Cfit &fit = MakeFit("Gauss", {5, 11, 0.4, 7});
  ASSERT_EQ(AddPeakAt(fit, 12, 3, 1000), "");
  ASSERT_EQ(fit.GetnExp(), 2);
  ASSERT_EQ(fit.nParmTotal, 7);
  EXPECT_EQ(fit.parm[4], 12);
  EXPECT_EQ(fit.parm[6], 7);
  EXPECT_EQ(fit.fix[6], 1);
  EXPECT_NEAR(fit.Func_i(12, 1), 3, 1e-9);
}

TEST_F(AddPeakAtTest, WithoutDataTheWidthIsAShareOfTheRange) {
  // With no data points the width falls back to a twentieth of the span, 40 / 20 = 2, which is the
  // FWHM the properties report.
  Cfit &fit = *lib.AddFit("empty", "Gauss");
  ASSERT_EQ(AddPeakAt(fit, 0, 2, 40), "");
  const std::optional<PeakProperties> props = TermPeakProperties("Gauss", fit.parm);
  ASSERT_TRUE(props.has_value());
  EXPECT_NEAR(props->fwhm, 2, 1e-12);
}

TEST_F(AddPeakAtTest, ARefusedPlaceLeavesTheFitAsItWas) {
  // A Lognormal term needs its point right of x = 0, so x = −1 is refused.
  Cfit &fit = MakeFit("Lognormal", {5, 1, 0.4});
  const std::vector<double> before = Values(fit);
  EXPECT_NE(AddPeakAt(fit, -1, 3, 1000), "");
  EXPECT_EQ(Values(fit), before);
  EXPECT_EQ(fit.GetnExp(), 1);
}

}  // namespace
