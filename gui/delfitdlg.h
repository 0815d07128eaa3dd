// The Delete Fit dialog: removes one fit with its plot style and legend
// entries.
#pragma once

#include <QDialog>
#include <functional>

class CpelkoDoc;
class QListWidget;

class CpelkoDelFitDlg : public QDialog {
  Q_OBJECT

 public:
  // The view repaints after OK; the dialog has nothing to repaint itself.
  explicit CpelkoDelFitDlg(CpelkoDoc &doc, std::function<void()> repaint,
                           QWidget *parent = nullptr);

  // "Delete": removes the selected fit, if a line is selected, and closes.
  void accept() override;

 private:
  CpelkoDoc &doc;
  QListWidget *fitList;
};
