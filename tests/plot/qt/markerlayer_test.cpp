// Markers laid from the last back into one layer look as they do painted
// one by one in order.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "plot/qt/qpaintersurface.h"

namespace {

constexpr QSize kLayerSize(300, 200);

struct Cloud {
  int kind;
  int penWidth;  // twips
  int count;
  int size = 8;  // half-size / 10; 40 makes pictures too wide to be laid
};

// A dense cloud of markers in random order over a clipped area, some
// reaching past the clip, painted by Markers or one Marker call each.
QImage Paint(const Cloud &c, bool together) {
  QImage image(kLayerSize, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  QPainter painter(&image);
  QPainterSurface surface(painter);
  surface.SetSmooth(true);
  surface.SetClip({300, -300, 4200, -2700});
  surface.SetPen(SurfacePen::Simple(c.penWidth, 0x3050C0));
  surface.SetBrush(SurfaceBrush::Solid(c.kind % 2 == 0 ? 0x3050C0 : 0xFFFFFF));
  std::mt19937 random(7);
  std::normal_distribution<double> across(2200.0, 900.0), down(-1500.0, 500.0);
  std::vector<TwipPoint> centres(static_cast<size_t>(c.count));
  for (TwipPoint &p : centres)
    p = {static_cast<int>(across(random)), static_cast<int>(down(random))};
  if (together) {
    surface.Markers(c.kind, c.size, centres.data(), c.count);
  } else {
    for (const TwipPoint &p : centres) surface.Marker(c.kind, c.size, p);
  }
  return image;
}

class MarkerLayerTest : public ::testing::TestWithParam<Cloud> {};

// Laying a marker under others rounds each channel a little differently
// from painting it over them; a missing, stray or misplaced marker changes
// pixels by far more.
TEST_P(MarkerLayerTest, LayingFromTheBackMatchesPaintingInOrder) {
  const QImage inOrder = Paint(GetParam(), false);
  const QImage laid = Paint(GetParam(), true);
  int worst = 0, differ = 0;
  for (int y = 0; y < kLayerSize.height(); ++y) {
    const auto *a = reinterpret_cast<const QRgb *>(inOrder.constScanLine(y));
    const auto *b = reinterpret_cast<const QRgb *>(laid.constScanLine(y));
    for (int x = 0; x < kLayerSize.width(); ++x) {
      const int d =
          std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                    std::abs(qBlue(a[x]) - qBlue(b[x]))});
      worst = std::max(worst, d);
      differ += d != 0;
    }
  }
  RecordProperty("worst", worst);
  RecordProperty("differ", differ);
  EXPECT_LE(worst, 4);
}

INSTANTIATE_TEST_SUITE_P(Clouds, MarkerLayerTest,
                         ::testing::Values(Cloud{1, 15, 3000}, Cloud{4, 15, 3000},
                                           Cloud{5, 45, 3000}, Cloud{10, 15, 300},
                                           Cloud{13, 30, 20000}, Cloud{3, 15, 3000, 40}));

}  // namespace
