#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <csignal>
#include <cstring>

#include "document/pelkodoc.h"
#include "plot/plotmapping.h"
#include "plot/qt/graphexport.h"
#include "plot/qt/graphrender.h"
#include "tests/support/plot/badinput.h"

namespace {

class RenderTest : public ::testing::Test {
 protected:
  // A 96-dpi image of the graph laid out for its whole size.
  QImage Render(QSize size, GraphLayout *layout = nullptr, double ratio = 1.0) {
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    const GraphLayout made = DrawGraph(painter, doc, size);
    if (layout) *layout = made;
    return image;
  }
  // Pixel of a twips position at 96 dpi.
  static QPoint Pixel(int x, int y) { return QPoint(x * 96 / 1440, -y * 96 / 1440); }

  CpelkoDoc doc;
  QTemporaryDir dir;
};

TEST_F(RenderTest, FontHeightCountsInPoints) {
  GraphLayout layout;
  // A negative height is the character height: Liberation Sans's cell is
  // 1.117 em high.
  Render(QSize(700, 600), &layout);
  EXPECT_NEAR(layout.charHeight, 19 * 20 * 1.117, 10);
  // A positive one is the cell's height.
  doc.fontHeight = 20;
  Render(QSize(700, 600), &layout);
  EXPECT_NEAR(layout.charHeight, 20 * 20, 8);
}

TEST_F(RenderTest, SameTwipsAtEveryResolution) {
  GraphLayout screen, fine;
  Render(QSize(700, 600), &screen);
  QImage image(2100, 1800, QImage::Format_RGB32);  // the same inches at 288 dpi
  image.setDotsPerMeterX(11339);
  image.setDotsPerMeterY(11339);
  QPainter painter(&image);
  fine = DrawGraph(painter, doc, image.size());
  EXPECT_NEAR(fine.charHeight, screen.charHeight, 10);
  EXPECT_NEAR(fine.plotRect.left, screen.plotRect.left, 30);
  EXPECT_NEAR(fine.plotRect.right, screen.plotRect.right, 30);
  EXPECT_NEAR(fine.plotRect.bottom, screen.plotRect.bottom, 30);
}

TEST_F(RenderTest, MarkersAndCurveLieWhereTheyBelong) {
  Cfit *fit = doc.fitlib->AddFit("Peak", 0);
  const double xs[] = {0.2, 0.35, 0.65, 0.8};
  for (double x : xs) fit->AddData(x, 0.15);
  for (double p : {0.1, 0.5, 0.1}) fit->AddParm(p, 0);  // peak 0.399 at 0.5
  doc.yMax = 0.3;                                       // so the curve leaves through the top
  PlotStyle &s = doc.plotStyle[0];
  s.marker = 4;  // filled square
  s.markerSize = 30;
  s.dataColor = 0x00C000;  // green
  s.eachLine = 0;
  s.funcWidth = 2;
  GraphLayout layout;
  const QImage image = Render(QSize(700, 600), &layout);
  const PlotMapping map(doc, layout.plotRect);

  for (double x : xs) {
    const QPoint c = Pixel(map.X().Map(x), map.Y().Map(0.15));
    EXPECT_EQ(image.pixelColor(c), QColor(0, 0xC0, 0)) << x;
  }
  // The red sum curve passes through its samples; look within a pixel.
  for (double x : {0.3, 0.4, 0.6, 0.7}) {
    const QPoint c = Pixel(map.X().Map(x), map.Y().Map(fit->Func(x)));
    bool red = false;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const QColor p = image.pixelColor(c + QPoint(dx, dy));
        red = red || (p.red() > 200 && p.green() < 120 && p.blue() < 120);
      }
    EXPECT_TRUE(red) << x;
  }
  // Clipped at the frame: nothing above the plot's top edge.
  const QPoint topLeft = Pixel(layout.plotRect.left, layout.plotRect.top);
  const QPoint bottomRight = Pixel(layout.plotRect.right, layout.plotRect.bottom);
  for (int y = 0; y < topLeft.y() - 2; ++y)
    for (int x = topLeft.x(); x <= bottomRight.x(); ++x)
      ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
  // But it does reach the frame.
  int touching = 0;
  for (int x = topLeft.x(); x <= bottomRight.x(); ++x) {
    const QColor p = image.pixelColor(x, topLeft.y() + 2);
    touching += p.red() > 200 && p.green() < 120;
  }
  EXPECT_GT(touching, 0);
}

TEST_F(RenderTest, HighDensityScreensDrawTheSameLayoutSharper) {
  GraphLayout one, two;
  const QImage normal = Render(QSize(700, 600), &one);
  const QImage dense = Render(QSize(700, 600), &two, 2.0);
  EXPECT_EQ(one.plotRect, two.plotRect);
  // The frame's left edge, found on the middle row of each image.
  auto firstBlack = [](const QImage &image, int y) {
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 64) return x;
    return -1;
  };
  const int row = Pixel(0, (one.plotRect.top + one.plotRect.bottom) / 2).y();
  // Skip the Y title and labels: start looking just left of the frame.
  const int x1 = firstBlack(normal.copy(Pixel(one.plotRect.left, 0).x() - 3, 0, 10, 600), row);
  const int x2 =
      firstBlack(dense.copy(2 * Pixel(one.plotRect.left, 0).x() - 6, 0, 20, 1200), 2 * row);
  ASSERT_GE(x1, 0);
  ASSERT_GE(x2, 0);
  EXPECT_NEAR(2 * Pixel(one.plotRect.left, 0).x() - 6 + x2,
              2 * (Pixel(one.plotRect.left, 0).x() - 3 + x1), 2);
}

TEST_F(RenderTest, WritesPngSvgAndPdfFiles) {
  doc.fitlib->AddFit("Fit 1", 0)->AddData(0.5, 0.5);
  const QString png = dir.filePath("graph.png"), svg = dir.filePath("graph.svg"),
                pdf = dir.filePath("graph.pdf");
  for (const QString &file : {png, svg, pdf})
    ASSERT_EQ(ExportGraph(doc, file.toStdString(), QSize(640, 480)), "") << file.toStdString();
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(640, 480));
  EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
  QFile svgFile(svg), pdfFile(pdf);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  const QByteArray svgText = svgFile.readAll();
  EXPECT_TRUE(svgText.contains("<svg"));
  EXPECT_TRUE(svgText.contains("X Axis Title"));
  EXPECT_TRUE(pdfFile.readAll().startsWith("%PDF"));
}

// Control characters in titles, legend text and the font's face (there also
// quotes and markup) are left out of every picture, so that the SVG stays
// well-formed XML.
TEST_F(RenderTest, ControlCharactersNeverReachTheSvg) {
  doc.fitlib->AddFit("Fit 1", 0)->AddData(0.5, 0.5);
  doc.fontFace = "Sans\x01\"&<\x1f";
  doc.xTitle = "Energy\x01 (keV)\x1b";
  doc.yTitle = "Counts\x7f";
  doc.nLegendItem = 1;
  doc.legendItem[0].title = "Peak\b one\xef\xbf\xbf";
  QBuffer out;
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  ASSERT_TRUE(RenderGraphToSvg(doc, out, QSize(640, 480)));
  QXmlStreamReader xml(out.data());
  QString text;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::Characters) text += xml.text();
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  for (const char *shown : {"Energy (keV)", "Counts", "Peak one"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
}

TEST_F(RenderTest, ExportFailuresAreReported) {
  const std::string missing = dir.filePath("no/such/folder/graph").toStdString();
  for (const char *suffix : {".png", ".svg", ".pdf"})
    EXPECT_NE(ExportGraph(doc, missing + suffix, QSize(640, 480)), "") << suffix;
  for (QSize size : {QSize(0, 480), QSize(640, -1), QSize(kMaxExportPixels + 1, 10)}) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_FALSE(RenderGraphToPng(doc, out, size));
  }
}

// A disk that fills while the picture is written (a file size limit): each
// format reports it and the old file stays.
TEST_F(RenderTest, AFullDiskLeavesTheOldPicture) {
  doc.fitlib->AddFit("Fit 1", 0)->AddData(0.5, 0.5);
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  for (const char *name : {"graph.png", "graph.svg", "graph.pdf"}) {
    const std::string path = dir.filePath(name).toStdString();
    {
      QFile file(QString::fromStdString(path));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("old");
    }
    struct rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = ExportGraph(doc, path, QSize(640, 480));
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(error, "Could not write \"" + path + "\": " + std::strerror(EFBIG) + ".");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old") << name;
  }
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

class BadInputRenderTest : public RenderTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInputRenderTest, PaintsWithoutCrashing) {
  FillBadInputDocument(doc);
  GetParam().apply(doc);
  GraphLayout layout;
  const QImage image = Render(QSize(700, 600), &layout);
  EXPECT_FALSE(image.isNull());
  const TwipSize extent = layout.Extent();
  EXPECT_GE(extent.width, 0);
  EXPECT_GE(extent.height, 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, BadInputRenderTest, ::testing::ValuesIn(BadInputCases()),
                         [](const auto &info) {
                           std::string name = info.param.name;
                           for (char &c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Pixels of image inside the twips rectangle r (its frame left out) that
// match.
template <class Match>
int CountPixels(const QImage &image, const TwipRect &r, Match match) {
  const QPoint a = QPoint(r.left * 96 / 1440, -r.top * 96 / 1440);
  const QPoint b = QPoint(r.right * 96 / 1440, -r.bottom * 96 / 1440);
  int n = 0;
  for (int y = a.y() + 2; y <= b.y() - 2; ++y)
    for (int x = a.x() + 2; x <= b.x() - 2; ++x) n += match(image.pixelColor(x, y)) ? 1 : 0;
  return n;
}

// The residual panel and the confidence band reach a PNG export: the
// panel's area holds the red markers of the residuals and its grey zero
// line, and the band's colour fills part of the plot.
TEST_F(RenderTest, PanelAndBandAppearInAPngExport) {
  Cfit *fit = doc.fitlib->AddFit("line", "Polynomial");
  fit->AddParm(0, 0);
  fit->AddParm(1, 0);
  for (int i = 0; i <= 20; ++i) fit->AddData(i / 20.0, i / 20.0 + 0.05 * std::sin(7.0 * i));
  ASSERT_EQ(fit->LMFit(), kFitFinished);
  doc.plotStyle[0].dataColor = 0x0000FF;
  doc.plotStyle[0].funcColor = 0xFF0000;
  const QSize size(800, 600);
  const auto png = [&] {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(RenderGraphToPng(doc, out, size));
    return QImage::fromData(out.data(), "PNG").convertToFormat(QImage::Format_RGB32);
  };
  // Translucent blue over white.
  const auto isBand = [](QColor c) {
    return c.blue() == 255 && c.red() == c.green() && c.red() > 150 && c.red() < 235;
  };
  const QImage plain = png();
  GraphLayout plainLayout;
  Render(size, &plainLayout);
  // The curve's antialiased edge has a few such pixels.
  const int plainBand = CountPixels(plain, plainLayout.plotRect, isBand);

  doc.showResiduals = doc.showBand = 1;
  const QImage shown = png();
  GraphLayout layout;
  Render(size, &layout);
  ASSERT_TRUE(layout.HasResidualPanel());
  const auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 120 && c.blue() < 120; };
  const auto isGrey = [](QColor c) {
    return c.red() == c.green() && c.green() == c.blue() && c.red() > 60 && c.red() < 200;
  };
  EXPECT_GT(CountPixels(shown, layout.residualRect, isRed), 20);
  EXPECT_GT(CountPixels(shown, layout.residualRect, isGrey), 20);
  EXPECT_GT(CountPixels(shown, layout.plotRect, isBand), plainBand + 1000);
}

}  // namespace
