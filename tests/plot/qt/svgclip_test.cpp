// An SVG of a zoomed graph keeps data and curves inside the plot frame, as
// PNG does, and still draws all of them inside it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>

#include "document/pelkodoc.h"
#include "plot/qt/graphrender.h"
#include "tests/support/plot/largedata.h"

namespace {

constexpr QSize kClipSize(800, 600);

// Data, terms and sum each in a colour of their own, seen apart from the
// black and grey of axes and text.
enum Hue { kRed, kGreen, kBlue, kNone };

Hue HueOf(QRgb p) {
  const int r = qRed(p), g = qGreen(p), b = qBlue(p);
  if (r - std::max(g, b) > 80) return kRed;
  if (g - std::max(r, b) > 80) return kGreen;
  if (b - std::max(r, g) > 80) return kBlue;
  return kNone;
}

struct Counts {
  std::array<int, 3> inside{};
  std::array<int, 3> outside{};
};

// Coloured pixels inside the frame and beyond it by more than margin
// pixels (a stroke's width reaches past a line cut at the frame).
Counts Count(const QImage &image, const QRect &frame, int margin) {
  Counts c;
  const QRect reach = frame.adjusted(-margin, -margin, margin, margin);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const Hue h = HueOf(image.pixel(x, y));
      if (h == kNone) continue;
      if (frame.contains(x, y)) ++c.inside[h];
      if (!reach.contains(x, y)) ++c.outside[h];
    }
  return c;
}

class SvgClipTest : public ::testing::Test {
 protected:
  SvgClipTest() {
    // The peaks zoomed into: data, bars and curves run far past every
    // edge of the frame.
    SetLargeDataAxes(doc);
    doc.xMin = 4.2;
    doc.xMax = 5.8;
    doc.xInc = 0.4;
    doc.yMin = 1.2;
    doc.yMax = 1.8;
    doc.yInc = 0.2;
    AddLargeDataFit(doc, 3000, 0.0, 1, 0.1);
    PlotStyle &s = doc.plotStyle[0];
    s.marker = 1;  // open circles: outline and a white fill, both cut
    s.errorBars = 1;
    s.dataLine = 1;
    s.dataColor = 0x0000FF;
    s.eachColor = 0x00C000;
    s.funcColor = 0xFF0000;
  }

  QImage Png() {
    QImage image(kClipSize, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    const GraphLayout layout = DrawGraph(painter, doc, kClipSize);
    const TwipRect &r = layout.plotRect;
    frame = QRect(QPoint(r.left * 96 / 1440, -r.top * 96 / 1440),
                  QPoint(r.right * 96 / 1440, -r.bottom * 96 / 1440));
    return image;
  }

  QImage Svg() {
    QBuffer out;
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    EXPECT_TRUE(RenderGraphToSvg(doc, out, kClipSize));
    QSvgRenderer renderer(out.data());
    EXPECT_TRUE(renderer.isValid());
    QImage image(kClipSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(kClipSize)));
    return image;
  }

  CpelkoDoc doc;
  QRect frame;
};

TEST_F(SvgClipTest, DataAndCurvesStayInsideTheFrame) {
  const Counts png = Count(Png(), frame, 2);
  const Counts svg = Count(Svg(), frame, 2);
  for (int h : {kRed, kGreen, kBlue}) {
    SCOPED_TRACE(h);
    // The picture shows every kind inside the frame...
    ASSERT_GT(png.inside[h], 500);
    EXPECT_EQ(png.outside[h], 0);
    // ...and the SVG the same, cut at the same frame.
    EXPECT_EQ(svg.outside[h], 0);
    EXPECT_NEAR(svg.inside[h], png.inside[h], png.inside[h] * 0.15);
  }
}

}  // namespace
