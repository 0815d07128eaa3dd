// Student's t distribution, for intervals from a covariance scaled by the
// reduced χ² of a fit: its spread then carries n − p degrees of freedom.
#pragma once

// P(T <= t) for dof degrees of freedom; NaN for t not a number or dof < 1.
double StudentTCdf(double t, int dof);

// The t with P(T <= t) = p, for 0 < p < 1 and dof >= 1; NaN otherwise.
double StudentTQuantile(double p, int dof);
