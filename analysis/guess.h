// Guess: first parameters for a fit, made from its data, so that a run
// starts near the answer. It serves the built-in model types:
//   Peaks        a shape list, "Gauss*2, Linear": the background shapes
//                fitted to the lower envelope of the data, then the most
//                prominent peaks of the rest (position, height, width at
//                half height), each peak's area from its height and width;
//   Gauss, Lognormal, Poisson   the same peak search for N terms;
//   Polynomial   linear least squares: the exact answer;
//   Exponential  exponentials peeled off the data from their tail;
//   Power        the same in ln x: a line in ln y against ln x for one term;
//   Sin          the strongest frequencies of a periodogram that takes
//                unevenly spaced x, with their amplitudes and phases;
//   Formula      N terms of a typed formula: its linear parameters solved
//                exactly over a search of the others on grids made from
//                the data's scales, then Levenberg-Marquardt (formulaguess.h);
//                a formula that no start makes follow the data, or with
//                too many nonlinear parameters to search, gives a message.
// A peak count may be "auto" ("Gauss*auto, Linear", or "auto" for Gauss,
// Lognormal and Poisson): each count from 1 up is guessed and fitted by
// Levenberg-Marquardt, and the count with the lowest Bayesian information
// criterion is kept, with the fitted parameters.
//
// Points may come in any order and repeat an x; points with a coordinate
// that is not finite are left out. Too few points, flat data or a text
// that cannot be read give a message and no parameters.
//
// The cost grows about linearly with the points: a spectrum of 500 points
// takes about a millisecond, with "auto" (a fit per count) some tens. A
// formula's search takes at most 500 of the points, so its cost is mostly
// the final fit beyond that.

#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "pelko/pelkolib.h"

struct CountScore {
  int count;   // peaks in the entry counted "auto"
  double bic;  // n·ln(χ²/n) + k·ln(n) after the fit; NaN when the fit failed
};

struct GuessResult {
  std::string error;               // empty on success; otherwise a message for the user
  std::string note;                // on success, what the user should know, or empty
  std::vector<double> parm;        // the parameters, term-major, for ClearParm and AddParm
  std::vector<int> fixed;          // their fixed flags (a Peaks term's code and unused slots)
  std::vector<CountScore> counts;  // "auto": every count tried, in order
  int count = 0;                   // "auto": the count kept
  bool Ok() const { return error.empty(); }
};

// No parameters, and why.
GuessResult GuessFailed(std::string message);

// A guess for a fit of model type `type` (its GetType text) to the n points
// (x[i], y[i]); `text` is a Peaks shape list, or for the other types the
// number of terms. Any thread; it touches no fit but fits of its own. A
// request on `stop` ends the fits of "auto" (GuessPeakCount) and the
// search of a formula. A Formula fit needs its formula: GuessFormula.
GuessResult Guess(std::string_view type, const double *x, const double *y, int n,
                  std::string_view text, std::stop_token stop = {});

// Guess for a Formula fit of the formula `formula`; `text` the number of terms.
GuessResult GuessFormula(std::string_view formula, const double *x, const double *y, int n,
                         std::string_view text, std::stop_token stop = {});

// Guess for `fit` from its own type (and formula) and the points it has in use (those in
// its fit range); on success its parameters are replaced (ClearParm, then
// AddParm, under its lock). Its data and everything else stay. Not while a
// run is active on it.
GuessResult GuessFit(Cfit &fit, std::string_view text, std::stop_token stop = {});
