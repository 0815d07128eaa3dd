#include <algorithm>
#include <set>

#include "plot/plotmapping.h"
#include "tests/plot/graphtest.h"

namespace {

class AxesTest : public GraphTest {
 protected:
  void DrawAxes() {
    Record([](GraphDrawer &d) { d.DrawAxes(); });
  }
  // Texts drawn as X tick labels (their top at B - h), in drawing order.
  std::vector<RecordedPrimitive> XLabels() const {
    std::vector<RecordedPrimitive> out;
    for (const RecordedPrimitive &p : Of(Kind::Text))
      if (p.points[0].y == Plot().bottom - kh) out.push_back(p);
    return out;
  }
  // x of the vertical tick lines that start on the bottom edge, with their length.
  std::vector<std::pair<int, int>> BottomTicks() const {
    std::vector<std::pair<int, int>> out;
    for (const RecordedPrimitive &p : Of(Kind::Line))
      if (p.points[0].y == Plot().bottom && p.points[0].x == p.points[1].x)
        out.push_back({p.points[0].x, p.points[1].y - p.points[0].y});
    return out;
  }
};

TEST_F(AxesTest, DefaultLayout) {
  Paint();
  // Margins: top h + 400 = 550, left H + 2h + 400 + widest Y label ("0.2", 300) = 1300.
  // Auto size: aw = 12000 - 1300 - 400 = 10300, ah = 9000 - 2H - 3h - 800 = 7150,
  // trunc(7150 × 1.41) = 10081 < aw, so pw = 10081 and ph = trunc(10081 / 1.41) = 7149.
  EXPECT_EQ(Plot(), (TwipRect{1300, -550, 11381, -7699}));
  EXPECT_EQ(layout.charHeight, kH);
  EXPECT_EQ(layout.xTitleWidth, 1200);
  EXPECT_EQ(layout.yTitleWidth, 1200);
  EXPECT_EQ(layout.maxYLabelWidth, 300);
  EXPECT_EQ(layout.maxLegendTitleWidth, 0);
  const int widths[] = {100, 300, 300, 300, 300, 100};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(layout.xLabelWidth[i], widths[i]) << i;
    EXPECT_EQ(layout.yLabelWidth[i], widths[i]) << i;
  }
  EXPECT_EQ(layout.Extent(), (TwipSize{11781, 7699 + 2 * kH + 2 * kh + 400}));
}

TEST_F(AxesTest, DefaultXAxisHasSixLabelsAndMidwayMinorTicks) {
  DrawAxes();
  const auto labels = XLabels();
  ASSERT_EQ(labels.size(), 6u);
  const char *texts[] = {"0", "0.2", "0.4", "0.6", "0.8", "1"};
  // MapX(v) = 1300 + trunc(v × 10081); each label is centred under its tick.
  const int ticks[] = {1300, 3316, 5332, 7348, 9364, 11381};
  const int widths[] = {100, 300, 300, 300, 300, 100};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(labels[i].text, texts[i]);
    EXPECT_EQ(labels[i].points[0].x, ticks[i] - widths[i] / 2) << i;
  }
  // Major ticks are 10081 / 50 = 201 long and the end ticks lie on the frame,
  // so only the four inner ones are drawn; minor ticks (100 long) lie midway.
  const std::vector<std::pair<int, int>> expected = {{2308, 100}, {3316, 201}, {4324, 100},
                                                     {5332, 201}, {6340, 100}, {7348, 201},
                                                     {8356, 100}, {9364, 201}, {10372, 100}};
  auto bottom = BottomTicks();
  std::sort(bottom.begin(), bottom.end());
  EXPECT_EQ(bottom, expected);
  // Each has its twin hanging from the top edge.
  int top = 0;
  for (const RecordedPrimitive &p : Of(Kind::Line))
    if (p.points[0].y == Plot().top && p.points[0].x == p.points[1].x) ++top;
  EXPECT_EQ(top, 9);
}

TEST_F(AxesTest, DefaultYAxisLabelsAreRightAligned) {
  DrawAxes();
  // MapY(v) = -7699 + trunc(v × 7149); the label's right end lies h left of the frame.
  const std::pair<const char *, int> expected[] = {{"0", -7699},   {"0.2", -6270}, {"0.4", -4840},
                                                   {"0.6", -3410}, {"0.8", -1980}, {"1", -550}};
  int found = 0;
  for (const RecordedPrimitive &p : Of(Kind::Text)) {
    if (p.points[0].y == Plot().bottom - kh) continue;  // X labels
    for (const auto &[text, py] : expected) {
      if (p.text == text && p.points[0].y == py + kh) {
        EXPECT_EQ(p.points[0].x + 100 * int(p.text.size()), Plot().left - kh) << p.text;
        ++found;
      }
    }
  }
  EXPECT_EQ(found, 6);
  int horizontal = 0;
  for (const RecordedPrimitive &p : Of(Kind::Line)) {
    if (p.points[0].y != p.points[1].y) continue;
    ++horizontal;
    const int length = std::abs(p.points[1].x - p.points[0].x);
    EXPECT_TRUE(length == 201 || length == 100) << length;
    EXPECT_TRUE(p.points[0].x == Plot().left || p.points[0].x == Plot().right);
  }
  EXPECT_EQ(horizontal, 2 * (4 + 5));
}

TEST_F(AxesTest, FrameAndTitles) {
  Paint();
  const auto frames = Of(Kind::Polyline);
  ASSERT_EQ(frames.size(), 1u);
  const std::vector<TwipPoint> frame = {
      {1300, -550}, {1300, -7699}, {11381, -7699}, {11381, -550}, {1300, -550}};
  EXPECT_EQ(frames[0].points, frame);
  EXPECT_EQ(frames[0].pen, SurfacePen::Simple(20, 0));
  // X title centred under the plot, 2h below the labels' tops.
  const RecordedPrimitive *x = TextNamed("X Axis Title");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->kind, Kind::Text);
  EXPECT_EQ(x->points[0], (TwipPoint{1300 + (10081 - 1200) / 2, -7699 - kH - 2 * kh}));
  // Y title turned, 400 from the window's left edge, centred on the plot's height.
  const RecordedPrimitive *y = TextNamed("Y Axis Title");
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->kind, Kind::TextUpward);
  EXPECT_EQ(y->points[0], (TwipPoint{400, -550 + (-7149 - 1200) / 2}));
  EXPECT_EQ(y->font.face, "Arial");
  EXPECT_EQ(y->font.height, 19);
  EXPECT_FALSE(y->font.cellHeight);
}

TEST_F(AxesTest, TicksOutsideTheRangeAreMeasuredButNotDrawn) {
  doc.xMin = 0.05;
  doc.xMax = 0.95;
  DrawAxes();
  EXPECT_EQ(layout.xLabelWidth[0], 100);
  EXPECT_EQ(layout.xLabelWidth[5], 100);
  std::vector<std::string> texts;
  for (const RecordedPrimitive &p : XLabels()) texts.push_back(p.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"0.2", "0.4", "0.6", "0.8"}));
  for (const auto &[x, length] : BottomTicks()) {
    EXPECT_GT(x, Plot().left);
    EXPECT_LT(x, Plot().right);
  }
}

TEST_F(AxesTest, LogAxisSkipsZeroAndCrowdsTowardTheRight) {
  doc.xLog = 1;
  doc.xMin = 0.1;
  DrawAxes();
  const auto labels = XLabels();
  std::vector<std::string> texts;
  for (const RecordedPrimitive &p : labels) texts.push_back(p.text);
  ASSERT_EQ(texts, (std::vector<std::string>{"0.2", "0.4", "0.6", "0.8", "1"}));
  std::vector<int> centres;
  for (const RecordedPrimitive &p : labels)
    centres.push_back(p.points[0].x + 50 * int(p.text.size()));
  EXPECT_EQ(centres.back(), Plot().right);
  for (size_t i = 2; i < centres.size(); ++i)
    EXPECT_LT(centres[i] - centres[i - 1], centres[i - 1] - centres[i - 2]);
}

TEST_F(AxesTest, LogBasesDrawTheSameAndBaseOneDrawsNoXTicks) {
  doc.xLog = doc.yLog = 1;
  doc.xMin = doc.yMin = 0.1;
  std::vector<std::vector<RecordedPrimitive>> drawings;
  for (double base : {2.0, 10.0, 100.0}) {
    doc.xBase = doc.yBase = base;
    surface.primitives.clear();
    Paint();
    drawings.push_back(surface.primitives);
  }
  for (size_t d = 1; d < drawings.size(); ++d) {
    ASSERT_EQ(drawings[d].size(), drawings[0].size());
    for (size_t i = 0; i < drawings[0].size(); ++i) {
      EXPECT_EQ(drawings[d][i].points, drawings[0][i].points) << d << " " << i;
      EXPECT_EQ(drawings[d][i].box, drawings[0][i].box) << d << " " << i;
      EXPECT_EQ(drawings[d][i].text, drawings[0][i].text) << d << " " << i;
    }
  }
  doc.xBase = 1.0;
  DrawAxes();
  EXPECT_TRUE(XLabels().empty());
  EXPECT_TRUE(BottomTicks().empty());
  EXPECT_NE(TextNamed("0.4"), nullptr);  // the Y axis still has its labels
}

TEST_F(AxesTest, WidestCandidateYLabelMovesThePlot) {
  // Ticks 0 and 10 both lie outside 1 .. 9: nothing is labelled, yet "10" counts.
  doc.yMin = 1;
  doc.yMax = 9;
  doc.yInc = 10;
  DrawAxes();
  EXPECT_EQ(layout.maxYLabelWidth, 200);
  EXPECT_EQ(Plot().left, kH + 2 * kh + 400 + 200);
  int yLabels = 0;
  for (const RecordedPrimitive &p : Of(Kind::Text))
    yLabels += p.points[0].y != Plot().bottom - kh && p.text != "X Axis Title";
  EXPECT_EQ(yLabels, 0);
  EXPECT_EQ(XLabels().size(), 6u);
}

TEST_F(AxesTest, LabelsFromIndex100StartAtTheirTick) {
  doc.xMax = 150;
  doc.xInc = 1;
  doc.xMinorTicks = 0;
  DrawAxes();
  const RecordedPrimitive *l50 = TextNamed("50");
  const RecordedPrimitive *l120 = TextNamed("120");
  ASSERT_NE(l50, nullptr);
  ASSERT_NE(l120, nullptr);
  const PlotMapping map(doc, Plot());
  EXPECT_EQ(l50->points[0].x, map.X().Map(50) - 100);
  EXPECT_EQ(l120->points[0].x, map.X().Map(120));
}

TEST_F(AxesTest, BadLabelFormatFallsBackToG) {
  doc.xFormat = "%d";
  doc.yFormat = "%.2f units";
  DrawAxes();
  EXPECT_EQ(XLabels()[1].text, "0.2");
  EXPECT_NE(TextNamed("0.20 units"), nullptr);
}

TEST_F(AxesTest, PlotSize) {
  struct Case {
    const char *name;
    int autoSize;
    TwipRect area;
    int width, height;
  };
  const Case cases[] = {
      // Tall and narrow: as wide as allowed, ph = pw / 1.41.
      {"tall", 1, {0, 0, 6000, -20000}, 4300, 3049},
      // Wide and low: as high as allowed, pw = trunc(ah × 1.41) with ah = 6000 - 1850.
      {"wide", 1, {0, 0, 40000, -6000}, 5851, 4149},
      // Fixed 550 points, larger than the window.
      {"fixed", 0, {0, 0, 3000, -3000}, 11000, 7801},
      // A window smaller than the margins leaves an empty plot.
      {"tiny", 1, {0, 0, 500, -500}, 0, 0},
  };
  for (const Case &c : cases) {
    doc.autoSize = c.autoSize;
    Paint(c.area);
    EXPECT_EQ(Plot().right - Plot().left, c.width) << c.name;
    EXPECT_EQ(Plot().top - Plot().bottom, c.height) << c.name;
    EXPECT_EQ(Plot().left, 1300) << c.name;
    EXPECT_EQ(Plot().top, -550) << c.name;
  }
}

}  // namespace
