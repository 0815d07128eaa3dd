/*
 * Keeps one thread that takes a look under the fit's lock each time Look asks, so the asker waits
 * only on this mutex, at most its timeout. The request, result and quit flags share that mutex and
 * one condition variable.
 */
#include "run/fitwatch.h"

#include <utility>

#include "pelko/pelkolib.h"

FitLook LookAt(Cfit &fit) {
  FitLook look{fit.Error(), fit.Correlation(), 0};
  double variation;
  int total, cooling;
  fit.GetSAParm(&variation, &look.temperature, &total, &cooling);
  return look;
}

CFitWatch::CFitWatch(Cfit &fit) : fit(fit), thread([this] { Watch(); }) {}

CFitWatch::~CFitWatch() {
  {
    std::lock_guard guard(mutex);
    quit = true;
  }
  changed.notify_all();
  thread.join();
}

std::optional<FitLook> CFitWatch::Look(std::chrono::milliseconds wait) {
  std::unique_lock guard(mutex);
  if (!requested) {
    requested = true;
    changed.notify_all();
  }
  changed.wait_for(guard, wait, [this] { return latest.has_value(); });
  return std::exchange(latest, std::nullopt);
}

void CFitWatch::Watch() {
  std::unique_lock guard(mutex);
  for (;;) {
    changed.wait(guard, [this] { return requested || quit; });
    if (quit) return;
    // Released while the fit's lock is awaited, so Look still returns after its wait during a long
    // sweep.
    guard.unlock();
    FitLook look;
    {
      std::lock_guard fitGuard(fit.lock);
      look = LookAt(fit);
    }
    guard.lock();
    latest = look;
    requested = false;
    changed.notify_all();
  }
}
