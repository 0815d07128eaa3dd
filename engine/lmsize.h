// How large a Levenberg-Marquardt problem may be, and how its Jacobian is
// split: both depend on the number of points and free parameters only.
// Internal to the engine.
#pragma once

#include "engine/internalexport.h"

// The free parameters LMFit takes on: beyond them the dense algebra of one
// step (of order n³) takes too long for a stop request to be seen soon.
inline constexpr int kLMMaxFree = 500;

// How the Jacobian of `points` rows and n columns is reduced: in one block
// for small problems, else in `blocks` blocks of blockRows rows (the last
// shorter).
struct CLMLayout {
  bool oneBlock = true;
  int blockRows = 0;
  int blocks = 1;
};
CLMLayout LMLayout(int points, int n);

// True when LMFit refuses the problem: more than kLMMaxFree free parameters,
// or work that would not fit in half the machine's memory (and never more
// than 16 GiB).
PELKO_INTERNAL bool LMTooLarge(int points, int n);
