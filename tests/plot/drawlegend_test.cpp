/*
 * Draws only the legend of a default document and checks its framed box, where each row's sample
 * and title land, and how the box moves with its corner, row count and title widths. AddItem fills
 * the document's legend table directly, and DrawLegend lays the graph out afresh and records only
 * the legend, so a test can draw twice and compare the two recordings.
 */
#include "tests/plot/graphtest.h"

namespace {

class LegendTest : public GraphTest {
 protected:
  // Writes at index nLegendItem and then raises it, so items keep the order they were added in;
  // tests reset nLegendItem to start over.
  void AddItem(int fitIndex, int kind, const std::string &title) {
    LegendItem &item = doc.legendItem[doc.nLegendItem++];
    item.fitIndex = fitIndex;
    item.kind = kind;
    item.title = title;
  }
  void DrawLegend() {
    Record([](GraphDrawer &d) { d.DrawLegend(); });
  }
  std::vector<RecordedPrimitive> Boxes() const { return Of(Kind::Rectangle); }
};

TEST_F(LegendTest, DefaultBoxSitsInTheTopRightCorner) {
  AddItem(0, 0, "Data");
  AddItem(0, 1, "Sum");
  DrawLegend();
  // Width mw + 3h + widest title = 1000 + 450 + 400, height 2H + 2h; its top-right
  // corner 400 left of the plot's right side (11381) and 400 below its top (-550).
  const int right = 11381 - 400, top = -550 - 400;
  const int left = right - 1850, bottom = top - 900;
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The recorded rectangle reaches 20 twips, the width of its pen, past the right and bottom
  // edges: here {9131, -950, 11001, -1870}.
  EXPECT_EQ(boxes[0].box, (TwipRect{left, top, right + 20, bottom - 20}));
  EXPECT_EQ(boxes[0].pen, SurfacePen::Simple(20, 0));
  EXPECT_EQ(boxes[0].brush, SurfaceBrush::Solid(0xFFFFFF));
  EXPECT_FALSE(boxes[0].clip.has_value());

  // Row k is centred on top - 2h - kH; the sample column's centre is left + mw/2 + h.
  const int cx = left + 500 + kh;
  const auto markers = Of(Kind::Ellipse);  // slot 0: open circle, no data line
  ASSERT_EQ(markers.size(), 1u);
  // Row 0 is centred at -1250 and cx = 9781; the circle's box spans 120 up and left of that
  // centre, and 140 down and right.
  EXPECT_EQ(markers[0].box, (TwipRect{cx - 120, top - 300 + 120, cx + 140, top - 300 - 140}));
  const auto lines = Of(Kind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points,
            (std::vector<TwipPoint>{{cx - 500, top - 600}, {cx + 500, top - 600}}));
  EXPECT_EQ(lines[0].pen, SurfacePen::Geometric(1, 20, 0x0000FF));
  ASSERT_NE(TextNamed("Data"), nullptr);
  // Titles start h past the sample column and sit h above their row's centre, so both begin at x =
  // 10431.
  EXPECT_EQ(TextNamed("Data")->points[0], (TwipPoint{cx + 500 + kh, top - 300 + kh}));
  EXPECT_EQ(TextNamed("Sum")->points[0], (TwipPoint{cx + 500 + kh, top - 600 + kh}));
}

TEST_F(LegendTest, FrameOffDrawsTheSameRowsWithoutTheBox) {
  AddItem(0, 1, "Sum");
  DrawLegend();
  const auto framed = surface.primitives;
  doc.legendFrame = 0;
  DrawLegend();
  EXPECT_TRUE(Boxes().empty());
  // The box is drawn first, so without it every row keeps the same points, one entry earlier.
  ASSERT_EQ(surface.primitives.size(), framed.size() - 1);
  for (size_t i = 0; i < surface.primitives.size(); ++i)
    EXPECT_EQ(surface.primitives[i].points, framed[i + 1].points);
}

TEST_F(LegendTest, CornersAndGrowth) {
  for (int pos = 0; pos < 4; ++pos) {
    doc.legendPos = pos;
    doc.nLegendItem = 0;
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE("position " + std::to_string(pos) + ", items " + std::to_string(n));
      AddItem(0, 1, "Row");
      DrawLegend();
      const auto boxes = Boxes();
      ASSERT_EQ(boxes.size(), 1u);
      const TwipRect &b = boxes[0].box;
      // Each item adds one row: three items make 900 + 300 = 1200.
      EXPECT_EQ(b.top - (b.bottom + 20), n * kH + 2 * kh);
      if (pos <= 1)
        EXPECT_EQ(b.top, Plot().top - 400);  // grows downward
      else
        EXPECT_EQ(b.bottom + 20, Plot().bottom + 400);  // grows upward
      if (pos % 2 == 0)
        EXPECT_EQ(b.left, Plot().left + 400);
      else
        EXPECT_EQ(b.right - 20, Plot().right - 400);
    }
  }
}

TEST_F(LegendTest, EntryWithoutSampleKeepsItsIndentAndLongTitleWidensTheBox) {
  doc.plotStyle[0].marker = 0;
  AddItem(0, 0, "Nothing");
  DrawLegend();
  EXPECT_EQ(surface.primitives.size(), 2u);  // box and title
  const int narrow = Boxes()[0].box.right - Boxes()[0].box.left;
  const TwipPoint title = TextNamed("Nothing")->points[0];
  // Without a marker the sample column stays empty but keeps its width.
  EXPECT_EQ(title.x, Boxes()[0].box.left + kh + 1000 + kh);

  AddItem(0, 0, "A much longer title");
  DrawLegend();
  // Nineteen characters against seven add 1200 twips; the right edge stays put, so the left edge
  // and the title move left by the same amount.
  EXPECT_EQ(Boxes()[0].box.right - Boxes()[0].box.left, narrow + 1200);
  EXPECT_EQ(TextNamed("Nothing")->points[0].x, title.x - 1200);
}

TEST_F(LegendTest, NoItemsDrawNothing) {
  DrawLegend();
  EXPECT_TRUE(surface.primitives.empty());
}

TEST_F(LegendTest, LargeLegendIsNotClipped) {
  for (int k = 0; k < 20; ++k) AddItem(0, 1, "Row");
  doc.legendPos = 3;
  doc.legendVMargin = 100;
  DrawLegend();
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Twenty rows reach above the plot's top, yet nothing recorded carries a clip.
  EXPECT_GT(boxes[0].box.top, Plot().top);
  for (const RecordedPrimitive &p : surface.primitives) EXPECT_FALSE(p.clip.has_value());
}

}  // namespace
