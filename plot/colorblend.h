// A lighter form of a style's colour, for what is drawn on white but must
// not stand out: points outside a fit's range.
#pragma once

#include <cstdint>

// color (0x00BBGGRR) moved toward white by share (0 none, 1 white).
int32_t BlendTowardWhite(int32_t color, double share);

// The colour of points outside their fit's range.
inline int32_t DimmedColor(int32_t color) { return BlendTowardWhite(color, 0.7); }
