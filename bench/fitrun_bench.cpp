// A conjugate-gradient run to convergence, once called directly and once
// driven through the CG Fit dialog: worker thread, timer, and the dialog's
// look at count, error and correlation under the fit's lock on every tick.
// The dialog is timed from the click on Run until it is idle again, with a
// tick of 100 ms instead of 1000 ms: ten times the watching work of the
// real dialog, and the end of the run seen within 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cmath>

#include "app/pelkodoc.h"
#include "engine/pelkolib.h"
#include "fitrun/cgfitdlg.h"

namespace {

constexpr int tickMs = 100;

// Two overlapping Gaussian peaks sampled at n points, fitted from a start
// off in every parameter.
Cfit &AddPeaks(CpelkoDoc &doc, int n) {
  doc.fitlib->ClearFit();
  Cfit &fit = *doc.fitlib->AddFit("peaks", "Gauss");
  for (int i = 0; i < n; ++i) {
    const double x = 10.0 * i / (n - 1);
    const double a = x - 4, b = x - 6.5;
    fit.AddData(x, 30 * std::exp(-0.5 * a * a) + 20 * std::exp(-b * b) + 0.05 * std::sin(13 * x));
  }
  for (double p : {60.0, 3.6, 1.3, 30.0, 6.9, 0.5}) fit.AddParm(p, 0);
  fit.SetCGParm(0.1, 1e-9 * n);
  fit.SaveParm();
  return fit;
}

void BM_CGFitDirect(benchmark::State &state) {
  CpelkoDoc doc;
  Cfit &fit = AddPeaks(doc, static_cast<int>(state.range(0)));
  int result = -1;
  for (auto _ : state) {
    fit.LoadParm();
    result = fit.CGFit();
  }
  state.counters["iterations"] = fit.GetCount();
  if (result != 0) state.SkipWithError("the run did not converge");
}

void BM_CGFitThroughDialog(benchmark::State &state) {
  CpelkoDoc doc;
  Cfit &fit = AddPeaks(doc, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fit.LoadParm();
    QEventLoop loop;
    // Without "Updata Graph" the dialog repaints only when it sees the end.
    CpelkoCGFitDlg dlg(doc, [&loop] { loop.quit(); });
    dlg.SetTickInterval(tickMs);
    const auto start = std::chrono::steady_clock::now();
    dlg.findChild<QPushButton *>(QStringLiteral("runButton"))->click();
    loop.exec();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const QString outcome = dlg.findChild<QLineEdit *>(QStringLiteral("stateEdit"))->text();
    if (outcome != QStringLiteral("Fitting is finished.")) state.SkipWithError("no convergence");
  }
  state.counters["iterations"] = fit.GetCount();
}

constexpr int points = 200000;
BENCHMARK(BM_CGFitDirect)->Arg(points)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CGFitThroughDialog)
    ->Arg(points)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
