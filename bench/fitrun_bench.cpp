// The run dialogs' cost. A conjugate-gradient run to convergence, once
// called directly and once driven through the CG Fit dialog: worker thread,
// timer, and the look at error and correlation under the fit's lock on
// every tick. The dialog is timed from the click on Run until it is idle
// again, with a tick of 100 ms instead of 1000 ms: ten times the watching
// work of the real dialog, and the end of the run seen within 100 ms. And
// the time one tick keeps the window thread busy during a large annealing
// run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

#include "document/pelkodoc.h"
#include "gui/run/cgfitdlg.h"
#include "gui/run/safitdlg.h"
#include "pelko/pelkolib.h"
#include "tests/support/testdata.h"

namespace {

constexpr int tickMs = 100;

// Three Gaussian peaks, 10,000 noisy points of the synthetic reference set,
// from its start vector; the run converges on the reference optimum.
Cfit *AddGauss3(CpelkoDoc &doc) {
  Cfit &fit = *doc.fitlib->AddFit("gauss3", "Gauss");
  std::ifstream in(TestDataPath("synthetic/gauss3_M10000.txt"));
  double x, y;
  while (in >> x >> y) fit.AddData(x, y);
  if (fit.GetnData() == 0) return nullptr;
  for (double p : {3.45, 3.3, 0.51, 4.25, 4.5, 1.08, 2.4, 7.7, 0.575}) fit.AddParm(p, 0);
  // A first step of 0.1 overshoots along the large gradient of many points.
  fit.SetCGParm(1e-4, 1e-20);
  fit.SaveParm();
  return &fit;
}

void BM_CGFitDirect(benchmark::State &state) {
  CpelkoDoc doc;
  Cfit *fit = AddGauss3(doc);
  if (!fit) return state.SkipWithError("cannot read the reference data");
  int result = -1;
  for (auto _ : state) {
    fit->LoadParm();
    result = fit->CGFit();
  }
  state.counters["iterations"] = fit->GetCount();
  if (result != kFitFinished) state.SkipWithError("the run did not converge");
}

void BM_CGFitThroughDialog(benchmark::State &state) {
  CpelkoDoc doc;
  Cfit *fit = AddGauss3(doc);
  if (!fit) return state.SkipWithError("cannot read the reference data");
  for (auto _ : state) {
    fit->LoadParm();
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
  state.counters["iterations"] = fit->GetCount();
}

// One tick of the SA Fit dialog while annealing a million points holds the
// fit's lock for whole sweeps of tens of milliseconds: the tick itself must
// stay short, as it runs on the window thread.
void BM_TickDuringAnnealing(benchmark::State &state) {
  CpelkoDoc doc;
  Cfit &fit = *doc.fitlib->AddFit("peak", "Gauss");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const double x = 10.0 * i / (n - 1), u = x - 5;
    fit.AddData(x, 4 * std::exp(-0.5 * u * u) + 0.01 * std::sin(7 * x));
  }
  for (double p : {8.0, 4.5, 1.5}) fit.AddParm(p, 0);
  fit.SetSAParm(0.01, 1, 0, 1000);  // ends only by Stop
  CpelkoSAFitDlg dlg(doc, [] {});
  dlg.findChild<QPushButton *>(QStringLiteral("runButton"))->click();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    dlg.OnTimer();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  state.counters["sweeps"] = fit.GetCount();
  dlg.findChild<QPushButton *>(QStringLiteral("stopButton"))->click();
  while (dlg.IsRunning()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    dlg.OnTimer();
  }
}

BENCHMARK(BM_TickDuringAnnealing)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);
BENCHMARK(BM_CGFitDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CGFitThroughDialog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
