// The Legend dialog: which entries the legend shows and in which order,
// their titles, and where and how the legend box is drawn. It edits a
// working copy of the entries that Apply and OK write to the document.
#pragma once

#include <array>
#include <functional>

#include "document/pelkodoc.h"
#include "gui/editdlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class CpelkoLegendDlg : public CpelkoEditDlg {
  Q_OBJECT

 public:
  explicit CpelkoLegendDlg(CpelkoDoc &doc, std::function<void()> repaint,
                           QWidget *parent = nullptr);

  // Appends the selected "All Items" entry; nothing at the item limit.
  void Add();
  void Delete();
  void Up();
  void Down();
  // The Title box becomes the selected item's title.
  void SetTitle();
  // The working copy and every legend setting into the document.
  void SaveLegend();

 protected:
  bool Save() override;

 private:
  void Swap(int from, int to);
  void OnSelect();

  CpelkoDoc &doc;
  int nItems = 0;
  std::array<LegendItem, CpelkoDoc::maxLegendItems> items;

  QListWidget *allItemsList;
  QListWidget *selectedItemsList;
  QLineEdit *titleEdit;
  QComboBox *positionCombo;
  QCheckBox *frameCheck;
  QLineEdit *vMarginEdit;
  QLineEdit *hMarginEdit;
  QLineEdit *markerWidthEdit;
};
