// The view paints the graph and keeps the layout of its last paint, which
// Copy Graph draws with again.
#include "gui/pelkoview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "document/pelkodoc.h"
#include "plot/qt/graphrender.h"

namespace {

// A white 96-dpi picture of 700 × 600 pixels, the view's size below.
QImage Picture() {
  QImage image(700, 600, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

TEST(ViewTest, KeepsItsLayoutForDrawingAgain) {
  CpelkoDoc doc;
  doc.fitlib->AddFit("Fit 1", 0)->AddData(0.5, 0.5);
  CpelkoView view(doc);
  view.resize(700, 600);
  EXPECT_EQ(view.LastLayout().plotRect, TwipRect{});
  const QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage expected = Picture();
  QPainter painter(&expected);
  const GraphLayout fresh = DrawGraph(painter, doc, QSize(700, 600));
  painter.end();
  EXPECT_EQ(view.LastLayout().plotRect, fresh.plotRect);
  EXPECT_GT(view.LastLayout().plotRect.right, 0);

  // Drawn again with the kept layout after the document changed: the plot
  // keeps its place although the new labels would widen the margin.
  doc.yFormat = "%.6f";
  QImage again = Picture();
  painter.begin(&again);
  DrawGraph(painter, doc, view.LastLayout());
  painter.end();
  const QPoint frame(fresh.plotRect.left * 96 / 1440,
                     -(fresh.plotRect.top + fresh.plotRect.bottom) / 2 * 96 / 1440);
  EXPECT_EQ(again.pixel(frame), qRgb(0, 0, 0));
  EXPECT_EQ(expected.pixel(frame), qRgb(0, 0, 0));
  EXPECT_EQ(painted.pixel(frame), qRgb(0, 0, 0));
}

}  // namespace
