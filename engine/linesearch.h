// The line search of CGFit along p(t) = lineStart + t·dparm over the free
// slots: the bracketing step (Bracket), the golden-section search (Golden)
// and the whole line minimisation. Internal to the engine.
#pragma once

#include <limits>

#include "engine/internalexport.h"
#include "pelko/pelkolib.h"

// The lowest error evaluated on a line, and where; a finite error beats any
// other. origin is the first error seen, the one at t = 0 in a line search.
struct PELKO_INTERNAL CLineBest {
  bool seen = false;
  double t = 0;
  double f = 0;
  double origin = 0;

  void See(double at, double e);
};

// The first step of a line as Bracket took it: where, its error, and
// whether it was taken back into the model's domain.
struct PELKO_INTERNAL CFirstStep {
  double t = 0;
  double f = std::numeric_limits<double>::quiet_NaN();
  bool pulledBack = false;
};

// Copies parm to lineStart, the origin t = 0 of the line.
PELKO_INTERNAL void SetLineStart(Cfit &fit);
// Moves the free parameters to the point t of the line, clamps them, and
// returns the error there, which best sees. Once stop is set it moves
// nothing and returns NaN.
PELKO_INTERNAL double LineError(Cfit &fit, double t, CLineBest *best = nullptr);
// Brackets a minimum from a[0], a[1]: on return a[0] <= a[2] enclose it,
// a[1] lies between them and f[i] is the error at a[i]. A first step whose
// error is not a number at finite parameters has left the model's domain;
// it is taken back toward a[0] until it is inside. first, when given,
// receives the first step taken.
PELKO_INTERNAL void Bracket(Cfit &fit, double a[3], double f[3], CLineBest *best = nullptr,
                            CFirstStep *first = nullptr);
// The abscissa found by golden-section search between lo and hi; ends when
// the two inner errors differ by less than tol.
PELKO_INTERNAL double Golden(Cfit &fit, double lo, double hi, double tol,
                             CLineBest *best = nullptr);
// Whether a line that found nothing below its origin, of error f0, missed
// a minimum all the same: its first step landed above f0 while the error
// falls from f0 at `rate` per unit of t, and the parabola through those
// has its minimum below f0 by more than rounding. At a converged point the
// rate is too small for that.
PELKO_INTERNAL bool MissedMinimum(const CFirstStep &first, double f0, double rate);
// One line minimisation from the current parameters along dparm; leaves
// the parameters at the point found and returns the error there. The point
// is never worse than the line's origin, and a stop ends the line at the
// best point evaluated on it; mended is then set, as it is when the first
// step was taken back into the model's domain. first, when given, receives
// the first step of the bracketing.
PELKO_INTERNAL double LineMinimize(Cfit &fit, double step, double tol, bool *mended = nullptr,
                                   CFirstStep *first = nullptr);
