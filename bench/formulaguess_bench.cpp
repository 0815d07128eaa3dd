// Guess for a typed formula, from its data alone: a decay with an offset
// (formula:0) and a damped sine (formula:1) on 500 and 10^5 points with a
// little noise; the time includes the final Levenberg-Marquardt fit on
// every point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "analysis/guess.h"
#include "pelko/pelkolib.h"

namespace {

struct Case {
  const char *formula;
  std::vector<double> parm;
};

const Case cases[] = {{"A*exp(-x/tau) + c", {3, 1.7, 0.5}},
                      {"amp*exp(-x/t)*sin(2*pi*x/T + phi)", {3, 4, 2.5, 0.6}}};

void BM_GuessFormula(benchmark::State &state) {
  const Case &c = cases[state.range(0)];
  const int n = static_cast<int>(state.range(1));
  Cformula model;
  model.SetFormula(c.formula);
  for (double p : c.parm) model.AddParm(p, 0);
  std::vector<double> x(n), y(n);
  for (int j = 0; j < n; ++j) {
    x[j] = 10.0 * j / (n - 1);
    const double h = std::sin(j * 12.9898 + 78.233) * 43758.5453;
    y[j] = model.Func(x[j]) + 0.02 * (h - std::floor(h) - 0.5);
  }
  for (auto _ : state) {
    const GuessResult g = GuessFormula(c.formula, x.data(), y.data(), n, "1");
    if (!g.Ok()) state.SkipWithError(g.error.c_str());
    benchmark::DoNotOptimize(g.parm.data());
  }
}

}  // namespace

BENCHMARK(BM_GuessFormula)
    ->ArgNames({"formula", "points"})
    ->ArgsProduct({{0, 1}, {500, 100000}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
