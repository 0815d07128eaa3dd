/*
 * Runs the chosen minimiser of a fit on its own thread and turns its end into a RunSummary. Start
 * saves the parameters; a throw from the model leads to Fail, which restores them under the fit's
 * lock and records a message. The thread sets finished last with release order, and the acquire
 * read in Finished makes result and failure visible before Poll builds the summary once.
 */
#include "run/fitworker.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <new>
#include <utility>

#include "pelko/pelkolib.h"

namespace {

// What the user reads when the model threw `what` during a run.
std::string ModelFailure(Cfit &fit, const char *what) {
  const char *type = fit.GetType();
  return std::string("The model ") + (type ? type : "?") + " failed during the run" +
         (what && *what ? std::string(": ") + what : std::string()) +
         ". Its parameters are as they were before the run.";
}

}  // namespace

CFitWorker::CFitWorker(Cfit &fit, RunMethod method) : fit(fit), method(method) {}

CFitWorker::~CFitWorker() {
  if (!thread.joinable()) return;
  Stop();
  while (!Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  thread.join();
}

void CFitWorker::Start() {
  // Saved before the thread exists, so Fail puts back the values from before the run.
  startParms.assign(fit.parm, fit.parm + fit.nExp * fit.nParm);
  thread = std::thread([this, minimiser = MinimiserOf(method)] {
    try {
      result = (fit.*minimiser)();
    } catch (const std::bad_alloc &) {
      Fail("Allocation failure.");
    } catch (const std::exception &e) {
      Fail(ModelFailure(fit, e.what()));
    } catch (...) {
      Fail(ModelFailure(fit, nullptr));
    }
    finished.store(true, std::memory_order_release);
  });
}

void CFitWorker::Fail(std::string why) {
  failure = std::move(why);
  result = kFitFailed;
  std::lock_guard<std::recursive_mutex> guard(fit.lock);
  std::copy(startParms.begin(), startParms.end(), fit.parm);
  // The flag marks the fit as not running again.
  fit.SetStop();
}

void CFitWorker::Stop() {
  stopping = true;
  fit.SetStop();
}

bool CFitWorker::Finished() {
  if (finished.load(std::memory_order_acquire)) return true;
  if (stopping) fit.SetStop();
  return false;
}

std::optional<RunSummary> CFitWorker::Poll() {
  if (!summary && Finished()) summary = RunSummary::Of(fit, method, result, failure);
  return summary;
}
