/*
 * Builds the Plot dialog, which edits the PlotStyle of the fit selected in fitCombo: marker and
 * line kinds in combos, widths and sizes in number boxes, and three colours, each as red, green
 * and blue boxes. The lists, ints and colors arrays pair each control with a pointer to the
 * PlotStyle member it edits, so ShowStyle and SaveStyle copy every field in one loop per kind.
 * Choosing another fit shows its style without saving the one on screen. Save writes the shown
 * values into the fit's slot of doc.plotStyle and marks the document modified.
 */
#include "gui/plotdlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "gui/fitcombo.h"
#include "texts/colorvalue.h"
#include "texts/numbertext.h"

namespace {

// Every fit index has a style slot.
static_assert(Cpelkolib::maxFit <= CpelkoDoc::maxStyles);

// The position in this list is the value stored in PlotStyle::marker, and lineNames plays that
// part for the three line fields; ShowStyle and SaveStyle pass the value straight to and from the
// combo index.
const char *const markerNames[] = {"None",
                                   "Open Circle",
                                   "Filled Circle",
                                   "Open Square",
                                   "Filled Square",
                                   "Open Diamond",
                                   "Filled Diamond",
                                   "Open Triangle (Up)",
                                   "Filled Triangle (Up)",
                                   "Open Triangle (Down)",
                                   "Filled Triangle (Down)",
                                   "Open Triangle (Right)",
                                   "Filled Triangle (Right)",
                                   "Open Triangle (Left)",
                                   "Filled Triangle (Left)"};
const char *const lineNames[] = {"None", "Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"};

// n is taken from the array reference, so every name becomes one item, in order.
template <std::size_t n>
QComboBox *ListBox(const char *role, const char *const (&names)[n]) {
  auto *box = new QComboBox;
  box->setObjectName(QString::fromLatin1(role));
  for (const char *name : names) box->addItem(QString::fromLatin1(name));
  return box;
}

QLineEdit *NumberEdit(const QString &role) {
  auto *edit = new QLineEdit;
  edit->setObjectName(role);
  // About seven digits wide.
  edit->setMaximumWidth(QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("0000000")));
  return edit;
}

std::optional<QColor> PlatformColor(QWidget *parent) {
  // Starts at black; a cancelled dialog returns an invalid colour, which becomes no value, and
  // ChooseColor then leaves the boxes unchanged.
  const QColor color = QColorDialog::getColor(Qt::black, parent);
  if (!color.isValid()) return std::nullopt;
  return color;
}

}  // namespace

CpelkoPlotDlg::CpelkoPlotDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent)
    : CpelkoEditDlg(QStringLiteral("Plot"), parent), doc(doc), chooseColor(PlatformColor) {
  AddApply(std::move(repaint));

  fitCombo = new QComboBox;
  fitCombo->setObjectName(QStringLiteral("fitCombo"));
  errorBarsCheck = new QCheckBox(QStringLiteral("Error Bars"));
  errorBarsCheck->setObjectName(QStringLiteral("errorBarsCheck"));

  // The code below uses these arrays by index: lists 0 to 3 are marker, data line, function line
  // and each line; ints 0 to 4 are marker width, marker size, cap size, function width and each
  // width; colors 0 to 2 are data, function and each.
  lists = {{{&PlotStyle::marker, ListBox("markerCombo", markerNames)},
            {&PlotStyle::dataLine, ListBox("dataLineCombo", lineNames)},
            {&PlotStyle::funcLine, ListBox("funcLineCombo", lineNames)},
            {&PlotStyle::eachLine, ListBox("eachLineCombo", lineNames)}}};
  ints = {{{&PlotStyle::markerWidth, NumberEdit(QStringLiteral("markerWidthEdit"))},
           {&PlotStyle::markerSize, NumberEdit(QStringLiteral("markerSizeEdit"))},
           {&PlotStyle::capSize, NumberEdit(QStringLiteral("capSizeEdit"))},
           {&PlotStyle::funcWidth, NumberEdit(QStringLiteral("funcWidthEdit"))},
           {&PlotStyle::eachWidth, NumberEdit(QStringLiteral("eachWidthEdit"))}}};
  // The colour edits start out null and are created by ColorRow.
  colors = {
      {{&PlotStyle::dataColor, {}}, {&PlotStyle::funcColor, {}}, {&PlotStyle::eachColor, {}}}};

  auto *data = new QGroupBox(QStringLiteral("Data Marker && Line"));
  auto *dataGrid = new QGridLayout(data);
  dataGrid->addWidget(Label("Marker :"), 0, 0);
  dataGrid->addWidget(lists[0].box, 0, 1);
  dataGrid->addWidget(Label("Size :"), 0, 2);
  dataGrid->addWidget(ints[1].edit, 0, 3);
  dataGrid->addWidget(Label("Line :"), 1, 0);
  dataGrid->addWidget(lists[1].box, 1, 1);
  dataGrid->addWidget(Label("Width :"), 1, 2);
  dataGrid->addWidget(ints[0].edit, 1, 3);
  dataGrid->addWidget(Label("Color(RGB) :"), 2, 0);
  dataGrid->addWidget(ColorRow(colors[0], "data"), 2, 1, 1, 3);
  dataGrid->addWidget(errorBarsCheck, 3, 0, 1, 2);
  dataGrid->addWidget(Label("Cap Size :"), 3, 2);
  dataGrid->addWidget(ints[2].edit, 3, 3);

  // The function and the each-function groups share one shape.
  auto curveGroup = [this](const char *title, const ListField &line, const IntField &width,
                           ColorField &color, const char *role) {
    auto *group = new QGroupBox(QString::fromLatin1(title));
    auto *grid = new QGridLayout(group);
    grid->addWidget(Label("Line :"), 0, 0);
    grid->addWidget(line.box, 0, 1);
    grid->addWidget(Label("Width :"), 0, 2);
    grid->addWidget(width.edit, 0, 3);
    grid->addWidget(Label("Color(RGB) :"), 1, 0);
    grid->addWidget(ColorRow(color, role), 1, 1, 1, 3);
    return group;
  };
  QGroupBox *func = curveGroup("Function Line", lists[2], ints[3], colors[1], "func");
  QGroupBox *each = curveGroup("Each Function Line", lists[3], ints[4], colors[2], "each");

  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(Label("Name :"));
  nameRow->addWidget(fitCombo, 1);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addWidget(data);
  layout->addWidget(func);
  layout->addWidget(each);
  layout->addWidget(Buttons());

  // Filled before ShowStyle and before the connect, so the first fit's style is shown once and
  // filling runs no slot.
  FillFitCombo(*fitCombo, *doc.fitlib);
  ShowStyle();

  connect(fitCombo, &QComboBox::currentIndexChanged, this, &CpelkoPlotDlg::ShowStyle);
}

// Creates the three edits into color.rgb, named from group, e.g. "dataRedEdit", and a "..." button
// named e.g. "dataColorButton" that runs the chooser for that field.
QWidget *CpelkoPlotDlg::ColorRow(ColorField &color, const char *group) {
  static const char *const component[] = {"Red", "Green", "Blue"};
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (std::size_t k = 0; k < color.rgb.size(); ++k) {
    color.rgb[k] = NumberEdit(QString::fromLatin1(group) + QString::fromLatin1(component[k]) +
                              QStringLiteral("Edit"));
    layout->addWidget(color.rgb[k]);
  }
  auto *choose = Button("...", (std::string(group) + "ColorButton").c_str());
  choose->setMaximumWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("......")) + 16);
  layout->addWidget(choose);
  layout->addStretch();
  // The lambda refers to the element of the colors member that was passed in.
  connect(choose, &QPushButton::clicked, this, [this, &color] { ChooseColor(color); });
  return row;
}

void CpelkoPlotDlg::SetColorChooser(ColorChooser chooser) { chooseColor = std::move(chooser); }

void CpelkoPlotDlg::ChooseColor(const ColorField &color) {
  const std::optional<QColor> chosen = chooseColor(this);
  if (!chosen) return;
  // Written as decimal text in the order red, green, blue, the same order ShowStyle and SaveStyle
  // use for rgb.
  color.rgb[0]->setText(QString::number(chosen->red()));
  color.rgb[1]->setText(QString::number(chosen->green()));
  color.rgb[2]->setText(QString::number(chosen->blue()));
}

void CpelkoPlotDlg::ShowStyle() {
  const int index = fitCombo->currentIndex();
  if (index < 0) return;
  // The combo index is both the fit's position and its style slot; the static_assert checks that
  // maxFit does not exceed maxStyles.
  const PlotStyle &style = doc.plotStyle[index];
  for (const ListField &list : lists) {
    const int value = style.*list.field;
    // A stored value outside the items clears the selection: marker 20 against 15 names gives
    // index −1, which SaveStyle would then store.
    list.box->setCurrentIndex(value >= 0 && value < list.box->count() ? value : -1);
  }
  for (const IntField &number : ints) number.edit->setText(QString::number(style.*number.field));
  for (const ColorField &color : colors) {
    for (std::size_t k = 0; k < color.rgb.size(); ++k) {
      // k follows the edits' order: 0 red, 1 green, 2 blue.
      color.rgb[k]->setText(
          QString::number(ColorComponent(style.*color.field, static_cast<int>(k))));
    }
  }
  errorBarsCheck->setChecked(style.errorBars != 0);
}

void CpelkoPlotDlg::SaveStyle() {
  const int index = fitCombo->currentIndex();
  if (index < 0) return;
  PlotStyle &style = doc.plotStyle[index];
  // Each box is read with LeadingInt and stored with no range check; the three colour components
  // are joined by ComposeColor.
  const auto read = [](const QLineEdit *edit) { return LeadingInt(edit->text().toStdString()); };
  for (const ListField &list : lists) style.*list.field = list.box->currentIndex();
  for (const IntField &number : ints) style.*number.field = read(number.edit);
  for (const ColorField &color : colors) {
    style.*color.field = ComposeColor(read(color.rgb[0]), read(color.rgb[1]), read(color.rgb[2]));
  }
  // Stored as 1 or 0, while ShowStyle counts any nonzero value as checked.
  style.errorBars = errorBarsCheck->isChecked() ? 1 : 0;
  doc.SetModifiedFlag(true);
}

bool CpelkoPlotDlg::Save() {
  // Always succeeds, so OK closes the dialog after writing the style.
  SaveStyle();
  return true;
}
