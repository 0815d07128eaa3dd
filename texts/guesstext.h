// What a guess tells the user besides its parameters: when the count of
// peaks was left to the fits, the BIC of each count tried and the count kept.
#pragma once

#include <string>
#include <string_view>

#include "analysis/guess.h"

// Lines ending in "\n": a table "Peaks   BIC" of the counts tried, then
// "Chosen: N peaks (lowest BIC)."; then the guess's note, if any. Empty for
// a guess with neither; a count whose fit failed says so in place of a BIC.
std::string GuessOutcomeText(const GuessResult &result);

// What the Guess dialog offers first for a fit of model type `type` with
// nExp terms: for Peaks a shape list of its own terms (peaks counted
// "auto", or "Gauss*auto, Linear" when it has none), "auto" for Gauss,
// Lognormal and Poisson, else its number of terms (at least 1).
std::string DefaultGuessText(std::string_view type, const double *parm, int nExp);

// One line saying what the Guess box takes for model type `type`.
std::string GuessHint(std::string_view type);
