// The Results window: the report of the chosen fit cell by cell, strong
// correlations marked, Copy giving the same text to the clipboard.
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QTableWidget>
#include <cmath>

#include "gui/resultsdlg.h"
#include "tests/gui/dialogtest.h"
#include "texts/reporttext.h"

namespace {

class ResultsDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    // "Line" has two parameter values and four points, and can be chosen as combo index 0.
    AddFit("Line", 3, {{1.0, 0}, {0.0, 0}}, {{0, 1}, {1, 3.1}, {2, 4.9}, {3, 7.2}});
    // Two Gaussians on the same centre: their amplitudes and widths are
    // almost interchangeable.
    Cfit &twins = AddFit("Twins", 0, {{2.0, 0}, {5.0, 1}, {1.0, 0}, {1.0, 0}, {5.0, 1}, {2.0, 0}});
    // Sixty points at x = 0 to 11.8 in steps of 0.2, each the model value plus at most 0.01.
    for (int j = 0; j < 60; ++j) {
      const double x = 0.2 * j;
      twins.AddData(x, twins.Func(x) + 0.01 * std::sin(3.3 * j));
    }
  }

  // A cell with no item reads as an empty string, so it can match a missing tab field.
  QString Cell(QTableWidget &table, int row, int column) {
    QTableWidgetItem *item = table.item(row, column);
    return item ? item->text() : QString();
  }
};

TEST_F(ResultsDlgTest, ShowsTheReportOfTheChosenFitAndCopiesIt) {
  CpelkoResultsDlg dlg(doc);
  dlg.show();
  auto &names = Control<QComboBox>(dlg, "nameBox");
  auto &table = Control<QTableWidget>(dlg, "results");
  ASSERT_EQ(names.count(), 2);
  for (int index : {0, 1}) {
    names.setCurrentIndex(index);
    // The expected text is built from the same fit with the shared report code, so the table is
    // compared against it cell by cell.
    const std::string want = ReportText(MakeFitReport(*doc.fitlib->GetFit(index), {}));
    const QStringList lines = QString::fromStdString(want).split('\n');
    // Splitting text that ends in "\n" yields a final empty string, so the table has one row
    // fewer.
    ASSERT_EQ(table.rowCount(), lines.size() - 1);  // the text ends in a line feed
    for (int r = 0; r < table.rowCount(); ++r) {
      const QStringList cells = lines[r].split('\t');
      for (int c = 0; c < table.columnCount(); ++c)
        EXPECT_EQ(Cell(table, r, c), c < cells.size() ? cells[c] : QString()) << r << "," << c;
    }
    Click(dlg, "copyButton");
    // Copy must give the report text exactly, including the final line feed.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), want);
  }
}

TEST_F(ResultsDlgTest, MarksCorrelationsAboveNinetyFivePercentOnly) {
  CpelkoResultsDlg dlg(doc);
  dlg.show();
  Control<QComboBox>(dlg, "nameBox").setCurrentIndex(1);
  auto &table = Control<QTableWidget>(dlg, "results");
  const FitReport report = MakeFitReport(*doc.fitlib->GetFit(1), {});
  ASSERT_EQ(report.errorState, kLMErrorsAvailable);
  // Twins has six parameters, and its correlation matrix fills the table's last six rows.
  const int n = 6, first = table.rowCount() - n;
  int marked = 0;
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      QTableWidgetItem *item = table.item(first + a, b + 1);
      const double r = report.correlation[a * n + b];
      // A cell is marked only off the diagonal and only when |r| exceeds 0.95; a cell with r =
      // 0.95 exactly stays unmarked.
      const bool strong = a != b && std::fabs(r) > 0.95;
      marked += strong;
      EXPECT_EQ(item && item->background().style() != Qt::NoBrush, strong) << a << "," << b;
    }
  }
  EXPECT_GT(marked, 0) << "the twin terms correlate strongly";
}

}  // namespace
