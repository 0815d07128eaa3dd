// The 95% confidence band of a fit's sum curve, translucent over its
// points: one filled figure per run of samples where the band is known.
#pragma once

#include <vector>

#include "plot/twips.h"

class Cfit;
class DrawSurface;
class FitParmSource;
struct CurveSamples;
struct PaintLayout;
struct PlotStyle;

class BandPainter {
 public:
  // yLog: the Y axis is logarithmic, where the band's lower edge may fall
  // to zero or below.
  BandPainter(bool yLog, DrawSurface &surface, const PaintLayout &layout, FitParmSource &parms,
              const CurveSamples &samples);

  void Draw(const PlotStyle &s, Cfit &fit);

 private:
  bool yLog;
  DrawSurface &surface;
  const PaintLayout &layout;
  FitParmSource &parms;
  const CurveSamples &samples;
  std::vector<TwipPoint> outline;
};
