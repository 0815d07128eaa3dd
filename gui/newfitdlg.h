// The New Fit dialog: creates an empty fit of a chosen model type under a
// chosen name. "Formula..." and the formulas of the user's library make a
// fit of a typed formula, checked as it is typed.
#pragma once

#include "gui/editdlg.h"
#include "gui/formulalibrary.h"

class CpelkoDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class CpelkoNewFitDlg : public CpelkoEditDlg {
  Q_OBJECT

 public:
  // The view repaints after OK.
  explicit CpelkoNewFitDlg(CpelkoDoc &doc, QWidget *parent = nullptr);

 protected:
  // "New": adds the fit, or says that it cannot; the dialog closes in both
  // cases, but stays open while the formula cannot be used.
  bool Save() override;

 private:
  // The library's formulas after the types, each selecting the Formula type.
  void FillLibrary();
  // A type or a library entry chosen: the formula box shows for formulas.
  void OnType(int index);
  // The formula's first error or its parameters, and which buttons may act.
  void CheckTyped();
  void OnSaveFormula();
  void OnRemoveFormula();
  bool FormulaChosen() const;
  // The combo's index of the library entry of that name, or −1.
  int LibraryItem(const QString &name) const;

  CpelkoDoc &doc;
  CFormulaLibrary library;
  int formulaType = -1;  // the Formula type's index in the engine's list
  QLineEdit *nameEdit;
  QComboBox *typeCombo;
  QWidget *formulaBox;
  QLineEdit *formulaEdit;
  QLabel *checkLabel;
  QLineEdit *libraryNameEdit;
  QPushButton *saveFormulaButton;
  QPushButton *removeFormulaButton;
};
