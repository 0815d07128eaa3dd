// The text under which the Legend dialog lists an entry of a fit.
#pragma once

#include <string>

// "%s - Data", "%s - Function" or "%s - Each Function" with the fit's name;
// kind must be one of the legend kinds of document/pelkodoc.h.
std::string LegendEntryText(const char *fitName, int kind);
