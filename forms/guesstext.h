// What a guess tells the user besides its parameters: when the count of
// peaks was left to the fits, the BIC of each count tried and the count kept.
#pragma once

#include <string>

#include "analysis/guess.h"

// Lines ending in "\n": a table "Peaks   BIC" of the counts tried, then
// "Chosen: N peaks (lowest BIC)."; then the guess's note, if any. Empty for
// a guess with neither; a count whose fit failed says so in place of a BIC.
std::string GuessOutcomeText(const GuessResult &result);
