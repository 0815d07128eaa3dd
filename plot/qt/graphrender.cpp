/*
 * Draws the document's graph through a QPainterSurface and GraphDrawer, either laying it out for
 * an area or reusing a layout made before, and renders it as PNG, SVG or PDF. Each file renderer
 * checks the size, sets up its device at kExportDpi and begins a painter, then PaintWholeDevice
 * fills the white background, draws and ends the painter, whose result tells whether the picture
 * was made.
 */
#include "plot/qt/graphrender.h"

#include <QIODevice>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <new>

#include "plot/graphdrawer.h"
#include "plot/qt/qpaintersurface.h"

namespace {

// Both sides from 1 up to kMaxExportPixels; a zero or negative side fails.
bool IsExportSize(QSize pixels) {
  return pixels.width() > 0 && pixels.height() > 0 && pixels.width() <= kMaxExportPixels &&
         pixels.height() <= kMaxExportPixels;
}

// Paints the white background and the graph laid out for the whole device.
bool PaintWholeDevice(QPainter &painter, CpelkoDoc &doc, QSize area) {
  // A painter that could not begin on its device paints nothing, so this is reported as false.
  if (!painter.isActive()) return false;
  painter.fillRect(QRect(QPoint(0, 0), area), Qt::white);
  DrawGraph(painter, doc, area);
  // Ending the painter finishes the device's output; its result is the render's.
  return painter.end();
}

}  // namespace

GraphLayout DrawGraph(QPainter &painter, CpelkoDoc &doc, QSize area, CurveParmCache *curves) {
  QPainterSurface surface(painter);
  GraphLayout layout;
  const TwipRect twips = surface.AreaOf(area.width(), area.height());
  GraphDrawer(doc, surface, layout, curves).Paint(&twips);
  return layout;
}

void DrawGraph(QPainter &painter, CpelkoDoc &doc, const GraphLayout &layout) {
  QPainterSurface surface(painter);
  // The drawer takes a layout it may change, so the caller's is copied and left as it was.
  GraphLayout kept = layout;
  GraphDrawer(doc, surface, kept).Paint(nullptr);
}

bool RenderGraphToPng(CpelkoDoc &doc, QIODevice &out, QSize pixels) {
  if (!IsExportSize(pixels)) return false;
  QImage image(pixels, QImage::Format_RGB32);
  // The size is one a picture may have: only memory can be missing.
  if (image.isNull()) throw std::bad_alloc();
  // An inch is 0.0254 metres: at 96 dpi this gives 3779.5, rounded to 3780 dots per metre.
  const int dotsPerMeter = static_cast<int>(std::lround(kExportDpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  QPainter painter(&image);
  return PaintWholeDevice(painter, doc, pixels) && image.save(&out, "PNG");
}

bool RenderGraphToSvg(CpelkoDoc &doc, QIODevice &out, QSize pixels) {
  if (!IsExportSize(pixels)) return false;
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(pixels);
  svg.setViewBox(QRect(QPoint(0, 0), pixels));
  svg.setResolution(kExportDpi);
  svg.setTitle(QStringLiteral("pelko graph"));
  QPainter painter;
  painter.begin(&svg);
  return PaintWholeDevice(painter, doc, pixels);
}

bool RenderGraphToPdf(CpelkoDoc &doc, QIODevice &out, QSize pixels) {
  if (!IsExportSize(pixels)) return false;
  QPdfWriter pdf(&out);
  // Laid out in the picture's own pixels, as SVG: what later figures cover
  // at that resolution is left out.
  pdf.setResolution(kExportDpi);
  // A PDF point is 1/72 inch: at 96 dpi a pixel is 0.75 point, so 800 pixels make a 600-point
  // page.
  const double pointsPerPixel = 72.0 / kExportDpi;
  pdf.setPageSize(
      QPageSize(QSizeF(pixels.width() * pointsPerPixel, pixels.height() * pointsPerPixel),
                QPageSize::Point, QString(), QPageSize::ExactMatch));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setTitle(QStringLiteral("pelko graph"));
  QPainter painter;
  painter.begin(&pdf);
  return PaintWholeDevice(painter, doc, QSize(pdf.width(), pdf.height()));
}
