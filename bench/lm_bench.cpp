// Levenberg-Marquardt on the reference problems: Cfit::LMFit and, when GSL
// is present, GSL's trust-region LM side by side in the same run. Besides
// the time, each problem reports the run's result code, iterations,
// residual and Jacobian evaluations, final error, and the fewest
// significant digits agreeing with the certified parameters ("digits", where
// they are known) and standard errors ("sdDigits", NIST problems only).
// Powder8 is a generated powder pattern of eight overlapping pseudo-Voigt
// peaks, where several η end at their limits; GSL's driver does not keep
// η in [0, 1], so its error there is not comparable; bench/scipy_powder.py
// fits it with bounds, from the file --write-powder=FILE writes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchoption.h"
#include "bench/lmproblem.h"
#include "pelko/pelkolib.h"
#include "tests/support/powderpattern.h"
#include "tests/support/testdata.h"
#ifdef PELKO_HAVE_GSL
#include "bench/gsllm.h"
#endif

namespace {

void Report(benchmark::State &state, const CLMBenchProblem &problem, int result, int iterations,
            int nFunc, int nJac, double error, const std::vector<double> &parms,
            const std::vector<double> &stdErr) {
  state.counters["result"] = result;
  state.counters["iter"] = iterations;
  state.counters["nfev"] = nFunc;
  state.counters["njev"] = nJac;
  state.counters["error"] = error;
  if (!problem.certified.empty())
    state.counters["digits"] = FewestDigits(problem, parms, problem.certified);
  if (!problem.certSd.empty())
    state.counters["sdDigits"] = stdErr.empty() ? 0 : FewestDigits(problem, stdErr, problem.certSd);
}

void RunLMFit(benchmark::State &state, const CLMBenchProblem &problem) {
  Cpelkolib lib;
  Cfit *fit = MakeFit(lib, problem);
  int result = kFitFailed;
  for (auto _ : state) {
    ResetFit(*fit, problem);
    result = fit->LMFit();
  }
  const int p = fit->GetnParm();
  const bool haveErrors = fit->GetLMErrorState() == kLMErrorsAvailable;
  std::vector<double> parms(problem.start.size()), stdErr(problem.start.size(), 0);
  for (size_t k = 0; k < parms.size(); ++k) {
    double grad;
    int fixed;
    fit->GetParm(k / p, k % p, &parms[k], &grad, &fixed);
    if (haveErrors && !fixed) fit->GetLMError(k / p, k % p, &stdErr[k]);
  }
  if (!haveErrors) stdErr.clear();
  int nFunc, nJac;
  fit->GetLMEvaluations(&nFunc, &nJac);
  Report(state, problem, result, fit->GetCount(), nFunc, nJac, fit->Error(), parms, stdErr);
}

#ifdef PELKO_HAVE_GSL
// GSL's tolerances on the step and the gradient: the loosest at which it
// reaches 6 digits on the NIST problems that it solves.
constexpr double gslTol = 1e-12;

void RunGsl(benchmark::State &state, const CLMBenchProblem &problem) {
  Cpelkolib lib;
  Cfit *fit = MakeFit(lib, problem);
  CGslLM gsl(*fit, gslTol, gslTol, 1000);
  CGslOutcome out;
  for (auto _ : state) {
    ResetFit(*fit, problem);
    out = gsl.Run();
  }
  Report(state, problem, out.status, out.iterations, out.nFunc, out.nJac, out.error, out.parms,
         out.stdErr);
}
#endif

// The powder pattern as "x y" lines after a "# start" line of its start
// parameters, for bench/scipy_powder.py.
bool WritePowder(const std::string &path, const PowderPattern &powder) {
  std::FILE *file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "# start");
  for (double v : powder.start) std::fprintf(file, " %.17g", v);
  std::fprintf(file, "\n");
  for (size_t j = 0; j < powder.x.size(); ++j)
    std::fprintf(file, "%.17g %.17g\n", powder.x[j], powder.y[j]);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char **argv) {
  const PowderPattern powder = MakePowderPattern();
  const std::string powderFile = TakeOption(argc, argv, "--write-powder");
  if (!powderFile.empty() && !WritePowder(powderFile, powder)) {
    std::fprintf(stderr, "cannot write %s\n", powderFile.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  std::vector<CLMBenchProblem> problems = NistProblems(TestDataPath("nist"));
  for (CLMBenchProblem &p : SyntheticProblems(TestDataPath("synthetic")))
    problems.push_back(std::move(p));
  problems.push_back({"Powder8",
                      "Peaks",
                      powder.x,
                      powder.y,
                      powder.start,
                      std::vector<int>(powder.start.size(), 0),
                      {},
                      {}});
  for (const CLMBenchProblem &problem : problems) {
    benchmark::RegisterBenchmark(("LMFit/" + problem.id).c_str(), RunLMFit, problem)
        ->Unit(benchmark::kMillisecond);
#ifdef PELKO_HAVE_GSL
    benchmark::RegisterBenchmark(("GSL/" + problem.id).c_str(), RunGsl, problem)
        ->Unit(benchmark::kMillisecond);
#endif
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
