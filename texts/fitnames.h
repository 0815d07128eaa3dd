// Fit names: the name offered for a new one, and the message when a new fit
// cannot be added (fitnamerules.h says why).
#pragma once

#include <string>
#include <string_view>

#include "document/fitnamerules.h"

class Cpelkolib;

// The name offered for a new fit: "Fit %d" with the number of fits plus one,
// or the next number after it that no fit uses yet, so that the offer does
// not fail after a fit has been deleted.
std::string ProposedFitName(Cpelkolib &fitlib);

// The name of a fit made from a file: base itself (cut to what a fit's name
// holds), else "base 2", "base 3", ... whichever no fit uses yet; an empty
// base gets ProposedFitName.
std::string UniqueFitName(Cpelkolib &fitlib, std::string_view base);

// The message when a fit could not be added: "Add new fit failed." and the
// problem, if known, on its own line.
std::string AddFitFailure(const std::string &problem);
