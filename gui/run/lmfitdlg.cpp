/*
 * Adds max iterations, tolerance and the standard-error choice to the shared run dialog, along
 * with a table of parameters and a note. ShowResult rebuilds the table and the note from LMResult
 * whenever the shared dialog shows the selected fit outside a run: on opening, on a new selection,
 * after Initialize and at the end of a run.
 */
#include "gui/run/lmfitdlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "pelko/pelkolib.h"
#include "texts/lmresult.h"

CpelkoLMFitDlg::CpelkoLMFitDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent)
    : CpelkoFitRunDlg(doc, std::move(repaint), RunMethod::LM, QStringLiteral("LM Fit"), parent) {
  maxIterEdit = AddSetting(QStringLiteral("Max. Iteration :"), QStringLiteral("maxIterEdit"));
  toleranceEdit = AddSetting(QStringLiteral("Tolerance :"), QStringLiteral("toleranceEdit"));
  // Each item carries kErrorsScaled or kErrorsAbsolute as data, and ShowSettings and ReadSettings
  // map errorScaling through that data.
  errorsCombo = AddChoice(QStringLiteral("Std. errors :"), QStringLiteral("errorsCombo"),
                          {{QStringLiteral("Scaled by reduced \u03c7\u00b2"), kErrorsScaled},
                           {QStringLiteral("Absolute (\u03c3 known)"), kErrorsAbsolute}});

  auto *result = new QWidget(this);
  auto *layout = new QVBoxLayout(result);
  layout->setContentsMargins(0, 0, 0, 0);
  noteLabel = new QLabel(result);
  noteLabel->setObjectName(QStringLiteral("noteLabel"));
  noteLabel->setWordWrap(true);
  resultTable = new QTableWidget(result);
  resultTable->setObjectName(QStringLiteral("resultTable"));
  resultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  resultTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(new QLabel(QStringLiteral("Parameters (\u00b1 standard error) :"), result));
  layout->addWidget(resultTable);
  layout->addWidget(noteLabel);
  // Must be registered before BuildLayout, which places the widget and then fills it for the first
  // time through ShowResult.
  AddResultWidget(result);
  BuildLayout();
}

void CpelkoLMFitDlg::ShowSettings(const RunSettings &settings) {
  ShowInt(*maxIterEdit, settings.lmMaxIterations);
  ShowDouble(*toleranceEdit, settings.lmTolerance);
  // findData returns -1 for a stored value that matches neither item, and max then falls back to
  // the first item, the scaled choice.
  errorsCombo->setCurrentIndex(std::max(0, errorsCombo->findData(settings.errorScaling)));
}

void CpelkoLMFitDlg::ReadSettings(RunSettings &settings) {
  settings.lmMaxIterations = ReadInt(*maxIterEdit);
  settings.lmTolerance = ReadDouble(*toleranceEdit);
  settings.errorScaling = errorsCombo->currentData().toInt();
  // The numbers as parsed are written back, so the boxes show what the run will use.
  ShowInt(*maxIterEdit, settings.lmMaxIterations);
  ShowDouble(*toleranceEdit, settings.lmTolerance);
}

void CpelkoLMFitDlg::ShowResult(Cfit &fit) {
  const LMResultText result = LMResult(fit);
  noteLabel->setText(QString::fromStdString(result.note));
  // clear removes the items and the header labels before the new sizes are set.
  resultTable->clear();
  resultTable->setColumnCount(static_cast<int>(result.names.size()));
  resultTable->setRowCount(static_cast<int>(result.cells.size()));
  QStringList names;
  for (const std::string &name : result.names) names << QString::fromStdString(name);
  resultTable->setHorizontalHeaderLabels(names);
  QStringList terms;
  for (size_t t = 0; t < result.cells.size(); ++t) {
    // Rows are numbered from 0, one for each row of cells, and the columns take LMResult's names.
    terms << QString::number(t);
    for (size_t j = 0; j < result.cells[t].size(); ++j)
      resultTable->setItem(static_cast<int>(t), static_cast<int>(j),
                           new QTableWidgetItem(QString::fromStdString(result.cells[t][j])));
  }
  resultTable->setVerticalHeaderLabels(terms);
}
