// The Data dialog: the data points of a fit as editable text, read from a
// text file, thinned by half, and applied to the fit.
#pragma once

#include <functional>
#include <optional>

#include "texts/datareader.h"

#include "gui/editdlg.h"

class Cfit;
class CpelkoDoc;
class QComboBox;
class QLabel;
class QPlainTextEdit;

class CpelkoDataDlg : public CpelkoEditDlg {
  Q_OBJECT

 public:
  explicit CpelkoDataDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent = nullptr);

  // Fills the text with the selected fit's points; not a change of the text.
  void ShowData();
  // Replaces the selected fit's points with the text (or the file read),
  // once the text has been changed, then rescales the axes and marks the
  // document modified. Text with lines that are no points asks first; false
  // when the user keeps the old points.
  bool ApplyData();
  void ReadTextFile();
  void ReduceHalf();
  bool IsDataModified() const { return dataModified != 0; }

 protected:
  bool Save() override;
  void ShowSaved() override { ShowData(); }

 private:
  void OnClear();
  // Replaces the whole text as a change made by the user.
  void ReplaceText(const QString &text);
  // Shows the points read from a file (the first of a large set) as a
  // change; Apply stores them all.
  void ShowRead(DataRead read);
  Cfit *SelectedFit();

  CpelkoDoc &doc;
  // Set by any change of the text but the dialog's own fills, and kept
  // while the dialog is open.
  int dataModified = 0;

  QComboBox *fitCombo;
  QPlainTextEdit *dataEdit;
  QLabel *summaryLabel;
  // The points read that the text shows, until the text is edited.
  std::optional<DataRead> shownRead;
};
