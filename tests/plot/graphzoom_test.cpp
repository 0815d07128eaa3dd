// From the mouse's place to data values and back, and what zooming,
// panning and autoscaling make of the document's axes.
#include "plot/graphzoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "document/pelkodoc.h"
#include "plot/axismap.h"
#include "plot/cursorreadout.h"
#include "plot/plotmapping.h"
#include "tests/support/nonfinite.h"

namespace {

TEST(AxisMap, ValueUndoesMap) {
  struct Case {
    double min, max;
    bool log;
    int from, to;
  } cases[] = {
      {0.0, 1.0, false, 1000, 11000},
      {-3.0, 250.0, false, -8000, -1000},  // a Y axis: from the bottom up
      {0.1, 1000.0, true, 1300, 11381},
  };
  for (const Case &c : cases) {
    // Maps values in min..max to twips from `from` to `to`, on a log scale when log is set; Value
    // reads twips back as values.
    const AxisMap map(c.min, c.max, c.log, 10.0, c.from, c.to);
    EXPECT_DOUBLE_EQ(map.Value(c.from), c.min);
    EXPECT_DOUBLE_EQ(map.Value(c.to), c.max);
    for (int step = 0; step <= 8; ++step) {
      const double coordinate = c.from + (c.to - c.from) * step / 8.0;
      EXPECT_NEAR(map.Map(map.Value(coordinate)), coordinate, 1.0) << c.min << " " << step;
    }
  }
  // Where nothing can be placed, nothing can be read either.
  EXPECT_TRUE(std::isnan(AxisMap(0.0, 1.0, true, 10.0, 0, 100).Value(50)));
  // A range of no width, and below it a span of no twips, also read as NaN.
  EXPECT_TRUE(std::isnan(AxisMap(2.0, 2.0, false, 10.0, 0, 100).Value(50)));
  EXPECT_TRUE(std::isnan(AxisMap(0.0, 1.0, false, 10.0, 100, 100).Value(100)));
}

TEST(PlotMapping, ReadsValuesInsideTheFrame) {
  CpelkoDoc doc;
  doc.xMin = 10, doc.xMax = 20, doc.yMin = -1, doc.yMax = 1;
  const PlotMapping map(doc, TwipRect{1000, -500, 11000, -5500});
  // Halfway across 1000..11000 gives x = 10 + 0.5 × 10 = 15; -3000 is halfway between the top edge
  // (yMax = 1) and the bottom edge (yMin = -1), so y = 0.
  const PlotValue centre = map.ValueAt({6000, -3000});
  EXPECT_DOUBLE_EQ(centre.x, 15);
  EXPECT_DOUBLE_EQ(centre.y, 0);
  EXPECT_DOUBLE_EQ(map.ValueAt({1000, -500}).y, 1);  // top left
  // Contains counts all four edges as inside; one twip beyond any of them is out.
  EXPECT_TRUE(map.Contains({1000, -500}));
  EXPECT_TRUE(map.Contains({11000, -5500}));
  EXPECT_FALSE(map.Contains({999, -3000}));
  EXPECT_FALSE(map.Contains({6000, -499}));
  EXPECT_FALSE(map.Contains({6000, -5501}));
}

TEST(GraphZoom, ZoomKeepsTheAnchorInPlace) {
  struct Case {
    AxisRange range;
    double anchor, factor;
    bool log;
    AxisRange zoomed;
  } cases[] = {
      {{0, 10}, 5, 0.5, false, {2.5, 7.5}}, {{0, 10}, 0, 0.5, false, {0, 5}},
      {{0, 10}, 8, 2, false, {-8, 12}},     {{1, 10000}, 100, 0.5, true, {10, 1000}},
      {{1, 100}, 1, 2, true, {1, 10000}},
  };
  for (const Case &c : cases) {
    // The factor scales each side's distance from the anchor: 8 on 0..10 with factor 2 gives 8 −
    // 8·2 = -8 and 8 + 2·2 = 12. On a log axis the same is done on exponents, so 1..10000 halved
    // about 100 gives 10..1000.
    const AxisRange z = ZoomedAbout(c.range, c.anchor, c.factor, c.log);
    EXPECT_NEAR(z.min, c.zoomed.min, 1e-9 * std::fabs(c.zoomed.max)) << c.anchor;
    EXPECT_NEAR(z.max, c.zoomed.max, 1e-9 * std::fabs(c.zoomed.max)) << c.anchor;
  }
}

TEST(GraphZoom, PanMovesTheGrabbedValueToTheCursor) {
  // The range moves by 4 − 6 = -2, so the grabbed value 4 now sits where 6 was.
  const AxisRange linear = Shifted({0, 10}, 4, 6, false);
  EXPECT_DOUBLE_EQ(linear.min, -2);
  EXPECT_DOUBLE_EQ(linear.max, 8);
  const AxisRange log = Shifted({1, 100}, 10, 100, true);  // one decade down
  EXPECT_NEAR(log.min, 0.1, 1e-12);
  EXPECT_NEAR(log.max, 10, 1e-12);
}

TEST(GraphZoom, SetRangeTakesShowableRangesWithAStepOfAboutFive) {
  struct Case {
    AxisRange range;
    bool log;
    bool taken;
    double inc;
  } cases[] = {
      {{0.3, 9.7}, false, true, 2},
      {{-0.5, 0.45}, false, true, 0.2},
      {{1e-3, 1e3}, true, true, 200},
      {{2, 2.0000001}, false, true, 2e-8},
      {{3, 1}, false, false, 0},
      {{1, 1}, false, false, 0},
      {{1e9, 1e9 + 1e-7}, false, false, 0},  // narrower than doubles tell apart
      {{0, 1}, true, false, 0},
      {{-inf, 1}, false, false, 0},
      {{-1e308, 1e308}, false, false, 0},  // a span beyond doubles
      {{std::nan(""), 1}, false, false, 0},
  };
  // Each case starts from a fresh document whose axes are 0..1 with step 0.2, so a refused range
  // shows as nothing changed.
  for (const Case &c : cases) {
    CpelkoDoc doc;
    doc.yLog = c.log ? 1 : 0;
    EXPECT_EQ(SetRange(doc, GraphAxis::Y, c.range), c.taken) << c.range.min << " " << c.range.max;
    if (c.taken) {
      EXPECT_EQ(RangeOf(doc, GraphAxis::Y), c.range);
      // The step is about a fifth of the span, made round: 9.4 / 5 = 1.88 gives 2, and 0.95 / 5 =
      // 0.19 gives 0.2.
      EXPECT_DOUBLE_EQ(doc.yInc, c.inc);
    } else {
      EXPECT_EQ(RangeOf(doc, GraphAxis::Y), (AxisRange{0, 1}));
      EXPECT_EQ(doc.yInc, 0.2);
    }
    EXPECT_EQ(RangeOf(doc, GraphAxis::X), (AxisRange{0, 1}));
  }
}

// Data spanning 0 .. 10 in x and 20 .. 40 in y get half a unit and one unit
// of margin; drawn error bars (18 .. 60) count, bars that are not drawn do not.
TEST(GraphZoom, AutoscaleLeavesAFiveSharedMarginAroundTheData) {
  struct Case {
    const char *name;
    int errorBars, marker, xLog, yLog;
    AxisRange x, y;
  } cases[] = {
      {"plain", 0, 1, 0, 0, {-0.5, 10.5}, {19, 41}},
      {"error bars drawn", 1, 1, 0, 0, {-0.5, 10.5}, {15.9, 62.1}},
      {"bars of points without markers", 1, 0, 0, 0, {-0.5, 10.5}, {19, 41}},
      {"log x: zero left out", 0, 1, 1, 0, {std::pow(10, -0.05), std::pow(10, 1.05)}, {19, 41}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CpelkoDoc doc;
    Cfit *fit = doc.fitlib->AddFit("Data", 0);
    // Bar bounds of 0 and 0 do not widen y, even when bars are drawn: the second case still stops
    // at 15.9.
    fit->AddData(0, 20, 0, 0);
    fit->AddData(1, 30, 18, 60);  // a bar from 18 to 60
    fit->AddData(10, 40);
    doc.plotStyle[0].errorBars = c.errorBars;
    doc.plotStyle[0].marker = c.marker;
    doc.xLog = c.xLog;
    doc.yLog = c.yLog;
    // Margins are 5% of the span on each side: y 20..40 gives 19..41, and with drawn bars 18..60
    // gives 15.9..62.1.
    ASSERT_TRUE(AutoscaleToData(doc));
    EXPECT_NEAR(doc.xMin, c.x.min, 1e-12);
    EXPECT_NEAR(doc.xMax, c.x.max, 1e-12);
    EXPECT_NEAR(doc.yMin, c.y.min, 1e-12);
    EXPECT_NEAR(doc.yMax, c.y.max, 1e-12);
  }
}

TEST(GraphZoom, AutoscaleWithOneValueOrNoneKeepsAxesUsable) {
  CpelkoDoc doc;
  // With no data there is nothing to scale to: the call returns false and the axes keep 0..1.
  EXPECT_FALSE(AutoscaleToData(doc));
  EXPECT_EQ(RangeOf(doc, GraphAxis::X), (AxisRange{0, 1}));

  Cfit *fit = doc.fitlib->AddFit("One", 0);
  // Both points are equal, so each axis first gets a span of its own before the 5% margin is
  // added.
  fit->AddData(5, 0);
  fit->AddData(5, 0);
  ASSERT_TRUE(AutoscaleToData(doc));
  EXPECT_NEAR(doc.xMin, 4.45, 1e-12);  // 5 ± 0.5, then 5% of that span
  EXPECT_NEAR(doc.xMax, 5.55, 1e-12);
  EXPECT_NEAR(doc.yMin, -1.1, 1e-12);  // 0 ± 1
  EXPECT_NEAR(doc.yMax, 1.1, 1e-12);

  // On a log axis nothing positive: the axis keeps its range.
  doc.yLog = 1;
  doc.yMin = 0.1, doc.yMax = 100;
  // The call still succeeds, yet y, whose only value is 0, keeps 0.1..100.
  ASSERT_TRUE(AutoscaleToData(doc));
  EXPECT_EQ(RangeOf(doc, GraphAxis::Y), (AxisRange{0.1, 100}));
}

// The gestures through a plot of 10000 by 5000 twips showing 0 .. 10 by
// 0 .. 100: one twip is a thousandth of x and a fiftieth of y.
class Gesture : public ::testing::Test {
 protected:
  Gesture() { doc.xMax = 10, doc.yMax = 100; }
  // Twips run from 0 to 10000 across and from 0 down to -5000, so the top edge is y = 100.
  PlotMapping Map() const { return PlotMapping(doc, TwipRect{0, 0, 10000, -5000}); }
  CpelkoDoc doc;
};

TEST_F(Gesture, WheelZoomsTheChosenAxesAboutTheCursor) {
  const struct {
    ZoomAxes axes;
    AxisRange x, y;
  } cases[] = {
      {ZoomAxes::Both, {1, 6}, {25, 75}},
      {ZoomAxes::X, {1, 6}, {0, 100}},
      {ZoomAxes::Y, {0, 10}, {25, 75}},
  };
  for (const auto &c : cases) {
    doc.xMin = 0, doc.xMax = 10, doc.yMin = 0, doc.yMax = 100;
    // Halving about x = 2 gives 2 − 2·0.5 = 1 and 2 + 8·0.5 = 6, and about y = 50 it gives 25..75;
    // an axis that is not chosen keeps its range.
    ASSERT_TRUE(ZoomAt(doc, Map(), {2000, -2500}, 0.5, c.axes));  // at (2, 50)
    EXPECT_NEAR(doc.xMin, c.x.min, 1e-9);
    EXPECT_NEAR(doc.xMax, c.x.max, 1e-9);
    EXPECT_NEAR(doc.yMin, c.y.min, 1e-9);
    EXPECT_NEAR(doc.yMax, c.y.max, 1e-9);
  }
}

TEST_F(Gesture, BandZoomsToItsCornersInEitherOrder) {
  // The first corner reads (7, 80) and the second (3, 20); each axis takes the smaller value as
  // its minimum, and the x step becomes 4 / 5 = 0.8.
  ASSERT_TRUE(ZoomToBand(doc, Map(), {7000, -1000}, {3000, -4000}));
  EXPECT_NEAR(doc.xMin, 3, 1e-9);
  EXPECT_NEAR(doc.xMax, 7, 1e-9);
  EXPECT_NEAR(doc.yMin, 20, 1e-9);
  EXPECT_NEAR(doc.yMax, 80, 1e-9);
  EXPECT_DOUBLE_EQ(doc.xInc, 0.8);
}

// A band of no height must not change the x axis alone either.
TEST_F(Gesture, AGestureTheAxesCannotShowChangesNothing) {
  EXPECT_FALSE(ZoomToBand(doc, Map(), {3000, -1000}, {7000, -1000}));
  // A factor of 0 would collapse the span and 1e308 would take it past what doubles hold, so both
  // are refused.
  EXPECT_FALSE(ZoomAt(doc, Map(), {3000, -1000}, 0, ZoomAxes::Both));
  EXPECT_FALSE(ZoomAt(doc, Map(), {3000, -1000}, 1e308, ZoomAxes::Both));
  EXPECT_EQ(RangeOf(doc, GraphAxis::X), (AxisRange{0, 10}));
  EXPECT_EQ(RangeOf(doc, GraphAxis::Y), (AxisRange{0, 100}));
  EXPECT_DOUBLE_EQ(doc.xInc, 0.2);
}

TEST_F(Gesture, PanIsMeasuredFromWhereTheDragBegan) {
  const PlotMapping start = Map();
  const AxisRange x = RangeOf(doc, GraphAxis::X), y = RangeOf(doc, GraphAxis::Y);
  // Both calls measure from the range and mapping saved at the start, not from the first call's
  // result: 2000 twips right and 500 up give x -2..8 and y -10..90.
  ASSERT_TRUE(PanBy(doc, start, x, y, {5000, -2500}, {6000, -2000}));
  ASSERT_TRUE(PanBy(doc, start, x, y, {5000, -2500}, {7000, -2000}));  // the drag goes on
  EXPECT_NEAR(doc.xMin, -2, 1e-9);
  EXPECT_NEAR(doc.xMax, 8, 1e-9);
  EXPECT_NEAR(doc.yMin, -10, 1e-9);
  EXPECT_NEAR(doc.yMax, 90, 1e-9);
}

TEST(TwipsAtPixel, UndoesThePaintersScale) {
  // Pixels at the given dots per inch become twips at 1440 per inch, with y negated: 10 px is 200
  // twips at 72 dpi and 100 at 144 dpi.
  EXPECT_EQ(TwipsAtPixel(96, 48, 96, 96), (TwipPoint{1440, -720}));
  EXPECT_EQ(TwipsAtPixel(0, 0, 72, 144), (TwipPoint{0, 0}));
  EXPECT_EQ(TwipsAtPixel(10, 10, 72, 144), (TwipPoint{200, -100}));
}

TEST(CursorReadout, FormatsLikeTheTickLabels) {
  CpelkoDoc doc;
  EXPECT_EQ(CursorReadout(doc, {1.25, 0.0312345678}), "x = 1.25   y = 0.0312346");
  doc.xFormat = "%.1f s";
  doc.yFormat = "counts";  // labels without a value: read out with %g
  EXPECT_EQ(CursorReadout(doc, {1.25, 0.5}), "x = 1.2 s   y = 0.5");
  // A value that is not a number is shown as a dash.
  EXPECT_EQ(CursorReadout(doc, {std::nan(""), 2}), "x = -   y = 2");
}

}  // namespace
