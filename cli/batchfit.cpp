#include "cli/batchfit.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "forms/numbertext.h"
#include "forms/runstate.h"
#include "pelko/pelkolib.h"
#include "run/fitwatch.h"
#include "run/fitworker.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds tick(1000);
// How often the end of the run and the time limit are looked at.
constexpr std::chrono::milliseconds poll(20);
// How long a tick waits for a look while an annealing sweep holds the lock.
constexpr std::chrono::milliseconds lookWait(200);

// A setting given replaces the fit's; the others keep theirs.
template <typename T>
void Override(const std::optional<T> &given, T &value) {
  if (given) value = *given;
}

std::string LookText(const FitLook &look, RunMethod method) {
  std::string text =
      "Error : " + FormatG(look.error) + "   Correlation : " + FormatG(look.correlation);
  if (method == RunMethod::SA) text += "   Temperature : " + FormatG(look.temperature);
  return text;
}

}  // namespace

void StoreRunSettings(Cfit &fit, const BatchOptions &options) {
  if (!options.method) return;
  switch (*options.method) {
    case RunMethod::CG: {
      double increment = 0, tolerance = 0;
      fit.GetCGParm(&increment, &tolerance);
      Override(options.increment, increment);
      Override(options.tolerance, tolerance);
      fit.SetCGParm(increment, tolerance);
      break;
    }
    case RunMethod::SA: {
      double variation = 0, temperature = 0;
      int total = 0, cooling = 0;
      fit.GetSAParm(&variation, &temperature, &total, &cooling);
      Override(options.variation, variation);
      Override(options.temperature, temperature);
      Override(options.totalSteps, total);
      Override(options.coolingSteps, cooling);
      fit.SetSAParm(variation, temperature, total, cooling);
      break;
    }
    case RunMethod::LM: {
      int maxIterations = 0;
      double tolerance = 0;
      fit.GetLMParm(&maxIterations, &tolerance);
      Override(options.maxIterations, maxIterations);
      Override(options.tolerance, tolerance);
      fit.SetLMParm(maxIterations, tolerance);
      break;
    }
  }
}

int RunBatchFit(Cfit &fit, const BatchOptions &options, std::FILE *progress) {
  const RunMethod method = options.method.value_or(RunMethod::CG);
  CFitWorker worker(fit, method);
  CFitWatch watch(fit);
  worker.Start();
  const Clock::time_point start = Clock::now();
  const Clock::time_point stopAt =
      options.seconds ? start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(std::min(*options.seconds, 1e9)))
                      : Clock::time_point::max();
  Clock::time_point nextTick = start + tick;
  bool stopping = false;
  std::optional<int> result;
  while (!(result = worker.Poll())) {
    const Clock::time_point now = Clock::now();
    if (!stopping && now >= stopAt) {
      worker.Stop();
      stopping = true;
    }
    if (now >= nextTick) {
      std::string line = RunningText(fit.GetCount());
      if (const std::optional<FitLook> look = watch.Look(lookWait))
        line += "   " + LookText(*look, method);
      std::fprintf(progress, "%s\n", line.c_str());
      std::fflush(progress);
      nextTick += tick;
      if (nextTick <= now) nextTick = now + tick;  // after a long wait, no burst of lines
    }
    std::this_thread::sleep_for(poll);
  }
  // The run is over: the fit is read without its lock.
  const FitLook look = LookAt(fit);
  int iterationLimit = 0;
  double tolerance = 0;
  fit.GetLMParm(&iterationLimit, &tolerance);
  const std::string outcome = worker.Failure().empty()
                                  ? OutcomeText(method, *result, look.error, iterationLimit)
                                  : worker.Failure();
  std::fprintf(progress, "%s\n%s\n", outcome.c_str(), LookText(look, method).c_str());
  std::fflush(progress);
  return *result;
}
