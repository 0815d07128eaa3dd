/*
 * Lists each fit as "name - type" in the library's order, so a row's number is the fit's index.
 * Delete removes the selected fit through the document.
 */
#include "gui/delfitdlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "document/pelkodoc.h"
#include "gui/listselection.h"

CpelkoDelFitDlg::CpelkoDelFitDlg(CpelkoDoc &doc, QWidget *parent)
    : CpelkoEditDlg(QStringLiteral("Delete Fit"), parent, "Delete", "deleteButton"), doc(doc) {
  fitList = new QListWidget;
  fitList->setObjectName(QStringLiteral("fitList"));
  fitList->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int i = 0; i < doc.fitlib->GetnFit(); ++i) {
    Cfit *fit = doc.fitlib->GetFit(i);
    fitList->addItem(QStringLiteral("%1 - %2").arg(QString::fromUtf8(fit->name),
                                                   QString::fromUtf8(fit->GetType())));
  }

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(fitList);
  layout->addWidget(Buttons());
}

bool CpelkoDelFitDlg::Save() {
  const int row = SelectedRow(*fitList);
  // With no row selected, Delete changes nothing but still closes the dialog.
  if (row >= 0) doc.RemoveFit(row);
  return true;
}
