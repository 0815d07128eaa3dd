// Polynomial terms a_i·x^i by linear least squares.
#pragma once

#include "analysis/guess.h"
#include "analysis/series.h"

// `count` terms, powers 0 … count − 1: the least-squares coefficients,
// exact for data on a polynomial of that degree.
GuessResult GuessPolynomial(const Series &s, int count);
