// Numbers of a curve known only by its values: a root, a level crossing, an
// integral. Each works to the last bits it can, so that what is built on
// them stays smooth enough in its inputs to be differentiated numerically.
#pragma once

#include <functional>

using Curve = std::function<double(double)>;

// A root of f between lo and hi, where f(lo) and f(hi) differ in sign (a
// zero at either end is that end), by bisection until the interval holds no
// other double.
double Bisect(const Curve &f, double lo, double hi);

// Where f, which is ≥ level at x0, first falls below level going from x0 in
// the direction of `step` (its size the first stride, which doubles until
// the level is passed); NaN when it is not passed within 2^60 strides or
// before `bound`, the end of f's domain in that direction.
double LevelCrossing(const Curve &f, double x0, double level, double step, double bound);

// ∫ f over [a, b] by adaptive Gauss–Kronrod (7, 15) to a relative tolerance.
double Integrate(const Curve &f, double a, double b, double relTol);
