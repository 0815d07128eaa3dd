// The Function dialog driven as a user would: typing the parameter text,
// Apply, OK, Cancel and switching fits.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "gui/funcdlg.h"
#include "tests/gui/dialogtest.h"
#include "texts/numbertext.h"
#include "texts/parmtext.h"

namespace {

class FuncDlgTest : public DialogTest {
 protected:
  FuncDlgTest()
      : a(AddFit("A", gauss, {{1, 0}, {0.5, 1}, {0.1, 0}}, {{0.4, 0.2}, {0.5, 3.9}, {0.6, 0.3}})) {}

  // Refers to the fit owned by the doc's library, valid while the fixture lives.
  Cfit &a;
};

QString WithLf(const std::string &text) {
  // Expected texts are compared with "\n" line ends only, so any "\r\n" in a formatted text is
  // turned into "\n" first.
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TEST_F(FuncDlgTest, ShowsTypeParametersGradientErrorAndCorrelation) {
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Text(dlg, "typeEdit"), QStringLiteral("Type : Gauss\n") + WithLf(a.GetFormula()));
  // Each value is padded to a column. A fixed value gets "#" where a space would be, as in "0.5#
  // ".
  EXPECT_EQ(Text(dlg, "parmEdit"), QStringLiteral("1   0.5#  0.1   \n"));
  // Computed here so the expected gradient, error and correlation texts are formatted from the
  // same fit state the boxes show.
  a.DError();
  EXPECT_EQ(Text(dlg, "gradEdit"), WithLf(FormatGradText(a)));
  EXPECT_EQ(Text(dlg, "errorEdit").toStdString(), FormatG(a.Error()));
  EXPECT_EQ(Text(dlg, "correlationEdit").toStdString(), FormatG(a.Correlation()));
  // Showing the parameters does not count as an edit.
  EXPECT_FALSE(dlg.IsParmModified());
}

TEST_F(FuncDlgTest, OpensOnTheLastFitAndSwitchingFitsIsNoEdit) {
  AddFit("B", exponential, {{2, 0}, {3, 0}});
  AddFit("C", gauss, {{7, 0}, {8, 0}, {9, 1}});
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  auto &combo = Control<QComboBox>(dlg, "fitCombo");
  ASSERT_EQ(combo.count(), 3);
  // The dialog opens on the last fit, C, at index 2.
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_EQ(combo.itemText(1), QStringLiteral("B"));
  EXPECT_EQ(Text(dlg, "parmEdit"), QStringLiteral("7   8   9#  \n"));
  combo.setCurrentIndex(1);
  // Switching refills the text from B, two values and no fixed marks, without counting as an edit.
  EXPECT_EQ(Text(dlg, "parmEdit"), QStringLiteral("2   3   \n"));
  EXPECT_TRUE(Text(dlg, "typeEdit").startsWith(QStringLiteral("Type : Exponential\n")));
  EXPECT_FALSE(dlg.IsParmModified());
}

// One typed parameter text, with the term count and the (value, fixed) pairs expected after Apply,
// listed term by term.
struct TypedParms {
  const char *typed;
  int nExp;
  std::vector<std::pair<double, int>> parms;  // the first nExp terms
  const char *shownAfterApply;
};

class FuncDlgTyping : public FuncDlgTest, public ::testing::WithParamInterface<TypedParms> {};

TEST_P(FuncDlgTyping, ApplyReplacesTheParametersWithTheTypedText) {
  const TypedParms &c = GetParam();
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  TypeOver(Control<QPlainTextEdit>(dlg, "parmEdit"), QString::fromLatin1(c.typed));
  EXPECT_TRUE(dlg.IsParmModified());
  Click(dlg, "applyButton");
  ASSERT_EQ(a.GetnExp(), c.nExp);
  for (std::size_t k = 0; k < c.parms.size(); ++k) {
    // The flat list holds three parameters per term, so k = 4 is term 1, index 1.
    const int term = static_cast<int>(k) / 3, index = static_cast<int>(k) % 3;
    EXPECT_EQ(Parm(a, term, index), c.parms[k].first) << k;
    EXPECT_EQ(Fixed(a, term, index), c.parms[k].second) << k;
  }
  EXPECT_EQ(Text(dlg, "parmEdit"), QString::fromLatin1(c.shownAfterApply));
  EXPECT_TRUE(doc.IsModified());
  // Apply repaints exactly once through the callback.
  EXPECT_EQ(repaints, 1);
}

// Worked example: "2.5 # 1" reads as 2.5, then a lone "#" that stands for a fixed 0, then 1. In
// "2.5#" the mark fixes 2.5 itself.
INSTANTIATE_TEST_SUITE_P(
    Texts, FuncDlgTyping,
    ::testing::Values(
        // The leftover fourth number belongs to no term and is not shown.
        TypedParms{"1 2 3 4", 1, {{1, 0}, {2, 0}, {3, 0}}, "1   2   3   \n"},
        // Line breaks do not delimit terms.
        TypedParms{"1 2\n3", 1, {{1, 0}, {2, 0}, {3, 0}}, "1   2   3   \n"},
        // Only ten numbers of a line count: three terms and a leftover 10.
        TypedParms{"1 2 3 4 5 6 7 8 9 10 11 12",
                   3,
                   {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
                   "1   2   3   \n4   5   6   \n7   8   9   \n"},
        TypedParms{"2.5# 1 1", 1, {{2.5, 1}, {1, 0}, {1, 0}}, "2.5#  1   1   \n"},
        TypedParms{"2.5 # 1", 1, {{2.5, 0}, {0, 1}, {1, 0}}, "2.5   0#  1   \n"},
        TypedParms{"", 0, {}, ""}));

TEST_F(FuncDlgTest, LeftoverParametersStayStoredButUnshown) {
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  TypeOver(Control<QPlainTextEdit>(dlg, "parmEdit"), QStringLiteral("1 2 3 4"));
  Click(dlg, "applyButton");
  // The fourth number sits at term 1, index 0. nParmTotal counts it even though the term count
  // stays 1 and the text hides it.
  EXPECT_EQ(a.nParmTotal, 4);
  EXPECT_EQ(Parm(a, 1, 0), 4.0);
}

TEST_F(FuncDlgTest, EmptyTextClearsTheNumberBoxes) {
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  // Fit A has data, so the error box starts filled. An empty text leaves zero terms and blanks
  // every number box.
  ASSERT_FALSE(Text(dlg, "errorEdit").isEmpty());
  TypeOver(Control<QPlainTextEdit>(dlg, "parmEdit"), QString());
  Click(dlg, "applyButton");
  EXPECT_EQ(a.GetnExp(), 0);
  EXPECT_TRUE(Text(dlg, "gradEdit").isEmpty());
  EXPECT_TRUE(Text(dlg, "errorEdit").isEmpty());
  EXPECT_TRUE(Text(dlg, "correlationEdit").isEmpty());
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(FuncDlgTest, OkWithoutTouchingTheTextChangesNothing) {
  // These values carry more digits than the shown text, so an Apply on untouched text must not
  // round them.
  AddFit("B", gauss, {{1.23456789, 0}, {2.000000001, 1}, {3, 0}});
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  Click(dlg, "applyButton");
  Click(dlg, "okButton");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  Cfit &b = *doc.fitlib->GetFit(1);
  EXPECT_EQ(Parm(b, 0, 0), 1.23456789);
  EXPECT_EQ(Parm(b, 0, 1), 2.000000001);
  // Apply with no edit leaves the document unmodified but still repaints once.
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(repaints, 1);  // Apply still repaints
}

TEST_F(FuncDlgTest, AnEditCountsForTheFitSelectedLater) {
  // B's first value has more digits than its shown text carries.
  Cfit &b = AddFit("B", gauss, {{1.23456789, 0}, {2, 1}, {3, 0}});
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  auto &combo = Control<QComboBox>(dlg, "fitCombo");
  combo.setCurrentIndex(0);
  TypeOver(Control<QPlainTextEdit>(dlg, "parmEdit"), QStringLiteral("5 6 7"));
  Click(dlg, "applyButton");
  EXPECT_EQ(Parm(a, 0, 0), 5.0);
  combo.setCurrentIndex(1);
  // The earlier edit still counts after switching, so OK rewrites B from its shown text.
  // 1.23456789 becomes 1.23457, and the fixed mark on the middle value survives.
  Click(dlg, "okButton");
  EXPECT_EQ(Parm(b, 0, 0), 1.23457);
  EXPECT_EQ(Fixed(b, 0, 1), 1);
}

TEST_F(FuncDlgTest, CancelAppliesNothingButKeepsWhatApplyApplied) {
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  auto &edit = Control<QPlainTextEdit>(dlg, "parmEdit");
  TypeOver(edit, QStringLiteral("4 5 6"));
  Click(dlg, "applyButton");
  TypeOver(edit, QStringLiteral("7 8 9"));
  // Cancel drops the unapplied "7 8 9" but keeps the "4 5 6" that Apply stored.
  Click(dlg, "cancelButton");
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(Parm(a, 0, 0), 4.0);
  EXPECT_EQ(Parm(a, 0, 2), 6.0);
}

TEST_F(FuncDlgTest, EnterInTheParameterBoxStartsANewLine) {
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  auto &edit = Control<QPlainTextEdit>(dlg, "parmEdit");
  TypeOver(edit, QStringLiteral("1 2\n3"));
  // The newline typed into the box must not press the default button, so the dialog stays open.
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("1 2\n3"));
}

TEST_F(FuncDlgTest, FitWithoutDataShowsOnlyItsParameters) {
  // B has parameters but no points.
  AddFit("B", gauss, {{1, 0}, {2, 0}, {3, 0}});
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Text(dlg, "parmEdit"), QStringLiteral("1   2   3   \n"));
  EXPECT_TRUE(Text(dlg, "gradEdit").isEmpty());
  EXPECT_TRUE(Text(dlg, "errorEdit").isEmpty());
  EXPECT_TRUE(Text(dlg, "correlationEdit").isEmpty());
}

TEST(FuncDlgEmpty, WithoutFitsOkAndApplyDoNothing) {
  CpelkoDoc doc;
  // An empty document with a no-op repaint callback. With no fit selected, neither Apply nor OK
  // marks the document.
  CpelkoFuncDlg dlg(doc, [] {});
  dlg.show();
  EXPECT_EQ(Control<QComboBox>(dlg, "fitCombo").count(), 0);
  TypeOver(Control<QPlainTextEdit>(dlg, "parmEdit"), QStringLiteral("1 2 3"));
  Click(dlg, "applyButton");
  Click(dlg, "okButton");
  EXPECT_FALSE(doc.IsModified());
}

// A Peaks fit: its terms listed by shape, edited through the list, and the
// parameter text in step throughout.
class PeaksFuncDlgTest : public DialogTest {
 protected:
  PeaksFuncDlgTest()
      : peaks(AddFit("Spectrum", peaksType,
                     {{kShapeGauss, 1},
                      {120, 0},
                      {30, 0},
                      {4, 0},
                      {0, 1},
                      {kShapeLinear, 1},
                      {5, 0},
                      {0.05, 1},
                      {0, 1},
                      {0, 1}},
                     {{0, 5}, {30, 20}, {60, 8}})) {}

  // Collects the term list's rows as shown, for comparing the whole list at once.
  static QStringList Terms(CpelkoFuncDlg &dlg) {
    QStringList lines;
    auto &list = Control<QListWidget>(dlg, "termList");
    for (int row = 0; row < list.count(); ++row) lines << list.item(row)->text();
    return lines;
  }

  // Type index 7 comes just after the seven built-in types.
  static constexpr int peaksType = 7;
  Cfit &peaks;
};

TEST_F(PeaksFuncDlgTest, TermsShowTheirShapesAndFollowTheText) {
  AddFit("G", gauss, {{1, 0}, {2, 0}, {3, 0}});
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  // Other types keep the plain dialog.
  EXPECT_FALSE(Control<QWidget>(dlg, "termPanel").isVisible());
  // Selecting the Peaks fit shows the term panel.
  Control<QComboBox>(dlg, "fitCombo").setCurrentIndex(0);
  EXPECT_TRUE(Control<QWidget>(dlg, "termPanel").isVisible());
  EXPECT_EQ(Terms(dlg),
            QStringList({"Gauss  area 120  centre 30  FWHM 4", "Linear  a 5  b 0.05#"}));
  EXPECT_FALSE(dlg.IsParmModified());

  // The typed text alone rebuilds the list, before any Apply.
  TypeOver(Control<QPlainTextEdit>(dlg, "parmEdit"), QStringLiteral("3# 1 2 0.5 0.25#"));
  EXPECT_EQ(Terms(dlg),
            QStringList({"Voigt  area 1  centre 2  Gaussian FWHM 0.5  Lorentzian FWHM 0.25#"}));
}

TEST_F(PeaksFuncDlgTest, PickAddAndRemoveTermsThenApply) {
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  auto &list = Control<QListWidget>(dlg, "termList");
  auto &shapes = Control<QComboBox>(dlg, "shapeCombo");
  // Selecting a row sets the shape combo to that term's shape.
  list.setCurrentRow(0);
  EXPECT_EQ(shapes.currentIndex(), kShapeGauss);
  // The next shape down the list, picked by the user.
  shapes.setFocus();
  // A key press rather than setCurrentIndex, so the change arrives the way a user's pick does.
  QTest::keyClick(&shapes, Qt::Key_Down);
  EXPECT_EQ(Terms(dlg)[0], QStringLiteral("Lorentz  area 120  centre 30  FWHM 4"));
  // The shape change rewrites only the first value of that term's text. Area, centre and width
  // stay.
  EXPECT_TRUE(Text(dlg, "parmEdit").startsWith(QStringLiteral("1#  120   30   4   0#  \n")));
  EXPECT_TRUE(dlg.IsParmModified());

  shapes.setCurrentIndex(kShapePseudoVoigt);
  // Add appends a term of the shape currently picked in the combo and makes it the current row.
  Click(dlg, "addTermButton");
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.currentRow(), 2);
  EXPECT_TRUE(Terms(dlg)[2].startsWith(QStringLiteral("PseudoVoigt  area ")));
  list.setCurrentRow(1);
  EXPECT_EQ(shapes.currentIndex(), kShapeLinear);
  // Removes the Linear term from the list only. The fit keeps its two terms until Apply.
  Click(dlg, "removeTermButton");
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(peaks.GetnExp(), 2);  // nothing applied yet

  Click(dlg, "applyButton");
  ASSERT_EQ(peaks.GetnExp(), 2);
  // Apply stores the list in order: the Lorentz term, then the PseudoVoigt term with its shape
  // fixed and a free fifth value of 0.5.
  EXPECT_EQ(Parm(peaks, 0, 0), kShapeLorentz);
  EXPECT_EQ(Parm(peaks, 0, 2), 30);
  EXPECT_EQ(Fixed(peaks, 0, 4), 1);
  EXPECT_EQ(Parm(peaks, 1, 0), kShapePseudoVoigt);
  EXPECT_EQ(Fixed(peaks, 1, 0), 1);
  EXPECT_EQ(Parm(peaks, 1, 2), 30);  // the middle of the data
  EXPECT_EQ(Parm(peaks, 1, 4), 0.5);
  EXPECT_EQ(Fixed(peaks, 1, 4), 0);
  EXPECT_EQ(repaints, 1);
  EXPECT_EQ(Terms(dlg)[0], QStringLiteral("Lorentz  area 120  centre 30  FWHM 4"));
}

}  // namespace
