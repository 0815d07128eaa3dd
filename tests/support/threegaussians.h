// Three Gaussians on n points over 0 … 10 with a small disturbance, the
// parameters set a little off the optimum so that every residual counts:
// the fit the tests of the engine's sums, weights and threads share.
#pragma once

#include <memory>

class Cfit;

// With bars, each point gets an error bar of its own (σ = 0.01 … 0.05).
std::unique_ptr<Cfit> ThreeGaussians(int n, bool withBars = false);
