/*
 * Builds test fits and waits on other threads. AddPeak adds a library Gauss fit holding n samples
 * from x = 0 to 10 of a peak of area 10 at 5 with width 1, plus small noise. WaitUntil polls a
 * condition every 2 ms for up to two minutes.
 */
#include "tests/support/peakfit.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "pelko/pelkolib.h"

Cfit &AddPeak(Cpelkolib &fitlib, const char *name, int n, bool withParms) {
  Cfit *fit = fitlib.AddFit(name, "Gauss");
  if (!fit) throw std::runtime_error("AddFit failed");
  for (int i = 0; i < n; ++i) {
    // With n of 1 the divisor is 1, so the single point sits at x = 0.
    const double x = 10.0 * i / (n > 1 ? n - 1 : 1);
    const double u = x - 5;
    // A little deterministic noise keeps the minimum inexact.
    const double y =
        10 / std::sqrt(2 * std::numbers::pi) * std::exp(-0.5 * u * u) + 0.01 * std::sin(7 * x);
    fit->AddData(x, y);
  }
  if (withParms)
    for (double p : {8.0, 4.5, 1.5}) fit->AddParm(p, 0);
  return *fit;
}

bool WaitUntil(const std::function<bool()> &done) {
  using namespace std::chrono_literals;
  const auto giveUp = std::chrono::steady_clock::now() + 120s;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}
