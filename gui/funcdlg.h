// The Function dialog: a fit's type and formula, its parameters as editable
// text with fixed marks, the gradient, the error and the correlation. For a
// Peaks fit also a list of its terms by shape, where a term's shape is
// picked and terms are added and removed; those edits go through the
// parameter text, so the two always agree and Apply reads the text alone.
#pragma once

#include <functional>
#include <string>

#include "gui/editdlg.h"

class CpelkoDoc;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
struct TermSeed;

class CpelkoFuncDlg : public CpelkoEditDlg {
  Q_OBJECT

 public:
  explicit CpelkoFuncDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent = nullptr);

  // Fills the boxes from the selected fit; not a user edit of the parameters.
  void ShowFit();
  // Replaces the selected fit's parameters with the Parameters box, once the
  // user has edited it.
  void ApplyParm();
  bool IsParmModified() const { return parmModified != 0; }

 protected:
  bool Save() override;
  void ShowSaved() override { ShowFit(); }

 private:
  QWidget *TermPanel();
  // Rebuilds the term list from the parameter text, for a Peaks fit only.
  void ShowTerms();
  void ShowTermShape();
  // A term edit: the new parameter text, as if the user had typed it.
  void EditTerms(const std::string &text);
  std::string ParmText() const;
  TermSeed Seed() const;

  CpelkoDoc &doc;
  // Set by the user's first edit of the Parameters box and kept for the
  // dialog's life, through Apply and changes of the selected fit.
  int parmModified = 0;

  QComboBox *fitCombo;
  QPlainTextEdit *typeEdit;
  QPlainTextEdit *parmEdit;
  QWidget *termPanel;
  QListWidget *termList;
  QComboBox *shapeCombo;
  QPlainTextEdit *gradEdit;
  QLineEdit *errorEdit;
  QLineEdit *correlationEdit;
};
