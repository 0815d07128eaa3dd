// A polyline through many points, reduced to the points that change what a
// device draws: of each run of consecutive points within one column (a
// sixteenth of a device pixel) only the first, the lowest, the highest and the
// last, in their order. The line still spans every column's range of
// heights and joins its neighbours where it did.
#pragma once

#include "plot/twips.h"

// Thins points in place; pixelWidth is a device pixel's width in twips.
// Returns how many points are kept at the front.
int ThinPolyline(TwipPoint *points, int count, double pixelWidth);
