// Levenberg-Marquardt on three Gaussians from 1,000 to 1,000,000 points:
// Cfit::LMFit beside GSL's gsl_multifit_nlinear (when found) on the same
// data in the same run, with the run's result, iterations, evaluations and
// final error as counters.
//
// With --write-data=DIR it first writes each data set as DIR/gauss3_N.txt
// (x y per line) and DIR/gauss3_N.pelko (one Gauss fit at the start
// values), for bench/scipy_lm.py and for timing the whole program:
//   time build/bin/pelko DIR/gauss3_1000000.pelko --fit 0 --method lm
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/benchoption.h"
#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#ifdef PELKO_HAVE_GSL
#include "bench/gsllm.h"
#endif

namespace {

const std::vector<double> trueParms = {3, 3, 0.6, 5, 5, 0.9, 2, 7, 0.5};
const std::vector<double> startParms = {3.45, 3.3, 0.51, 4.25, 4.5, 1.08, 2.4, 7.7, 0.575};
const long sizes[] = {1000, 10000, 100000, 1000000};

// splitmix64: a fixed sequence on every machine.
class CSplitMix {
 public:
  explicit CSplitMix(uint64_t seed) : s_(seed) {}
  double Uniform() {  // in (0, 1]
    uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return ((z ^ (z >> 31)) >> 11) * 0x1p-53 + 0x1p-53;
  }
  double Normal() {  // Box-Muller
    const double r = std::sqrt(-2 * std::log(Uniform()));
    return r * std::cos(6.283185307179586 * Uniform());
  }

 private:
  uint64_t s_;
};

struct CData {
  std::vector<double> x, y;
};

// x = 10·j/n on [0, 10), the three Gaussians plus noise of sd 0.0222 (1% of
// the highest point).
CData Gauss3(long n) {
  std::unique_ptr<Cfit> model(Cgauss::Create());
  for (double p : trueParms) model->AddParm(p, 0);
  CSplitMix rng(20240611 + n);
  CData data;
  for (long j = 0; j < n; ++j) {
    const double x = 10.0 * j / n;
    data.x.push_back(x);
    data.y.push_back(model->Func(x) + 0.0222 * rng.Normal());
  }
  return data;
}

const CData &DataOf(long n) {
  static std::vector<std::pair<long, CData>> cache;
  for (const auto &[size, data] : cache)
    if (size == n) return data;
  cache.emplace_back(n, Gauss3(n));
  return cache.back().second;
}

void Fill(Cfit &fit, const CData &data) {
  fit.ClearData();
  for (size_t j = 0; j < data.x.size(); ++j) fit.AddData(data.x[j], data.y[j]);
  fit.ClearParm();
  for (double p : startParms) fit.AddParm(p, 0);
}

void BenchLMFit(benchmark::State &state) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("gauss3", "Gauss");
  const CData &data = DataOf(state.range(0));
  int result = -1;
  for (auto _ : state) {
    state.PauseTiming();
    Fill(*fit, data);
    state.ResumeTiming();
    result = fit->LMFit();
  }
  int nFunc, nJac;
  fit->GetLMEvaluations(&nFunc, &nJac);
  state.counters["result"] = result;
  state.counters["iter"] = fit->GetCount();
  state.counters["nfev"] = nFunc;
  state.counters["njev"] = nJac;
  state.counters["error"] = fit->Error();
}

#ifdef PELKO_HAVE_GSL
void BenchGsl(benchmark::State &state) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("gauss3", "Gauss");
  const CData &data = DataOf(state.range(0));
  Fill(*fit, data);
  CGslLM gsl(*fit, 1e-10, 1e-10, 1000);
  CGslOutcome out;
  for (auto _ : state) {
    state.PauseTiming();
    Fill(*fit, data);
    state.ResumeTiming();
    out = gsl.Run();
  }
  state.counters["result"] = out.status;
  state.counters["iter"] = out.iterations;
  state.counters["nfev"] = out.nFunc;
  state.counters["njev"] = out.nJac;
  state.counters["error"] = out.error;
}
#endif

bool WriteData(const std::string &dir) {
  for (long n : sizes) {
    const CData &data = DataOf(n);
    const std::string base = dir + "/gauss3_" + std::to_string(n);
    std::FILE *text = std::fopen((base + ".txt").c_str(), "w");
    if (!text) return false;
    for (size_t j = 0; j < data.x.size(); ++j)
      std::fprintf(text, "%.17g %.17g\n", data.x[j], data.y[j]);
    if (std::fclose(text) != 0) return false;
    CpelkoDoc doc;
    doc.OnNewDocument();
    Cfit *fit = doc.fitlib->AddFit("gauss3", "Gauss");
    Fill(*fit, data);
    doc.AutoScale();
    if (!doc.OnSaveDocument(base + ".pelko").empty()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  const std::string folder = TakeOption(argc, argv, "--write-data");
  if (!folder.empty() && !WriteData(folder)) {
    std::fprintf(stderr, "cannot write the data files into %s\n", folder.c_str());
    return 1;
  }
  for (long n : sizes) {
    benchmark::RegisterBenchmark("LMFit/gauss3", BenchLMFit)->Arg(n)->Unit(benchmark::kMillisecond);
#ifdef PELKO_HAVE_GSL
    benchmark::RegisterBenchmark("GSL/gauss3", BenchGsl)->Arg(n)->Unit(benchmark::kMillisecond);
#endif
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
