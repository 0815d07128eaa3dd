// Large data painted with the figures that later ones hide left out looks
// the same as with every figure drawn.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <tuple>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/graphdrawer.h"
#include "plot/qt/qpaintersurface.h"
#include "tests/support/plot/largedata.h"

namespace {

constexpr QSize kSize(1000, 800);

// Four fits share the points: a data line alone, open circles, filled
// squares with error bars, and open triangles with error bars and a thick
// pen.
void FillDocument(CpelkoDoc &doc, int points) {
  SetLargeDataAxes(doc);
  const int each = points / 4;
  AddLargeDataFit(doc, each, 0.8, 1);
  AddLargeDataFit(doc, each, 0.0, 2);
  AddLargeDataFit(doc, each, 0.4, 3, 0.08);
  AddLargeDataFit(doc, points - 3 * each, -0.4, 4, 0.03);
  doc.plotStyle[0].dataLine = 1;
  doc.plotStyle[0].marker = 0;
  doc.plotStyle[1].marker = 1;
  doc.plotStyle[2].marker = 4;
  doc.plotStyle[2].errorBars = 1;
  doc.plotStyle[3].marker = 5;
  doc.plotStyle[3].errorBars = 1;
  doc.plotStyle[3].markerWidth = 2;
}

// The graph of doc drawn by painter over size pixels; every figure drawn,
// or those the sieve keeps.
void PaintOn(QPainter &painter, CpelkoDoc &doc, bool everyFigure, QSize size) {
  QPainterSurface surface(painter);
  if (everyFigure) surface.DrawEveryFigure();
  GraphLayout layout;
  const TwipRect area = surface.AreaOf(size.width(), size.height());
  GraphDrawer(doc, surface, layout).Paint(&area);
}

QImage Paint(CpelkoDoc &doc, bool everyFigure, QSize size = kSize) {
  QImage image(size, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintOn(painter, doc, everyFigure, size);
  return image;
}

int Distance(QRgb p, QRgb q) {
  return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                   std::abs(qBlue(p) - qBlue(q))});
}

// Shades of antialiased edges drawn once or many times over differ a little;
// a figure missing or misplaced changes a channel by far more.
constexpr int kNoise = 64;
constexpr int kStrayPixels = 160;  // 0.02 % of the picture

// Pixels of a that no pixel of b within reach (in device pixels) matches to
// within kNoise. Markers merged into one of their device pixel lie up to a
// pixel from where they were, so their edges may move by that much.
int Unmatched(const QImage &a, const QImage &b, int reach) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      bool matched = false;
      for (int v = std::max(0, y - reach); !matched && v <= std::min(b.height() - 1, y + reach);
           ++v) {
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(v));
        for (int u = std::max(0, x - reach); !matched && u <= std::min(b.width() - 1, x + reach);
             ++u)
          matched = Distance(p[x], q[u]) <= kNoise;
      }
      if (!matched) ++count;
    }
  }
  return count;
}

class LargeDataTest : public ::testing::TestWithParam<int> {};

TEST_P(LargeDataTest, LeavingOutHiddenFiguresKeepsThePicture) {
  CpelkoDoc doc;
  FillDocument(doc, GetParam());
  const QImage every = Paint(doc, true);
  const QImage reduced = Paint(doc, false);
  // Compared both ways: a lost figure leaves pixels of the full picture
  // unmatched, a stray one pixels of the reduced. Where thousands of
  // antialiased outlines pile up, single pixels blend differently once
  // hidden ones are left out (up to about a hundred of the 800,000 here); a lost data
  // line, set of bars or markers leaves hundreds to thousands.
  const int lost = Unmatched(every, reduced, 1);
  const int stray = Unmatched(reduced, every, 1);
  RecordProperty("lost", lost);
  RecordProperty("stray", stray);
  EXPECT_LE(lost, kStrayPixels);
  EXPECT_LE(stray, kStrayPixels);
  if (HasFailure()) {
    const QString dir = QDir::tempPath();
    const QString stem = QString("%1/largedata_%2_").arg(dir).arg(GetParam());
    every.save(stem + "every.png");
    reduced.save(stem + "reduced.png");
    ADD_FAILURE() << "pictures saved as " << stem.toStdString() << "*.png";
  }
}

// A thinned line alone must blend as the full one does: with too few
// strokes per pixel column its band turns grey and streaked, which only a
// pixel-for-pixel comparison shows.
TEST_P(LargeDataTest, ThinnedDataLineMatchesPixelForPixel) {
  CpelkoDoc doc;
  SetLargeDataAxes(doc);
  AddLargeDataFit(doc, GetParam());
  doc.plotStyle[0].dataLine = 1;
  doc.plotStyle[0].marker = 0;
  // A window's size: more points to a column than the larger picture.
  const QSize size(670, 520);
  const int differ = Unmatched(Paint(doc, true, size), Paint(doc, false, size), 0);
  RecordProperty("differ", differ);
  EXPECT_LE(differ, kStrayPixels);
}

INSTANTIATE_TEST_SUITE_P(Points, LargeDataTest, ::testing::Values(10000, 100000, 1000000));

// Markers copied from one picture of each eighth-pixel offset match those
// drawn figure by figure, for every kind, thin and thick pens, and bars.
class MarkerCopyTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(MarkerCopyTest, CopiesMatchTheFigures) {
  const auto [kind, penWidth] = GetParam();
  CpelkoDoc doc;
  SetLargeDataAxes(doc);
  // Few enough points that no two share a pixel: none is left out.
  AddLargeDataFit(doc, 300, 0.0, 7, 0.1);
  PlotStyle &s = doc.plotStyle[0];
  s.marker = kind;
  s.markerWidth = penWidth;
  s.errorBars = 1;
  const int differ = Unmatched(Paint(doc, true), Paint(doc, false), 0);
  RecordProperty("differ", differ);
  EXPECT_LE(differ, 10);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MarkerCopyTest,
                         ::testing::Combine(::testing::Range(1, 15), ::testing::Values(1, 3)));

// The graph as an SVG file, with every figure or with those that later ones
// hide at the picture's own pixels left out.
QByteArray Svg(CpelkoDoc &doc, bool everyFigure, QSize size) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(96);
  QPainter painter(&svg);
  PaintOn(painter, doc, everyFigure, size);
  painter.end();
  return out.data();
}

QImage Shown(const QByteArray &svg, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QSvgRenderer(svg).render(&painter);
  return image;
}

// A vector file leaves out what the raster paint leaves out, at its own
// pixels: a small part of the bytes, the same picture.
TEST(LargeDataVector, SvgLeavesOutHiddenFigures) {
  CpelkoDoc doc;
  FillDocument(doc, 40000);
  // A small picture: many points to a pixel, as large data has.
  const QSize size(400, 300);
  const QByteArray every = Svg(doc, true, size);
  const QByteArray reduced = Svg(doc, false, size);
  RecordProperty("every", static_cast<int>(every.size()));
  RecordProperty("reduced", static_cast<int>(reduced.size()));
  EXPECT_LT(reduced.size() * 4, every.size());
  const QImage full = Shown(every, size), sieved = Shown(reduced, size);
  EXPECT_LE(Unmatched(full, sieved, 1), kStrayPixels);
  EXPECT_LE(Unmatched(sieved, full, 1), kStrayPixels);
}

// The comparison sees a lost data line, set of error bars or markers.
TEST(LargeDataCompare, SeesALostFigureKind) {
  const std::function<void(CpelkoDoc &)> losses[] = {
      [](CpelkoDoc &doc) { doc.plotStyle[0].dataLine = 0; },
      [](CpelkoDoc &doc) { doc.plotStyle[1].marker = 0; },
      [](CpelkoDoc &doc) { doc.plotStyle[2].errorBars = 0; },
  };
  for (size_t k = 0; k < std::size(losses); ++k) {
    SCOPED_TRACE(k);
    CpelkoDoc doc;
    FillDocument(doc, 30000);
    const QImage all = Paint(doc, false);
    losses[k](doc);
    const QImage lost = Paint(doc, false);
    EXPECT_GT(std::max(Unmatched(all, lost, 1), Unmatched(lost, all, 1)), kStrayPixels);
  }
}

}  // namespace
