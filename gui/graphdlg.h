// The Axis dialog: ranges, increments, scales, ticks, label formats and
// titles of both axes, the plot size rule, the frame line width and the
// number of curve divisions.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

class CpelkoDoc;
class QCheckBox;
class QLineEdit;
class QString;

// A number as the Axis dialog shows it: "%.15g".
std::string FormatAxisNumber(double value);

// The text of a number box read as the dialog framework reads it: blanks
// around one number and nothing else. An empty message means the value was
// accepted; otherwise it is the framework's message to show.
struct BoxValue {
  double value = 0;
  std::string message;
};
BoxValue ReadNumberBox(const QString &text);
BoxValue ReadNumberBox(const QString &text, double lo, double hi);
BoxValue ReadIntegerBox(const QString &text, int lo, int hi);

// After OK: a log axis gets positive ends (the increment for the lower, five
// increments for the upper), then an empty range is widened by one increment
// on each side and a reversed one is turned round; X before Y in each step.
void RepairAxisRanges(CpelkoDoc &doc);

class CpelkoGraphDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kNumberBoxes = 14;

  // Filled from the document. The view repaints after OK.
  explicit CpelkoGraphDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent = nullptr);

  // OK: checks the number boxes in the framework's exchange order; the first
  // refusal shows its message, puts the focus back in that box and keeps the
  // dialog open. Otherwise writes every setting to the document, repairs the
  // ranges, marks the document modified and closes.
  void accept() override;

 private:
  QLineEdit *NumberEdit(const char *role) const;

  CpelkoDoc &doc;
  std::array<QLineEdit *, kNumberBoxes> numberEdits;
  QLineEdit *xTitleEdit, *yTitleEdit, *xFormatEdit, *yFormatEdit;
  QCheckBox *xLogCheck, *yLogCheck, *autoSizeCheck;
};
