// Fit names: finding a fit by its name, the name offered for a new one, and
// why a new fit cannot be added.
#pragma once

#include <string>
#include <string_view>

class Cfit;
class Cpelkolib;

// The fit with exactly this name, or null.
Cfit *FitNamed(Cpelkolib &fitlib, const std::string &name);

// The name offered for a new fit: "Fit %d" with the number of fits plus one,
// or the next number after it that no fit uses yet, so that the offer does
// not fail after a fit has been deleted.
std::string ProposedFitName(Cpelkolib &fitlib);

// The name of a fit made from a file: base itself (cut to what a fit's name
// holds), else "base 2", "base 3", ... whichever no fit uses yet; an empty
// base gets ProposedFitName.
std::string UniqueFitName(Cpelkolib &fitlib, std::string_view base);

// Why a fit named name cannot be added, one sentence; empty when it can.
std::string NewFitProblem(Cpelkolib &fitlib, const std::string &name);

// The message when a fit could not be added: "Add new fit failed." and the
// problem, if known, on its own line.
std::string AddFitFailure(const std::string &problem);
