// Guesses that search for peaks: Peaks from a shape list, and Gauss,
// Lognormal and Poisson terms.
#pragma once

#include <string_view>
#include <vector>

#include "analysis/guess.h"
#include "analysis/guessrequest.h"
#include "analysis/series.h"

// Terms in the order of `items`, none of them counted "auto". A peak entry
// takes the next most prominent peaks, and its terms run by position.
GuessResult GuessPeakTerms(std::string_view type, const Series &s,
                           const std::vector<RequestItem> &items);
