/*
 * Checks the exact outline that MarkerFigure::Of gives each marker kind at size 12 around (1000,
 * -2000), and which kinds are filled. It also checks that other kinds give no figure and that
 * corners beyond the int range are clamped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plot/markerfigure.h"

namespace {

// One marker kind's expected shape, outline and fill.
struct MarkerCase {
  int kind;
  MarkerFigure::Shape shape;
  std::vector<TwipPoint> points;  // polygon corners, or the ellipse box's two corners
  bool filled;
};

// Size 12 gives r = 120, t1 = trunc(0.5773502692 × 120) = 69, t2 = trunc(1.1547005384 × 120) = 138,
// around the point (1000, -2000).
const MarkerCase kMarkers[] = {
    {1, MarkerFigure::Shape::Ellipse, {{880, -1880}, {1140, -2140}}, false},
    {2, MarkerFigure::Shape::Ellipse, {{880, -1880}, {1140, -2140}}, true},
    {3,
     MarkerFigure::Shape::Polygon,
     {{880, -2120}, {1120, -2120}, {1120, -1880}, {880, -1880}},
     false},
    {4,
     MarkerFigure::Shape::Polygon,
     {{880, -2120}, {1120, -2120}, {1120, -1880}, {880, -1880}},
     true},
    {5,
     MarkerFigure::Shape::Polygon,
     {{1000, -2120}, {880, -2000}, {1000, -1880}, {1120, -2000}},
     false},
    {6,
     MarkerFigure::Shape::Polygon,
     {{1000, -2120}, {880, -2000}, {1000, -1880}, {1120, -2000}},
     true},
    {7, MarkerFigure::Shape::Polygon, {{880, -2069}, {1120, -2069}, {1000, -1861}}, false},
    {8, MarkerFigure::Shape::Polygon, {{880, -2069}, {1120, -2069}, {1000, -1861}}, true},
    {9, MarkerFigure::Shape::Polygon, {{880, -1931}, {1120, -1931}, {1000, -2139}}, false},
    {10, MarkerFigure::Shape::Polygon, {{880, -1931}, {1120, -1931}, {1000, -2139}}, true},
    {11, MarkerFigure::Shape::Polygon, {{931, -2120}, {931, -1880}, {1139, -2000}}, false},
    {12, MarkerFigure::Shape::Polygon, {{931, -2120}, {931, -1880}, {1139, -2000}}, true},
    {13, MarkerFigure::Shape::Polygon, {{1069, -2120}, {1069, -1880}, {861, -2000}}, false},
    {14, MarkerFigure::Shape::Polygon, {{1069, -2120}, {1069, -1880}, {861, -2000}}, true},
};

class MarkerFigureTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerFigureTest, HasItsExactFigure) {
  const MarkerCase &c = GetParam();
  // Kinds come in pairs, open and then filled, with the same outline. 1–2 are a circle whose box
  // runs r up and left and r + 20 down and right; 3–4 a square of side 2r; 5–6 a diamond; 7–10
  // triangles pointing up and down; 11–14 triangles pointing right and left, each with its base t1
  // from the centre.
  const MarkerFigure m = MarkerFigure::Of(c.kind, 12, 1000, -2000);
  ASSERT_EQ(m.shape, c.shape);
  if (c.shape == MarkerFigure::Shape::Ellipse) {
    EXPECT_EQ(m.box, (TwipRect{c.points[0].x, c.points[0].y, c.points[1].x, c.points[1].y}));
  } else {
    // Corners are compared in order, so their winding order counts too.
    EXPECT_EQ(std::vector<TwipPoint>(m.points, m.points + m.count), c.points);
  }
  EXPECT_EQ(MarkerFigure::IsFilled(c.kind), c.filled);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, MarkerFigureTest, ::testing::ValuesIn(kMarkers),
                         [](const auto &info) { return "Kind" + std::to_string(info.param.kind); });

TEST(MarkerFigure, OtherKindsHaveNoFigure) {
  // Zero, negative kinds and kinds past 14 all give no shape and no fill.
  for (int kind : {0, -1, 15, 1000}) {
    EXPECT_EQ(MarkerFigure::Of(kind, 12, 0, 0).shape, MarkerFigure::Shape::None) << kind;
    EXPECT_FALSE(MarkerFigure::IsFilled(kind));
  }
}

TEST(MarkerFigure, CornersNearTheIntLimitSaturate) {
  // At size 100 the square's corners fall past INT_MAX and below INT_MIN, and they are clamped to
  // those limits instead of wrapping.
  const MarkerFigure m = MarkerFigure::Of(3, 100, 2147483600, -2147483600);
  EXPECT_EQ(m.points[1].x, 2147483647);
  EXPECT_EQ(m.points[0].y, -2147483647 - 1);
}

}  // namespace
