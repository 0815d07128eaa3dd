/*
 * Builds the OK and Cancel buttons shared by the editing dialogs and routes OK and Apply through
 * the subclass's Save, so a refused Save keeps the dialog open.
 */
#include "gui/editdlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <utility>

CpelkoEditDlg::CpelkoEditDlg(const QString &title, QWidget *parent, const char *okText,
                             const char *okName)
    : CpelkoDlg(title, parent), buttons(new QDialogButtonBox) {
  QPushButton *ok = Button(okText, okName);
  ok->setDefault(true);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(Button("Cancel", "cancelButton"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CpelkoEditDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CpelkoEditDlg::reject);
}

void CpelkoEditDlg::AddApply(std::function<void()> repaint) {
  QPushButton *apply = Button("Apply", "applyButton");
  buttons->addButton(apply, QDialogButtonBox::ApplyRole);
  // A refused Save skips both ShowSaved and the repaint.
  connect(apply, &QPushButton::clicked, this, [this, repaint = std::move(repaint)] {
    if (!Save()) return;
    ShowSaved();
    repaint();
  });
}

QPushButton *CpelkoEditDlg::Button(const char *text, const char *objectName) {
  auto *button = new QPushButton(QString::fromLatin1(text));
  button->setObjectName(QString::fromLatin1(objectName));
  // With autoDefault off, Enter goes to OK whichever of these buttons has focus.
  button->setAutoDefault(false);
  return button;
}

void CpelkoEditDlg::accept() {
  // reject is not overridden, so Cancel closes without calling Save.
  if (Save()) QDialog::accept();
}
