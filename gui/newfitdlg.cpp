#include "gui/newfitdlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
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

CpelkoNewFitDlg::CpelkoNewFitDlg(CpelkoDoc &doc, std::function<void()>, QWidget *parent)
    : QDialog(parent), doc(doc) {
  setWindowTitle(QStringLiteral("New Fit"));

  nameEdit = new QLineEdit(QString::fromStdString(ProposedFitName(*doc.fitlib)));
  nameEdit->setObjectName(QStringLiteral("nameEdit"));
  nameEdit->setMaxLength(static_cast<int>(kMaxFitNameBytes));
  nameEdit->setMinimumWidth(nameEdit->fontMetrics().averageCharWidth() * 32);
  typeCombo = new QComboBox;
  typeCombo->setObjectName(QStringLiteral("typeCombo"));
  for (int i = 0; i < doc.fitlib->GetnCreate(); ++i)
    typeCombo->addItem(QString::fromUtf8(doc.fitlib->GettypeCreate(i)));
  typeCombo->setCurrentIndex(0);

  auto *newButton = new QPushButton(QStringLiteral("New"));
  newButton->setObjectName(QStringLiteral("newButton"));
  newButton->setDefault(true);
  auto *cancelButton = new QPushButton(QStringLiteral("Cancel"));
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  cancelButton->setAutoDefault(false);

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Name :"), nameEdit);
  form->addRow(QStringLiteral("Type :"), typeCombo);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(newButton);
  buttons->addWidget(cancelButton);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(newButton, &QPushButton::clicked, this, &CpelkoNewFitDlg::accept);
  connect(cancelButton, &QPushButton::clicked, this, &CpelkoNewFitDlg::reject);
}

void CpelkoNewFitDlg::accept() {
  const std::string name(CutUtf8(nameEdit->text().toStdString(), kMaxFitNameBytes));
  if (doc.fitlib->AddFit(name.c_str(), typeCombo->currentIndex())) {
    doc.SetModifiedFlag(true);
  } else {
    ShowMessage(this, "Add new fit failed.");
  }
  QDialog::accept();
}
