// The Plot dialog: every control against its PlotStyle field, the reading
// rules, the colour chooser and Apply/OK/Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <cstring>
#include <optional>
#include <string>

#include "gui/plotdlg.h"
#include "tests/gui/dialogtest.h"

namespace {

// Builds an object name from a group and a part; for example "func" and "RedEdit" give
// "funcRedEdit".
std::string Role(const char *group, const char *part) { return std::string(group) + part; }

// Compares the structs byte for byte, so a change to any field makes the styles differ.
bool SameStyle(const PlotStyle &a, const PlotStyle &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Three fits, so the dialog can open on the last one while the other two show whether Apply
// touches them.
class PlotDlgTest : public DialogTest {
 protected:
  PlotDlgTest() {
    AddFit("A", gauss, {});
    AddFit("B", gauss, {});
    AddFit("C", gauss, {});
  }

  QString ComboText(QWidget &dlg, const char *role) {
    return Control<QComboBox>(dlg, role).currentText();
  }
};

// The dialog opens on the last fit, index 2, showing that fit's default style.
TEST_F(PlotDlgTest, OpensOnTheLastFitWithItsDefaultStyle) {
  CpelkoPlotDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Control<QComboBox>(dlg, "fitCombo").currentIndex(), 2);
  EXPECT_EQ(ComboText(dlg, "markerCombo"), QStringLiteral("Open Square"));
  EXPECT_EQ(ComboText(dlg, "dataLineCombo"), QStringLiteral("None"));
  EXPECT_EQ(ComboText(dlg, "funcLineCombo"), QStringLiteral("Solid"));
  EXPECT_EQ(ComboText(dlg, "eachLineCombo"), QStringLiteral("Solid"));
  // There are fifteen marker entries, and index 14 is the last.
  EXPECT_EQ(Control<QComboBox>(dlg, "markerCombo").count(), 15);
  EXPECT_EQ(Control<QComboBox>(dlg, "markerCombo").itemText(14),
            QStringLiteral("Filled Triangle (Left)"));
  EXPECT_EQ(Control<QComboBox>(dlg, "eachLineCombo").itemText(5), QStringLiteral("Dash Dot Dot"));
  EXPECT_EQ(Text(dlg, "funcRedEdit"), QStringLiteral("255"));
  EXPECT_EQ(Text(dlg, "eachBlueEdit"), QStringLiteral("255"));
}

// Each edit, the field it shows, a stored value and the text it is shown as.
struct EditCase {
  // Object name of the line edit.
  const char *role;
  // The PlotStyle member that the edit shows and stores.
  int32_t PlotStyle::*field;
  int32_t stored;
  const char *shown;
};

// The stored values include a negative and a zero, to show that each is displayed as a plain
// integer.
const EditCase editCases[] = {
    {"markerWidthEdit", &PlotStyle::markerWidth, 3, "3"},
    {"markerSizeEdit", &PlotStyle::markerSize, 17, "17"},
    {"capSizeEdit", &PlotStyle::capSize, -4, "-4"},
    {"funcWidthEdit", &PlotStyle::funcWidth, 0, "0"},
    {"eachWidthEdit", &PlotStyle::eachWidth, 9, "9"},
};

// For a combo box, the stored number is the index of the entry it shows.
struct ListCase {
  const char *role;
  int32_t PlotStyle::*field;
  int32_t stored;
};

const ListCase listCases[] = {
    {"markerCombo", &PlotStyle::marker, 12},
    {"dataLineCombo", &PlotStyle::dataLine, 4},
    {"funcLineCombo", &PlotStyle::funcLine, 3},
    {"eachLineCombo", &PlotStyle::eachLine, 2},
};

// Name prefix shared by the group's Red, Green and Blue edits and its colour button.
struct ColorCase {
  const char *group;
  int32_t PlotStyle::*field;
};

const ColorCase colorCases[] = {
    {"data", &PlotStyle::dataColor},
    {"func", &PlotStyle::funcColor},
    {"each", &PlotStyle::eachColor},
};

TEST_F(PlotDlgTest, EveryControlShowsAndStoresItsField) {
  PlotStyle &style = doc.plotStyle[1];
  for (const EditCase &c : editCases) style.*c.field = c.stored;
  for (const ListCase &c : listCases) style.*c.field = c.stored;
  for (std::size_t k = 0; k < std::size(colorCases); ++k) {
    // Red is the low byte. Factor k + 1 = 2 gives 0x020406, which is red 6, green 4 and blue 2,
    // the 3n, 2n and n checked below.
    style.*colorCases[k].field = 0x010203 * static_cast<int32_t>(k + 1);
  }
  style.errorBars = 1;
  // Copies of fits 0 and 2 to show that Apply changes only the fit chosen in the combo.
  const PlotStyle others[2] = {doc.plotStyle[0], doc.plotStyle[2]};

  CpelkoPlotDlg dlg(doc, Repaint());
  dlg.show();
  Control<QComboBox>(dlg, "fitCombo").setCurrentIndex(1);
  for (const EditCase &c : editCases) EXPECT_EQ(Text(dlg, c.role), c.shown) << c.role;
  for (const ListCase &c : listCases) {
    EXPECT_EQ(Control<QComboBox>(dlg, c.role).currentIndex(), c.stored) << c.role;
  }
  for (std::size_t k = 0; k < std::size(colorCases); ++k) {
    const int n = static_cast<int>(k + 1);
    const char *group = colorCases[k].group;
    EXPECT_EQ(Text(dlg, Role(group, "RedEdit").c_str()), QString::number(3 * n)) << group;
    EXPECT_EQ(Text(dlg, Role(group, "GreenEdit").c_str()), QString::number(2 * n)) << group;
    EXPECT_EQ(Text(dlg, Role(group, "BlueEdit").c_str()), QString::number(n)) << group;
  }
  EXPECT_TRUE(Control<QCheckBox>(dlg, "errorBarsCheck").isChecked());

  // Change every control and store them all.
  for (const EditCase &c : editCases) {
    TypeOver(Control<QLineEdit>(dlg, c.role), QString::number(c.stored + 100));
  }
  for (const ListCase &c : listCases) Control<QComboBox>(dlg, c.role).setCurrentIndex(1);
  for (const ColorCase &c : colorCases) {
    // Only red is retyped; green and blue must keep their stored bytes.
    TypeOver(Control<QLineEdit>(dlg, Role(c.group, "RedEdit").c_str()), QStringLiteral("9"));
  }
  QTest::keyClick(&Control<QCheckBox>(dlg, "errorBarsCheck"), Qt::Key_Space);
  Click(dlg, "applyButton");

  for (const EditCase &c : editCases) EXPECT_EQ(style.*c.field, c.stored + 100) << c.role;
  for (const ListCase &c : listCases) EXPECT_EQ(style.*c.field, 1) << c.role;
  for (std::size_t k = 0; k < std::size(colorCases); ++k) {
    const int32_t stored = 0x010203 * static_cast<int32_t>(k + 1);
    // Only the low byte changes to 9. For k = 0 this gives 0x010209.
    EXPECT_EQ(style.*colorCases[k].field, (stored & ~0xFF) | 9) << colorCases[k].group;
  }
  EXPECT_EQ(style.errorBars, 0);
  EXPECT_TRUE(SameStyle(doc.plotStyle[0], others[0]));
  EXPECT_TRUE(SameStyle(doc.plotStyle[2], others[1]));
  EXPECT_TRUE(doc.IsModified());
  // Each Apply repaints once.
  EXPECT_EQ(repaints, 1);
}

TEST_F(PlotDlgTest, ColourComponentsAreReducedToEightBits) {
  CpelkoPlotDlg dlg(doc, Repaint());
  dlg.show();
  // Each component keeps only its low 8 bits: 300 becomes 300 - 256 = 44, and -1 becomes 255.
  TypeOver(Control<QLineEdit>(dlg, "dataRedEdit"), QStringLiteral("300"));
  TypeOver(Control<QLineEdit>(dlg, "dataGreenEdit"), QStringLiteral("128"));
  TypeOver(Control<QLineEdit>(dlg, "dataBlueEdit"), QStringLiteral("-1"));
  // Number edits read their leading digits: "3px" gives 3, and "wide", with no digits, gives 0.
  TypeOver(Control<QLineEdit>(dlg, "markerWidthEdit"), QStringLiteral("3px"));
  TypeOver(Control<QLineEdit>(dlg, "capSizeEdit"), QStringLiteral("wide"));
  Click(dlg, "applyButton");
  EXPECT_EQ(doc.plotStyle[2].dataColor, 44 | 128 << 8 | 255 << 16);
  // After Apply the edits show the reduced values that were stored.
  EXPECT_EQ(Text(dlg, "dataRedEdit"), QStringLiteral("44"));
  EXPECT_EQ(Text(dlg, "dataGreenEdit"), QStringLiteral("128"));
  EXPECT_EQ(Text(dlg, "dataBlueEdit"), QStringLiteral("255"));
  EXPECT_EQ(doc.plotStyle[2].markerWidth, 3);
  EXPECT_EQ(Text(dlg, "markerWidthEdit"), QStringLiteral("3"));
  EXPECT_EQ(doc.plotStyle[2].capSize, 0);
}

TEST_F(PlotDlgTest, ColourChooserFillsTheEditsOfItsGroupOnly) {
  const PlotStyle before = doc.plotStyle[2];
  CpelkoPlotDlg dlg(doc, Repaint());
  std::optional<QColor> answer = QColor(10, 20, 30);
  int asked = 0;
  // The injected chooser stands in for a colour dialog; an empty optional means it was cancelled.
  dlg.SetColorChooser([&](QWidget *) {
    ++asked;
    return answer;
  });
  dlg.show();
  Click(dlg, "funcColorButton");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Text(dlg, "funcRedEdit"), QStringLiteral("10"));
  EXPECT_EQ(Text(dlg, "funcGreenEdit"), QStringLiteral("20"));
  EXPECT_EQ(Text(dlg, "funcBlueEdit"), QStringLiteral("30"));
  // The chooser fills only the edits of the button's own group; the "each" group stays at 255.
  EXPECT_EQ(Text(dlg, "eachBlueEdit"), QStringLiteral("255"));
  answer.reset();  // the chooser is cancelled
  Click(dlg, "eachColorButton");
  // A cancelled chooser leaves the edits unchanged.
  EXPECT_EQ(Text(dlg, "eachBlueEdit"), QStringLiteral("255"));
  Click(dlg, "cancelButton");
  // Chooser results only reach the edits, so Cancel leaves the style exactly as it was.
  EXPECT_TRUE(SameStyle(doc.plotStyle[2], before));
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(PlotDlgTest, SwitchingFitsDropsUnappliedEdits) {
  CpelkoPlotDlg dlg(doc, Repaint());
  dlg.show();
  auto &combo = Control<QComboBox>(dlg, "fitCombo");
  combo.setCurrentIndex(0);
  TypeOver(Control<QLineEdit>(dlg, "markerSizeEdit"), QStringLiteral("99"));
  // Choosing another fit and coming back reloads the edits from the style, so the unapplied 99 is
  // lost.
  combo.setCurrentIndex(1);
  combo.setCurrentIndex(0);
  EXPECT_EQ(Text(dlg, "markerSizeEdit"), QStringLiteral("12"));
  EXPECT_EQ(doc.plotStyle[0].markerSize, 12);
}

TEST_F(PlotDlgTest, OkStoresAndMarksModifiedEvenWithoutChanges) {
  const PlotStyle before = doc.plotStyle[2];
  CpelkoPlotDlg dlg(doc, Repaint());
  dlg.show();
  Click(dlg, "okButton");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(SameStyle(doc.plotStyle[2], before));
  // OK writes back even an unchanged style and marks the document modified, but it does not
  // repaint.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(repaints, 0);
}

TEST_F(PlotDlgTest, ListValueOutsideItsEntriesShowsEmptyAndStoresMinusOne) {
  // 15 is one past the last marker entry, and -3 is below the first line entry.
  doc.plotStyle[2].marker = 15;
  doc.plotStyle[2].funcLine = -3;
  CpelkoPlotDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Control<QComboBox>(dlg, "markerCombo").currentIndex(), -1);
  EXPECT_TRUE(ComboText(dlg, "markerCombo").isEmpty());
  Click(dlg, "okButton");
  // A combo with no current entry stores -1, so both out-of-range values come back as -1.
  EXPECT_EQ(doc.plotStyle[2].marker, -1);
  EXPECT_EQ(doc.plotStyle[2].funcLine, -1);
  // An in-range default, 0, is kept.
  EXPECT_EQ(doc.plotStyle[2].dataLine, 0);
}

TEST_F(PlotDlgTest, ApplyThenCancelKeepsTheAppliedStyle) {
  CpelkoPlotDlg dlg(doc, Repaint());
  dlg.show();
  TypeOver(Control<QLineEdit>(dlg, "funcWidthEdit"), QStringLiteral("4"));
  Click(dlg, "applyButton");
  TypeOver(Control<QLineEdit>(dlg, "funcWidthEdit"), QStringLiteral("8"));
  Click(dlg, "cancelButton");
  // Apply had already stored 4; Cancel drops only the later 8.
  EXPECT_EQ(doc.plotStyle[2].funcWidth, 4);
}

// Without fits, the combo boxes are still filled, but Apply and OK store nothing and leave the
// document unmodified.
TEST(PlotDlgEmpty, WithoutFitsOkAndApplyDoNothing) {
  CpelkoDoc doc;
  const PlotStyle before = doc.plotStyle[0];
  CpelkoPlotDlg dlg(doc, [] {});
  dlg.show();
  EXPECT_EQ(Control<QComboBox>(dlg, "markerCombo").count(), 15);
  TypeOver(Control<QLineEdit>(dlg, "markerSizeEdit"), QStringLiteral("5"));
  Click(dlg, "applyButton");
  Click(dlg, "okButton");
  EXPECT_TRUE(SameStyle(doc.plotStyle[0], before));
  EXPECT_FALSE(doc.IsModified());
}

}  // namespace
