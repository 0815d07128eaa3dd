// The Data dialog on a large fit: opening it (the text of every point built
// and set into the edit box) and applying the text back (read, stored,
// rescaled and shown again), with the text work on its own for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <string>

#include "document/pelkodoc.h"
#include "gui/datadlg.h"
#include "texts/datatext.h"

namespace {

// A fit with n points of realistic values, every tenth with error bars.
Cfit &LargeFit(CpelkoDoc &doc, int n) {
  Cfit &fit = *doc.fitlib->AddFit("Large", 0);
  for (int i = 0; i < n; ++i) {
    const double x = 0.001 * i + 0.1234567, y = 1000 * std::sin(x) + 3.25;
    if (i % 10 == 0) {
      fit.AddData(x, y, y - 0.5, y + 0.5);
    } else {
      fit.AddData(x, y);
    }
  }
  return fit;
}

void BM_OpenDataDlg(benchmark::State &state) {
  CpelkoDoc doc;
  LargeFit(doc, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CpelkoDataDlg dlg(doc, [] {});
    dlg.show();
    benchmark::DoNotOptimize(&dlg);
  }
}

void BM_ApplyDataDlg(benchmark::State &state) {
  CpelkoDoc doc;
  Cfit &fit = LargeFit(doc, static_cast<int>(state.range(0)));
  CpelkoDataDlg dlg(doc, [] {});
  dlg.show();
  // One edit by the user; the text then counts as changed for every Apply.
  auto *edit = dlg.findChild<QPlainTextEdit *>(QStringLiteral("dataEdit"));
  edit->moveCursor(QTextCursor::End);
  edit->insertPlainText(QStringLiteral(" "));
  auto *apply = dlg.findChild<QPushButton *>(QStringLiteral("applyButton"));
  for (auto _ : state) apply->click();
  if (fit.GetnData() != state.range(0)) state.SkipWithError("points lost");
}

void BM_FormatFitData(benchmark::State &state) {
  CpelkoDoc doc;
  Cfit &fit = LargeFit(doc, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FormatFitData(fit));
}

void BM_ApplyDataText(benchmark::State &state) {
  CpelkoDoc doc;
  Cfit &fit = LargeFit(doc, static_cast<int>(state.range(0)));
  const std::string text = FormatFitData(fit);
  for (auto _ : state) StoreDataRead(doc, fit, ReadDataText(text));
}

BENCHMARK(BM_OpenDataDlg)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyDataDlg)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFitData)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyDataText)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
