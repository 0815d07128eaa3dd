// One minimiser run on a thread of its own. The thread starts only when
// Start is called, so the owner has recorded the worker before the run can
// begin; the minimiser's result is published when it returns. A model that
// throws (a plug-in's) fails the run: its parameters are put back as they
// were at Start, and Failure says what happened.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run/runmethod.h"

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
  // The minimiser's result, or nothing while the run is not over.
  std::optional<int> Poll();
  // Once Poll has a result: why the model failed the run, or empty.
  const std::string &Failure() const { return failure; }

 private:
  void Fail(std::string why);

  Cfit &fit;
  Minimiser minimiser;
  bool stopping = false;
  int result = 0;
  std::string failure;
  std::vector<double> startParms;
  std::atomic<bool> finished{false};
  std::thread thread;
};
