/*
 * Lets the user choose which columns of a previewed data file give x, y and the error bars. The
 * constructor shows the preview rows in a read-only table, headed by column number and name and by
 * source line number, and starts the choice boxes from DefaultColumnChoice. ChooseColumns skips
 * the dialog for files of two columns or fewer and when a test hook is installed. Otherwise it
 * returns the accepted choice, or nothing on Cancel.
 */
#include "gui/importdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "gui/testhook.h"

namespace {

// The order matches the error box's items: 0 is None, 1 a σ column, 2 low and high ends.
enum ErrorChoice { noErrors, sigmaColumn, lowHighColumns };

// Column index 2 named "Time" is titled "3: Time"; an unnamed one is titled just "3".
QString ColumnTitle(const DataPreview &preview, int column) {
  const std::string name = preview.layout.Name(column);
  QString title = QString::number(column + 1);
  if (!name.empty()) title += QStringLiteral(": ") + QString::fromStdString(name);
  return title;
}

QComboBox *ColumnCombo(const DataPreview &preview, int columns, int chosen, const char *name) {
  auto *combo = new QComboBox;
  combo->setObjectName(QString::fromLatin1(name));
  for (int k = 0; k < columns; ++k) combo->addItem(ColumnTitle(preview, k));
  // The clamp keeps the selection within the listed columns, from 0 to columns - 1.
  combo->setCurrentIndex(std::clamp(chosen, 0, columns - 1));
  return combo;
}

}  // namespace

CpelkoImportDlg::CpelkoImportDlg(const DataPreview &preview, QWidget *parent)
    : CpelkoDlg(QStringLiteral("Import"), parent) {
  // At least two columns are listed, so the x and y boxes always offer two choices, even for a
  // one-column layout.
  const int columns = std::max(preview.layout.columns, 2);
  auto *table = new QTableWidget(static_cast<int>(preview.rows.size()), columns);
  table->setObjectName(QStringLiteral("previewTable"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList titles;
  for (int k = 0; k < columns; ++k) titles << ColumnTitle(preview, k);
  table->setHorizontalHeaderLabels(titles);
  QStringList lineNumbers;
  for (std::size_t r = 0; r < preview.rows.size(); ++r) {
    // rowLines is read in step with rows, so it must hold at least one line number per preview
    // row.
    lineNumbers << QString::number(preview.rowLines[r]);
    const std::vector<std::string> &row = preview.rows[r];
    // Cells past the listed columns are dropped; shorter rows leave empty cells.
    for (std::size_t k = 0; k < row.size() && k < static_cast<std::size_t>(columns); ++k) {
      table->setItem(static_cast<int>(r), static_cast<int>(k),
                     new QTableWidgetItem(QString::fromStdString(row[k])));
    }
  }
  table->setVerticalHeaderLabels(lineNumbers);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

  auto *separator = new QLabel(QStringLiteral("Separator: ") +
                               QString::fromStdString(FormatText(preview.layout.format)));
  separator->setObjectName(QStringLiteral("separatorLabel"));

  // The dialog takes the default choice as present for this preview.
  const DataColumns defaults = *DefaultColumnChoice(preview);
  xCombo = ColumnCombo(preview, columns, defaults.x, "xCombo");
  yCombo = ColumnCombo(preview, columns, defaults.y, "yCombo");
  errorCombo = new QComboBox;
  errorCombo->setObjectName(QStringLiteral("errorCombo"));
  errorCombo->addItems({QStringLiteral("None"), QStringLiteral("\u03c3 (y \u00b1 \u03c3)"),
                        QStringLiteral("Low and high ends")});
  // Maps the default error kind onto the error box's index.
  errorCombo->setCurrentIndex(defaults.errors == ErrorBars::sigma     ? sigmaColumn
                              : defaults.errors == ErrorBars::lowHigh ? lowHighColumns
                                                                      : noErrors);
  lowCombo = ColumnCombo(preview, columns, defaults.low, "lowCombo");
  highCombo = ColumnCombo(preview, columns, defaults.high, "highCombo");

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("x :"), xCombo);
  form->addRow(QStringLiteral("y :"), yCombo);
  form->addRow(QStringLiteral("Error bars :"), errorCombo);
  form->addRow(QStringLiteral("\u03c3 or low end :"), lowCombo);
  form->addRow(QStringLiteral("High end :"), highCombo);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Changing the error kind enables the fitting column boxes; changing x or y moves the error-bar
  // columns off them.
  connect(errorCombo, &QComboBox::currentIndexChanged, this, &CpelkoImportDlg::ShowErrorColumns);
  connect(xCombo, &QComboBox::currentIndexChanged, this, &CpelkoImportDlg::KeepBarsApart);
  connect(yCombo, &QComboBox::currentIndexChanged, this, &CpelkoImportDlg::KeepBarsApart);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(table);
  layout->addWidget(separator);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(560, 480);
  // Called once by hand because the default error index was set before the signal was connected.
  ShowErrorColumns();
}

void CpelkoImportDlg::ShowErrorColumns() {
  // The low box serves as the σ column or the low end, so it is enabled for both kinds; the high
  // box only for low and high ends.
  lowCombo->setEnabled(errorCombo->currentIndex() != noErrors);
  highCombo->setEnabled(errorCombo->currentIndex() == lowHighColumns);
}

// A column chosen for x or y leaves the error bar's.
void CpelkoImportDlg::KeepBarsApart() {
  // BarsApart gets the column count from the low box, which lists every column.
  const DataColumns apart = BarsApart(Columns(), lowCombo->count());
  // Only x and y are connected to this slot, so moving the error-bar boxes here does not call it
  // again.
  lowCombo->setCurrentIndex(apart.low);
  highCombo->setCurrentIndex(apart.high);
}

DataColumns CpelkoImportDlg::Columns() const {
  DataColumns chosen;
  chosen.x = xCombo->currentIndex();
  chosen.y = yCombo->currentIndex();
  chosen.errors = errorCombo->currentIndex() == sigmaColumn      ? ErrorBars::sigma
                  : errorCombo->currentIndex() == lowHighColumns ? ErrorBars::lowHigh
                                                                 : ErrorBars::none;
  chosen.low = lowCombo->currentIndex();
  chosen.high = highCombo->currentIndex();
  return chosen;
}

std::optional<DataColumns> ChooseColumns(const DataPreview &preview, QWidget *parent) {
  // Two columns or fewer leave no choice to make: the default is returned with no hook or dialog.
  if (preview.layout.columns <= 2) return DefaultColumnChoice(preview);
  // A hook installed by tests answers in place of the dialog, but only for previews with more than
  // two columns.
  if (const ColumnChoice &hook = InstalledHook<ColumnChoice>()) return hook(preview);
  CpelkoImportDlg dlg(preview, parent);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.Columns();
}

// Returns the hook it replaces, so a caller can put that one back later.
ColumnChoice SetColumnChoiceHook(ColumnChoice hook) { return InstallHook(std::move(hook)); }
