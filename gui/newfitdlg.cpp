/*
 * Builds the New Fit dialog: a name box, and a type combo that lists the engine's model types
 * followed by the user's saved formulas. Library entries carry the Formula type's index under
 * kTypeRole, plus their formula and a library flag under further roles, so FormulaChosen treats
 * them like Formula itself. The formula panel shows only for those items. CheckTyped reruns the
 * formula check on every edit and decides which of New, Save and Remove may act. Save adds the fit
 * to the engine and deletes it again when the typed formula is refused.
 */
#include "gui/newfitdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "document/pelkodoc.h"
#include "document/textcut.h"
#include "document/textlengths.h"
#include "gui/messagebox.h"
#include "texts/fitnames.h"
#include "texts/formulacheck.h"

namespace {

// addItem stores the type index under Qt::UserRole, so currentData() with no role reads the same
// value as currentData(kTypeRole).
constexpr int kTypeRole = Qt::UserRole;         // the engine's type index
constexpr int kFormulaRole = Qt::UserRole + 1;  // a library entry's formula
constexpr int kLibraryRole = Qt::UserRole + 2;  // true on a library entry

// Why name cannot stand in the library, or empty.
QString LibraryNameProblem(Cpelkolib &fitlib, const QString &name) {
  // A name is refused when it matches a model type's name ignoring case, the same comparison
  // LibraryItem uses.
  if (name.isEmpty()) return QStringLiteral("Give the formula a name for the library.");
  for (int i = 0; i < fitlib.GetnCreate(); ++i) {
    if (name.compare(QString::fromUtf8(fitlib.GettypeCreate(i)), Qt::CaseInsensitive) == 0)
      return QStringLiteral("\"%1\" is the name of a model type.").arg(name);
  }
  return {};
}

}  // namespace

CpelkoNewFitDlg::CpelkoNewFitDlg(CpelkoDoc &doc, QWidget *parent)
    : CpelkoEditDlg(QStringLiteral("New Fit"), parent, "New", "newButton"), doc(doc) {
  Cpelkolib &fitlib = *doc.fitlib;
  // The edit limits the length in characters; Save cuts the text again to kMaxFitNameBytes bytes
  // of UTF-8, since one character can take several bytes.
  nameEdit = new QLineEdit(QString::fromStdString(ProposedFitName(fitlib)));
  nameEdit->setObjectName(QStringLiteral("nameEdit"));
  nameEdit->setMaxLength(static_cast<int>(kMaxFitNameBytes));
  nameEdit->setMinimumWidth(nameEdit->fontMetrics().averageCharWidth() * 32);
  typeCombo = new QComboBox;
  typeCombo->setObjectName(QStringLiteral("typeCombo"));
  for (int i = 0; i < fitlib.GetnCreate(); ++i) {
    QString type = QString::fromUtf8(fitlib.GettypeCreate(i));
    // Only the type named exactly "Formula" gets the ellipsis and sets formulaType; without it
    // formulaType stays −1, FillLibrary adds nothing and the formula panel never shows.
    if (type == QStringLiteral("Formula")) {
      formulaType = i;
      type += QStringLiteral("...");
    }
    typeCombo->addItem(type, i);
  }
  // Library entries must follow all the types, because FillLibrary removes them by walking back
  // from the end.
  FillLibrary();

  formulaEdit = new QLineEdit;
  formulaEdit->setObjectName(QStringLiteral("formulaEdit"));
  formulaEdit->setPlaceholderText(QStringLiteral("A*exp(-x/tau) + c"));
  formulaEdit->setMinimumWidth(formulaEdit->fontMetrics().averageCharWidth() * 56);
  checkLabel = new QLabel;
  checkLabel->setObjectName(QStringLiteral("checkLabel"));
  checkLabel->setWordWrap(true);
  checkLabel->setTextFormat(Qt::PlainText);
  libraryNameEdit = new QLineEdit;
  libraryNameEdit->setObjectName(QStringLiteral("libraryNameEdit"));
  libraryNameEdit->setPlaceholderText(QStringLiteral("name in the library"));
  saveFormulaButton = Button("Save in Library", "saveFormulaButton");
  removeFormulaButton = Button("Remove from Library", "removeFormulaButton");
  auto *libraryRow = new QHBoxLayout;
  libraryRow->addWidget(libraryNameEdit, 1);
  libraryRow->addWidget(saveFormulaButton);
  libraryRow->addWidget(removeFormulaButton);
  formulaBox = new QWidget;
  auto *formulaForm = new QFormLayout(formulaBox);
  formulaForm->setContentsMargins(0, 0, 0, 0);
  formulaForm->addRow(QStringLiteral("Formula :"), formulaEdit);
  formulaForm->addRow(QString(), checkLabel);
  formulaForm->addRow(QStringLiteral("Library :"), libraryRow);

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Name :"), nameEdit);
  form->addRow(QStringLiteral("Type :"), typeCombo);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(formulaBox);
  layout->addStretch(1);
  layout->addWidget(Buttons());

  connect(typeCombo, &QComboBox::currentIndexChanged, this, &CpelkoNewFitDlg::OnType);
  connect(formulaEdit, &QLineEdit::textChanged, this, &CpelkoNewFitDlg::CheckTyped);
  connect(libraryNameEdit, &QLineEdit::textChanged, this, &CpelkoNewFitDlg::CheckTyped);
  connect(saveFormulaButton, &QPushButton::clicked, this, &CpelkoNewFitDlg::OnSaveFormula);
  connect(removeFormulaButton, &QPushButton::clicked, this, &CpelkoNewFitDlg::OnRemoveFormula);
  // The combo is already at 0 after filling and the signal was connected after that, so nothing is
  // emitted here; OnType is called directly to set the panel and buttons.
  typeCombo->setCurrentIndex(0);
  OnType(0);
}

void CpelkoNewFitDlg::FillLibrary() {
  // Blocks currentIndexChanged during the refill, so OnType never runs on a half-built list;
  // callers select an item afterwards.
  const QSignalBlocker quiet(typeCombo);
  // Stops at the first item from the end without the library flag, which relies on every library
  // item following the types.
  for (int i = typeCombo->count() - 1; i >= 0 && typeCombo->itemData(i, kLibraryRole).toBool(); --i)
    typeCombo->removeItem(i);
  if (formulaType < 0) return;
  for (const NamedFormula &entry : library.Entries()) {
    const int item = typeCombo->count();
    typeCombo->addItem(entry.name, formulaType);
    typeCombo->setItemData(item, entry.formula, kFormulaRole);
    typeCombo->setItemData(item, true, kLibraryRole);
    typeCombo->setItemData(item, entry.formula, Qt::ToolTipRole);
  }
}

bool CpelkoNewFitDlg::FormulaChosen() const {
  // True both for the Formula type and for every library entry, since both store formulaType under
  // kTypeRole.
  return formulaType >= 0 && typeCombo->currentData(kTypeRole).toInt() == formulaType;
}

int CpelkoNewFitDlg::LibraryItem(const QString &name) const {
  for (int i = 0; i < typeCombo->count(); ++i) {
    if (typeCombo->itemData(i, kLibraryRole).toBool() &&
        typeCombo->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

void CpelkoNewFitDlg::OnType(int index) {
  // A library entry copies its formula and name into the boxes; choosing plain Formula keeps
  // whatever was typed.
  if (typeCombo->itemData(index, kLibraryRole).toBool()) {
    formulaEdit->setText(typeCombo->itemData(index, kFormulaRole).toString());
    libraryNameEdit->setText(typeCombo->itemText(index));
  }
  formulaBox->setVisible(FormulaChosen());
  // Focus is set only while the dialog is visible, so the call from the constructor sets none.
  if (FormulaChosen() && isVisible()) formulaEdit->setFocus();
  CheckTyped();
  // The dialog resizes as the panel shows or hides.
  adjustSize();
}

void CpelkoNewFitDlg::CheckTyped() {
  const bool formula = FormulaChosen();
  const FormulaCheck check = CheckFormula(formulaEdit->text().toStdString());
  // An empty box is no fault yet: it says what to type.
  const bool fault = !check.Ok() && !formulaEdit->text().isEmpty();
  QPalette palette = checkLabel->palette();
  palette.setColor(QPalette::WindowText,
                   fault ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
  checkLabel->setPalette(palette);
  if (check.Ok())
    checkLabel->setText(
        QStringLiteral("Parameters : %1").arg(QString::fromStdString(NameList(check.names))));
  else
    checkLabel->setText(fault ? QString::fromStdString(check.error)
                              : QStringLiteral("A formula of x and named parameters."));
  // The New button is found by the object name given to the base class; it is disabled only while
  // a formula type is chosen and the text fails the check.
  if (QPushButton *newButton = findChild<QPushButton *>(QStringLiteral("newButton")))
    newButton->setEnabled(!formula || check.Ok());
  // Saving needs a valid formula and a library name that is not blank; removing needs the trimmed
  // name to match an entry, ignoring case.
  saveFormulaButton->setEnabled(check.Ok() && !libraryNameEdit->text().trimmed().isEmpty());
  removeFormulaButton->setEnabled(LibraryItem(libraryNameEdit->text().trimmed()) >= 0);
}

void CpelkoNewFitDlg::OnSaveFormula() {
  const QString name = libraryNameEdit->text().trimmed();
  if (const QString problem = LibraryNameProblem(*doc.fitlib, name); !problem.isEmpty()) {
    ShowMessage(this, problem.toStdString());
    return;
  }
  // A failing formula is dropped without a message; checkLabel already shows its error.
  if (!CheckFormula(formulaEdit->text().toStdString()).Ok()) return;
  // A false return from Put is reported as the library holding CFormulaLibrary::maxEntries
  // formulas.
  if (!library.Put(name, formulaEdit->text())) {
    ShowMessage(this, "The library holds " + std::to_string(CFormulaLibrary::maxEntries) +
                          " formulas already: remove one first.");
    return;
  }
  FillLibrary();
  // Refilling leaves the selection where it was, so the new entry is selected by name, which runs
  // OnType when the index changes.
  typeCombo->setCurrentIndex(LibraryItem(name));
}

void CpelkoNewFitDlg::OnRemoveFormula() {
  library.Remove(libraryNameEdit->text().trimmed());
  // The typed formula is kept across the refill and the switch to plain Formula; CheckTyped then
  // updates Remove for the entry that is now gone.
  const QString typed = formulaEdit->text();
  FillLibrary();
  // findData returns the first item with formulaType, the Formula type itself, since types come
  // before library entries.
  typeCombo->setCurrentIndex(typeCombo->findData(formulaType, kTypeRole));
  formulaEdit->setText(typed);
  CheckTyped();
}

bool CpelkoNewFitDlg::Save() {
  const std::string name(CutUtf8(nameEdit->text().toStdString(), kMaxFitNameBytes));
  const bool formula = FormulaChosen();
  const std::string text = formulaEdit->text().toStdString();
  // Returning false keeps the dialog open while the formula fails its check.
  if (formula && !CheckFormula(text).Ok()) return false;
  Cpelkolib &fitlib = *doc.fitlib;
  std::string problem = NewFitProblem(fitlib, name);
  Cfit *fit =
      problem.empty() ? fitlib.AddFit(name.c_str(), typeCombo->currentData().toInt()) : nullptr;
  auto *typed = dynamic_cast<Cformula *>(fit);
  // A fit that is not a Cformula, or that refuses the text, is deleted by the last index, which
  // relies on AddFit appending; its formula error, or an empty text, goes to AddFitFailure.
  if (formula && fit && (!typed || !typed->SetFormula(text.c_str()))) {
    problem = typed ? typed->GetFormulaError() : "";
    fitlib.DeleteFit(fitlib.GetnFit() - 1);
    fit = nullptr;
  }
  if (fit) {
    doc.SetModifiedFlag(true);
  } else {
    ShowMessage(this, AddFitFailure(problem));
  }
  // True in every other case, so the dialog closes whether or not the fit was added; only an added
  // fit marks the document modified.
  return true;
}
