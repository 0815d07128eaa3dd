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

CFitWorker::Minimiser MinimiserOf(RunMethod method) {
  switch (method) {
    case RunMethod::SA:
      return &Cfit::SAFit;
    case RunMethod::LM:
      return &Cfit::LMFit;
    case RunMethod::CG:
      break;
  }
  return &Cfit::CGFit;
}

std::string LookText(const FitLook &look, BatchMethod method) {
  std::string text =
      "Error : " + FormatG(look.error) + "   Correlation : " + FormatG(look.correlation);
  if (method == BatchMethod::SA) text += "   Temperature : " + FormatG(look.temperature);
  return text;
}

}  // namespace

RunMethod RunMethodOf(BatchMethod method) {
  switch (method) {
    case BatchMethod::SA:
      return RunMethod::SA;
    case BatchMethod::LM:
      return RunMethod::LM;
    case BatchMethod::CG:
    case BatchMethod::None:
      break;
  }
  return RunMethod::CG;
}

void StoreRunSettings(Cfit &fit, const BatchOptions &options) {
  switch (options.method) {
    case BatchMethod::CG: {
      double increment = 0, tolerance = 0;
      fit.GetCGParm(&increment, &tolerance);
      Override(options.increment, increment);
      Override(options.tolerance, tolerance);
      fit.SetCGParm(increment, tolerance);
      break;
    }
    case BatchMethod::SA: {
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
    case BatchMethod::LM: {
      int maxIterations = 0;
      double tolerance = 0;
      fit.GetLMParm(&maxIterations, &tolerance);
      Override(options.maxIterations, maxIterations);
      Override(options.tolerance, tolerance);
      fit.SetLMParm(maxIterations, tolerance);
      break;
    }
    case BatchMethod::None:
      break;
  }
}

int RunBatchFit(Cfit &fit, const BatchOptions &options, std::FILE *progress) {
  const RunMethod method = RunMethodOf(options.method);
  CFitWorker worker(fit, MinimiserOf(method));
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
        line += "   " + LookText(*look, options.method);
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
  std::fprintf(progress, "%s\n%s\n", outcome.c_str(), LookText(look, options.method).c_str());
  std::fflush(progress);
  return *result;
}
