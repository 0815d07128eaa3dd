// ln Γ and ψ for the Poisson model; private to the engine.
#pragma once

// ln Γ(z) for z > 0 (Lanczos, γ = 5, six coefficients).
double LogGamma(double z);

// ψ(z) = Γ'(z)/Γ(z) for z > 0: the asymptotic series from 13.06 on, the
// recurrence ψ(z) = ψ(z + 1) − 1/z below.
double Digamma(double z);
