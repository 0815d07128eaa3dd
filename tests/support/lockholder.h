// Holds a fit's lock on another thread, as a long annealing sweep does,
// until released (or a bound keeps a broken test from hanging).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "pelko/pelkolib.h"

class LockHolder {
 public:
  explicit LockHolder(Cfit &fit) : thread([this, &fit] { Hold(fit); }) {
    std::unique_lock guard(mutex);
    changed.wait(guard, [this] { return holding; });
  }
  ~LockHolder() { Release(); }

  void Release() {
    {
      std::lock_guard guard(mutex);
      released = true;
    }
    changed.notify_all();
    if (thread.joinable()) thread.join();
  }
  // False when the bound ran out before Release.
  bool HeldUntilReleased() {
    std::lock_guard guard(mutex);
    return !timedOut;
  }

 private:
  void Hold(Cfit &fit) {
    std::lock_guard fitGuard(fit.lock);
    std::unique_lock guard(mutex);
    holding = true;
    changed.notify_all();
    timedOut = !changed.wait_for(guard, std::chrono::seconds(30), [this] { return released; });
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false, released = false, timedOut = false;
  std::thread thread;
};
