/*
 * Builds the Function dialog and keeps its boxes in step with the fit selected in the document's
 * fit library. ShowFit fills every box from that fit and writes the parameter text with the edit's
 * signals blocked, so only the user's typing sets parmModified. Each change of that text, whether
 * typed or made by a term edit, rebuilds the term list through ShowTerms. The term panel's buttons
 * turn the current text into new text with the peak-term helpers and put it back through
 * EditTerms, so ApplyParm, called by Save, reads only the Parameters box, writes it into the fit
 * and marks the document modified.
 */
#include "gui/funcdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/shapecatalogue.h"
#include "document/pelkodoc.h"
#include "gui/fitcombo.h"
#include "gui/guessdlg.h"
#include "texts/numbertext.h"
#include "texts/parmtext.h"
#include "texts/peakterms.h"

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
  // The minimum height fits `lines` rows of the box's own font plus the frame and the document
  // margin at top and bottom; it is measured after the fixed-pitch font is set, so that font's
  // line spacing counts.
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
  // repaint is still whole here; the Guess handler below takes it by move into its capture, so
  // this use must come first.
  AddApply(repaint);

  fitCombo = new QComboBox;
  fitCombo->setObjectName(QStringLiteral("fitCombo"));
  // The type box has no scroll bar: long formula lines wrap instead.
  typeEdit = TextBox("typeEdit", true, 4, false);
  typeEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  typeEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Capping the maximum at the minimum holds the type box at its four-line height in any dialog
  // size.
  typeEdit->setMaximumHeight(typeEdit->minimumHeight());
  parmEdit = TextBox("parmEdit", false, 6, true);
  gradEdit = TextBox("gradEdit", true, 4, true);
  errorEdit = ReadOnlyLine("errorEdit");
  // TermPanel also creates termList and shapeCombo, which ShowTerms reads, so it must run before
  // ShowFit below.
  termPanel = TermPanel();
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
  // The stretch factors give the Parameters box three shares of spare height, and the term panel
  // and the gradient box two each.
  layout->addWidget(parmEdit, 3);
  layout->addWidget(termPanel, 2);
  layout->addWidget(new QLabel(QStringLiteral("dError / dParameter :")));
  layout->addWidget(gradEdit, 2);
  layout->addLayout(numbers);
  layout->addWidget(Buttons());
  resize(520, 480);

  // Filling the combo selects the last fit before the currentIndexChanged connection exists, so
  // ShowFit is called once by hand.
  FillFitCombo(*fitCombo, *doc.fitlib);
  ShowFit();

  connect(fitCombo, &QComboBox::currentIndexChanged, this, &CpelkoFuncDlg::ShowFit);
  // Only signals that are not blocked reach here: typing and EditTerms set the flag, a load by
  // ShowFit does not.
  connect(parmEdit, &QPlainTextEdit::textChanged, this, [this] {
    parmModified = 1;
    ShowTerms();
  });
  connect(guessButton, &QPushButton::clicked, this, [this, repaint = std::move(repaint)] {
    // The Guess dialog opens on the fit shown here; afterwards ShowFit reloads the boxes, since
    // the guess may have set new parameters, and leaves parmModified as it was.
    CpelkoGuessDlg(this->doc, repaint, this, fitCombo->currentIndex()).exec();
    ShowFit();
  });
}

void CpelkoFuncDlg::ShowFit() {
  Cfit *fit = doc.fitlib->GetFit(fitCombo->currentIndex());
  // When GetFit gives no fit, the boxes keep their contents.
  if (!fit) return;
  typeEdit->setPlainText(
      EditText(std::string("Type : ") + fit->GetType() + "\r\n" + fit->GetFormula()));

  // DError runs only when GetnExp is positive; the gradient, error and correlation boxes are
  // filled only when GetnData is positive as well, and are cleared otherwise.
  if (fit->GetnExp() > 0) fit->DError();
  const bool full = fit->GetnExp() > 0 && fit->GetnData() > 0;
  {
    // The blocker keeps this load from firing textChanged, so parmModified stays unset and
    // ShowTerms is not run here; it is run once at the end instead.
    const QSignalBlocker programmatic(parmEdit);
    parmEdit->setPlainText(EditText(FormatParmText(*fit)));
  }
  gradEdit->setPlainText(full ? EditText(FormatGradText(*fit)) : QString());
  errorEdit->setText(full ? QString::fromStdString(FormatG(fit->Error())) : QString());
  correlationEdit->setText(full ? QString::fromStdString(FormatG(fit->Correlation())) : QString());
  ShowTerms();
}

QWidget *CpelkoFuncDlg::TermPanel() {
  termList = new QListWidget;
  termList->setObjectName(QStringLiteral("termList"));
  termList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  shapeCombo = new QComboBox;
  shapeCombo->setObjectName(QStringLiteral("shapeCombo"));
  // Shapes are listed by number from 0 to kShapeCount - 1, so the box index is the shape number
  // that SetTermShape and AddTerm take and TermShape returns.
  for (int shape = 0; shape < kShapeCount; ++shape)
    shapeCombo->addItem(QString::fromLatin1(Shape(shape).name));
  QPushButton *addButton = Button("Add Term", "addTermButton");
  QPushButton *removeButton = Button("Remove Term", "removeTermButton");

  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Shape :")));
  row->addWidget(shapeCombo, 1);
  row->addWidget(addButton);
  row->addWidget(removeButton);

  auto *panel = new QWidget;
  panel->setObjectName(QStringLiteral("termPanel"));
  // Hidden until ShowTerms finds a Peaks fit.
  panel->hide();
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Terms :")));
  layout->addWidget(termList, 1);
  layout->addLayout(row);

  // Selecting a term shows its shape; ShowTermShape's setCurrentIndex does not emit activated, so
  // showing a shape never rewrites the term.
  connect(termList, &QListWidget::currentRowChanged, this, &CpelkoFuncDlg::ShowTermShape);
  // Only the user's pick changes the term; showing its shape does not.
  connect(shapeCombo, &QComboBox::activated, this, [this](int shape) {
    // With no term selected, a pick in the shape box changes nothing.
    if (termList->currentRow() >= 0)
      EditTerms(SetTermShape(ParmText(), termList->currentRow(), shape, Seed()));
  });
  connect(addButton, &QPushButton::clicked, this, [this] {
    // EditTerms rebuilds the list through textChanged before the next line, so the last row exists
    // by then and is selected.
    EditTerms(AddTerm(ParmText(), shapeCombo->currentIndex(), Seed()));
    termList->setCurrentRow(termList->count() - 1);
  });
  connect(removeButton, &QPushButton::clicked, this, [this] {
    if (termList->currentRow() >= 0) EditTerms(RemoveTerm(ParmText(), termList->currentRow()));
  });
  return panel;
}

void CpelkoFuncDlg::ShowTerms() {
  Cfit *fit = doc.fitlib->GetFit(fitCombo->currentIndex());
  // The panel shows only for a fit whose type is exactly "Peaks"; with no fit it hides.
  const bool peaks = fit && std::string_view(fit->GetType()) == "Peaks";
  termPanel->setVisible(peaks);
  if (!peaks) return;
  const int row = termList->currentRow();
  // The list's signals are blocked while it is cleared and refilled, so ShowTermShape is not
  // called for passing rows; it is called once at the end.
  const QSignalBlocker rebuilding(termList);
  termList->clear();
  const std::string text = ParmText();
  for (const std::string &line : PeakTermLines(text, StandingErrors(*fit, text)))
    termList->addItem(QString::fromStdString(line));
  // The old row is restored, clipped to the new last row: with row 3 selected and two terms left,
  // row 1 is selected; a row of -1 stays -1.
  termList->setCurrentRow(std::min(row, termList->count() - 1));
  ShowTermShape();
}

void CpelkoFuncDlg::ShowTermShape() {
  const int shape = TermShape(ParmText(), termList->currentRow());
  // A negative shape from TermShape, as with no selected row, leaves the box as it is.
  if (shape >= 0) shapeCombo->setCurrentIndex(shape);
}

// Signals are not blocked here, so the new text counts as a user edit: parmModified is set and the
// term list rebuilt.
void CpelkoFuncDlg::EditTerms(const std::string &text) { parmEdit->setPlainText(EditText(text)); }

std::string CpelkoFuncDlg::ParmText() const { return parmEdit->toPlainText().toStdString(); }

TermSeed CpelkoFuncDlg::Seed() const {
  Cfit *fit = doc.fitlib->GetFit(fitCombo->currentIndex());
  // With no fit, the seed is a default TermSeed rather than one drawn from data.
  return fit ? SeedFromData(fit->x, fit->y, fit->GetnData()) : TermSeed();
}

void CpelkoFuncDlg::ApplyParm() {
  // Nothing is written until the user has edited; as parmModified is never cleared, every later
  // Apply writes the box into whichever fit is selected then.
  if (!parmModified) return;
  Cfit *fit = doc.fitlib->GetFit(fitCombo->currentIndex());
  if (!fit) return;
  ApplyParmText(*fit, parmEdit->toPlainText().toStdString());
  doc.SetModifiedFlag(true);
}

bool CpelkoFuncDlg::Save() {
  ApplyParm();
  // The text is not checked here, so Save always lets the dialog go on.
  return true;
}
