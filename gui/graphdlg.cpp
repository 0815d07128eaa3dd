/*
 * Builds the Axis dialog from a table of fourteen number settings, each naming its box, its check
 * and a member pointer into the document, plus text and check boxes for the rest. The constructor
 * fills every box from the document, and NumberEdit finds a box by its role so the layout can
 * place boxes in any order. Save reads the number boxes in table order and stops at the first
 * refusal before anything is written, so a refused OK leaves the document untouched. Only when all
 * pass does it write every setting, repair the axis ranges and mark the document modified.
 */
#include "gui/graphdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstring>
#include <iterator>
#include <utility>

#include "document/axisrepair.h"
#include "document/pelkodoc.h"
#include "gui/messagebox.h"
#include "plot/drawlimits.h"
#include "texts/axisbox.h"

namespace {

// number accepts any number; the two ranged checks use lo and hi as bounds, and the plain rows
// carry 0 for both.
enum class Check { number, numberInRange, integerInRange };

// A number box and the document setting behind it.
struct NumberField {
  const char *role;
  Check check;
  double lo, hi;
  // Each row sets exactly one of real and integer; the constructor and Save choose by whether real
  // is null.
  double CpelkoDoc::*real;
  int32_t CpelkoDoc::*integer;
};

// In the framework's exchange order, in which they are checked.
const NumberField kNumberFields[] = {
    {"xMinEdit", Check::number, 0, 0, &CpelkoDoc::xMin, nullptr},
    {"xMaxEdit", Check::number, 0, 0, &CpelkoDoc::xMax, nullptr},
    {"yMinEdit", Check::number, 0, 0, &CpelkoDoc::yMin, nullptr},
    {"yMaxEdit", Check::number, 0, 0, &CpelkoDoc::yMax, nullptr},
    {"xIncEdit", Check::numberInRange, 1e-20, 1e20, &CpelkoDoc::xInc, nullptr},
    {"yIncEdit", Check::numberInRange, 1e-20, 1e20, &CpelkoDoc::yInc, nullptr},
    {"xBaseEdit", Check::number, 0, 0, &CpelkoDoc::xBase, nullptr},
    {"yBaseEdit", Check::number, 0, 0, &CpelkoDoc::yBase, nullptr},
    {"fixedWidthEdit", Check::integerInRange, 0, drawlimits::kMaxFixedWidth, nullptr,
     &CpelkoDoc::fixedWidth},
    {"hwRatioEdit", Check::number, 0, 0, &CpelkoDoc::hwRatio, nullptr},
    {"lineWidthEdit", Check::integerInRange, 0, 20, nullptr, &CpelkoDoc::lineWidth},
    {"xMinorTicksEdit", Check::integerInRange, 0, drawlimits::kMaxMinorTicks, nullptr,
     &CpelkoDoc::xMinorTicks},
    {"yMinorTicksEdit", Check::integerInRange, 0, drawlimits::kMaxMinorTicks, nullptr,
     &CpelkoDoc::yMinorTicks},
    {"nDivisionEdit", Check::integerInRange, drawlimits::kMinDivisions, drawlimits::kMaxDivisions,
     nullptr, &CpelkoDoc::nDivision},
};
// Adding a table row without raising kNumberBoxes, or the reverse, stops compilation here.
static_assert(std::size(kNumberFields) == CpelkoGraphDlg::kNumberBoxes);

QLineEdit *LineEdit(const char *role, const QString &text) {
  auto *edit = new QLineEdit(text);
  edit->setObjectName(QString::fromLatin1(role));
  return edit;
}

QCheckBox *CheckBox(const char *text, const char *role, int32_t value) {
  auto *box = new QCheckBox(QString::fromLatin1(text));
  box->setObjectName(QString::fromLatin1(role));
  box->setChecked(value != 0);
  return box;
}

}  // namespace

CpelkoGraphDlg::CpelkoGraphDlg(CpelkoDoc &doc, QWidget *parent)
    : CpelkoEditDlg(QStringLiteral("Axis"), parent), doc(doc) {
  for (int i = 0; i < kNumberBoxes; ++i) {
    const NumberField &field = kNumberFields[i];
    // Real settings are shown through FormatAxisNumber, integer ones in plain decimal.
    const std::string text =
        field.real ? FormatAxisNumber(doc.*field.real) : std::to_string(doc.*field.integer);
    numberEdits[i] = LineEdit(field.role, QString::fromStdString(text));
  }
  xTitleEdit = LineEdit("xTitleEdit", QString::fromStdString(doc.xTitle));
  yTitleEdit = LineEdit("yTitleEdit", QString::fromStdString(doc.yTitle));
  xFormatEdit = LineEdit("xFormatEdit", QString::fromStdString(doc.xFormat));
  yFormatEdit = LineEdit("yFormatEdit", QString::fromStdString(doc.yFormat));
  xLogCheck = CheckBox("Log Scale", "xLogCheck", doc.xLog);
  yLogCheck = CheckBox("Log Scale", "yLogCheck", doc.yLog);
  autoSizeCheck = CheckBox("Auto Size", "autoSizeCheck", doc.autoSize);

  // The two axis groups share one arrangement.
  const auto axisGroup = [this](const char *title, char axis, QLineEdit *format,
                                QLineEdit *axisTitle, QCheckBox *log) {
    // The role is the axis letter plus the suffix, so 'x' with "MinEdit" gives "xMinEdit", the
    // role of a table row; this lets both axis groups share one arrangement.
    const auto edit = [this, axis](const char *role) {
      return NumberEdit((std::string(1, axis) + role).c_str());
    };
    auto *group = new QGroupBox(QString::fromLatin1(title));
    auto *grid = new QGridLayout(group);
    grid->addWidget(Label("Range :"), 0, 0);
    grid->addWidget(edit("MinEdit"), 0, 1);
    grid->addWidget(edit("MaxEdit"), 0, 2, 1, 2);
    grid->addWidget(Label("Increment :"), 1, 0);
    grid->addWidget(edit("IncEdit"), 1, 1);
    grid->addWidget(log, 1, 2, 1, 2);
    grid->addWidget(Label("Base :"), 2, 0);
    grid->addWidget(edit("BaseEdit"), 2, 1);
    grid->addWidget(Label("Minor Ticks :"), 2, 2);
    grid->addWidget(edit("MinorTicksEdit"), 2, 3);
    grid->addWidget(Label("Text Format :"), 3, 0);
    grid->addWidget(format, 3, 1);
    grid->addWidget(Label("Title :"), 4, 0);
    grid->addWidget(axisTitle, 4, 1, 1, 3);
    return group;
  };

  // In a Qt group title "&&" shows a single ampersand rather than marking a shortcut key.
  auto *misc = new QGroupBox(QStringLiteral("Plot Size && Misc"));
  auto *miscGrid = new QGridLayout(misc);
  miscGrid->addWidget(autoSizeCheck, 0, 0, 1, 2);
  miscGrid->addWidget(Label("H/W Ratio :"), 1, 0);
  miscGrid->addWidget(NumberEdit("hwRatioEdit"), 1, 1);
  miscGrid->addWidget(Label("Fixed Width :"), 1, 2);
  miscGrid->addWidget(NumberEdit("fixedWidthEdit"), 1, 3);
  miscGrid->addWidget(Label("Line Width :"), 2, 0);
  miscGrid->addWidget(NumberEdit("lineWidthEdit"), 2, 1);
  miscGrid->addWidget(Label("Division Number of Curve :"), 2, 2);
  miscGrid->addWidget(NumberEdit("nDivisionEdit"), 2, 3);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(axisGroup("X Axis", 'x', xFormatEdit, xTitleEdit, xLogCheck));
  layout->addWidget(axisGroup("Y Axis", 'y', yFormatEdit, yTitleEdit, yLogCheck));
  layout->addWidget(misc);
  layout->addWidget(Buttons());
}

QLineEdit *CpelkoGraphDlg::NumberEdit(const char *role) const {
  // A linear search by role name; null when no row has that role.
  for (int i = 0; i < kNumberBoxes; ++i) {
    if (std::strcmp(kNumberFields[i].role, role) == 0) return numberEdits[i];
  }
  return nullptr;
}

bool CpelkoGraphDlg::Save() {
  // Values are gathered here first, so no setting is written until every box has passed.
  double values[kNumberBoxes];
  for (int i = 0; i < kNumberBoxes; ++i) {
    const NumberField &field = kNumberFields[i];
    const std::string text = numberEdits[i]->text().toStdString();
    // Integer bounds are cast from the table's doubles: the line width row checks 0 to 20. Integer
    // results still arrive as doubles in box.value.
    const BoxValue box =
        field.check == Check::integerInRange
            ? ReadIntegerBox(text, static_cast<int>(field.lo), static_cast<int>(field.hi))
        : field.check == Check::numberInRange ? ReadNumberBox(text, field.lo, field.hi)
                                              : ReadNumberBox(text);
    if (!box.message.empty()) {
      ShowMessage(this, box.message);
      // Focusing and selecting the refused box lets the user retype it at once.
      numberEdits[i]->setFocus();
      numberEdits[i]->selectAll();
      return false;
    }
    values[i] = box.value;
  }

  for (int i = 0; i < kNumberBoxes; ++i) {
    const NumberField &field = kNumberFields[i];
    if (field.real) {
      doc.*field.real = values[i];
    } else {
      // The value passed its integer range check, so it converts back to int32_t without loss.
      doc.*field.integer = static_cast<int32_t>(values[i]);
    }
  }
  doc.xTitle = xTitleEdit->text().toStdString();
  doc.yTitle = yTitleEdit->text().toStdString();
  doc.xFormat = xFormatEdit->text().toStdString();
  doc.yFormat = yFormatEdit->text().toStdString();
  // The flags are stored as 0 or 1.
  doc.xLog = xLogCheck->isChecked() ? 1 : 0;
  doc.yLog = yLogCheck->isChecked() ? 1 : 0;
  doc.autoSize = autoSizeCheck->isChecked() ? 1 : 0;
  // The ranges are repaired only after all settings are written, so the repair sees the new
  // ranges, scales and increments together.
  RepairAxisRanges(doc);
  doc.SetModifiedFlag(true);
  return true;
}
