// What the dialogs that edit the document share: OK, Cancel and Apply in one
// button box with OK the default, and Enter in a one-line box acting as OK.
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <memory>

#include "gui/delfitdlg.h"
#include "gui/graphdlg.h"
#include "gui/legenddlg.h"
#include "gui/newfitdlg.h"
#include "gui/plotdlg.h"
#include "tests/gui/dialogtest.h"

namespace {

using Repaint = std::function<void()>;

// Runs two checks on each of five edit dialogs, one EditDlgCase row per dialog: OK is the button
// box's accept button and the only default, and Enter in a box closes the dialog as OK would. Each
// row opens its dialog through WithRepaint or WithoutRepaint, so only constructors that take a
// callback get the fixture's repaint counter. Its stored check then reads the document back.
struct EditDlgCase {
  const char *name;
  std::function<std::unique_ptr<QDialog>(CpelkoDoc &, Repaint)> open;
  const char *ok;   // the OK button's object name
  bool apply;       // whether the dialog has Apply
  const char *box;  // a one-line box, or a list, to press Enter in
  // Text typed over the box before Enter; the DeleteFit row passes an empty string because its box
  // is a list.
  const char *typed;
  std::function<bool(CpelkoDoc &)> stored;  // what OK wrote, the modified mark with it
};

class EditDlgTest : public DialogTest, public ::testing::WithParamInterface<EditDlgCase> {
 protected:
  // One fit of the gauss type named Peak, so the NewFit row expects two fits afterwards and the
  // DeleteFit row expects none.
  EditDlgTest() { AddFit("Peak", gauss, {{1, 0}, {2, 0}, {3, 0}}); }
};

TEST_P(EditDlgTest, OkIsTheDefaultAndNoOtherButtonTakesEnter) {
  const auto dlg = GetParam().open(doc, Repaint());
  const auto *box = dlg->findChild<QDialogButtonBox *>();
  ASSERT_NE(box, nullptr);
  QPushButton &ok = Control<QPushButton>(*dlg, GetParam().ok);
  EXPECT_EQ(box->buttonRole(&ok), QDialogButtonBox::AcceptRole);
  EXPECT_EQ(box->buttonRole(&Control<QPushButton>(*dlg, "cancelButton")),
            QDialogButtonBox::RejectRole);
  QPushButton *apply = dlg->findChild<QPushButton *>(QStringLiteral("applyButton"));
  EXPECT_EQ(apply != nullptr, GetParam().apply);
  if (apply) {
    EXPECT_EQ(box->buttonRole(apply), QDialogButtonBox::ApplyRole);
  }
  EXPECT_TRUE(ok.isDefault());
  // Any other button left autoDefault could become the default while it has focus and take Enter
  // away from OK.
  for (const QPushButton *button : dlg->findChildren<QPushButton *>()) {
    if (button != &ok) {
      EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
  }
}

TEST_P(EditDlgTest, EnterInABoxWritesAndClosesAsOkDoes) {
  const auto dlg = GetParam().open(doc, Repaint());
  // Shown so the key events go to a visible widget and isVisible afterwards can tell that the
  // dialog closed.
  dlg->show();
  QWidget &box = Control<QWidget>(*dlg, GetParam().box);
  // A list takes no typing; selecting row 0 picks the fixture's only fit for deletion.
  if (auto *list = qobject_cast<QListWidget *>(&box)) {
    list->setFocus();
    list->setCurrentRow(0);
  } else {
    TypeOver(box, QString::fromLatin1(GetParam().typed));
  }
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_TRUE(GetParam().stored(doc));
  // OK must not run the repaint callback, so the counter stays 0 even for dialogs that were given
  // it.
  EXPECT_EQ(repaints, 0);
}

// Both factories share one signature so every row's open fits the same std::function;
// WithoutRepaint drops the callback.
template <class Dialog>
std::unique_ptr<QDialog> WithRepaint(CpelkoDoc &doc, Repaint repaint) {
  return std::make_unique<Dialog>(doc, std::move(repaint));
}

template <class Dialog>
std::unique_ptr<QDialog> WithoutRepaint(CpelkoDoc &doc, Repaint) {
  return std::make_unique<Dialog>(doc);
}

// The last lambda names each instance after its row, for example
// Dialogs/EditDlgTest.OkIsTheDefaultAndNoOtherButtonTakesEnter/Plot.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, EditDlgTest,
    ::testing::Values(
        EditDlgCase{
            "Plot", WithRepaint<CpelkoPlotDlg>, "okButton", true, "markerSizeEdit", "33",
            [](CpelkoDoc &doc) { return doc.plotStyle[0].markerSize == 33 && doc.IsModified(); }},
        EditDlgCase{"Legend", WithRepaint<CpelkoLegendDlg>, "okButton", true, "vMarginEdit", "44",
                    [](CpelkoDoc &doc) { return doc.legendVMargin == 44 && doc.IsModified(); }},
        EditDlgCase{"Axis", WithoutRepaint<CpelkoGraphDlg>, "okButton", false, "xMaxEdit", "7",
                    [](CpelkoDoc &doc) { return doc.xMax == 7 && doc.IsModified(); }},
        EditDlgCase{
            "NewFit", WithoutRepaint<CpelkoNewFitDlg>, "newButton", false, "nameEdit", "Second",
            [](CpelkoDoc &doc) {
              // The new fit is expected at index 1, after the fixture's Peak.
              return doc.fitlib->GetnFit() == 2 &&
                     std::string(doc.fitlib->GetFit(1)->name) == "Second" && doc.IsModified();
            }},
        EditDlgCase{"DeleteFit", WithoutRepaint<CpelkoDelFitDlg>, "deleteButton", false, "fitList",
                    "", [](CpelkoDoc &doc) { return doc.fitlib->GetnFit() == 0; }}),
    [](const ::testing::TestParamInfo<EditDlgCase> &info) { return std::string(info.param.name); });

}  // namespace
