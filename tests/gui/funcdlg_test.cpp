// The Function dialog driven as a user would: typing the parameter text,
// Apply, OK, Cancel and switching fits.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "forms/numbertext.h"
#include "forms/parmtext.h"
#include "gui/funcdlg.h"
#include "tests/gui/dialogtest.h"

namespace {

class FuncDlgTest : public DialogTest {
 protected:
  FuncDlgTest()
      : a(AddFit("A", gauss, {{1, 0}, {0.5, 1}, {0.1, 0}}, {{0.4, 0.2}, {0.5, 3.9}, {0.6, 0.3}})) {}

  Cfit &a;
};

QString WithLf(const std::string &text) {
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TEST_F(FuncDlgTest, ShowsTypeParametersGradientErrorAndCorrelation) {
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Text(dlg, "typeEdit"), QStringLiteral("Type : Gauss\n") + WithLf(a.GetFormula()));
  EXPECT_EQ(Text(dlg, "parmEdit"), QStringLiteral("1   0.5#  0.1   \n"));
  a.DError();
  EXPECT_EQ(Text(dlg, "gradEdit"), WithLf(FormatGradText(a)));
  EXPECT_EQ(Text(dlg, "errorEdit").toStdString(), FormatG(a.Error()));
  EXPECT_EQ(Text(dlg, "correlationEdit").toStdString(), FormatG(a.Correlation()));
  EXPECT_FALSE(dlg.IsParmModified());
}

TEST_F(FuncDlgTest, OpensOnTheLastFitAndSwitchingFitsIsNoEdit) {
  AddFit("B", exponential, {{2, 0}, {3, 0}});
  AddFit("C", gauss, {{7, 0}, {8, 0}, {9, 1}});
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  auto &combo = Control<QComboBox>(dlg, "fitCombo");
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_EQ(combo.itemText(1), QStringLiteral("B"));
  EXPECT_EQ(Text(dlg, "parmEdit"), QStringLiteral("7   8   9#  \n"));
  combo.setCurrentIndex(1);
  EXPECT_EQ(Text(dlg, "parmEdit"), QStringLiteral("2   3   \n"));
  EXPECT_TRUE(Text(dlg, "typeEdit").startsWith(QStringLiteral("Type : Exponential\n")));
  EXPECT_FALSE(dlg.IsParmModified());
}

struct TypedCase {
  const char *typed;
  int nExp;
  std::vector<std::pair<double, int>> parms;  // the first nExp terms
  const char *shownAfterApply;
};

class FuncDlgTyping : public FuncDlgTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(FuncDlgTyping, ApplyReplacesTheParametersWithTheTypedText) {
  const TypedCase &c = GetParam();
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  TypeOver(Control<QPlainTextEdit>(dlg, "parmEdit"), QString::fromLatin1(c.typed));
  EXPECT_TRUE(dlg.IsParmModified());
  Click(dlg, "applyButton");
  ASSERT_EQ(a.GetnExp(), c.nExp);
  for (std::size_t k = 0; k < c.parms.size(); ++k) {
    const int term = static_cast<int>(k) / 3, index = static_cast<int>(k) % 3;
    EXPECT_EQ(Parm(a, term, index), c.parms[k].first) << k;
    EXPECT_EQ(Fixed(a, term, index), c.parms[k].second) << k;
  }
  EXPECT_EQ(Text(dlg, "parmEdit"), QString::fromLatin1(c.shownAfterApply));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(repaints, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FuncDlgTyping,
    ::testing::Values(
        // The leftover fourth number belongs to no term and is not shown.
        TypedCase{"1 2 3 4", 1, {{1, 0}, {2, 0}, {3, 0}}, "1   2   3   \n"},
        // Line breaks do not delimit terms.
        TypedCase{"1 2\n3", 1, {{1, 0}, {2, 0}, {3, 0}}, "1   2   3   \n"},
        // Only ten numbers of a line count: three terms and a leftover 10.
        TypedCase{"1 2 3 4 5 6 7 8 9 10 11 12",
                  3,
                  {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
                  "1   2   3   \n4   5   6   \n7   8   9   \n"},
        TypedCase{"2.5# 1 1", 1, {{2.5, 1}, {1, 0}, {1, 0}}, "2.5#  1   1   \n"},
        TypedCase{"2.5 # 1", 1, {{2.5, 0}, {0, 1}, {1, 0}}, "2.5   0#  1   \n"},
        TypedCase{"", 0, {}, ""}));

TEST_F(FuncDlgTest, LeftoverParametersStayStoredButUnshown) {
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  TypeOver(Control<QPlainTextEdit>(dlg, "parmEdit"), QStringLiteral("1 2 3 4"));
  Click(dlg, "applyButton");
  EXPECT_EQ(a.nParmTotal, 4);
  EXPECT_EQ(Parm(a, 1, 0), 4.0);
}

TEST_F(FuncDlgTest, EmptyTextClearsTheNumberBoxes) {
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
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
  AddFit("B", gauss, {{1.23456789, 0}, {2.000000001, 1}, {3, 0}});
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  Click(dlg, "applyButton");
  Click(dlg, "okButton");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  Cfit &b = *doc.fitlib->GetFit(1);
  EXPECT_EQ(Parm(b, 0, 0), 1.23456789);
  EXPECT_EQ(Parm(b, 0, 1), 2.000000001);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(repaints, 1);  // Apply still repaints
}

TEST_F(FuncDlgTest, AnEditCountsForTheFitSelectedLater) {
  Cfit &b = AddFit("B", gauss, {{1.23456789, 0}, {2, 1}, {3, 0}});
  CpelkoFuncDlg dlg(doc, Repaint());
  dlg.show();
  auto &combo = Control<QComboBox>(dlg, "fitCombo");
  combo.setCurrentIndex(0);
  TypeOver(Control<QPlainTextEdit>(dlg, "parmEdit"), QStringLiteral("5 6 7"));
  Click(dlg, "applyButton");
  EXPECT_EQ(Parm(a, 0, 0), 5.0);
  combo.setCurrentIndex(1);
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
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("1 2\n3"));
}

TEST_F(FuncDlgTest, FitWithoutDataShowsOnlyItsParameters) {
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
  CpelkoFuncDlg dlg(doc, [] {});
  dlg.show();
  EXPECT_EQ(Control<QComboBox>(dlg, "fitCombo").count(), 0);
  TypeOver(Control<QPlainTextEdit>(dlg, "parmEdit"), QStringLiteral("1 2 3"));
  Click(dlg, "applyButton");
  Click(dlg, "okButton");
  EXPECT_FALSE(doc.IsModified());
}

}  // namespace
