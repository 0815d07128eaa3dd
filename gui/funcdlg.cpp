#include "gui/funcdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "document/pelkodoc.h"
#include "forms/numbertext.h"
#include "forms/parmtext.h"
#include "gui/fitcombo.h"
#include "gui/guessdlg.h"

namespace {

// The program's texts end lines with CR LF; the edit boxes use LF.
QString EditText(const std::string &text) {
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The parameter and gradient boxes hold one line per term: no wrapping, and a
// fixed-pitch font keeps the columns of values in line.
QPlainTextEdit *TextBox(const char *role, bool readOnly, int lines, bool termLines) {
  auto *box = new QPlainTextEdit;
  box->setObjectName(QString::fromLatin1(role));
  box->setReadOnly(readOnly);
  if (termLines) {
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  }
  const QFontMetrics metrics(box->font());
  box->setMinimumHeight(metrics.lineSpacing() * lines + 2 * box->frameWidth() +
                        2 * static_cast<int>(box->document()->documentMargin()));
  return box;
}

QLineEdit *ReadOnlyLine(const char *role) {
  auto *edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(role));
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

CpelkoFuncDlg::CpelkoFuncDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent)
    : CpelkoEditDlg(QStringLiteral("Function"), parent), doc(doc) {
  AddApply(repaint);

  fitCombo = new QComboBox;
  fitCombo->setObjectName(QStringLiteral("fitCombo"));
  // The type box has no scroll bar: long formula lines wrap instead.
  typeEdit = TextBox("typeEdit", true, 4, false);
  typeEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  typeEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  typeEdit->setMaximumHeight(typeEdit->minimumHeight());
  parmEdit = TextBox("parmEdit", false, 6, true);
  gradEdit = TextBox("gradEdit", true, 4, true);
  errorEdit = ReadOnlyLine("errorEdit");
  correlationEdit = ReadOnlyLine("correlationEdit");

  auto *nameRow = new QFormLayout;
  nameRow->addRow(QStringLiteral("Name :"), fitCombo);

  auto *parmLabels = new QHBoxLayout;
  parmLabels->addWidget(new QLabel(QStringLiteral("Parameters :")));
  parmLabels->addStretch();
  parmLabels->addWidget(new QLabel(QStringLiteral("(# means fixed parameters.)")));
  QPushButton *guessButton = Button("Guess...", "guessButton");
  parmLabels->addWidget(guessButton);

  auto *numbers = new QGridLayout;
  numbers->addWidget(new QLabel(QStringLiteral("Error :")), 0, 0);
  numbers->addWidget(errorEdit, 0, 1);
  numbers->addWidget(new QLabel(QStringLiteral("Correlation :")), 0, 2);
  numbers->addWidget(correlationEdit, 0, 3);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addWidget(typeEdit);
  layout->addLayout(parmLabels);
  layout->addWidget(parmEdit, 3);
  layout->addWidget(new QLabel(QStringLiteral("dError / dParameter :")));
  layout->addWidget(gradEdit, 2);
  layout->addLayout(numbers);
  layout->addWidget(Buttons());
  resize(520, 480);

  FillFitCombo(*fitCombo, *doc.fitlib);
  ShowFit();

  connect(fitCombo, &QComboBox::currentIndexChanged, this, &CpelkoFuncDlg::ShowFit);
  connect(parmEdit, &QPlainTextEdit::textChanged, this, [this] { parmModified = 1; });
  connect(guessButton, &QPushButton::clicked, this, [this, repaint = std::move(repaint)] {
    CpelkoGuessDlg(this->doc, repaint, this, fitCombo->currentIndex()).exec();
    ShowFit();
  });
}

void CpelkoFuncDlg::ShowFit() {
  Cfit *fit = doc.fitlib->GetFit(fitCombo->currentIndex());
  if (!fit) return;
  typeEdit->setPlainText(
      EditText(std::string("Type : ") + fit->GetType() + "\r\n" + fit->GetFormula()));

  if (fit->GetnExp() > 0) fit->DError();
  const bool full = fit->GetnExp() > 0 && fit->GetnData() > 0;
  {
    const QSignalBlocker programmatic(parmEdit);
    parmEdit->setPlainText(EditText(FormatParmText(*fit)));
  }
  gradEdit->setPlainText(full ? EditText(FormatGradText(*fit)) : QString());
  errorEdit->setText(full ? QString::fromStdString(FormatG(fit->Error())) : QString());
  correlationEdit->setText(full ? QString::fromStdString(FormatG(fit->Correlation())) : QString());
}

void CpelkoFuncDlg::ApplyParm() {
  if (!parmModified) return;
  Cfit *fit = doc.fitlib->GetFit(fitCombo->currentIndex());
  if (!fit) return;
  ApplyParmText(*fit, parmEdit->toPlainText().toStdString());
  doc.SetModifiedFlag(true);
}

bool CpelkoFuncDlg::Save() {
  ApplyParm();
  return true;
}
