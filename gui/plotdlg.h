// The Plot dialog: the drawing style of one fit (markers, data line, error
// bars, function and term curves), stored in the document's plotStyle slot.
#pragma once

#include <QColor>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "document/pelkodoc.h"
#include "gui/editdlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CpelkoPlotDlg : public CpelkoEditDlg {
  Q_OBJECT

 public:
  // Asks the user for a colour; nothing when the chooser is cancelled.
  using ColorChooser = std::function<std::optional<QColor>(QWidget *parent)>;

  explicit CpelkoPlotDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent = nullptr);

  // Replaces the platform colour dialog, which starts at black.
  void SetColorChooser(ColorChooser chooser);

  // The selected fit's style into the controls; unapplied edits are dropped.
  void ShowStyle();
  // The controls into the selected fit's style; marks the document modified.
  void SaveStyle();

 protected:
  bool Save() override;
  void ShowSaved() override { ShowStyle(); }

 private:
  struct ListField {
    int32_t PlotStyle::*field;
    QComboBox *box;
  };
  struct IntField {
    int32_t PlotStyle::*field;
    QLineEdit *edit;
  };
  struct ColorField {
    int32_t PlotStyle::*field;
    std::array<QLineEdit *, 3> rgb;
  };

  QWidget *ColorRow(ColorField &color, const char *group);
  void ChooseColor(const ColorField &color);

  CpelkoDoc &doc;
  ColorChooser chooseColor;

  QComboBox *fitCombo;
  QCheckBox *errorBarsCheck;
  std::array<ListField, 4> lists;
  std::array<IntField, 5> ints;
  std::array<ColorField, 3> colors;
};
