// Settings a damaged or hand-made document can hold, each applied to a
// document with a fit, data, curves and a legend. None may crash the paint
// or make it slow.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "document/pelkodoc.h"

// A named change to a document, applied after FillBadInputDocument has filled it.
struct BadInputCase {
  const char *name;
  std::function<void(CpelkoDoc &)> apply;
};

// Fills a document with a fit of type 0 holding 21 points from x = 0 to 1 in steps of 0.05. Each
// point has y 0.5 and bars from 0.4 to 0.6, and six parameters are added. The first style turns on
// bars and data lines. Three legend items, of kinds 0, 1 and 2, all refer to fit 0.
inline void FillBadInputDocument(CpelkoDoc &doc) {
  Cfit *fit = doc.fitlib->AddFit("Fit 1", 0);
  for (int i = 0; i <= 20; ++i) fit->AddData(i / 20.0, 0.5, 0.4, 0.6);
  for (double p : {0.1, 0.3, 0.1, 0.1, 0.7, 0.1}) fit->AddParm(p, 0);
  doc.plotStyle[0].errorBars = 1;
  doc.plotStyle[0].dataLine = 1;
  // The legend cases below damage these three items, so they must be filled here.
  doc.nLegendItem = 3;
  for (int k = 0; k < 3; ++k) {
    doc.legendItem[k].fitIndex = 0;
    doc.legendItem[k].kind = k;
    doc.legendItem[k].title = "Item";
  }
}

inline std::vector<BadInputCase> BadInputCases() {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The int32 extremes go into integer fields; negating small, or adding anything to big,
  // overflows int32.
  constexpr int32_t big = std::numeric_limits<int32_t>::max();
  constexpr int32_t small = std::numeric_limits<int32_t>::min();
  // Each lambda sets only the fields its name describes, and leaves the rest as filled.
  return {
      {"x min equals max", [](CpelkoDoc &d) { d.xMin = d.xMax = 1; }},
      {"y min above max", [](CpelkoDoc &d) { d.yMin = 2, d.yMax = -3; }},
      {"log x from zero", [](CpelkoDoc &d) { d.xLog = 1; }},
      {"log y negative", [](CpelkoDoc &d) { d.yLog = 1, d.yMin = -5, d.yMax = -1; }},
      {"log base 1",
       [](CpelkoDoc &d) { d.xLog = d.yLog = 1, d.xMin = d.yMin = 0.1, d.xBase = d.yBase = 1; }},
      {"log base negative", [](CpelkoDoc &d) { d.xLog = 1, d.xMin = 0.1, d.xBase = -10; }},
      {"log base not a number", [](CpelkoDoc &d) { d.yLog = 1, d.yMin = 0.1, d.yBase = nan; }},
      {"ranges not numbers", [](CpelkoDoc &d) { d.xMin = nan, d.yMax = nan; }},
      {"infinite ranges", [](CpelkoDoc &d) { d.xMin = -inf, d.xMax = inf, d.yMax = inf; }},
      {"huge ranges", [](CpelkoDoc &d) { d.xMin = -1e308, d.xMax = 1e308, d.xInc = 1e307; }},
      {"ratio zero", [](CpelkoDoc &d) { d.hwRatio = 0; }},
      {"ratio negative", [](CpelkoDoc &d) { d.hwRatio = -1.41; }},
      {"ratio not a number", [](CpelkoDoc &d) { d.hwRatio = nan; }},
      {"ratio tiny", [](CpelkoDoc &d) { d.hwRatio = 1e-300; }},
      {"ratio huge", [](CpelkoDoc &d) { d.hwRatio = 1e300; }},
      {"fixed width negative", [](CpelkoDoc &d) { d.autoSize = 0, d.fixedWidth = -550; }},
      {"fixed width huge", [](CpelkoDoc &d) { d.autoSize = 0, d.fixedWidth = big; }},
      {"fixed width with tiny ratio", [](CpelkoDoc &d) { d.autoSize = 0, d.hwRatio = 1e-300; }},
      {"billions of x ticks", [](CpelkoDoc &d) { d.xInc = 1e-12; }},
      {"billions of y ticks", [](CpelkoDoc &d) { d.yMax = 1e9, d.yInc = 0.5; }},
      {"increment zero", [](CpelkoDoc &d) { d.xInc = 0, d.yInc = -0; }},
      {"increment negative", [](CpelkoDoc &d) { d.xInc = -0.2; }},
      {"increment not a number", [](CpelkoDoc &d) { d.yInc = nan; }},
      {"minor ticks huge", [](CpelkoDoc &d) { d.xMinorTicks = d.yMinorTicks = big; }},
      {"minor ticks negative", [](CpelkoDoc &d) { d.xMinorTicks = small; }},
      {"divisions zero", [](CpelkoDoc &d) { d.nDivision = 0; }},
      {"divisions negative", [](CpelkoDoc &d) { d.nDivision = -1; }},
      {"divisions huge", [](CpelkoDoc &d) { d.nDivision = big; }},
      {"line width huge", [](CpelkoDoc &d) { d.lineWidth = big; }},
      {"line width negative", [](CpelkoDoc &d) { d.lineWidth = small; }},
      {"style indexes out of range",
       [](CpelkoDoc &d) {
         PlotStyle &s = d.plotStyle[0];
         s.marker = 99, s.dataLine = 42, s.funcLine = -1, s.eachLine = 6;
       }},
      {"marker negative", [](CpelkoDoc &d) { d.plotStyle[0].marker = -3; }},
      {"style sizes huge",
       [](CpelkoDoc &d) {
         PlotStyle &s = d.plotStyle[0];
         // One chained assignment sets all five sizes to the same extreme.
         s.markerWidth = s.markerSize = s.capSize = s.funcWidth = s.eachWidth = big;
       }},
      {"style sizes negative",
       [](CpelkoDoc &d) {
         PlotStyle &s = d.plotStyle[0];
         s.markerWidth = s.markerSize = s.capSize = s.funcWidth = s.eachWidth = small;
       }},
      {"legend names no fit",
       [](CpelkoDoc &d) {
         // The document holds one fit, so 25 and 5 point past it and -7 is below any index.
         d.legendItem[0].fitIndex = 25, d.legendItem[1].fitIndex = -7, d.legendItem[2].fitIndex = 5;
       }},
      {"legend count huge", [](CpelkoDoc &d) { d.nLegendItem = big; }},
      {"legend count negative", [](CpelkoDoc &d) { d.nLegendItem = -3; }},
      {"legend position 7", [](CpelkoDoc &d) { d.legendPos = 7; }},
      {"legend position -1", [](CpelkoDoc &d) { d.legendPos = -1; }},
      {"legend kind 9", [](CpelkoDoc &d) { d.legendItem[1].kind = 9; }},
      {"legend sizes huge",
       [](CpelkoDoc &d) { d.legendMarkerWidth = d.legendVMargin = big, d.legendHMargin = small; }},
      {"font height most negative", [](CpelkoDoc &d) { d.fontHeight = small; }},
      {"font height huge", [](CpelkoDoc &d) { d.fontHeight = big; }},
      {"font height zero", [](CpelkoDoc &d) { d.fontHeight = 0; }},
      {"font weight out of range", [](CpelkoDoc &d) { d.fontWeight = 5000, d.fontItalic = 7; }},
      {"font face long", [](CpelkoDoc &d) { d.fontFace = std::string(300, 'x') + "\xC3\xA9"; }},
      {"label formats unsafe", [](CpelkoDoc &d) { d.xFormat = "%s%n", d.yFormat = "%999999999f"; }},
      {"titles a megabyte long",
       [](CpelkoDoc &d) {
         // Each title is 1 << 20 = 1,048,576 characters long.
         d.xTitle = std::string(1 << 20, 'x');
         d.yTitle = std::string(1 << 20, 'y');
         d.legendItem[0].title = std::string(1 << 20, 'l');
       }},
      {"data not numbers",
       [](CpelkoDoc &d) {
         Cfit *fit = d.fitlib->GetFit(0);
         // A point with NaN x, y and low bar, and an infinite high bar.
         fit->AddData(nan, nan, nan, inf);
         // These values are finite, but their spans overflow: 1e308 - (-1e308) is infinite in
         // double.
         fit->AddData(1e308, -1e308, -inf, 1e300);
       }},
      {"curve not a number", [](CpelkoDoc &d) { d.fitlib->GetFit(0)->UpdateParm(0, 2, 0.0, 0); }},
      {"panels with data not numbers",
       [](CpelkoDoc &d) {
         // Turns on the residual and band panels, so that they also meet the bad points below.
         d.showResiduals = d.showBand = 1;
         d.fitlib->GetFit(0)->AddData(nan, nan, nan, inf);
         d.fitlib->GetFit(0)->AddData(0.5, 1e308, -inf, 1e300);
       }},
      {"panels on a log y axis below zero",
       [](CpelkoDoc &d) { d.showResiduals = d.showBand = 1, d.yLog = 1, d.yMin = 0.1; }},
      {"panels weighted with a huge ratio",
       [](CpelkoDoc &d) {
         // Bar weights draw on the bars of each point, together with a height-to-width ratio of
         // 1e300.
         d.showResiduals = d.showBand = 1, d.hwRatio = 1e300;
         d.fitlib->GetFit(0)->SetWeights(kWeightsBars);
       }},
  };
}
