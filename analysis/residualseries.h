// What a fit's model leaves of its points: the residual panel's values.
#pragma once

#include <vector>

class Cfit;

// For each point of fit in data order, (y − f(x))/σ when the fit is
// weighted (σ its GetSigma) and y − f(x) otherwise, f evaluated from parms
// (term-major, nExp terms). NaN for a point with x outside [xlo, xhi] (not
// shown), and where the residual is not a finite number (no error bar on a
// weighted fit). The caller holds the fit's lock when its terms may not be
// evaluated beside a run.
void ResidualSeries(Cfit &fit, double *parms, int nExp, double xlo, double xhi,
                    std::vector<double> &out);
