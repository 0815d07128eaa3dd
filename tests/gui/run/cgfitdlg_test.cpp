/*
 * Checks the CG Fit dialog on the fixture's Gaussian peak. A run from the fit's own increment and
 * tolerance ends near the peak's known parameters. An overflowing data set ends with the
 * non-finite message. Typed settings are read by their leading number, stored into the fit and
 * shown back in normalised form. Each test opens a dialog on the document, starts it with Run, and
 * drives its timer with TickUntilIdle until the worker is done, since results only reach the boxes
 * on a tick.
 */
#include "gui/run/cgfitdlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/gui/run/fitrundlgtest.h"
#include "texts/numbertext.h"

namespace {

using CGFitDlgTest = FitRunDlgTest;

TEST_F(CGFitDlgTest, RunsToConvergenceOnAGaussian) {
  Cfit &fit = AddPeak("peak");
  fit.SetCGParm(0.01, 1e-12);  // a first step that keeps the first bracket on the minimum's side
  // Taken before the run so convergence can be judged as at least a hundredfold drop in the error.
  const double openingError = fit.Error();
  CpelkoCGFitDlg dlg(doc, repaint);
  // The boxes show the fit's stored settings, formatted as FormatG writes them.
  EXPECT_EQ(Text(dlg, "incrementEdit"), "0.01");
  EXPECT_EQ(Text(dlg, "toleranceEdit"), "1e-12");
  Run(dlg);
  TickUntilIdle(dlg);

  EXPECT_EQ(Text(dlg, "stateEdit"), "Fitting is finished.");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_LT(fit.Error(), openingError / 100);
  EXPECT_EQ(Text(dlg, "errorEdit"), FormatG(fit.Error()));
  // Only the leading number of the correlation text is compared.
  EXPECT_GT(LeadingDouble(Text(dlg, "correlationEdit")), 0.999);
  // The run starts from 8, 4.5 and 1.5, the opening parameters the Initialize test restores, and
  // must reach 10, 5 and 1 within 0.01.
  const double expected[] = {10, 5, 1};
  for (int j = 0; j < 3; ++j) {
    double value = 0, grad = 0;
    int fixed = 0;
    fit.GetParm(0, j, &value, &grad, &fixed);
    EXPECT_NEAR(value, expected[j], 0.01) << j;
  }
  EXPECT_GE(repaints, 1);
}

TEST_F(CGFitDlgTest, ARunWhoseErrorIsNotFiniteSaysSo) {
  // No points of its own, so the fit's data are only the overflowing ones added below.
  Cfit &fit = AddPeak("peak", 0);
  for (int i = 0; i < 11; ++i) fit.AddData(i, 1e200);  // squares overflow
  CpelkoCGFitDlg dlg(doc, repaint);
  Run(dlg);
  TickUntilIdle(dlg);
  EXPECT_EQ(Text(dlg, "stateEdit"), "Infinity or nonnumeric appeared.");
  // The error box shows the non-finite error as "inf".
  EXPECT_EQ(Text(dlg, "errorEdit"), "inf");
  EXPECT_TRUE(doc.IsModified());
}

// One case: the texts typed into the two boxes, the values the fit must hold after Run, and the
// texts the boxes must show back.
struct CGSettings {
  const char *increment, *tolerance;  // typed
  double storedIncrement, storedTolerance;
  const char *shownIncrement, *shownTolerance;
};

class CGSettingsTest : public FitRunDlgTest, public ::testing::WithParamInterface<CGSettings> {};

TEST_P(CGSettingsTest, AreReadByTheirLeadingNumberAndShownBack) {
  const CGSettings &c = GetParam();
  Cfit &fit = AddPeak("peak");
  CpelkoCGFitDlg dlg(doc, repaint);
  Get<QLineEdit>(dlg, "incrementEdit").setText(c.increment);
  Get<QLineEdit>(dlg, "toleranceEdit").setText(c.tolerance);
  Run(dlg);
  // Stopping at once keeps the run short; only the settings written at Run are checked.
  QTest::mouseClick(&Get<QPushButton>(dlg, "stopButton"), Qt::LeftButton);
  TickUntilIdle(dlg);
  double increment = -1, tolerance = -1;
  fit.GetCGParm(&increment, &tolerance);
  EXPECT_EQ(increment, c.storedIncrement);
  EXPECT_EQ(tolerance, c.storedTolerance);
  EXPECT_EQ(Text(dlg, "incrementEdit"), c.shownIncrement);
  EXPECT_EQ(Text(dlg, "toleranceEdit"), c.shownTolerance);
}

// "abc" has no leading number and becomes 0, shown as "0". Leading spaces are skipped and trailing
// zeros dropped ("0.001"). Text after the number is ignored: "2.5e-1xyz" gives 0.25, and 1e-8 is
// shown back as "1e-08". A negative increment is accepted, and "1,5" stops at the comma, giving 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, CGSettingsTest,
    ::testing::Values(CGSettings{"abc", "1e-12", 0, 1e-12, "0", "1e-12"},
                      CGSettings{"0.05", "  0.00100", 0.05, 0.001, "0.05", "0.001"},
                      CGSettings{"2.5e-1xyz", "1e-8 tol", 0.25, 1e-8, "0.25", "1e-08"},
                      CGSettings{"-0.1", "1,5", -0.1, 1, "-0.1", "1"}));

}  // namespace
