/*
 * Shows one fit's report in a read-only table. ShowFit builds the report text, splits it into rows
 * at newlines and into cells at tabs, and puts one cell in each table item. The same text is kept
 * for Copy. Choosing another name in the box rebuilds everything through ShowFit. The correlation
 * matrix fills the last rows, and its off-diagonal entries beyond the threshold are coloured.
 */
#include "gui/resultsdlg.h"

#include <QBrush>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <sstream>
#include <vector>

#include "document/pelkodoc.h"
#include "gui/fitcombo.h"
#include "texts/reporttext.h"

namespace {

constexpr double kStrongCorrelation = 0.95;

// Rows may differ in length: "a\tb\n\tc" gives {"a","b"} and {"","c"}, and a trailing tab gives an
// empty last cell.
std::vector<std::vector<std::string>> Cells(const std::string &text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    rows.push_back(std::move(cells));
  }
  return rows;
}

}  // namespace

// With no fits the index is -1, which the other constructor ignores, so the combo keeps its own
// selection.
CpelkoResultsDlg::CpelkoResultsDlg(CpelkoDoc &doc, QWidget *parent)
    : CpelkoResultsDlg(doc, doc.fitlib->GetnFit() - 1, parent) {}

CpelkoResultsDlg::CpelkoResultsDlg(CpelkoDoc &doc, int fitIndex, QWidget *parent)
    : QDialog(parent), doc(doc) {
  setWindowTitle(QStringLiteral("Results"));
  nameBox = new QComboBox;
  nameBox->setObjectName(QStringLiteral("nameBox"));
  outcomeLabel = new QLabel;
  outcomeLabel->setObjectName(QStringLiteral("outcomeLabel"));
  outcomeLabel->setWordWrap(true);
  outcomeLabel->setStyleSheet(QStringLiteral("font-weight: bold"));
  table = new QTableWidget;
  table->setObjectName(QStringLiteral("results"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  QPushButton *copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("copyButton"));
  connect(copy, &QPushButton::clicked, this, &CpelkoResultsDlg::Copy);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Name :"), nameBox);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(outcomeLabel);
  layout->addWidget(table);
  layout->addWidget(buttons);
  resize(720, 560);

  FillFitCombo(*nameBox, *doc.fitlib);
  // An out-of-range index leaves whatever FillFitCombo selected.
  if (fitIndex >= 0 && fitIndex < nameBox->count()) nameBox->setCurrentIndex(fitIndex);
  // Connected after the first selection, so ShowFit runs only once during construction, through
  // the call below.
  connect(nameBox, &QComboBox::currentIndexChanged, this, &CpelkoResultsDlg::ShowFit);
  ShowFit(nameBox->currentIndex());
}

void CpelkoResultsDlg::ShowFit(int index) {
  // The table and the kept text are both reset first, so a missing fit leaves Copy with nothing to
  // copy.
  table->clear();
  text.clear();
  outcomeLabel->hide();
  Cfit *fit = index >= 0 ? doc.fitlib->GetFit(index) : nullptr;
  if (!fit) {
    table->setRowCount(0);
    return;
  }
  const FitReport report = MakeFitReport(*fit, doc.runRecords.Get(*fit));
  if (!report.converged) {
    outcomeLabel->setText(QStringLiteral("Last run: ") + QString::fromStdString(report.outcome));
    outcomeLabel->show();
  }
  text = ReportText(report);
  const std::vector<std::vector<std::string>> rows = Cells(text);
  size_t columns = 0;
  // The widest row sets the column count, and shorter rows leave their trailing columns empty.
  for (const auto &row : rows) columns = std::max(columns, row.size());
  table->setRowCount(static_cast<int>(rows.size()));
  table->setColumnCount(static_cast<int>(columns));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      table->setItem(static_cast<int>(r), static_cast<int>(c),
                     new QTableWidgetItem(QString::fromStdString(rows[r][c])));
  // The correlation matrix closes the text: one row per parameter.
  const size_t n = report.parameters.size();
  // The matrix is taken to be the last n rows: with 3 parameters and 20 rows, it is rows 17 to 19.
  // Its values sit from column 1 on, which is why the item looked up below is at b + 1.
  const size_t first = rows.size() - n;
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b) {
      const double r = report.correlation[a * n + b];
      // The diagonal is skipped. The negated test also skips NaN, since every comparison with NaN
      // is false. An r of -0.97 is coloured, and 0.95 exactly is not.
      if (a == b || !(std::fabs(r) > kStrongCorrelation)) continue;
      // item() gives null where a row has fewer cells, so a short row is passed over.
      if (QTableWidgetItem *item =
              table->item(static_cast<int>(first + a), static_cast<int>(b + 1)))
        item->setBackground(QBrush(QColor(255, 190, 190)));
    }
  table->resizeColumnsToContents();
}

void CpelkoResultsDlg::Copy() {
  // Copies the report text with its tabs and newlines, not the table's items.
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
