// A fit's model curves: each term's and the sum's, evaluated at the curve
// samples.
#pragma once

#include <vector>

#include "plot/twips.h"

class Cfit;
class DrawSurface;
class FitParmSource;
struct CurveSamples;
struct PaintLayout;
struct PlotStyle;

class CurvesPainter {
 public:
  CurvesPainter(DrawSurface &surface, const PaintLayout &layout, FitParmSource &parms,
                const CurveSamples &samples);

  void Draw(const PlotStyle &s, Cfit &fit);

 private:
  // The curve of one term, or of the sum for term -1, added in term order
  // from 0 as the fit's own sum is.
  void DrawCurve(Cfit &fit, int nExp, int term);

  DrawSurface &surface;
  const PaintLayout &layout;
  FitParmSource &parms;
  const CurveSamples &samples;
  // The parameters of the fit drawn, this draw's own copy.
  std::vector<double> termParms;
  std::vector<TwipPoint> curve;
};
