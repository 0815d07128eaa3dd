// The New Fit and Delete Fit dialogs driven as a user would.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <memory>

#include <QLabel>
#include <QPushButton>

#include "gui/delfitdlg.h"
#include "gui/newfitdlg.h"
#include "gui/settings.h"
#include "tests/gui/dialogtest.h"
#include "tests/gui/messagecapture.h"
#include "tests/support/qt/tempsettings.h"

namespace {

class NewFitDlgTest : public DialogTest {
 protected:
  // The formula library is the user's: each test starts with none.
  NewFitDlgTest() {
    // Settings are pointed at a temporary store before clear() runs, so wiping the saved formula
    // library cannot reach the real settings.
    UseTemporarySettings();
    PelkoSettings().clear();
  }

  // Opens New Fit, types the name (when given), picks the type and presses "New".
  void New(const QString *name = nullptr, int type = 0) {
    // A fresh dialog is built from the current doc on every call, so the name it offers reflects
    // every earlier add or removal.
    CpelkoNewFitDlg dlg(doc);
    dlg.show();
    if (name) {
      auto &edit = Control<QLineEdit>(dlg, "nameEdit");
      // Clearing the box first makes the typed name replace the offered "Fit N" instead of being
      // appended to it.
      TypeOver(edit, QString());
      // Key by key with its text, since QTest only names ASCII keys.
      for (const QChar c : *name)
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Index 0 is Gauss and 6 is Sin, following the registry order that the first test checks.
    Control<QComboBox>(dlg, "typeCombo").setCurrentIndex(type);
    Click(dlg, "newButton");
    // A refused name still closes the dialog as accepted. The refusal shows only as a captured
    // message, so callers check messages and the fit count.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
  }

  // Reads the proposed name without showing the dialog, which gives the name the next New Fit
  // would offer.
  static QString Offered(CpelkoDoc &doc) {
    CpelkoNewFitDlg dlg(doc);
    return Control<QLineEdit>(dlg, "nameEdit").text();
  }

  // Collects the text of each message the dialogs raise, so refusals are compared word for word.
  MessageCapture messages;
};

TEST_F(NewFitDlgTest, OffersFit1AndEveryTypeInRegistryOrderWithGaussSelected) {
  CpelkoNewFitDlg dlg(doc);
  dlg.show();
  EXPECT_EQ(Text(dlg, "nameEdit"), QStringLiteral("Fit 1"));
  auto &types = Control<QComboBox>(dlg, "typeCombo");
  // The built-in types first, then any plug-in found beside the program.
  const char *builtIn[] = {"Gauss",       "Poisson", "Lognormal", "Polynomial",
                           "Exponential", "Power",   "Sin"};
  // The combo holds exactly one entry per creatable type. Any types past the seven built-ins
  // follow them in registry order.
  ASSERT_EQ(types.count(), doc.fitlib->GetnCreate());
  ASSERT_GE(types.count(), 7);
  for (int i = 0; i < types.count(); ++i) {
    const QString type = QString::fromUtf8(doc.fitlib->GettypeCreate(i));
    // Only the Formula entry gets "...", because picking it opens the formula box.
    EXPECT_EQ(types.itemText(i), type == "Formula" ? type + "..." : type);
    if (i < 7) {
      EXPECT_EQ(types.itemText(i), QString::fromLatin1(builtIn[i]));
    }
  }
  EXPECT_EQ(types.currentIndex(), 0);
}

// Two adds: a default Gauss named "Fit 1" and a Sin named "Wave". Both start with no data and no
// terms.
TEST_F(NewFitDlgTest, NewAddsAnEmptyFitOfTheChosenTypeAndMarksTheDocument) {
  New();
  const QString sine = QStringLiteral("Wave");
  New(&sine, 6);
  ASSERT_EQ(doc.fitlib->GetnFit(), 2);
  EXPECT_STREQ(doc.fitlib->GetFit(0)->name, "Fit 1");
  EXPECT_STREQ(doc.fitlib->GetFit(0)->GetType(), "Gauss");
  Cfit *wave = doc.fitlib->GetFit(1);
  EXPECT_STREQ(wave->name, "Wave");
  EXPECT_STREQ(wave->GetType(), "Sin");
  EXPECT_EQ(wave->GetnData(), 0);
  EXPECT_EQ(wave->GetnExp(), 0);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(messages.texts.empty());
  // With two fits the offer is "Fit 3", the number of fits plus one.
  EXPECT_EQ(Offered(doc), QStringLiteral("Fit 3"));
}

TEST_F(NewFitDlgTest, ATakenNameIsRefusedAndTheOfferSkipsTakenNames) {
  New();
  New();
  ASSERT_EQ(doc.fitlib->GetnFit(), 2);
  // Removing index 0 leaves only "Fit 2". Clearing the flag lets the refused add below show that
  // it marks nothing.
  doc.RemoveFit(0);
  doc.SetModifiedFlag(false);
  // "Fit 2", the number of fits plus one, is still in use.
  EXPECT_EQ(Offered(doc), QStringLiteral("Fit 3"));
  const QString taken = QStringLiteral("Fit 2");
  New(&taken);
  EXPECT_EQ(messages.texts,
            std::vector<std::string>{"Add new fit failed.\nA fit named \"Fit 2\" exists already."});
  // The refused add leaves the single remaining fit untouched.
  EXPECT_EQ(doc.fitlib->GetnFit(), 1);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(NewFitDlgTest, The21stFitIsRefused) {
  // Twenty default adds name themselves "Fit 1" to "Fit 20" with no message. The document's limit
  // is 20.
  for (int i = 0; i < 20; ++i) New();
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_STREQ(doc.fitlib->GetFit(19)->name, "Fit 20");
  // The 21st add is refused and the count stays at 20.
  New();
  EXPECT_EQ(messages.texts,
            std::vector<std::string>{"Add new fit failed.\nA document holds at most 20 fits."});
  EXPECT_EQ(doc.fitlib->GetnFit(), 20);
}

// "Formula..." shows a box that says at every key what is wrong with the
// formula, or which parameters it has; New waits for a formula that holds.
TEST_F(NewFitDlgTest, AFormulaIsCheckedAsItIsTypedAndMakesAFitOfItsOwn) {
  CpelkoNewFitDlg dlg(doc);
  dlg.show();
  auto &types = Control<QComboBox>(dlg, "typeCombo");
  auto &formula = Control<QLineEdit>(dlg, "formulaEdit");
  auto &check = Control<QLabel>(dlg, "checkLabel");
  auto &newButton = Control<QPushButton>(dlg, "newButton");
  EXPECT_FALSE(formula.isVisible()) << "Gauss needs no formula";
  // findText selects by the shown text, so the test need not know the entry's index.
  types.setCurrentIndex(types.findText("Formula..."));
  ASSERT_TRUE(formula.isVisible());
  // Each typed formula is paired with the check label's reply. Only a "Parameters" reply enables
  // New, and the loop checks that too.
  const struct {
    const char *typed;
    const char *said;
  } cases[] = {
      {"A*exp(-x/tau", "column 13: ')' expected"},
      {"A*expp(-x/tau)", "column 3: unknown function 'expp'"},
      {"A*exp(-t/tau)", "no x in the formula"},
      {"A*exp(-x/tau) + c", "Parameters : A, tau, c"},
  };
  for (const auto &c : cases) {
    // TypeOver replaces the whole text, so each case is judged alone and not appended to the
    // previous one.
    TypeOver(formula, QString::fromLatin1(c.typed));
    EXPECT_EQ(check.text(), QString::fromLatin1(c.said)) << c.typed;
    EXPECT_EQ(newButton.isEnabled(), QString::fromLatin1(c.said).startsWith("Parameters"))
        << c.typed;
  }
  // The last case left a valid formula, so New is enabled here.
  Click(dlg, "newButton");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  ASSERT_EQ(doc.fitlib->GetnFit(), 1);
  // dynamic_cast confirms the new fit really is a Cformula. Its three parameters are A, tau and c,
  // in the order they appear.
  auto *fit = dynamic_cast<Cformula *>(doc.fitlib->GetFit(0));
  ASSERT_NE(fit, nullptr);
  EXPECT_STREQ(fit->GetFormulaText(), "A*exp(-x/tau) + c");
  EXPECT_EQ(fit->GetnParm(), 3);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(messages.texts.empty());
}

// A formula saved under a name is a type of its own in every later New Fit,
// until it is removed; a type's name is not taken.
TEST_F(NewFitDlgTest, TheLibraryKeepsFormulasUnderTheirNames) {
  {
    CpelkoNewFitDlg dlg(doc);
    auto &types = Control<QComboBox>(dlg, "typeCombo");
    types.setCurrentIndex(types.findText("Formula..."));
    TypeOver(Control<QLineEdit>(dlg, "formulaEdit"), "a/(1+exp((x-x0)/w))");
    auto &libraryName = Control<QLineEdit>(dlg, "libraryNameEdit");
    // "gauss" is refused even though the built-in type is spelled "Gauss".
    TypeOver(libraryName, "gauss");
    Click(dlg, "saveFormulaButton");
    EXPECT_EQ(messages.texts, std::vector<std::string>{"\"gauss\" is the name of a model type."});
    TypeOver(libraryName, "Sigmoid");
    Click(dlg, "saveFormulaButton");
    // After a successful save the combo switches to the new named entry.
    EXPECT_EQ(types.currentText(), "Sigmoid");
  }
  // GetnCreate does not count saved formulas. They appear after the creatable types in the combo.
  const int typeCount = doc.fitlib->GetnCreate();
  {
    CpelkoNewFitDlg dlg(doc);
    auto &types = Control<QComboBox>(dlg, "typeCombo");
    ASSERT_EQ(types.count(), typeCount + 1);
    EXPECT_EQ(types.itemText(typeCount), "Sigmoid");
    types.setCurrentIndex(typeCount);
    // Picking a saved entry refills the formula box and runs the check again.
    EXPECT_EQ(Text(dlg, "formulaEdit"), "a/(1+exp((x-x0)/w))");
    EXPECT_EQ(Control<QLabel>(dlg, "checkLabel").text(), "Parameters : a, x0, w");
    Click(dlg, "newButton");
    ASSERT_EQ(doc.fitlib->GetnFit(), 1);
    // A fit made from a saved formula still has the type Formula.
    EXPECT_STREQ(doc.fitlib->GetFit(0)->GetType(), "Formula");
  }
  {
    CpelkoNewFitDlg dlg(doc);
    auto &types = Control<QComboBox>(dlg, "typeCombo");
    types.setCurrentIndex(typeCount);
    // Removing drops the entry and falls back to "Formula...".
    Click(dlg, "removeFormulaButton");
    EXPECT_EQ(types.count(), typeCount);
    EXPECT_EQ(types.currentText(), "Formula...");
  }
  // The temporary dialog lives only for this one expression. It confirms the removal holds for
  // later dialogs.
  EXPECT_EQ(Control<QComboBox>(*std::make_unique<CpelkoNewFitDlg>(doc), "typeCombo").count(),
            typeCount);
}

TEST_F(NewFitDlgTest, NamesAreCaseSensitiveMayBeEmptyOnceAndAreCutBetweenCharacters) {
  const QString lower = QStringLiteral("fit a"), upper = QStringLiteral("Fit A"), empty;
  const QString accents(300, QChar(0xe9));
  // Five adds. "fit a" and "Fit A" differ only in case and both succeed, and the second empty name
  // is refused, leaving four fits.
  for (const QString *name : {&lower, &upper, &empty, &empty, &accents}) New(name);
  EXPECT_EQ(messages.texts,
            std::vector<std::string>{"Add new fit failed.\nA fit named \"\" exists already."});
  ASSERT_EQ(doc.fitlib->GetnFit(), 4);
  // Index 2 is the first, accepted empty name.
  EXPECT_STREQ(doc.fitlib->GetFit(2)->name, "");
  // 255 characters fit in the box; 127 two-byte characters fit in 255 bytes.
  EXPECT_EQ(QString::fromUtf8(doc.fitlib->GetFit(3)->name), QString(127, QChar(0xe9)));
}

class DelFitDlgTest : public DialogTest {
 protected:
  DelFitDlgTest() {
    AddFit("Peak", gauss, {});
    // Type index 3 is listed as Polynomial below.
    AddFit("Base", 3, {});
    AddFit("Tail", exponential, {});
    // Markers 10, 11 and 12 tag each fit's plot style, so the delete test can see the styles shift
    // along with their fits.
    for (int i = 0; i < 3; ++i) doc.plotStyle[i].marker = 10 + i;
  }
};

TEST_F(DelFitDlgTest, ListsNameAndTypeWithNothingSelectedAndDeleteWithoutSelectionKeepsAll) {
  CpelkoDelFitDlg dlg(doc);
  dlg.show();
  auto &list = Control<QListWidget>(dlg, "fitList");
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("Peak - Gauss"));
  EXPECT_EQ(list.item(1)->text(), QStringLiteral("Base - Polynomial"));
  EXPECT_EQ(list.item(2)->text(), QStringLiteral("Tail - Exponential"));
  // The list has focus but no selected row. Delete still closes the dialog as accepted and removes
  // nothing.
  list.setFocus();
  Click(dlg, "deleteButton");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(doc.fitlib->GetnFit(), 3);
}

TEST_F(DelFitDlgTest, DeleteRemovesTheSelectedFitWithItsStyleWithoutMarkingTheDocument) {
  CpelkoDelFitDlg dlg(doc);
  dlg.show();
  auto &list = Control<QListWidget>(dlg, "fitList");
  // A real click on the centre of the first row selects Peak, as a user would.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualItemRect(list.item(0)).center());
  Click(dlg, "deleteButton");
  ASSERT_EQ(doc.fitlib->GetnFit(), 2);
  EXPECT_STREQ(doc.fitlib->GetFit(0)->name, "Base");
  EXPECT_STREQ(doc.fitlib->GetFit(1)->name, "Tail");
  // The styles shift down with their fits: Base's marker 11 now sits at index 0.
  EXPECT_EQ(doc.plotStyle[0].marker, 11);
  EXPECT_EQ(doc.plotStyle[1].marker, 12);
  // Deleting does not set the modified flag.
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DelFitDlgTest, CancelKeepsEveryFit) {
  CpelkoDelFitDlg dlg(doc);
  dlg.show();
  auto &list = Control<QListWidget>(dlg, "fitList");
  // A row is selected, then Cancel must still delete nothing.
  list.setCurrentRow(1);
  Click(dlg, "cancelButton");
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(doc.fitlib->GetnFit(), 3);
}

}  // namespace
