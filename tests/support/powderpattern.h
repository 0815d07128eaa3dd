// A powder pattern that is hard for a least-squares fit: eight overlapping
// pseudo-Voigt peaks on a sloping background, with count noise that every
// run repeats, and a plausible start from which several η want to end at 0
// or 1. The LM tests and benchmark share it.
#pragma once

#include <vector>

struct PowderPattern {
  std::vector<double> x, y;
  std::vector<double> start;  // Peaks parameters: eight pseudo-Voigt terms, then a linear one
};

// 840 points over 20 … 61.95.
PowderPattern MakePowderPattern();
