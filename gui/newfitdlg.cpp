#include "gui/newfitdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

#include "document/pelkodoc.h"
#include "document/textcut.h"
#include "document/textlengths.h"
#include "gui/messagebox.h"
#include "texts/fitnames.h"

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
  const std::string problem = NewFitProblem(*doc.fitlib, name);
  if (problem.empty() && doc.fitlib->AddFit(name.c_str(), typeCombo->currentIndex())) {
    doc.SetModifiedFlag(true);
  } else {
    ShowMessage(this, AddFitFailure(problem));
  }
  return true;
}
