// The drawing surface on a QPainter: widget, image, SVG generator, PDF
// writer or printer. Twips become device pixels at the device's logical
// resolution, so the same twips give the same physical size everywhere.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

#include "plot/drawsurface.h"
#include "plot/qt/markerlayer.h"
#include "plot/qt/markersprites.h"

class QPainter;
class QPainterPath;
class QPaintDevice;

class QPainterSurface : public DrawSurface {
 public:
  explicit QPainterSurface(QPainter &painter);
  ~QPainterSurface() override;

  // The area of size device pixels (of painter's device) in twips.
  TwipRect AreaOf(int width, int height) const;
  // Reports no device pixel, so that every figure is drawn: the picture
  // to compare a drawing that leaves out hidden figures with.
  void DrawEveryFigure() { everyFigure = true; }

  DevicePixel Pixel() const override;

  void SetPen(const SurfacePen &pen) override;
  void SetBrush(const SurfaceBrush &brush) override;
  void SetFont(const GraphFont &font) override;
  void SetSmooth(bool smooth) override;
  void SetClip(const TwipRect &rect) override;
  void ClearClip() override;

  void Line(TwipPoint from, TwipPoint to) override;
  void Polyline(const TwipPoint *points, int count) override;
  void Polygon(const TwipPoint *points, int count) override;
  void Ellipse(const TwipRect &box) override;
  void Rectangle(const TwipRect &box) override;
  void Marker(int kind, int size, TwipPoint centre) override;
  void Markers(int kind, int size, const TwipPoint *centres, int count) override;
  void MarkersFromLast(int kind, int size, MarkerFeed &feed) override;
  void Text(TwipPoint topLeft, std::string_view text) override;
  void TextUpward(TwipPoint anchor, std::string_view text) override;
  TwipSize TextExtent(std::string_view text) override;

 private:
  QPointF Device(TwipPoint p) const { return {p.x * sx, -p.y * sy}; }
  const QPointF *DevicePoints(const TwipPoint *points, int count);
  void DrawCell(const QString &text);
  // A closed figure: drawn whole, or on a surface that ignores the clip,
  // its fill and outline cut to it.
  void DrawFigure(const QPainterPath &figure);
  void DrawPolyline(const QPointF *points, int count);
  // An ellipse (round) or rectangle inscribed in box.
  void DrawBox(const TwipRect &box, bool round);
  // Whether markers can be copied from pictures: on an image whose
  // painter moves nothing by a fraction or a scale, and with a clip that
  // the painter keeps itself.
  bool CopiesMarkers() const;
  // Whether markers of kind and size can be laid in the layer; their
  // pictures are then in use.
  bool LaysMarkers(int kind, int size);
  // Lays the marker at centre under those laid so far.
  void LayUnder(TwipPoint centre);

  QPainter &painter;
  QPaintDevice *device;
  double sx;  // device pixels per twip
  double sy;
  bool everyFigure = false;
  // The clip in the painter's coordinates, kept where the painter ignores
  // its clip (Qt's SVG generator): lines and figures are cut to it here.
  std::optional<QRectF> cut;
  std::vector<QPointF> pieces;      // the stretches of a cut polyline
  std::optional<QRect> clipPixels;  // the clip, in the painter's pixels
  // Made for the current pen and brush.
  MarkerSprites sprites;
  MarkerLayer layer;  // where a long run of markers is laid
  QFont font;
  QFontMetricsF metrics;
  std::vector<QPointF> buffer;  // reused by every polyline and polygon
};
