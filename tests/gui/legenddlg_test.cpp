// The Legend dialog: "All Items", adding, ordering, titles and the legend
// settings, written to the document by Apply and OK.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "gui/legenddlg.h"
#include "gui/listselection.h"
#include "tests/gui/dialogtest.h"

namespace {

// Two Gaussian fits named A and B with no parameter values, so "All Items" lists six entries:
// three kinds for each fit, in fit order.
class LegendDlgTest : public DialogTest {
 protected:
  LegendDlgTest() {
    AddFit("A", gauss, {});
    AddFit("B", gauss, {});
  }

  // Both lists are looked up by object name, so these names must match the ones the dialog sets.
  QListWidget &All(QWidget &dlg) { return Control<QListWidget>(dlg, "allItemsList"); }
  QListWidget &Selected(QWidget &dlg) { return Control<QListWidget>(dlg, "selectedItemsList"); }

  // Selects "All Items" entry e and presses ">".
  void Add(QWidget &dlg, int e) {
    // The entry is made current before the click because ">" adds whichever "All Items" row is
    // current.
    All(dlg).setCurrentRow(e);
    Click(dlg, "addButton");
  }

  // Collects every row's text in order, so a whole list can be compared in one assertion.
  static QStringList Texts(const QListWidget &list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
  }
};

// Entry 4 is fit 1 (B) with kind 1 (Function), since 4 = 1 × 3 + 1; the stored item carries those
// two numbers and the default title.
TEST_F(LegendDlgTest, AllItemsOffersThreeEntriesPerFit) {
  CpelkoLegendDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Texts(All(dlg)), (QStringList{"A - Data", "A - Function", "A - Each Function",
                                          "B - Data", "B - Function", "B - Each Function"}));
  Add(dlg, 4);
  EXPECT_EQ(Texts(Selected(dlg)), QStringList{"B - Function"});
  // After an add, the new item is selected in the chosen list and nothing is left selected in "All
  // Items".
  EXPECT_EQ(SelectedRow(Selected(dlg)), 0);
  EXPECT_EQ(SelectedRow(All(dlg)), -1);
  EXPECT_EQ(Text(dlg, "titleEdit"), QStringLiteral("B - Function"));
  Click(dlg, "okButton");
  ASSERT_EQ(doc.nLegendItem, 1);
  EXPECT_EQ(doc.legendItem[0].fitIndex, 1);
  EXPECT_EQ(doc.legendItem[0].kind, 1);
  EXPECT_EQ(doc.legendItem[0].title, "B - Function");
  EXPECT_TRUE(doc.IsModified());
  // OK writes the items and marks the document modified, but it does not call the repaint
  // callback, unlike Apply.
  EXPECT_EQ(repaints, 0);
}

TEST_F(LegendDlgTest, AddStopsAtTwentyItems) {
  CpelkoLegendDlg dlg(doc, Repaint());
  dlg.show();
  // Twenty adds cycle through entries 0 to 5; the last, i = 19, adds entry 19 % 6 = 1, which is
  // fit 0 with kind 1.
  for (int i = 0; i < 20; ++i) Add(dlg, i % 6);
  // This twenty-first add is ignored because the list is already full.
  Add(dlg, 5);
  EXPECT_EQ(Selected(dlg).count(), 20);
  Click(dlg, "okButton");
  EXPECT_EQ(doc.nLegendItem, 20);
  EXPECT_EQ(doc.legendItem[19].fitIndex, 0);
  EXPECT_EQ(doc.legendItem[19].kind, 1);
}

TEST_F(LegendDlgTest, SetChangesTheTitleAndTheListShowsIt) {
  CpelkoLegendDlg dlg(doc, Repaint());
  dlg.show();
  Add(dlg, 0);
  Add(dlg, 3);
  Selected(dlg).setCurrentRow(0);
  // Typing alone changes nothing; only Set copies the edit's text into the selected item.
  TypeOver(Control<QLineEdit>(dlg, "titleEdit"), QStringLiteral("Measured"));
  Click(dlg, "setButton");
  Selected(dlg).setCurrentRow(1);
  // Changing the selection reloads the title edit from the newly selected item, which still has
  // its default title.
  EXPECT_EQ(Text(dlg, "titleEdit"), QStringLiteral("B - Data"));
  Selected(dlg).setCurrentRow(0);
  EXPECT_EQ(Text(dlg, "titleEdit"), QStringLiteral("Measured"));
  EXPECT_EQ(Texts(Selected(dlg)), (QStringList{"Measured", "B - Data"}));
  Click(dlg, "okButton");
  EXPECT_EQ(doc.legendItem[0].title, "Measured");
}

TEST_F(LegendDlgTest, UpDownAndDeleteReorderTheItems) {
  CpelkoLegendDlg dlg(doc, Repaint());
  dlg.show();
  for (int e : {0, 1, 2}) Add(dlg, e);
  const QStringList added{"A - Data", "A - Function", "A - Each Function"};

  Selected(dlg).setCurrentRow(0);
  // Up on the first row and down on the last row leave the order as it was.
  Click(dlg, "upButton");
  Selected(dlg).setCurrentRow(2);
  Click(dlg, "downButton");
  EXPECT_EQ(Texts(Selected(dlg)), added);

  Selected(dlg).setCurrentRow(1);
  // The typed title is never Set, so moving the item must not apply it or clear it.
  TypeOver(Control<QLineEdit>(dlg, "titleEdit"), QStringLiteral("typed, not set"));
  Click(dlg, "downButton");
  EXPECT_EQ(Texts(Selected(dlg)), (QStringList{"A - Data", "A - Each Function", "A - Function"}));
  EXPECT_EQ(SelectedRow(Selected(dlg)), 2);
  EXPECT_EQ(Text(dlg, "titleEdit"), QStringLiteral("typed, not set"));
  // Two moves up take the item from row 2 to row 0, and it stays selected.
  Click(dlg, "upButton");
  Click(dlg, "upButton");
  EXPECT_EQ(Texts(Selected(dlg)), (QStringList{"A - Function", "A - Data", "A - Each Function"}));
  EXPECT_EQ(SelectedRow(Selected(dlg)), 0);

  Selected(dlg).setCurrentRow(1);
  // Deleting clears the selection and empties the title edit.
  Click(dlg, "deleteButton");
  EXPECT_EQ(Texts(Selected(dlg)), (QStringList{"A - Function", "A - Each Function"}));
  EXPECT_EQ(SelectedRow(Selected(dlg)), -1);
  EXPECT_TRUE(Text(dlg, "titleEdit").isEmpty());

  Click(dlg, "okButton");
  ASSERT_EQ(doc.nLegendItem, 2);
  // Each item keeps its kind through the moves: Function is stored as 1 and Each Function as 2.
  EXPECT_EQ(doc.legendItem[0].kind, 1);
  EXPECT_EQ(doc.legendItem[0].title, "A - Function");
  EXPECT_EQ(doc.legendItem[1].kind, 2);
  EXPECT_EQ(doc.legendItem[1].title, "A - Each Function");
}

// A fresh document has no legend items, the position Top Right, a frame, margins of 20 and a
// marker width of 50.
TEST_F(LegendDlgTest, OpensWithTheDocumentDefaults) {
  CpelkoLegendDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Selected(dlg).count(), 0);
  EXPECT_EQ(Control<QComboBox>(dlg, "positionCombo").currentText(), QStringLiteral("Top Right"));
  EXPECT_TRUE(Control<QCheckBox>(dlg, "frameCheck").isChecked());
  EXPECT_EQ(Text(dlg, "vMarginEdit"), QStringLiteral("20"));
  EXPECT_EQ(Text(dlg, "hMarginEdit"), QStringLiteral("20"));
  EXPECT_EQ(Text(dlg, "markerWidthEdit"), QStringLiteral("50"));
  EXPECT_TRUE(Text(dlg, "titleEdit").isEmpty());
}

TEST_F(LegendDlgTest, ApplyStoresTheSettingsAndCancelKeepsThem) {
  CpelkoLegendDlg dlg(doc, Repaint());
  dlg.show();
  Add(dlg, 2);
  Control<QComboBox>(dlg, "positionCombo").setCurrentIndex(3);
  // Space toggles the frame check box, which starts checked, so the stored frame value becomes 0.
  QTest::keyClick(&Control<QCheckBox>(dlg, "frameCheck"), Qt::Key_Space);
  TypeOver(Control<QLineEdit>(dlg, "vMarginEdit"), QStringLiteral("15pt"));
  TypeOver(Control<QLineEdit>(dlg, "hMarginEdit"), QStringLiteral("-7"));
  TypeOver(Control<QLineEdit>(dlg, "markerWidthEdit"), QStringLiteral("wide"));
  // Apply reads each number from its leading digits: "15pt" gives 15, "-7" gives -7, and "wide",
  // with no digits, gives 0. It repaints once.
  Click(dlg, "applyButton");
  EXPECT_EQ(repaints, 1);
  EXPECT_EQ(doc.nLegendItem, 1);
  EXPECT_EQ(doc.legendPos, 3);
  EXPECT_EQ(doc.legendFrame, 0);
  EXPECT_EQ(doc.legendVMargin, 15);
  EXPECT_EQ(doc.legendHMargin, -7);
  EXPECT_EQ(doc.legendMarkerWidth, 0);
  EXPECT_EQ(Text(dlg, "vMarginEdit"), QStringLiteral("15pt"));  // not refilled

  // These changes come after Apply, so Cancel drops them and the applied item and position remain.
  Add(dlg, 3);
  Control<QComboBox>(dlg, "positionCombo").setCurrentIndex(0);
  Click(dlg, "cancelButton");
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  ASSERT_EQ(doc.nLegendItem, 1);
  // Kind 2 comes from entry 2, A - Each Function, which was added before Apply.
  EXPECT_EQ(doc.legendItem[0].kind, 2);
  EXPECT_EQ(doc.legendPos, 3);
}

// A stored entry is listed by its own title, or by its fit's current name
// and its kind when it has none.
TEST_F(LegendDlgTest, ListsStoredItemsByTheirOwnTitles) {
  // Item fields are fit index, kind and title. Item 1 names fit 7, but only fits 0 and 1 exist, so
  // it is left out of the list.
  doc.nLegendItem = 4;
  doc.legendItem[0] = {1, 2, "first"};
  doc.legendItem[1] = {7, 0, "names no fit"};
  doc.legendItem[2] = {0, 0, "third"};
  // An empty title is listed as its fit name and kind, here fit 0 and kind 1.
  doc.legendItem[3] = {0, 1, ""};
  CpelkoLegendDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Texts(Selected(dlg)), (QStringList{"first", "third", "A - Function"}));
  Selected(dlg).setCurrentRow(1);
  EXPECT_EQ(Text(dlg, "titleEdit"), QStringLiteral("third"));
  Click(dlg, "okButton");
  // OK rewrites the items from the list, so the count falls from 4 to 3 and "third" moves to index
  // 1.
  ASSERT_EQ(doc.nLegendItem, 3);
  EXPECT_EQ(doc.legendItem[1].title, "third");
}

}  // namespace
