// Fit names: finding a fit by its name, the name offered for a new one, and
// why a new fit cannot be added.
#pragma once

#include <string>

class Cfit;
class Cpelkolib;

// The fit with exactly this name, or null.
Cfit *FitNamed(Cpelkolib &fitlib, const std::string &name);

// The name offered for a new fit: "Fit %d" with the number of fits plus one,
// or the next number after it that no fit uses yet, so that the offer does
// not fail after a fit has been deleted.
std::string ProposedFitName(Cpelkolib &fitlib);

// Why a fit named name cannot be added, one sentence; empty when it can.
std::string NewFitProblem(Cpelkolib &fitlib, const std::string &name);
