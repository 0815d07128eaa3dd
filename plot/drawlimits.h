// Bounds applied to settings read unchecked from documents, so that no
// setting can overflow the 32-bit coordinates or make a paint slow. Values
// the dialogs can produce lie inside them.
#pragma once

namespace drawlimits {

// An axis whose tick series has more major ticks than this draws no ticks
// and no labels (they would lie closer than a pixel apart anyway).
constexpr int kMaxMajorTicks = 1000;
constexpr int kMaxMinorTicks = 20;  // per major interval, as the Axis dialog allows
constexpr int kMinDivisions = 10;   // curve samples, as the Axis dialog allows
constexpr int kMaxDivisions = 1000;
constexpr int kMaxFixedWidth = 2000;  // points
// Plot width and height in twips (about 1.2 km), so coordinate sums never
// overflow.
constexpr int kMaxPlotLength = 1 << 26;
constexpr double kDefaultHwRatio = 1.41;  // used for a ratio that is not a positive number
constexpr int kMaxPenWidth = 100;         // points, for every line and outline
constexpr int kMaxMarkerSize = 100;       // markerSize, a half-size of 1000 twips
constexpr int kMaxCapSize = 1000;         // capSize
constexpr int kMaxLegendLength = 2000;    // points, for legend margins and sample length
constexpr int kMaxFontHeight = 1000;      // points
constexpr int kDefaultFontHeight = 12;    // points, for a height of 0
constexpr int kMaxTextBytes = 1000;       // titles and labels are cut to this length

}  // namespace drawlimits
