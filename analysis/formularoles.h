// The part each parameter of a formula plays, found by probing the formula
// numerically, so that a guess knows which parameters it can solve for
// exactly and over what values to search the others.
#pragma once

#include <vector>

#include "pelko/pelkolib.h"

enum class ParmRole {
  linear,    // enters linearly, jointly with the other linear ones
  location,  // f depends on x − p
  scale,     // f depends on (x − c)/p for some c of the other parameters
  rate,      // f depends on p·(x − c)
  other,
};

// The role of each parameter of one term of `formula` (a formula is set).
std::vector<ParmRole> FormulaRoles(Cformula &formula);
