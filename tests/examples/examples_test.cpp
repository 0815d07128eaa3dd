// The example documents load as they are and hold fitted models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"

namespace {

// One example document and what its single fit must show: the fit's type name, its number of terms
// as GetnExp counts them, and whether the document's y axis is logarithmic.
struct Example {
  const char *file;
  const char *type;
  int terms;
  bool yLog;
};

class ExampleTest : public ::testing::TestWithParam<Example> {};

TEST_P(ExampleTest, LoadsFitted) {
  const Example &example = GetParam();
  CpelkoDoc doc;
  const LoadReport report = doc.OnOpenDocument(std::string(PELKO_EXAMPLES) + "/" + example.file);
  ASSERT_TRUE(report.ok);
  EXPECT_TRUE(report.Messages().empty());
  ASSERT_EQ(doc.fitlib->GetnFit(), 1);
  Cfit &fit = *doc.fitlib->GetFit(0);
  EXPECT_STREQ(fit.GetType(), example.type);
  EXPECT_EQ(fit.GetnExp(), example.terms);
  EXPECT_GT(fit.GetnData(), 40);
  // yLog is stored as a number, so any nonzero value counts as a logarithmic axis.
  EXPECT_EQ(doc.yLog != 0, example.yLog);
  EXPECT_EQ(doc.nLegendItem, 3);
  // Fitted: the curve follows the points closely, and another run finds
  // nothing better to speak of.
  double yMax = 0;
  for (int k = 0; k < fit.GetnData(); ++k) {
    double x, y;
    fit.GetData(k, &x, &y);
    yMax = std::max(yMax, std::fabs(y));
  }
  const double error = fit.Error();
  // Error() per point, square-rooted, must stay below 5% of the largest |y|; with yMax 10 that is
  // below 0.5, so an error of 40 over 50 points (√0.8 ≈ 0.89) fails.
  EXPECT_LT(std::sqrt(error / fit.GetnData()), 0.05 * yMax);
  // A fresh CG run from the stored parameters must end normally and lower the error by at most one
  // part in a million.
  EXPECT_EQ(fit.CGFit(), kFitFinished);
  EXPECT_GT(fit.Error(), error * (1 - 1e-6));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTest,
                         ::testing::Values(Example{"twopeaks.pelko", "Gauss", 3, false},
                                           Example{"decay.pelko", "Exponential", 2, true},
                                           Example{"peaks.pelko", "Peaks", 3, false}));

}  // namespace
