// The residual panel, the confidence band and the points outside a fit's
// range, as the drawing records them.
#include <algorithm>
#include <cmath>
#include <string>

#include "plot/colorblend.h"
#include "plot/curveparmcache.h"
#include "plot/plotmapping.h"
#include "plot/residualaxis.h"
#include "tests/plot/graphtest.h"
#include "tests/support/lockholder.h"

namespace {

struct BlendCase {
  int32_t color;
  double share;
  int32_t expected;
};

TEST(ColorBlend, MovesEachChannelTowardWhite) {
  const BlendCase cases[] = {{0x000000, 0.5, 0x808080}, {0x0000FF, 1.0, 0xFFFFFF},
                             {0x123456, 0.0, 0x123456}, {0x00FF00, 0.25, 0x40FF40},
                             {0x102030, 2.0, 0xFFFFFF}, {0x102030, -1.0, 0x102030}};
  for (const BlendCase &c : cases)
    EXPECT_EQ(BlendTowardWhite(c.color, c.share), c.expected) << std::hex << c.color;
}

struct AxisCase {
  double largest, limit;
};

TEST(ResidualAxis, HoldsTheLargestResidualWithRoomToSpare) {
  const AxisCase cases[] = {{0.9, 1.0},          {0.96, 2.0},    {3.5, 4.0}, {5.8, 8.0},
                            {7.7, 10.0},         {0.02, 0.03},   {4e6, 5e6}, {0.0, 1.0},
                            {std::nan(""), 1.0}, {HUGE_VAL, 1.0}};
  for (const AxisCase &c : cases) {
    const ResidualAxis axis = ResidualAxis::For(c.largest);
    EXPECT_NEAR(axis.limit, c.limit, 1e-12 * c.limit) << c.largest;
    EXPECT_EQ(axis.inc, axis.limit / 2) << c.largest;
  }
}

// The centre of a recorded marker of the default open circle (r = 120).
TwipPoint CircleCentre(const RecordedPrimitive &p) {
  return {(p.box.left + p.box.right - 20) / 2, (p.box.top + p.box.bottom + 20) / 2};
}

class PanelTest : public GraphTest {
 protected:
  // The line 1 + 2x over x = 1 .. 8 with points off it by kOff; fitted
  // only between 2 and 6.
  static constexpr double kOff[8] = {0.5, -1.0, 2.25, 0.0, -3.5, 1.0, 3.0, -0.25};
  Cfit &LineFit(bool weighted) {
    doc.xMax = 10;
    doc.xInc = 2;
    doc.yMax = 20;
    doc.yInc = 5;
    Cfit &fit = *doc.fitlib->AddFit("line", "Polynomial");
    fit.AddParm(1, 0);
    fit.AddParm(2, 0);
    for (int i = 0; i < 8; ++i) {
      const double x = i + 1, y = 1 + 2 * x + kOff[i];
      fit.AddData(x, y, y - 0.5, y + 0.5);  // σ = 0.5
    }
    fit.SetWeights(weighted ? kWeightsBars : kWeightsNone);
    fit.SetRange(2, 6);
    return fit;
  }
  std::vector<RecordedPrimitive> ClippedTo(Kind kind, const TwipRect &clip) const {
    std::vector<RecordedPrimitive> out;
    for (const RecordedPrimitive &p : Of(kind))
      if (p.clip == clip) out.push_back(p);
    return out;
  }
  // The X labels at height y: centred on the plot's span, where Y labels,
  // right of which the plot begins, are not.
  std::vector<RecordedPrimitive> XLabelsAt(int y) const {
    std::vector<RecordedPrimitive> out;
    for (const RecordedPrimitive &p : Of(Kind::Text)) {
      const int centre = p.points[0].x + static_cast<int>(p.text.size()) * 100 / 2;
      if (p.points[0].y == y && centre >= Plot().left) out.push_back(p);
    }
    return out;
  }
};

TEST_F(PanelTest, LiesUnderThePlotOnItsXAxisAndTakesItsLabels) {
  Paint();
  const TwipRect plain = Plot();
  EXPECT_FALSE(layout.HasResidualPanel());

  doc.showResiduals = 1;
  surface.primitives.clear();
  Paint();
  const TwipRect &p = Plot();
  const TwipRect &r = layout.residualRect;
  ASSERT_TRUE(layout.HasResidualPanel());
  EXPECT_EQ(r.left, p.left);
  EXPECT_EQ(r.right, p.right);
  EXPECT_EQ(r.top, p.bottom - kH);
  EXPECT_EQ(r.top - r.bottom, (p.top - p.bottom) / 3);
  // The plot shrinks so that both fit where the plot alone did.
  EXPECT_LT(p.top - p.bottom, plain.top - plain.bottom);
  EXPECT_LE(layout.Extent().height, -kArea.bottom);
  // Six X labels under the panel, none between it and the plot.
  EXPECT_EQ(XLabelsAt(r.bottom - kh).size(), 6u);
  EXPECT_TRUE(XLabelsAt(p.bottom - kh).empty());
  const RecordedPrimitive *title = TextNamed("X Axis Title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->points[0].y, r.bottom - kH - 2 * kh);
  // Its own Y axis from -1 to 1 when there is nothing to show, and a frame.
  for (const char *label : {"-1", "-0.5", "0.5"}) EXPECT_TRUE(TextNamed(label)) << label;
  const TwipPoint frame[] = {
      {r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}};
  bool framed = false;
  for (const RecordedPrimitive &q : Of(Kind::Polyline))
    framed = framed || q.points == std::vector<TwipPoint>(frame, frame + 5);
  EXPECT_TRUE(framed);
}

struct ResidualDrawCase {
  const char *name;
  bool weighted;
  const char *title;
};

class ResidualMarkers : public PanelTest, public ::testing::WithParamInterface<ResidualDrawCase> {};

// Each point's marker at its x and its residual on the panel's axis: y − f,
// or (y − f)/σ with σ = 0.5 when weighted; the points outside the range
// dimmed; the zero line across the middle.
TEST_P(ResidualMarkers, StandAtTheirResiduals) {
  const ResidualDrawCase &c = GetParam();
  LineFit(c.weighted);
  doc.showResiduals = 1;
  Paint();
  const TwipRect &r = layout.residualRect;
  const double scale = c.weighted ? 2.0 : 1.0;
  // The largest residual, 3.5 (7 weighted), with 5% room rounds up to 4 (8).
  const double limit = 4.0 * scale;
  const AxisMap rMap(-limit, limit, false, 10, r.bottom, r.top);
  const PlotMapping map(doc, Plot());

  const auto markers = ClippedTo(Kind::Ellipse, r);
  ASSERT_EQ(markers.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    const double x = i + 1;
    const TwipPoint expected{map.X().Map(x), rMap.Map(kOff[i] * scale)};
    const bool inRange = x >= 2 && x <= 6;
    const int32_t pen = inRange ? 0x000000 : DimmedColor(0x000000);
    const auto at = std::find_if(markers.begin(), markers.end(), [&](const RecordedPrimitive &m) {
      return CircleCentre(m) == expected;
    });
    ASSERT_NE(at, markers.end()) << x;
    EXPECT_EQ(at->pen.color, pen) << x;
  }
  EXPECT_TRUE(TextNamed(c.title));
  const int zero = rMap.Map(0.0);
  const auto lines = ClippedTo(Kind::Line, r);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const RecordedPrimitive &l) {
    return l.points[0] == TwipPoint{r.left, zero} && l.points[1] == TwipPoint{r.right, zero};
  }));
  EXPECT_TRUE(TextNamed(c.weighted ? "-8" : "-4"));
  EXPECT_FALSE(TextNamed(c.weighted ? "-2" : "-8"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ResidualMarkers,
                         ::testing::Values(ResidualDrawCase{"plain", false, "y \u2212 f"},
                                           ResidualDrawCase{"weighted", true,
                                                            "(y \u2212 f)/\u03c3"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct DimCase {
  const char *name;
  int marker;
  bool filled;
};

class DimmedPoints : public PanelTest, public ::testing::WithParamInterface<DimCase> {};

// Outside the fit's range the markers and bars take the dimmed colour and
// lie under the points in use.
TEST_P(DimmedPoints, AreDrawnInTheDimmedColourUnderThePointsInUse) {
  const DimCase &c = GetParam();
  LineFit(false);
  PlotStyle &s = doc.plotStyle[0];
  s.marker = c.marker;
  s.dataColor = 0x2040C0;
  s.errorBars = 1;
  Paint();
  const int32_t dim = DimmedColor(0x2040C0);
  ASSERT_NE(dim, 0x2040C0);
  int dimmedMarkers = 0, keptMarkers = 0, dimmedBars = 0;
  bool keptSeen = false, dimmedAfterKept = false;
  for (const RecordedPrimitive &p : surface.primitives) {
    if (p.clip != Plot()) continue;
    const bool figure = p.kind == Kind::Ellipse || p.kind == Kind::Polygon;
    if (p.kind == Kind::Line && p.pen.color == dim) ++dimmedBars;
    if (!figure) continue;
    const bool dimmed = p.pen.color == dim;
    EXPECT_EQ(p.brush.color, c.filled ? p.pen.color : 0xFFFFFF);
    (dimmed ? dimmedMarkers : keptMarkers)++;
    dimmedAfterKept = dimmedAfterKept || (dimmed && keptSeen);
    keptSeen = keptSeen || !dimmed;
  }
  EXPECT_EQ(dimmedMarkers, 3);  // x = 1, 7, 8
  EXPECT_EQ(keptMarkers, 5);
  EXPECT_EQ(dimmedBars, 3 * 3);  // stem and two caps each
  EXPECT_FALSE(dimmedAfterKept);
}

INSTANTIATE_TEST_SUITE_P(Markers, DimmedPoints,
                         ::testing::Values(DimCase{"openCircle", 1, false},
                                           DimCase{"filledSquare", 4, true}),
                         [](const auto &info) { return std::string(info.param.name); });

class BandTest : public PanelTest {
 protected:
  std::vector<RecordedPrimitive> Bands() const {
    std::vector<RecordedPrimitive> out;
    for (const RecordedPrimitive &p : Of(Kind::Polygon))
      if (!p.brush.null && p.brush.alpha < 255 && p.brush.color == doc.plotStyle[0].funcColor)
        out.push_back(p);
    return out;
  }
};

// A fitted line: the band is one translucent figure without an outline
// around the sum curve, over the points and under the curve, upper edge
// forward and lower edge back, as far above the curve as below it.
TEST_F(BandTest, SurroundsTheSumCurveOverThePoints) {
  Cfit &fit = LineFit(false);
  fit.SetRange(-HUGE_VAL, HUGE_VAL);
  ASSERT_EQ(fit.LMFit(), kFitFinished);
  doc.showBand = 1;
  doc.nDivision = 20;
  Paint();
  const auto bands = Bands();
  ASSERT_EQ(bands.size(), 1u);
  const RecordedPrimitive &band = bands[0];
  EXPECT_EQ(band.clip, Plot());
  EXPECT_EQ(band.pen.kind, SurfacePen::Kind::None);
  const auto curve = std::find_if(
      surface.primitives.begin(), surface.primitives.end(), [&](const RecordedPrimitive &p) {
        return p.kind == Kind::Polyline && p.pen.color == doc.plotStyle[0].funcColor;
      });
  ASSERT_NE(curve, surface.primitives.end());
  ASSERT_EQ(curve->points.size(), 21u);
  ASSERT_EQ(band.points.size(), 42u);
  for (int k = 0; k <= 20; ++k) {
    const TwipPoint mid = curve->points[k], up = band.points[k], down = band.points[41 - k];
    EXPECT_EQ(up.x, mid.x);
    EXPECT_EQ(down.x, mid.x);
    EXPECT_GT(up.y, mid.y) << k;
    EXPECT_NEAR(up.y - mid.y, mid.y - down.y, 1) << k;
  }
  // Narrowest near the points' centre of mass (x̄ = 4.5), wider at the ends.
  const auto width = [&](int k) { return band.points[k].y - band.points[41 - k].y; };
  EXPECT_LT(width(9), width(0));
  EXPECT_LT(width(9), width(20));
  // After the last marker, before the curve.
  const auto bandAt =
      std::find_if(surface.primitives.begin(), surface.primitives.end(),
                   [](const RecordedPrimitive &p) { return !p.brush.null && p.brush.alpha < 255; });
  const auto lastMarker =
      std::find_if(surface.primitives.rbegin(), surface.primitives.rend(),
                   [](const RecordedPrimitive &p) { return p.kind == Kind::Ellipse; });
  ASSERT_NE(lastMarker, surface.primitives.rend());
  EXPECT_LT(&*lastMarker, &*bandAt);
  EXPECT_LT(bandAt, curve);
}

struct NoBandCase {
  const char *name;
  int points;  // of the line's 8
  bool on;
};

class NoBand : public BandTest, public ::testing::WithParamInterface<NoBandCase> {};

TEST_P(NoBand, IsDrawnWithoutACovarianceOrTheSwitch) {
  const NoBandCase &c = GetParam();
  Cfit &fit = LineFit(false);
  fit.SetRange(0.5, 0.5 + c.points);
  doc.showBand = c.on;
  Paint();
  EXPECT_TRUE(Bands().empty());
  EXPECT_FALSE(Of(Kind::Polyline).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoBand,
                         ::testing::Values(NoBandCase{"switchOff", 8, false},
                                           NoBandCase{"asManyPointsAsParameters", 2, true},
                                           NoBandCase{"noPointInRange", 0, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A view does not wait for a fit's lock while a run holds it: that paint
// leaves the band out, and the next one draws it.
TEST_F(BandTest, AViewLeavesItOutWhileARunHoldsTheLock) {
  Cfit &fit = LineFit(false);
  doc.showBand = 1;
  CurveParmCache curves;
  {
    LockHolder run(fit);
    GraphDrawer(doc, surface, layout, &curves).Paint(&kArea);
    EXPECT_TRUE(Bands().empty());
  }
  GraphDrawer(doc, surface, layout, &curves).Paint(&kArea);
  EXPECT_EQ(Bands().size(), 1u);
}

}  // namespace
