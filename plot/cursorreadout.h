// The status bar's readout of the mouse's place on the graph, each value
// formatted as its axis's tick labels are ("%g" where they show no value).
#pragma once

#include <string>

#include "plot/plotmapping.h"

class CpelkoDoc;

// "x = 1.25   y = 0.031"; a value that cannot be read shows as "-".
std::string CursorReadout(const CpelkoDoc &doc, PlotValue at);
