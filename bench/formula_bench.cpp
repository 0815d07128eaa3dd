// A model typed as a formula beside the built-in model it spells: Error and
// DError of three Gaussians on 10^5 points on one thread (items per second
// count points), and a Levenberg-Marquardt fit of them from a start off the
// optimum on every core; typed:1 is the formula, typed:0 type Gauss.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/parallel.h"
#include "pelko/pelkolib.h"
#include "tests/support/threegaussians.h"

namespace {

constexpr int kPoints = 100000;

// The Gaussian with its parameters in type Gauss's order.
const char *const typedGauss = "a*exp(-(x-m)^2/(2*s^2))/(s*sqrt(2*pi))";

std::unique_ptr<Cfit> Fit(bool typed) {
  std::unique_ptr<Cfit> gauss = ThreeGaussians(kPoints);
  if (!typed) return gauss;
  auto formula = std::make_unique<Cformula>();
  formula->SetFormula(typedGauss);
  for (int k = 0; k < 9; ++k) formula->AddParm(gauss->parm[k], 0);
  for (int j = 0; j < kPoints; ++j) formula->AddData(gauss->x[j], gauss->y[j]);
  return formula;
}

void BM_Error(benchmark::State &state) {
  SetWorkerLimit(1);
  auto fit = Fit(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(fit->Error());
  state.SetItemsProcessed(state.iterations() * kPoints);
  SetWorkerLimit(0);
}

void BM_DError(benchmark::State &state) {
  SetWorkerLimit(1);
  auto fit = Fit(state.range(0));
  for (auto _ : state) {
    fit->DError();
    benchmark::DoNotOptimize(fit->dparm[0]);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  SetWorkerLimit(0);
}

void BM_LMFit(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto fit = Fit(state.range(0));
    state.ResumeTiming();
    benchmark::DoNotOptimize(fit->LMFit());
  }
}

}  // namespace

BENCHMARK(BM_Error)->ArgName("typed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DError)->ArgName("typed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LMFit)->ArgName("typed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
