// Sine terms a·sin(b·x + c) from a periodogram.
#pragma once

#include "analysis/guess.h"
#include "analysis/series.h"

// `count` terms: the strongest frequency of a least-squares periodogram
// (which takes unevenly spaced x), refined, fitted and taken off, and so on
// for the next; the amplitudes and phases of all together by least squares
// at the end, written with the phase in [0, π/2] as the model keeps it.
GuessResult GuessSines(const Series &s, int count);
