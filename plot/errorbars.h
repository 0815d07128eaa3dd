// Whether a data point's error bar is drawn: with a marker, when its style
// asks for bars and the point has one (two ends both at 0 are none).
#pragma once

#include "document/pelkodoc.h"

inline bool DrawsErrorBar(const PlotStyle &style, double e1, double e2) {
  return style.marker != 0 && style.errorBars != 0 && (e1 != 0 || e2 != 0);
}
