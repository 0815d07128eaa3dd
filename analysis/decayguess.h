// Exponential terms a·exp(b·x), and power terms a·x^b (exponentials in ln x),
// peeled off the data from their tail.
#pragma once

#include <string_view>

#include "analysis/guess.h"
#include "analysis/series.h"

// `type` is "Exponential" or "Power"; `count` terms.
GuessResult GuessDecays(std::string_view type, const Series &s, int count);
