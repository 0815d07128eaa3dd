// The shapes of the Peaks model as the user sees them: their names and the
// names of their parameters, for dialogs, reports and shape lists.
#pragma once

#include <string>
#include <string_view>

#include "pelko/pelkolib.h"

struct ShapeInfo {
  const char *name;      // "Gauss", "Lorentz", …, as typed in a shape list
  int nUsed;             // parameters after the code: kShapeUsedParms
  const char *parms[4];  // their names; null past nUsed
};

// The shape of code `shape` (0 … kShapeCount − 1; others are snapped as
// the engine snaps a code, by PeakShapeOf).
const ShapeInfo &Shape(int shape);

// The code of a shape name, matched without regard to case; −1 if none.
int ShapeFromName(std::string_view name);

// "Gauss, Lorentz, …": every shape name, for messages and lists.
std::string ShapeNameList();
