// The Delete Fit dialog: removes one fit with its plot style and legend
// entries.
#pragma once

#include "gui/editdlg.h"

class CpelkoDoc;
class QListWidget;

class CpelkoDelFitDlg : public CpelkoEditDlg {
  Q_OBJECT

 public:
  // The view repaints after OK.
  explicit CpelkoDelFitDlg(CpelkoDoc &doc, QWidget *parent = nullptr);

 protected:
  // "Delete": removes the selected fit, if a line is selected.
  bool Save() override;

 private:
  CpelkoDoc &doc;
  QListWidget *fitList;
};
