// One minimiser run on a thread of its own. The thread starts only when
// Start is called, so the owner has recorded the worker before the run can
// begin; the minimiser's result is published when it returns, with a
// summary of the fit as the run left it. A model that
// throws (a plug-in's) fails the run: its parameters are put back as they
// were at Start, and Failure says what happened.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run/runmethod.h"
#include "run/runsummary.h"

class Cfit;

class CFitWorker {
 public:
  CFitWorker(Cfit &fit, RunMethod method);
  // Stops a run still going and waits for it, so no thread outlives the
  // worker and touches a fit that may be gone.
  ~CFitWorker();
  CFitWorker(const CFitWorker &) = delete;
  CFitWorker &operator=(const CFitWorker &) = delete;

  // Starts the run; called once.
  void Start();
  // Asks the run to stop. The minimiser clears the fit's stop flag when it
  // begins, so a request made before that would be lost: Poll repeats it.
  void Stop();
  // How the run ended, or nothing while it is not over.
  std::optional<RunSummary> Poll();

 private:
  void Fail(std::string why);
  bool Finished();

  Cfit &fit;
  RunMethod method;
  bool stopping = false;
  int result = 0;
  std::string failure;
  std::vector<double> startParms;
  std::atomic<bool> finished{false};
  std::optional<RunSummary> summary;
  std::thread thread;
};
