// Reads a running fit's error, correlation and temperature away from the
// window thread. The fit's lock may be held for a whole annealing sweep,
// which with a large data set takes long: the window asks for a look and
// shows it when it is ready, instead of waiting for the lock itself.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class Cfit;

struct FitLook {
  double error;
  double correlation;
  double temperature;  // annealing's current temperature
};

// The look itself; the caller holds the fit's lock while a run may be active.
FitLook LookAt(Cfit &fit);

class CFitWatch {
 public:
  explicit CFitWatch(Cfit &fit);
  ~CFitWatch();
  CFitWatch(const CFitWatch &) = delete;
  CFitWatch &operator=(const CFitWatch &) = delete;

  // Asks for a new look unless one is being taken, and returns the newest
  // look not returned before, waiting at most `wait` for one.
  std::optional<FitLook> Look(std::chrono::milliseconds wait);

 private:
  void Watch();

  Cfit &fit;
  std::mutex mutex;
  std::condition_variable changed;
  bool requested = false;
  bool quit = false;
  std::optional<FitLook> latest;
  std::thread thread;
};
