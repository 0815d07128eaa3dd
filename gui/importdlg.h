// The import preview: a data file of more than two columns shown by its
// first lines, with a choice of the x, y and error-bar columns, which start
// as the file would be read without asking.
#pragma once

#include <optional>

#include "gui/pelkodlg.h"
#include "texts/datareader.h"

class QComboBox;

class CpelkoImportDlg : public CpelkoDlg {
  Q_OBJECT

 public:
  CpelkoImportDlg(const DataPreview &preview, QWidget *parent = nullptr);

  // The columns chosen, counted from 0.
  DataColumns Columns() const;

 private:
  void ShowErrorColumns();
  void KeepBarsApart();

  QComboBox *xCombo, *yCombo, *errorCombo, *lowCombo, *highCombo;
};

// The columns to read from a file: asks through the preview when the file
// has more than two columns; none when the user cancels.
std::optional<DataColumns> ChooseColumns(const DataPreview &preview, QWidget *parent);

// Answers the preview of more than two columns instead of the dialog while installed (tests).
ColumnChoice SetColumnChoiceHook(ColumnChoice hook);
