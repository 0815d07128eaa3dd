// Indexes of built-in model types in the registry, for AddFit.
#pragma once

inline constexpr int gauss = 0, polynomial = 3, exponential = 4;
