/*
 * Lets the user change one parameter of one term of a chosen fit, either by typing a value (Set)
 * or with a slider that scales the value read when the parameter was selected. Every change goes
 * straight into the fit and is followed by `repaint`. On opening, every fit's parameters are
 * saved, so Initialize can restore the selected fit. ShowValue records `baseValue` and
 * `baseFixed`, and OnSlider scales from those, so each selection change resets the slider to 0.
 */
#include "gui/manualfitdlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <string>
#include <utility>
#include <vector>

#include "document/pelkodoc.h"
#include "gui/fitcombo.h"
#include "gui/listselection.h"
#include "texts/parmtext.h"

namespace {

// Single selection lets SelectedRow name exactly one term or parameter.
QListWidget *IndexList(const char *role) {
  auto *list = new QListWidget;
  list->setObjectName(QString::fromLatin1(role));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

QPushButton *Button(const char *text, const char *role) {
  auto *button = new QPushButton(QString::fromLatin1(text));
  button->setObjectName(QString::fromLatin1(role));
  return button;
}

}  // namespace

CpelkoManualFitDlg::CpelkoManualFitDlg(CpelkoDoc &doc, std::function<void()> repaint,
                                       QWidget *parent)
    : CpelkoDlg(QStringLiteral("Manual Fit"), parent), doc(doc), repaint(std::move(repaint)) {
  fitCombo = new QComboBox;
  fitCombo->setObjectName(QStringLiteral("fitCombo"));
  expList = IndexList("expList");
  parmList = IndexList("parmList");
  valueEdit = new QLineEdit;
  valueEdit->setObjectName(QStringLiteral("valueEdit"));
  setButton = Button("Set", "setButton");
  auto *initializeButton = Button("Initialize", "initializeButton");
  auto *closeButton = Button("Close", "closeButton");

  // Positions run from -100 to +100 percent of the base value. Position 0 leaves the value
  // unchanged, so ShowValue returns the slider there.
  slider = new QSlider(Qt::Horizontal);
  slider->setObjectName(QStringLiteral("scaleSlider"));
  slider->setRange(-100, 100);
  slider->setTickPosition(QSlider::TicksBothSides);
  slider->setTickInterval(25);
  slider->setSingleStep(1);
  slider->setPageStep(25);

  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Name :")));
  nameRow->addWidget(fitCombo, 1);

  auto *lists = new QHBoxLayout;
  lists->addWidget(expList);
  lists->addWidget(parmList);

  auto *valueRow = new QHBoxLayout;
  valueRow->addWidget(new QLabel(QStringLiteral("Value :")));
  valueRow->addWidget(valueEdit, 1);
  valueRow->addWidget(setButton);

  auto *scale = new QGridLayout;
  scale->addWidget(slider, 0, 0, 1, 3);
  scale->addWidget(new QLabel(QStringLiteral("-100%")), 1, 0, Qt::AlignLeft);
  scale->addWidget(new QLabel(QStringLiteral("0%")), 1, 1, Qt::AlignHCenter);
  scale->addWidget(new QLabel(QStringLiteral("+100%")), 1, 2, Qt::AlignRight);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(initializeButton);
  buttons->addStretch();
  buttons->addWidget(closeButton);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addLayout(lists, 1);
  layout->addLayout(valueRow);
  layout->addLayout(scale);
  layout->addLayout(buttons);
  resize(360, 360);

  // Every fit's values are saved, so Initialize restores whichever fit is
  // selected to its state at opening.
  FillFitCombo(*fitCombo, *doc.fitlib);
  for (int i = 0; i < doc.fitlib->GetnFit(); ++i) doc.fitlib->GetFit(i)->SaveParm();
  FillLists();
  ShowValue();

  connect(fitCombo, &QComboBox::currentIndexChanged, this, [this] {
    FillLists();
    ShowValue();
  });
  connect(expList, &QListWidget::itemSelectionChanged, this, &CpelkoManualFitDlg::ShowValue);
  connect(parmList, &QListWidget::itemSelectionChanged, this, &CpelkoManualFitDlg::ShowValue);
  connect(slider, &QSlider::valueChanged, this, &CpelkoManualFitDlg::OnSlider);
  connect(setButton, &QPushButton::clicked, this, &CpelkoManualFitDlg::Set);
  connect(initializeButton, &QPushButton::clicked, this, &CpelkoManualFitDlg::Initialize);
  connect(closeButton, &QPushButton::clicked, this, &CpelkoManualFitDlg::reject);
}

// The blockers stop each clear and setCurrentRow from calling ShowValue; every caller runs
// ShowValue once afterwards. A null fit is treated like one without terms.
void CpelkoManualFitDlg::FillLists() {
  Cfit *fit = doc.fitlib->GetFit(fitCombo->currentIndex());
  const QSignalBlocker expBlocker(expList);
  const QSignalBlocker parmBlocker(parmList);
  expList->clear();
  parmList->clear();
  // Without a fit with terms there is nothing to address, so the lists are
  // emptied rather than left pointing at the previous fit's indices.
  const bool hasTerms = fit && fit->GetnExp() > 0;
  setButton->setEnabled(hasTerms);
  slider->setEnabled(hasTerms);
  if (!hasTerms) {
    valueEdit->clear();
    const QSignalBlocker sliderBlocker(slider);
    slider->setValue(0);
    return;
  }
  for (int t = 0; t < fit->GetnExp(); ++t) expList->addItem(QStringLiteral("Exp %1").arg(t));
  expList->setCurrentRow(0);
  for (int i = 0; i < fit->GetnParm(); ++i) parmList->addItem(QStringLiteral("Parm %1").arg(i));
  parmList->setCurrentRow(0);
}

// Returns null when either list has no selection. `term` and `parm` are set in every case.
Cfit *CpelkoManualFitDlg::SelectedParm(int &term, int &parm) const {
  Cfit *fit = doc.fitlib->GetFit(fitCombo->currentIndex());
  term = SelectedRow(*expList);
  parm = SelectedRow(*parmList);
  return term < 0 || parm < 0 ? nullptr : fit;
}

// The gradient that GetParm also returns is not used. The slider is reset under a blocker so that
// moving it to 0 does not write the value back through OnSlider.
void CpelkoManualFitDlg::ShowValue() {
  int term, parm;
  Cfit *fit = SelectedParm(term, parm);
  if (!fit) return;
  double grad = 0.0;
  fit->GetParm(term, parm, &baseValue, &grad, &baseFixed);
  valueEdit->setText(QString::fromStdString(FormatParmValue(baseValue, baseFixed)));
  const QSignalBlocker programmatic(slider);
  slider->setValue(0);
}

// The new value is (position + 100) * baseValue / 100. With a base of 2.0, position -50 gives 1.0,
// +100 gives 4.0 and -100 gives 0. `baseValue` stays the same while sliding, so moves do not add
// up. The fixed flag is kept as it was read.
void CpelkoManualFitDlg::OnSlider(int position) {
  int term, parm;
  Cfit *fit = SelectedParm(term, parm);
  if (!fit) return;
  const double value = static_cast<double>(position + 100) * baseValue / 100.0;
  fit->UpdateParm(term, parm, value, baseFixed);
  valueEdit->setText(QString::fromStdString(FormatParmValue(value, baseFixed)));
  repaint();
}

// Only the first line of the box is read, and only its first entry is used. ShowValue then reads
// the value back, making it the new base and returning the slider to 0.
void CpelkoManualFitDlg::Set() {
  int term, parm;
  Cfit *fit = SelectedParm(term, parm);
  if (!fit) return;
  const std::string text = valueEdit->text().toStdString();
  const std::vector<ParmEntry> tokens = ReadParmLine(text.substr(0, text.find_first_of("\r\n")));
  // An empty box holds no value to set.
  if (tokens.empty()) return;
  fit->UpdateParm(term, parm, tokens.front().value, tokens.front().fixed);
  ShowValue();
  repaint();
}

// Restores only the selected fit, to the values saved when the dialog opened; changes to other
// fits stay.
void CpelkoManualFitDlg::Initialize() {
  Cfit *fit = doc.fitlib->GetFit(fitCombo->currentIndex());
  if (!fit) return;
  fit->LoadParm();
  ShowValue();
  repaint();
}
