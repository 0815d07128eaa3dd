// The Axis dialog: ranges, increments, scales, ticks, label formats and
// titles of both axes, the plot size rule, the frame line width and the
// number of curve divisions.
#pragma once

#include <array>

#include "gui/editdlg.h"

class CpelkoDoc;
class QCheckBox;
class QLineEdit;

class CpelkoGraphDlg : public CpelkoEditDlg {
  Q_OBJECT

 public:
  static constexpr int kNumberBoxes = 14;

  // Filled from the document. The view repaints after OK.
  explicit CpelkoGraphDlg(CpelkoDoc &doc, QWidget *parent = nullptr);

 protected:
  // OK: checks the number boxes in the framework's exchange order; the first
  // refusal shows its message, puts the focus back in that box and keeps the
  // dialog open. Otherwise writes every setting to the document, repairs the
  // ranges and marks the document modified.
  bool Save() override;

 private:
  QLineEdit *NumberEdit(const char *role) const;

  CpelkoDoc &doc;
  std::array<QLineEdit *, kNumberBoxes> numberEdits;
  QLineEdit *xTitleEdit, *yTitleEdit, *xFormatEdit, *yFormatEdit;
  QCheckBox *xLogCheck, *yLogCheck, *autoSizeCheck;
};
