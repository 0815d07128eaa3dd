// A fit of a known peak, and a bounded wait for what another thread does:
// shared by the tests of runs and of the run dialogs.
#pragma once

#include <functional>

class Cfit;
class Cpelkolib;

// A Gaussian fit of a known peak (10, 5, 1) sampled at n points, started
// from (8, 4.5, 1.5); without data or parameters when asked.
Cfit &AddPeak(Cpelkolib &fitlib, const char *name, int n = 101, bool withParms = true);

// Polls until done() holds; false when it gave up, which only keeps a
// broken run from hanging the suite.
bool WaitUntil(const std::function<bool()> &done);
