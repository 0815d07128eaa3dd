/*
 * Runs one minimiser to its end from the command line. WithOptions folds the chosen method's
 * options into the fit's run settings. RunBatchFit then starts a CFitWorker and polls it from the
 * calling thread until it yields a summary, asking it to stop once the time limit passes. Once a
 * second it writes the fit's count, with a CFitWatch look when one arrives in time.
 */
#include "cli/batchfit.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "pelko/pelkolib.h"
#include "run/fitwatch.h"
#include "run/fitworker.h"
#include "texts/numbertext.h"
#include "texts/runstate.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often a progress line is written.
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

// Without a method the settings come back unchanged; --tolerance goes to cgTolerance or
// lmTolerance by the method.
RunSettings WithOptions(RunSettings settings, const BatchOptions &options) {
  if (!options.method) return settings;
  switch (*options.method) {
    case RunMethod::CG:
      Override(options.increment, settings.cgIncrement);
      Override(options.tolerance, settings.cgTolerance);
      break;
    case RunMethod::SA:
      Override(options.variation, settings.saVariation);
      Override(options.temperature, settings.saTemperature);
      Override(options.totalSteps, settings.saTotalSteps);
      Override(options.coolingSteps, settings.saCoolingSteps);
      break;
    case RunMethod::LM:
      Override(options.maxIterations, settings.lmMaxIterations);
      Override(options.tolerance, settings.lmTolerance);
      break;
  }
  return settings;
}

RunSummary RunBatchFit(Cfit &fit, const BatchOptions &options, std::FILE *progress) {
  const RunMethod method = options.method.value_or(RunMethod::CG);
  CFitWorker worker(fit, method);
  CFitWatch watch(fit);
  worker.Start();
  const Clock::time_point start = Clock::now();
  // Clamped to 1e9 s so the conversion to the clock's integer ticks cannot overflow; without
  // --seconds the limit is the latest time point, never reached.
  const Clock::time_point stopAt =
      options.seconds ? start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(std::min(*options.seconds, 1e9)))
                      : Clock::time_point::max();
  Clock::time_point nextTick = start + tick;
  bool stopping = false;
  std::optional<RunSummary> run;
  while (!(run = worker.Poll())) {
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
      // Ticks due at 1 s and a look returning at 4.5 s move nextTick to 2 s, still past, so it
      // becomes 5.5 s.
      if (nextTick <= now) nextTick = now + tick;  // after a long wait, no burst of lines
    }
    std::this_thread::sleep_for(poll);
  }
  // The last lines use the summary's own numbers, so they show the final state even when no look
  // got through.
  const FitLook look{run->error, run->correlation, run->temperature};
  std::fprintf(progress, "%s\n%s\n", OutcomeText(*run).c_str(), LookText(look, method).c_str());
  std::fflush(progress);
  return *run;
}
