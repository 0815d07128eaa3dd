// The line search of CGFit along p(t) = lineStart + t·dparm over the free
// slots: the bracketing step (Section), the golden-section search (Golden)
// and the whole line minimisation. Internal to the engine.
#pragma once

#include "engine/internalexport.h"
#include "engine/pelkolib.h"

// Copies parm to lineStart, the origin t = 0 of the line.
PELKO_INTERNAL void SetLineStart(Cfit &fit);
// Moves the free parameters to the point t of the line, clamps them, and
// returns the error there.
PELKO_INTERNAL double LineError(Cfit &fit, double t);
// Brackets a minimum from a[0], a[1]: on return a[0] <= a[2] enclose it,
// a[1] lies between them and f[i] is the error at a[i].
PELKO_INTERNAL void Section(Cfit &fit, double a[3], double f[3]);
// The abscissa found by golden-section search between lo and hi; ends when
// the two inner errors differ by less than tol.
PELKO_INTERNAL double Golden(Cfit &fit, double lo, double hi, double tol);
// One line minimisation from the current parameters along dparm; leaves
// the parameters at the point found and returns the error there.
PELKO_INTERNAL double LineMinimize(Cfit &fit, double step, double tol);
