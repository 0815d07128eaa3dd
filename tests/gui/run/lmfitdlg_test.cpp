// The LM Fit dialog: settings, a run with the parameters and their standard
// errors shown after it, Initialize, singular and fixed parameters; and the
// text forms it shows.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "gui/newfitdlg.h"
#include "gui/run/lmfitdlg.h"
#include "tests/gui/run/fitrundlgtest.h"
#include "texts/parameternames.h"
#include "texts/reporttext.h"

namespace {

using LMFitDlgTest = FitRunDlgTest;

// Text of a result table cell, by term row and parameter column; an empty cell reads "(none)" so
// its absence shows in failures.
std::string Cell(QWidget &dlg, int term, int index) {
  QTableWidgetItem *item = dlg.findChild<QTableWidget *>("resultTable")->item(term, index);
  return item ? item->text().toStdString() : std::string("(none)");
}

TEST_F(LMFitDlgTest, ShowsParametersWithStandardErrorsAfterARun) {
  Cfit &fit = AddPeak("peak");
  CpelkoLMFitDlg dlg(doc, repaint);
  // The fit's default iteration limit and tolerance, shown before any run.
  EXPECT_EQ(Text(dlg, "maxIterEdit"), "1000");
  EXPECT_EQ(Text(dlg, "toleranceEdit"), "1e-10");
  auto &table = Get<QTableWidget>(dlg, "resultTable");
  // One column per parameter of the term, headed by the names ParameterNames finds.
  ASSERT_EQ(table.columnCount(), 3);
  EXPECT_EQ(table.horizontalHeaderItem(0)->text(), "f");
  EXPECT_EQ(table.horizontalHeaderItem(2)->text(), "sig");
  EXPECT_EQ(Cell(dlg, 0, 0), "8") << "no run yet: values only";

  Run(dlg);
  TickUntilIdle(dlg);

  EXPECT_EQ(Text(dlg, "stateEdit"), "Fitting is finished.");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_GE(repaints, 1);
  EXPECT_EQ(Get<QLabel>(dlg, "noteLabel").text(), "");
  const double peak[] = {10, 5, 1};
  for (int j = 0; j < 3; ++j) {
    double value = 0, grad = 0, error = 0;
    int fixed = 0;
    fit.GetParm(0, j, &value, &grad, &fixed);
    EXPECT_NEAR(value, peak[j], 0.01) << j;
    // GetLMError returns 1 when the run produced a standard error for the parameter.
    ASSERT_EQ(fit.GetLMError(0, j, &error), 1);
    // After a run each cell shows the value with its error, as ValueWithError formats it.
    EXPECT_EQ(Cell(dlg, 0, j), ValueWithError(value, error)) << j;
  }

  // Initialize puts the opening parameters back, which the errors no
  // longer belong to.
  QTest::mouseClick(&Get<QPushButton>(dlg, "initializeButton"), Qt::LeftButton);
  // After Initialize the cells show the opening values only, without errors.
  EXPECT_EQ(Cell(dlg, 0, 0), "8");
  EXPECT_EQ(Cell(dlg, 0, 1), "4.5");
}

TEST_F(LMFitDlgTest, SettingsAreReadByTheirLeadingNumber) {
  Cfit &fit = AddPeak("peak");
  CpelkoLMFitDlg dlg(doc, repaint);
  // Only "2" of "2 steps" is read, and only 1e-8 of "  1e-8x".
  Get<QLineEdit>(dlg, "maxIterEdit").setText("2 steps");
  Get<QLineEdit>(dlg, "toleranceEdit").setText("  1e-8x");
  Run(dlg);
  TickUntilIdle(dlg);
  int maxIter = 0;
  double tolerance = 0;
  fit.GetLMParm(&maxIter, &tolerance);
  EXPECT_EQ(maxIter, 2);
  EXPECT_EQ(tolerance, 1e-8);
  EXPECT_EQ(Text(dlg, "maxIterEdit"), "2");
  EXPECT_EQ(Text(dlg, "toleranceEdit"), "1e-08");
  // The fit stopped after two iterations, at the limit, and the state says it may not have
  // converged.
  EXPECT_EQ(fit.GetCount(), 2);
  EXPECT_EQ(Text(dlg, "stateEdit"),
            "Stopped at the iteration limit (2): the fit may not have converged.");
}

// The choice reaches the fit when a run starts: absolute errors are the
// scaled ones without the factor √χ²ᵣ, and the choice shows again for the fit.
TEST_F(LMFitDlgTest, AbsoluteErrorsAreTheScaledOnesWithoutTheReducedChiSquare) {
  Cfit &fit = AddPeak("peak");
  CpelkoLMFitDlg dlg(doc, repaint);
  QComboBox &errors = Get<QComboBox>(dlg, "errorsCombo");
  // Scaled errors are the choice before any run.
  EXPECT_EQ(errors.currentData().toInt(), kErrorsScaled);
  Run(dlg);
  TickUntilIdle(dlg);
  double scaled = 0, absolute = 0;
  ASSERT_EQ(fit.GetLMError(0, 1, &scaled), 1);
  // Reduced chi-square: the fit's error over the used points less its 3 free parameters.
  const double redchi = fit.Error() / (fit.GetnUsed() - 3);

  errors.setCurrentIndex(errors.findData(kErrorsAbsolute));
  // Changing the box alone does not touch the fit; the choice is written at Run.
  EXPECT_EQ(fit.GetErrorScaling(), kErrorsScaled) << "not before a run";
  Run(dlg);
  TickUntilIdle(dlg);
  EXPECT_EQ(fit.GetErrorScaling(), kErrorsAbsolute);
  ASSERT_EQ(fit.GetLMError(0, 1, &absolute), 1);
  // Absolute error = scaled error / sqrt(reduced chi-square), to a relative 1e-6.
  EXPECT_NEAR(absolute, scaled / std::sqrt(redchi), 1e-6 * absolute);

  // A new dialog shows the choice stored in the fit.
  CpelkoLMFitDlg reopened(doc, repaint);
  EXPECT_EQ(Get<QComboBox>(reopened, "errorsCombo").currentData().toInt(), kErrorsAbsolute);
}

TEST_F(LMFitDlgTest, SaysWhyThereAreNoStandardErrors) {
  // One term's three values; each fit below gets two terms made of them.
  const double half[] = {5, 4.5, 1.5};
  // Two alike terms are singular; with one width fixed they are not.
  Cfit &pinned = AddPeak("pinned", 101, false);
  // Only k == 5, the second term's width, is fixed.
  for (int k = 0; k < 6; ++k) pinned.AddParm(half[k % 3], k == 5);
  Cfit &twins = AddPeak("twins", 101, false);
  // All six parameters are free, so the two terms cannot be told apart.
  for (int k = 0; k < 6; ++k) twins.AddParm(half[k % 3], 0);
  // The dialog opens on the last fit, the singular twins.
  CpelkoLMFitDlg dlg(doc, repaint);

  Run(dlg);
  TickUntilIdle(dlg);
  EXPECT_EQ(Get<QLabel>(dlg, "noteLabel").text().toStdString(),
            "No standard errors: the parameters are not independent (singular matrix).");
  EXPECT_EQ(Cell(dlg, 0, 0).find("\xC2\xB1"), std::string::npos) << Cell(dlg, 0, 0);

  // Index 0 is the fit with one width fixed.
  Get<QComboBox>(dlg, "fitCombo").setCurrentIndex(0);
  Run(dlg);
  TickUntilIdle(dlg);
  EXPECT_EQ(Get<QLabel>(dlg, "noteLabel").text(), "");
  // Row 1, column 2 is the fixed width, shown with a trailing '#'.
  EXPECT_EQ(Cell(dlg, 1, 2), "1.5#") << "marked fixed as the Function dialog marks it";
  EXPECT_NE(Cell(dlg, 0, 0).find("\xC2\xB1"), std::string::npos) << Cell(dlg, 0, 0);
}

// A Gaussian typed into New Fit as a formula runs by LM to type Gauss's
// answer, standard errors included, with the typed names over the table.
TEST_F(LMFitDlgTest, AFormulaTypedIntoNewFitRunsAsTheBuiltInType) {
  Cfit &gauss = AddPeak("built in");
  {
    CpelkoNewFitDlg dlg(doc);
    auto &types = Get<QComboBox>(dlg, "typeCombo");
    types.setCurrentIndex(types.findText("Formula..."));
    auto &formula = Get<QLineEdit>(dlg, "formulaEdit");
    formula.setFocus();
    QTest::keyClicks(&formula, "f*exp(-(x-mu)^2/(2*sig^2))/(sqrt(2*pi)*sig)");
    QTest::mouseClick(&Get<QPushButton>(dlg, "newButton"), Qt::LeftButton);
  }
  // The formula fit is added after the built-in one, at index 1.
  ASSERT_EQ(doc.fitlib->GetnFit(), 2);
  Cfit &typed = *doc.fitlib->GetFit(1);
  // The same points and the same opening parameters as the built-in fit, so both runs must agree.
  for (int i = 0; i < gauss.GetnData(); ++i) typed.AddData(gauss.x[i], gauss.y[i]);
  for (double p : {8.0, 4.5, 1.5}) typed.AddParm(p, 0);

  CpelkoLMFitDlg dlg(doc, repaint);
  for (int f = 0; f < 2; ++f) {
    Get<QComboBox>(dlg, "fitCombo").setCurrentIndex(f);
    Run(dlg);
    TickUntilIdle(dlg);
    EXPECT_EQ(Text(dlg, "stateEdit"), "Fitting is finished.") << f;
  }
  auto &table = Get<QTableWidget>(dlg, "resultTable");
  ASSERT_EQ(table.columnCount(), 3);
  // The column header is the name typed in the formula.
  EXPECT_EQ(table.horizontalHeaderItem(1)->text(), "mu");
  for (int j = 0; j < 3; ++j) {
    double value = 0, grad = 0, error = 0, typedValue = 0, typedError = 0;
    int fixed = 0;
    gauss.GetParm(0, j, &value, &grad, &fixed);
    typed.GetParm(0, j, &typedValue, &grad, &fixed);
    ASSERT_EQ(gauss.GetLMError(0, j, &error), 1);
    ASSERT_EQ(typed.GetLMError(0, j, &typedError), 1);
    // Values and errors agree to a relative 1e-8.
    EXPECT_NEAR(typedValue, value, 1e-8 * std::abs(value)) << j;
    EXPECT_NEAR(typedError, error, 1e-8 * error) << j;
  }
}

// Names come from the "Parameters :" list, with "_i" and bracketed conditions dropped. For "a, b"
// with a count of 3, for text with no list, and for null, the names are p0, p1 … up to the count.
TEST(LMResultText, ParameterNamesComeFromTheFormula) {
  struct Case {
    const char *formula;
    int count;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"Formula : ...\r\nParameters : f_i(>=0), mu_i, sig_i\r\n", 3, {"f", "mu", "sig"}},
      {"Formula : Sum(i=0,N-1) a_i*x^i \r\nParameters : a_i\r\n", 1, {"a"}},
      {"Formula : ...\r\nParameters : a_i, b_i, c_i(0<=c_i<=PI/2)\r\n", 3, {"a", "b", "c"}},
      {"Parameters : f_i(>=0), x0_i, g_i", 3, {"f", "x0", "g"}},
      {"Parameters : a, b", 3, {"p0", "p1", "p2"}},
      {"no list at all", 2, {"p0", "p1"}},
      {nullptr, 1, {"p0"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ParameterNames(c.formula, c.count), c.names) << (c.formula ? c.formula : "null");
}

}  // namespace
