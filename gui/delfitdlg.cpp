#include "gui/delfitdlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/pelkodoc.h"
#include "gui/listselection.h"

CpelkoDelFitDlg::CpelkoDelFitDlg(CpelkoDoc &doc, std::function<void()>, QWidget *parent)
    : QDialog(parent), doc(doc) {
  setWindowTitle(QStringLiteral("Delete Fit"));

  fitList = new QListWidget;
  fitList->setObjectName(QStringLiteral("fitList"));
  fitList->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int i = 0; i < doc.fitlib->GetnFit(); ++i) {
    Cfit *fit = doc.fitlib->GetFit(i);
    fitList->addItem(QStringLiteral("%1 - %2").arg(QString::fromUtf8(fit->name),
                                                   QString::fromUtf8(fit->GetType())));
  }

  auto *deleteButton = new QPushButton(QStringLiteral("Delete"));
  deleteButton->setObjectName(QStringLiteral("deleteButton"));
  deleteButton->setDefault(true);
  auto *cancelButton = new QPushButton(QStringLiteral("Cancel"));
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  cancelButton->setAutoDefault(false);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(deleteButton);
  buttons->addWidget(cancelButton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(fitList);
  layout->addLayout(buttons);

  connect(deleteButton, &QPushButton::clicked, this, &CpelkoDelFitDlg::accept);
  connect(cancelButton, &QPushButton::clicked, this, &CpelkoDelFitDlg::reject);
}

void CpelkoDelFitDlg::accept() {
  const int row = SelectedRow(*fitList);
  if (row >= 0) doc.RemoveFit(row);
  QDialog::accept();
}
