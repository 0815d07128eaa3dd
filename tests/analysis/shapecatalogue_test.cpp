/*
 * Tests the shape catalogue: its comma-separated list of names, each shape's parameter labels, the
 * round trip from name to index, and lookup that is exact but ignores case.
 */
#include "analysis/shapecatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShapeCatalogue, NamesEveryShapeAndItsParameters) {
  EXPECT_EQ(ShapeNameList(),
            "Gauss, Lorentz, PseudoVoigt, Voigt, Constant, Linear, Quadratic, Exponential");
  EXPECT_STREQ(Shape(kShapeVoigt).parms[3], "Lorentzian FWHM");
  EXPECT_STREQ(Shape(kShapeExponential).parms[1], "tau");
  for (int s = 0; s < kShapeCount; ++s) {
    EXPECT_EQ(ShapeFromName(Shape(s).name), s);
    // Labels must exist for exactly the first nUsed of the four parameter slots.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(Shape(s).parms[j] != nullptr, j < Shape(s).nUsed);
  }
}

TEST(ShapeCatalogue, FindsNamesWithoutRegardToCase) {
  EXPECT_EQ(ShapeFromName("gauss"), kShapeGauss);
  EXPECT_EQ(ShapeFromName("PSEUDOVOIGT"), kShapePseudoVoigt);
  EXPECT_EQ(ShapeFromName("Gaus"), -1);
  EXPECT_EQ(ShapeFromName("Gauss "), -1);
  EXPECT_EQ(ShapeFromName(""), -1);
}

}  // namespace
