#include "gui/newfitdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

#include "document/limits.h"
#include "document/pelkodoc.h"
#include "document/textcut.h"
#include "gui/messagebox.h"

namespace {

bool NameInUse(Cpelkolib &fitlib, const std::string &name) {
  for (int i = 0; i < fitlib.GetnFit(); ++i) {
    if (name == fitlib.GetFit(i)->name) return true;
  }
  return false;
}

}  // namespace

std::string ProposedFitName(Cpelkolib &fitlib) {
  for (int number = fitlib.GetnFit() + 1;; ++number) {
    std::string name = "Fit " + std::to_string(number);
    if (!NameInUse(fitlib, name)) return name;
  }
}

CpelkoNewFitDlg::CpelkoNewFitDlg(CpelkoDoc &doc, QWidget *parent)
    : CpelkoEditDlg(QStringLiteral("New Fit"), parent, "New", "newButton"), doc(doc) {
  nameEdit = new QLineEdit(QString::fromStdString(ProposedFitName(*doc.fitlib)));
  nameEdit->setObjectName(QStringLiteral("nameEdit"));
  nameEdit->setMaxLength(static_cast<int>(kMaxFitNameBytes));
  nameEdit->setMinimumWidth(nameEdit->fontMetrics().averageCharWidth() * 32);
  typeCombo = new QComboBox;
  typeCombo->setObjectName(QStringLiteral("typeCombo"));
  for (int i = 0; i < doc.fitlib->GetnCreate(); ++i)
    typeCombo->addItem(QString::fromUtf8(doc.fitlib->GettypeCreate(i)));
  typeCombo->setCurrentIndex(0);

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Name :"), nameEdit);
  form->addRow(QStringLiteral("Type :"), typeCombo);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(Buttons());
}

bool CpelkoNewFitDlg::Save() {
  const std::string name(CutUtf8(nameEdit->text().toStdString(), kMaxFitNameBytes));
  if (doc.fitlib->AddFit(name.c_str(), typeCombo->currentIndex())) {
    doc.SetModifiedFlag(true);
  } else {
    ShowMessage(this, "Add new fit failed.");
  }
  return true;
}
