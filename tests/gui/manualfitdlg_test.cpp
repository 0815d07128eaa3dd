// The Manual Fit dialog: the term and parameter lists, the slider scaling
// the captured value, Set with the "#" rule and Initialize.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include "gui/manualfitdlg.h"
#include "tests/gui/dialogtest.h"

namespace {

// The pairs are value and fixed flag. The only fixed value is the fifth one, 6, at flat index 4.
class ManualFitDlgTest : public DialogTest {
 protected:
  // Two Gaussian terms; the dialog opens on this fit, Exp 0 and Parm 0 (value 2).
  ManualFitDlgTest() : a(AddFit("A", gauss, {{2, 0}, {5, 0}, {1, 0}, {4, 0}, {6, 1}, {2, 0}})) {}

  // The helpers find controls by object name, so these names must match the ones the dialog sets.
  QSlider &Slider(QWidget &dlg) { return Control<QSlider>(dlg, "scaleSlider"); }
  QListWidget &ExpList(QWidget &dlg) { return Control<QListWidget>(dlg, "expList"); }
  QListWidget &ParmList(QWidget &dlg) { return Control<QListWidget>(dlg, "parmList"); }

  // Reference to fit A, used to read the parameter values and flags that the dialog writes
  // straight into it.
  Cfit &a;
};

// Collects every row's text in order, so a whole list can be compared in one assertion.
QStringList Texts(const QListWidget &list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

TEST_F(ManualFitDlgTest, ListsTermsAndParametersAndShowsTheFirstValue) {
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  // A Gaussian term has three parameters, so six values make two terms, each with Parm 0 to 2.
  EXPECT_EQ(Texts(ExpList(dlg)), (QStringList{"Exp 0", "Exp 1"}));
  EXPECT_EQ(Texts(ParmList(dlg)), (QStringList{"Parm 0", "Parm 1", "Parm 2"}));
  EXPECT_EQ(Text(dlg, "valueEdit"), QStringLiteral("2"));
  EXPECT_EQ(Slider(dlg).value(), 0);
  EXPECT_EQ(Slider(dlg).minimum(), -100);
  EXPECT_EQ(Slider(dlg).maximum(), 100);
  EXPECT_EQ(Slider(dlg).tickInterval(), 25);
  ExpList(dlg).setCurrentRow(1);
  ParmList(dlg).setCurrentRow(1);
  // Exp 1 with Parm 1 is flat index 1 × 3 + 1 = 4. Its value 6 is fixed, which is shown by a
  // trailing "#".
  EXPECT_EQ(Text(dlg, "valueEdit"), QStringLiteral("6#"));
  EXPECT_EQ(repaints, 0);
}

// The value is the captured base × (1 + position / 100). With base 2, position -50 gives 1 and
// position 100 gives 4. Each move repaints once and leaves the fixed flag alone.
TEST_F(ManualFitDlgTest, SliderScalesTheBaseValueBetweenZeroAndTwice) {
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  const struct {
    int position;
    double value;
    const char *shown;
  } cases[] = {{-100, 0, "0"}, {-50, 1, "1"}, {0, 2, "2"}, {50, 3, "3"}, {100, 4, "4"}};
  int expectedRepaints = 0;
  for (const auto &c : cases) {
    Slider(dlg).setValue(c.position);
    EXPECT_EQ(Parm(a, 0, 0), c.value) << c.position;
    EXPECT_EQ(Fixed(a, 0, 0), 0);
    EXPECT_EQ(Text(dlg, "valueEdit"), QString::fromLatin1(c.shown));
    EXPECT_EQ(repaints, ++expectedRepaints);
  }
}

TEST_F(ManualFitDlgTest, KeyboardMovesTheSliderToo) {
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  // 2.5 = 2 × 1.25, so one PageUp moves the slider 25 steps; Home moves it to -100, which gives 0.
  QTest::keyClick(&Slider(dlg), Qt::Key_PageUp);
  EXPECT_EQ(Parm(a, 0, 0), 2.5);
  QTest::keyClick(&Slider(dlg), Qt::Key_Home);
  EXPECT_EQ(Parm(a, 0, 0), 0.0);
}

TEST_F(ManualFitDlgTest, ReselectingCapturesTheNewBase) {
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  // At position 100 the value is 4. Selecting another parameter and coming back makes 4 the new
  // base and puts the slider back at 0.
  Slider(dlg).setValue(100);
  ParmList(dlg).setCurrentRow(1);
  ParmList(dlg).setCurrentRow(0);
  EXPECT_EQ(Slider(dlg).value(), 0);
  EXPECT_EQ(Text(dlg, "valueEdit"), QStringLiteral("4"));
  Slider(dlg).setValue(100);
  // With the new base of 4, position 100 gives 4 × 2 = 8.
  EXPECT_EQ(Parm(a, 0, 0), 8.0);
}

TEST_F(ManualFitDlgTest, SetTakesTheHashRuleAndSliderKeepsTheFlag) {
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  // Position 30 makes the value 2.6 before Set overrides it.
  Slider(dlg).setValue(30);
  // Set reads the number, and a "#" right after it fixes the value; the trailing " 9" is dropped,
  // as the shown "3.5#" proves.
  TypeOver(Control<QLineEdit>(dlg, "valueEdit"), QStringLiteral("3.5# 9"));
  Click(dlg, "setButton");
  EXPECT_EQ(Parm(a, 0, 0), 3.5);
  EXPECT_EQ(Fixed(a, 0, 0), 1);
  EXPECT_EQ(Text(dlg, "valueEdit"), QStringLiteral("3.5#"));
  EXPECT_EQ(Slider(dlg).value(), 0);
  // Two repaints, one from the slider move and one from Set. Set also makes 3.5 the base and puts
  // the slider back at 0.
  EXPECT_EQ(repaints, 2);
  Slider(dlg).setValue(50);
  // 3.5 × 1.5 = 5.25; moving the slider keeps the value fixed.
  EXPECT_EQ(Parm(a, 0, 0), 5.25);
  EXPECT_EQ(Fixed(a, 0, 0), 1);
  EXPECT_EQ(Text(dlg, "valueEdit"), QStringLiteral("5.25#"));
  TypeOver(Control<QLineEdit>(dlg, "valueEdit"), QStringLiteral("abc"));
  Click(dlg, "setButton");
  // Text with no number sets the value to 0 and frees it.
  EXPECT_EQ(Parm(a, 0, 0), 0.0);
  EXPECT_EQ(Fixed(a, 0, 0), 0);
}

TEST_F(ManualFitDlgTest, SetWithAnEmptyBoxChangesNothing) {
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  // Blank text is skipped entirely: the value is unchanged and there is no repaint.
  TypeOver(Control<QLineEdit>(dlg, "valueEdit"), QStringLiteral("   "));
  Click(dlg, "setButton");
  EXPECT_EQ(Parm(a, 0, 0), 2.0);
  EXPECT_EQ(repaints, 0);
}

TEST_F(ManualFitDlgTest, InitializeRestoresValuesAndKeepsFixedFlags) {
  // B is added last and the dialog opens on it, so at position 100 its first value, 1, doubles to
  // 2.
  Cfit &b = AddFit("B", exponential, {{1, 0}, {1, 0}});
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  Slider(dlg).setValue(100);
  EXPECT_EQ(Parm(b, 0, 0), 2.0);
  Control<QComboBox>(dlg, "fitCombo").setCurrentIndex(0);
  ExpList(dlg).setCurrentRow(1);
  ParmList(dlg).setCurrentRow(2);
  // Exp 1 with Parm 2 is flat index 5. Set makes it 7 and fixes it; then flat index 4 is set to 9
  // without "#", which frees it.
  TypeOver(Control<QLineEdit>(dlg, "valueEdit"), QStringLiteral("7#"));
  Click(dlg, "setButton");
  ParmList(dlg).setCurrentRow(1);
  TypeOver(Control<QLineEdit>(dlg, "valueEdit"), QStringLiteral("9"));
  Click(dlg, "setButton");
  Slider(dlg).setValue(-40);
  // Initialize puts back the values A had when the dialog opened. It leaves the fixed flags as Set
  // changed them and resets the slider.
  Click(dlg, "initializeButton");
  const double opened[] = {2, 5, 1, 4, 6, 2};
  // k / 3 is the term and k % 3 is the parameter within it.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Parm(a, k / 3, k % 3), opened[k]) << k;
  EXPECT_EQ(Fixed(a, 1, 2), 1);  // fixed by Set
  EXPECT_EQ(Fixed(a, 1, 1), 0);  // freed by Set
  EXPECT_EQ(Slider(dlg).value(), 0);
  // Flat index 4 now holds 6 again but is no longer fixed, so no "#" is shown.
  EXPECT_EQ(Text(dlg, "valueEdit"), QStringLiteral("6"));
  EXPECT_EQ(Parm(b, 0, 0), 2.0);  // other fits are not restored
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(ManualFitDlgTest, TermAndParameterAddressTheFlatIndex) {
  // An exponential term has two parameters, so six values make three terms, each with Parm 0 and
  // Parm 1.
  Cfit &b = AddFit("B", exponential, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Texts(ExpList(dlg)), (QStringList{"Exp 0", "Exp 1", "Exp 2"}));
  EXPECT_EQ(Texts(ParmList(dlg)), (QStringList{"Parm 0", "Parm 1"}));
  ExpList(dlg).setCurrentRow(2);
  ParmList(dlg).setCurrentRow(1);
  Slider(dlg).setValue(100);
  // Exp 2 with Parm 1 is flat index 2 × 2 + 1 = 5. Its value 6 doubles to 12, and the neighbouring
  // index 4 is untouched.
  EXPECT_EQ(b.parm[5], 12.0);
  EXPECT_EQ(b.parm[4], 5.0);
}

TEST_F(ManualFitDlgTest, FitWithoutTermsOffersNothingToChange) {
  Cfit &b = AddFit("B", gauss, {{1, 0}, {2, 0}});  // two values, no complete term
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  // Two Gaussian values do not make a term, so both lists are empty and the slider and Set are
  // disabled.
  EXPECT_EQ(ExpList(dlg).count(), 0);
  EXPECT_EQ(ParmList(dlg).count(), 0);
  EXPECT_FALSE(Slider(dlg).isEnabled());
  EXPECT_FALSE(Control<QPushButton>(dlg, "setButton").isEnabled());
  auto &combo = Control<QComboBox>(dlg, "fitCombo");
  combo.setCurrentIndex(0);
  // Choosing A fills the lists and enables the slider; choosing B again empties them and the value
  // edit.
  EXPECT_EQ(ExpList(dlg).count(), 2);
  EXPECT_TRUE(Slider(dlg).isEnabled());
  combo.setCurrentIndex(1);
  EXPECT_EQ(ExpList(dlg).count(), 0);
  EXPECT_TRUE(Text(dlg, "valueEdit").isEmpty());
  TypeOver(Control<QLineEdit>(dlg, "valueEdit"), QStringLiteral("9"));
  Click(dlg, "setButton");
  Click(dlg, "initializeButton");
  // Set and Initialize change nothing on a fit without terms.
  EXPECT_EQ(Parm(b, 0, 0), 1.0);
  EXPECT_EQ(Parm(b, 0, 1), 2.0);
}

TEST_F(ManualFitDlgTest, EnterClosesWithoutSetting) {
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  auto &value = Control<QLineEdit>(dlg, "valueEdit");
  TypeOver(value, QStringLiteral("9"));
  // Return accepts and closes the dialog without applying the typed value.
  QTest::keyClick(&value, Qt::Key_Return);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(Parm(a, 0, 0), 2.0);
}

TEST_F(ManualFitDlgTest, CloseKeepsChangesAndLeavesTheDocumentUnmodified) {
  CpelkoManualFitDlg dlg(doc, Repaint());
  dlg.show();
  Slider(dlg).setValue(50);
  Click(dlg, "closeButton");
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  // The slider already wrote 2 × 1.5 = 3 into the fit; Close neither undoes that nor marks the
  // document modified.
  EXPECT_EQ(Parm(a, 0, 0), 3.0);
  EXPECT_FALSE(doc.IsModified());
}

// With no fits, moving the slider, Set and Initialize never repaint.
TEST(ManualFitDlgEmpty, WithoutFitsNothingHappens) {
  CpelkoDoc doc;
  int repaints = 0;
  CpelkoManualFitDlg dlg(doc, [&] { ++repaints; });
  dlg.show();
  Control<QSlider>(dlg, "scaleSlider").setValue(50);
  Click(dlg, "setButton");
  Click(dlg, "initializeButton");
  EXPECT_EQ(repaints, 0);
}

}  // namespace
