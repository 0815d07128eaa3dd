// The Guess dialog driven as a user would, alone and from the Function
// dialog's Guess button.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <vector>

#include "gui/funcdlg.h"
#include "gui/guessdlg.h"
#include "tests/gui/dialogtest.h"
#include "tests/support/twopeakdata.h"

namespace {

class GuessDlgTest : public DialogTest {
 protected:
  // A fit of the named type with the points and no parameters.
  Cfit &AddDataFit(const char *name, const char *type, const std::vector<double> &x,
                   const std::vector<double> &y) {
    // AddFit returns null on failure. Throwing stops the test instead of dereferencing null.
    Cfit *fit = doc.fitlib->AddFit(name, type);
    if (!fit) throw std::runtime_error("AddFit failed");
    // x and y are read in pairs, so y must be at least as long as x.
    for (std::size_t j = 0; j < x.size(); ++j) fit->AddData(x[j], y[j]);
    return *fit;
  }

  // 2 − 1.5·x + 0.25·x² at 20 points.
  Cfit &AddQuadratic() {
    std::vector<double> x, y;
    for (int i = 0; i < 20; ++i) {
      // x runs from -3 to 6.5 in steps of 0.5.
      x.push_back(-3 + 0.5 * i);
      y.push_back(2 - 1.5 * x.back() + 0.25 * x.back() * x.back());
    }
    return AddDataFit("Quadratic", "Polynomial", x, y);
  }

  // Types the guess text and presses Apply, leaving the dialog open.
  void Guess(CpelkoGuessDlg &dlg, const char *text) {
    TypeOver(Control<QLineEdit>(dlg, "guessEdit"), QString::fromLatin1(text));
    Click(dlg, "applyButton");
  }
};

TEST_F(GuessDlgTest, ApplySetsTheExactPolynomial) {
  Cfit &fit = AddQuadratic();
  CpelkoGuessDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Control<QLabel>(dlg, "typeLabel").text(), QStringLiteral("Polynomial"));
  // Three Polynomial terms give the constant, linear and quadratic coefficients, each in its
  // term's first parameter.
  Guess(dlg, "3");
  ASSERT_EQ(fit.GetnExp(), 3);
  const double expected[] = {2, -1.5, 0.25};
  for (int t = 0; t < 3; ++t) EXPECT_NEAR(Parm(fit, t, 0), expected[t], 1e-9) << t;
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(repaints, 1);
  EXPECT_TRUE(Text(dlg, "outcomeEdit").contains(QStringLiteral("run a fit")));
}

TEST_F(GuessDlgTest, AutoFindsTwoPeaksAndShowsTheBicOfEachCount) {
  const SpectrumPoints s = TwoPeakSpectrum();
  Cfit &fit = AddDataFit("Spectrum", "Peaks", s.x, s.y);
  CpelkoGuessDlg dlg(doc, Repaint());
  dlg.show();
  // This is the text offered for a Peaks fit before any guess.
  EXPECT_EQ(Text(dlg, "guessEdit"), QStringLiteral("Gauss*auto, Linear"));
  Click(dlg, "applyButton");
  ASSERT_EQ(fit.GetnExp(), 3);
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(Parm(fit, t, 0), kShapeGauss);
    EXPECT_EQ(Fixed(fit, t, 0), 1);
    // The area must be within 5% and the centre within a tenth of the FWHM.
    EXPECT_NEAR(Parm(fit, t, 1), kSpectrumPeaks[t].area, 0.05 * kSpectrumPeaks[t].area);
    EXPECT_NEAR(Parm(fit, t, 2), kSpectrumPeaks[t].centre, 0.1 * kSpectrumPeaks[t].fwhm);
  }
  EXPECT_EQ(Parm(fit, 2, 0), kShapeLinear);
  const QString outcome = Text(dlg, "outcomeEdit");
  // The outcome lists the BIC for each peak count, from 1 up to at least 3.
  EXPECT_TRUE(outcome.startsWith(QStringLiteral("Peaks   BIC\n1 "))) << outcome.toStdString();
  EXPECT_TRUE(outcome.contains(QStringLiteral("\n3 "))) << outcome.toStdString();
  EXPECT_TRUE(outcome.contains(QStringLiteral("Chosen: 2 peaks (lowest BIC).")))
      << outcome.toStdString();
  // The text now describes the fit's own terms.
  dlg.close();
  CpelkoGuessDlg again(doc, Repaint());
  // A new dialog on the same fit builds its text from the terms now set, which here matches the
  // earlier default.
  EXPECT_EQ(Text(again, "guessEdit"), QStringLiteral("Gauss*auto, Linear"));
}

// A formula fit is guessed from its own formula: a count of terms, and the
// parameters that made the data.
TEST_F(GuessDlgTest, GuessesAFormulaFit) {
  std::vector<double> x, y;
  // y = 2.5·exp(-x/1.5) + 0.25 for x from 0 to 7.9.
  for (int i = 0; i < 80; ++i) {
    x.push_back(0.1 * i);
    y.push_back(2.5 * std::exp(-x.back() / 1.5) + 0.25);
  }
  auto &fit = dynamic_cast<Cformula &>(AddDataFit("Decay", "Formula", x, y));
  ASSERT_TRUE(fit.SetFormula("A*exp(-x/tau) + c"));
  CpelkoGuessDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Control<QLabel>(dlg, "typeLabel").text(), QStringLiteral("Formula"));
  // For a formula fit the guess text is a term count.
  EXPECT_EQ(Text(dlg, "guessEdit"), QStringLiteral("1"));
  Click(dlg, "applyButton");
  ASSERT_EQ(fit.GetnExp(), 1);
  const double want[] = {2.5, 1.5, 0.25};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(Parm(fit, 0, k), want[k], 1e-6) << k;
  EXPECT_TRUE(doc.IsModified());
}

// The fit type, how many spectrum points it gets, the typed guess, and a fragment the outcome must
// contain.
struct BadGuess {
  const char *type;
  int points;
  const char *text;
  const char *says;
};

class GuessDlgRefusal : public GuessDlgTest, public ::testing::WithParamInterface<BadGuess> {};

// A refused guess says why, changes nothing and keeps the dialog open on OK.
TEST_P(GuessDlgRefusal, ShowsTheReasonAndKeepsTheParameters) {
  const BadGuess &c = GetParam();
  const SpectrumPoints s = TwoPeakSpectrum();
  Cfit &fit = AddDataFit("F", c.type, std::vector<double>(s.x.begin(), s.x.begin() + c.points),
                         std::vector<double>(s.y.begin(), s.y.begin() + c.points));
  // A known parameter of 7 shows that a refused guess keeps the old values.
  fit.AddParm(7, 0);
  const int before = fit.nParmTotal;
  CpelkoGuessDlg dlg(doc, Repaint());
  dlg.show();
  Guess(dlg, c.text);
  EXPECT_TRUE(Text(dlg, "outcomeEdit").contains(QString::fromLatin1(c.says)))
      << Text(dlg, "outcomeEdit").toStdString();
  EXPECT_EQ(fit.nParmTotal, before);
  EXPECT_EQ(Parm(fit, 0, 0), 7);
  EXPECT_EQ(repaints, 0);
  EXPECT_FALSE(doc.IsModified());
  // OK retries the same refused guess, so the dialog stays open.
  Click(dlg, "okButton");
  EXPECT_TRUE(dlg.isVisible());
}

// Two points are too few even for one Gauss, and "auto" is refused for Polynomial, which needs a
// term count.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuessDlgRefusal,
    ::testing::Values(BadGuess{"Peaks", 401, "Gauss*2, Sqaure", "Unknown shape \"Sqaure\""},
                      BadGuess{"Peaks", 401, "Gauss*auto, Lorentz*auto", "Only one entry"},
                      BadGuess{"Gauss", 2, "1", "Too few points"},
                      BadGuess{"Polynomial", 401, "auto", "give the number of Polynomial terms"}));

TEST_F(GuessDlgTest, WithoutAFitItSaysSoAndCannotApply) {
  CpelkoGuessDlg dlg(doc, Repaint());
  dlg.show();
  // With no fits the hint says so and both Apply and OK are disabled.
  EXPECT_TRUE(Control<QLabel>(dlg, "hintLabel").text().contains(QStringLiteral("no fit")));
  EXPECT_FALSE(Control<QPushButton>(dlg, "applyButton").isEnabled());
  EXPECT_FALSE(Control<QPushButton>(dlg, "okButton").isEnabled());
}

// The Function dialog's Guess button opens the dialog on its own fit and
// shows the guessed parameters afterwards.
TEST_F(GuessDlgTest, TheFunctionDialogOpensItOnItsFit) {
  Cfit &quadratic = AddQuadratic();
  AddFit("Other", gauss, {{1, 0}, {2, 0}, {3, 0}});
  CpelkoFuncDlg func(doc, Repaint());
  func.show();
  // Index 0 selects the quadratic fit instead of the last fit the dialog opened on.
  Control<QComboBox>(func, "fitCombo").setCurrentIndex(0);
  QString opened;
  // The Guess dialog runs modally, so its steps are queued on a zero timer that fires inside the
  // dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto *guess = qobject_cast<CpelkoGuessDlg *>(QApplication::activeModalWidget());
    // If no Guess dialog is modal, nothing happens and the checks below fail.
    if (!guess) return;
    opened = Control<QComboBox>(*guess, "fitCombo").currentText();
    TypeOver(Control<QLineEdit>(*guess, "guessEdit"), QStringLiteral("3"));
    Click(*guess, "okButton");
  });
  // Click returns only after the modal Guess dialog has closed.
  Click(func, "guessButton");
  EXPECT_EQ(opened, QStringLiteral("Quadratic"));
  ASSERT_EQ(quadratic.GetnExp(), 3);
  EXPECT_NEAR(Parm(quadratic, 2, 0), 0.25, 1e-9);
  // The parameter text is refreshed from the guessed terms and does not count as an edit.
  EXPECT_EQ(Text(func, "parmEdit"), QStringLiteral("2   \n-1.5   \n0.25   \n"));
  EXPECT_FALSE(func.IsParmModified());
}

}  // namespace
