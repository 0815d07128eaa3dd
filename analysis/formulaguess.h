// First parameters for N terms of a typed formula. The parameters that
// enter the formula linearly are solved exactly by linear least squares for
// each choice of the others (variable projection); those others are
// searched over grids made from the data's scales by the part each plays
// (a location over the x range, a scale or rate over the x spacings to a
// few times the range, anything else over several decades of both signs),
// coarse over all of them together, then finer one at a time; the best
// starts are polished by Levenberg-Marquardt and the lowest error kept.
// Several terms are found one at a time, each on what the earlier ones
// leave, then fitted together.
#pragma once

#include <stop_token>
#include <string_view>

#include "analysis/guess.h"
#include "analysis/series.h"

// More parameters that enter nonlinearly than this make the search too
// coarse to trust; the guess then asks for starting values instead.
inline constexpr int kMaxFormulaNonlinear = 5;

GuessResult GuessFormulaTerms(std::string_view formula, const Series &s, int terms,
                              std::stop_token stop);
