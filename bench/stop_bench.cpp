// How soon a run on a million points and twenty Gaussian terms (60 free
// parameters) ends after SetStop, for annealing, conjugate gradients and
// Levenberg-Marquardt: each run is stopped after it has run for a while
// (a different while each time, so that the stop meets it at different
// points of its work), and the time from SetStop to the run's end is the
// benchmark's time; "slowest" is the longest of them. Also the time LMFit
// takes to refuse a problem of 6,000 free parameters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "pelko/pelkolib.h"

namespace {

using Clock = std::chrono::steady_clock;

// terms Gaussians spread over [0, 100] on n points, started 10% off.
std::unique_ptr<Cfit> ManyGaussians(int n, int terms) {
  std::unique_ptr<Cfit> fit(Cgauss::Create());
  for (int t = 0; t < terms; ++t)
    for (double p : {2.0 + t % 3, 100.0 * (t + 0.5) / terms, 1.0}) fit->AddParm(p, 0);
  for (int j = 0; j < n; ++j) {
    const double x = 100.0 * j / n;
    fit->AddData(x, fit->Func(x) + 0.01 * std::sin(7.1 * j));
  }
  for (int k = 0; k < fit->nParmTotal; ++k) fit->parm[k] *= k % 2 ? 1.1 : 0.9;
  fit->SaveParm();
  return fit;
}

void BenchStop(benchmark::State &state, int (Cfit::*run)()) {
  static std::unique_ptr<Cfit> fit = ManyGaussians(1000000, 20);
  fit->SetCGParm(1e-4, 1e-20);
  fit->SetSAParm(0.01, 1, 0, 100);  // runs until stopped
  double slowest = 0;
  int round = 0, result = -1;
  for (auto _ : state) {
    fit->LoadParm();
    std::future<int> running = std::async(std::launch::async, [&] { return (fit.get()->*run)(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 + 370 * (round++ % 5)));
    const Clock::time_point asked = Clock::now();
    fit->SetStop();
    result = running.get();
    const double seconds = std::chrono::duration<double>(Clock::now() - asked).count();
    slowest = std::max(slowest, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["slowest_s"] = slowest;
  state.counters["result"] = result;
}

void BenchRefuse(benchmark::State &state) {
  std::unique_ptr<Cfit> fit = ManyGaussians(30000, 2000);
  int result = -1;
  for (auto _ : state) result = fit->LMFit();
  state.counters["result"] = result;
}

}  // namespace

int main(int argc, char **argv) {
  const struct {
    const char *name;
    int (Cfit::*run)();
  } runs[] = {{"Stop/SA", &Cfit::SAFit}, {"Stop/CG", &Cfit::CGFit}, {"Stop/LM", &Cfit::LMFit}};
  for (const auto &r : runs)
    benchmark::RegisterBenchmark(r.name, BenchStop, r.run)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RefuseLM/6000free", BenchRefuse)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
