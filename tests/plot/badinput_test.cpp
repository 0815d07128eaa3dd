/*
 * Fills a document with out-of-range settings, applies each bad-input case and paints, then checks
 * that the work and every primitive stay within bounds. The fixed tests then push single settings
 * past their limits and check the capped values that reach coordinates.
 */
#include "tests/support/plot/badinput.h"
#include "tests/plot/graphtest.h"

namespace {

class BadInputTest : public GraphTest, public ::testing::WithParamInterface<BadInputCase> {};

// Every paint ends, with a bounded number of primitives: the defaults draw
// about a hundred; the bounds allow at most a few thousand per axis.
TEST_P(BadInputTest, PaintFinishesWithBoundedWork) {
  FillBadInputDocument(doc);
  GetParam().apply(doc);
  Paint();
  // The limit of 20000 leaves room for a few thousand primitives on each axis.
  EXPECT_LT(surface.primitives.size(), 20000u);
  for (const RecordedPrimitive &p : surface.primitives) {
    EXPECT_LE(p.text.size(), 1000u);
    EXPECT_GE(p.pen.width, 0);
    EXPECT_LE(p.pen.width, 2000);
  }
  const TwipRect &r = Plot();
  EXPECT_LE(r.left, r.right);
  EXPECT_LE(r.bottom, r.top);
}

INSTANTIATE_TEST_SUITE_P(Settings, BadInputTest, ::testing::ValuesIn(BadInputCases()),
                         [](const auto &info) {
                           std::string name = info.param.name;
                           // The cast to unsigned char keeps isalnum defined for negative char
                           // values.
                           for (char &c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

class BoundsTest : public GraphTest {};

TEST_F(BoundsTest, AxisWithTooManyTicksDrawsOnlyItsFrame) {
  // On the default 0 to 1 range this step would give about 10^12 ticks, so only the frame and the
  // Y axis may be drawn.
  doc.xInc = 1e-12;
  Paint();
  for (const RecordedPrimitive &p : Of(Kind::Text)) EXPECT_NE(p.points[0].y, Plot().bottom - kh);
  for (const RecordedPrimitive &p : Of(Kind::Line)) EXPECT_EQ(p.points[0].y, p.points[1].y);
  EXPECT_EQ(Of(Kind::Polyline).size(), 1u);
}

TEST_F(BoundsTest, LegendEntriesNamingNoStyleKeepTheirTitles) {
  doc.nLegendItem = 2;
  doc.legendItem[0] = {25, 0, "Gone"};
  doc.legendItem[1] = {-1, 1, "Also gone"};
  doc.legendPos = 9;  // drawn top right
  Paint();
  EXPECT_NE(TextNamed("Gone"), nullptr);
  EXPECT_NE(TextNamed("Also gone"), nullptr);
  EXPECT_TRUE(Of(Kind::Ellipse).empty());
  ASSERT_EQ(Of(Kind::Rectangle).size(), 1u);
  EXPECT_EQ(Of(Kind::Rectangle)[0].box.right - 20, Plot().right - 400);
}

TEST_F(BoundsTest, SettingsAreBoundedWhereTheyReachCoordinates) {
  FillBadInputDocument(doc);
  doc.autoSize = 0;
  doc.fixedWidth = 5000;
  doc.nDivision = 5000;
  doc.xMinorTicks = 50;
  doc.plotStyle[0].markerSize = 1000;
  doc.plotStyle[0].funcWidth = 1000;
  Paint();
  // fixedWidth 5000 is capped at 2000 points of 20 twips each.
  EXPECT_EQ(Plot().right - Plot().left, 2000 * 20);
  const auto curves = Of(Kind::Polyline);
  // nDivision is capped at 1000, so the curve has 1001 points.
  EXPECT_EQ(curves.back().points.size(), 1001u);
  EXPECT_EQ(curves.back().pen.width, 100 * 20);
  EXPECT_EQ(Of(Kind::Ellipse)[0].box.right - Of(Kind::Ellipse)[0].box.left, 2 * 1000 + 20);
  int bottomMinor = 0;
  for (const RecordedPrimitive &p : Of(Kind::Line))
    if (p.points[0].y == Plot().bottom && p.points[1].y == Plot().bottom + 40000 / 100)
      ++bottomMinor;
  EXPECT_EQ(bottomMinor, 5 * 20);  // 20 in each of the five intervals
}

}  // namespace
