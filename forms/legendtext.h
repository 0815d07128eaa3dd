// The text under which the Legend dialog lists an entry of a fit.
#pragma once

#include <string>

constexpr int legendKinds = 3;  // 0 data, 1 function, 2 each function

// "%s - Data", "%s - Function" or "%s - Each Function" with the fit's name;
// kind must be 0, 1 or 2.
std::string LegendEntryText(const char *fitName, int kind);
