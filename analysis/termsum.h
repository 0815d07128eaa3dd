// The value of a fit's model from a copy of its parameters.
#pragma once

class Cfit;

// Σ FuncTerm(x, t) over the nExp terms of parms (term-major), added in term
// order from 0 as the fit's own sum is.
double TermSum(Cfit &fit, double *parms, int nExp, double x);
