#include "plot/qt/qpaintersurface.h"

#include <QFontDatabase>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "plot/qt/lineclip.h"

namespace {

// Control characters and noncharacters mean nothing in a label, and XML
// (SVG) may not hold them.
QString Printable(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
  s.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.isNonCharacter(); });
  return s;
}

QColor ColorOf(int32_t colorref) {
  return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

// Documents name Windows faces; map them to the metric-compatible Liberation
// faces where the font configuration does not already.
void AddFaceSubstitutes() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char *pairs[][2] = {{"Arial", "Liberation Sans"},
                              {"Times New Roman", "Liberation Serif"},
                              {"Courier New", "Liberation Mono"}};
    for (const auto &pair : pairs) {
      if (!QFontDatabase::hasFamily(pair[0]) && QFontDatabase::hasFamily(pair[1]))
        QFont::insertSubstitution(pair[0], pair[1]);
    }
  });
}

Qt::PenStyle PenStyleOf(int style) {
  switch (style) {
    case 2:
      return Qt::DashLine;
    case 3:
      return Qt::DotLine;
    case 4:
      return Qt::DashDotLine;
    case 5:
      return Qt::DashDotDotLine;
    default:
      return Qt::SolidLine;
  }
}

}  // namespace

QPainterSurface::QPainterSurface(QPainter &painter)
    : painter(painter),
      device(painter.device()),
      sx(device->logicalDpiX() / double(kTwipsPerInch)),
      sy(device->logicalDpiY() / double(kTwipsPerInch)),
      sprites(sx, sy),
      metrics(font, device) {
  painter.save();
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::white);
  painter.setRenderHint(QPainter::Antialiasing, false);
}

QPainterSurface::~QPainterSurface() { painter.restore(); }

TwipRect QPainterSurface::AreaOf(int width, int height) const {
  return {0, 0, SaturateInt(std::llround(width / sx)), SaturateInt(-std::llround(height / sy))};
}

DevicePixel QPainterSurface::Pixel() const {
  // A vector file or a printer has the pixels it is made for too: a figure
  // that later ones cover at that resolution is not worth its bytes.
  if (everyFigure || !painter.paintEngine()) return {};
  // The painter's own scale counts too: a high-density screen has more
  // pixels than logical units, a printer's page may be scaled.
  const QTransform t = painter.deviceTransform();
  const double across = std::hypot(t.m11(), t.m12()) * sx;
  const double down = std::hypot(t.m21(), t.m22()) * sy;
  if (!(across > 0.0) || !(down > 0.0)) return {};
  return {1.0 / across, 1.0 / down};
}

void QPainterSurface::SetPen(const SurfacePen &pen) {
  sprites.Forget();
  // Whole device pixels, at least one, as device-context pens have; this
  // also keeps thin lines on QPainter's fast path.
  const double width = std::max(1.0, std::round(pen.width * sx));
  switch (pen.kind) {
    case SurfacePen::Kind::Default:
      painter.setPen(QPen(Qt::black, 0));
      break;
    case SurfacePen::Kind::Simple:
      painter.setPen(QPen(ColorOf(pen.color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      break;
    case SurfacePen::Kind::Geometric:
      painter.setPen(
          QPen(ColorOf(pen.color), width, PenStyleOf(pen.style), Qt::SquareCap, Qt::RoundJoin));
      break;
    case SurfacePen::Kind::None:
      painter.setPen(Qt::NoPen);
      break;
  }
}

void QPainterSurface::SetBrush(const SurfaceBrush &brush) {
  sprites.Forget();
  if (brush.null) {
    painter.setBrush(Qt::NoBrush);
    return;
  }
  QColor color = ColorOf(brush.color);
  color.setAlpha(brush.alpha);
  painter.setBrush(color);
}

void QPainterSurface::SetFont(const GraphFont &f) {
  AddFaceSubstitutes();
  font = QFont();
  // The face reaches SVG files as an attribute, unescaped: control
  // characters, quotes and markup would break the file.
  if (!f.face.empty()) {
    QString face = Printable(f.face);
    face.removeIf([](QChar c) { return c == u'"' || c == u'&' || c == u'<'; });
    font.setFamily(face);
  }
  font.setWeight(static_cast<QFont::Weight>(f.weight));
  font.setItalic(f.italic);
  // The device's logical resolution turns points into pixels, as for twips.
  font.setPointSizeF(f.height);
  metrics = QFontMetricsF(font, device);
  if (f.cellHeight && metrics.height() > 0) {
    // A positive LOGFONT height is the cell's height: scale the em to it.
    const double cellPoints = metrics.height() / sy / kTwipsPerPoint;
    font.setPointSizeF(f.height * (f.height / cellPoints));
    metrics = QFontMetricsF(font, device);
  }
  painter.setFont(font);
}

void QPainterSurface::SetSmooth(bool smooth) {
  sprites.Forget();
  painter.setRenderHint(QPainter::Antialiasing, smooth);
}

void QPainterSurface::SetClip(const TwipRect &rect) {
  const QPointF a = Device({rect.left, rect.top});
  const QPointF b = Device({rect.right, rect.bottom});
  // Corners in whole device pixels; QRect's inclusive corners keep the
  // right and bottom edges inside.
  const QRect clip(QPoint(qRound(std::min(a.x(), b.x())), qRound(std::min(a.y(), b.y()))),
                   QPoint(qRound(std::max(a.x(), b.x())), qRound(std::max(a.y(), b.y()))));
  painter.setClipRect(clip);
  clipPixels = clip;
  const QPaintEngine *engine = painter.paintEngine();
  // The clip holds whole pixels: its right and bottom edges are inside.
  if (engine && engine->type() == QPaintEngine::SVG)
    cut = QRectF(clip.topLeft(), QSizeF(clip.width(), clip.height()));
}

void QPainterSurface::ClearClip() {
  painter.setClipping(false);
  clipPixels.reset();
  cut.reset();
}

void QPainterSurface::Line(TwipPoint from, TwipPoint to) {
  QPointF a = Device(from), b = Device(to);
  if (!cut || ClipSegment(a, b, *cut)) painter.drawLine(QLineF(a, b));
}

const QPointF *QPainterSurface::DevicePoints(const TwipPoint *points, int count) {
  if (buffer.size() < static_cast<size_t>(count)) buffer.resize(count);
  for (int i = 0; i < count; ++i) buffer[i] = Device(points[i]);
  return buffer.data();
}

void QPainterSurface::DrawPolyline(const QPointF *points, int count) {
  if (!cut) {
    painter.drawPolyline(points, count);
    return;
  }
  ClipPolyline(points, count, *cut, pieces,
               [this](const QPointF *stretch, int n) { painter.drawPolyline(stretch, n); });
}

void QPainterSurface::DrawFigure(const QPainterPath &figure) {
  const QRectF bounds = figure.boundingRect();
  if (!cut || cut->contains(bounds)) {
    painter.drawPath(figure);
    return;
  }
  if (!cut->intersects(bounds)) return;
  // The fill cut to the clip, then the outline's lines cut the same way, so
  // that no stroke runs along the clip's edge.
  QPainterPath inside;
  inside.addRect(*cut);
  const QPen pen = painter.pen();
  painter.setPen(Qt::NoPen);
  painter.drawPath(figure.intersected(inside));
  painter.setPen(pen);
  for (QPolygonF outline : figure.toSubpathPolygons()) {
    if (!outline.isClosed()) outline.append(outline.first());
    DrawPolyline(outline.constData(), static_cast<int>(outline.size()));
  }
}

void QPainterSurface::Polyline(const TwipPoint *points, int count) {
  if (count > 0) DrawPolyline(DevicePoints(points, count), count);
}

void QPainterSurface::Polygon(const TwipPoint *points, int count) {
  if (count <= 0) return;
  const QPointF *corners = DevicePoints(points, count);
  if (!cut) {
    painter.drawPolygon(corners, count);
    return;
  }
  QPainterPath figure;
  figure.addPolygon(QPolygonF(QList<QPointF>(corners, corners + count)));
  figure.closeSubpath();
  DrawFigure(figure);
}

void QPainterSurface::DrawBox(const TwipRect &box, bool round) {
  const QRectF r(Device({box.left, box.top}), Device({box.right, box.bottom}));
  if (!cut) {
    round ? painter.drawEllipse(r) : painter.drawRect(r);
    return;
  }
  QPainterPath figure;
  round ? figure.addEllipse(r) : figure.addRect(r);
  DrawFigure(figure);
}

void QPainterSurface::Ellipse(const TwipRect &box) { DrawBox(box, true); }

void QPainterSurface::Rectangle(const TwipRect &box) { DrawBox(box, false); }

bool QPainterSurface::CopiesMarkers() const {
  // Pictures of markers only go onto pictures.
  const QPaintEngine *engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return false;
  const QTransform &t = painter.deviceTransform();
  return Pixel().Known() && !cut && t.type() <= QTransform::TxTranslate &&
         t.dx() == std::trunc(t.dx()) && t.dy() == std::trunc(t.dy());
}

void QPainterSurface::Marker(int kind, int size, TwipPoint centre) {
  if (!CopiesMarkers()) {
    DrawSurface::Marker(kind, size, centre);
    return;
  }
  sprites.Use(kind, size, painter);
  sprites.Draw(painter, sprites.At(Device(centre)));
}

void QPainterSurface::Markers(int kind, int size, const TwipPoint *centres, int count) {
  if (count == 0) return;
  if (!LaysMarkers(kind, size)) {
    DrawSurface::Markers(kind, size, centres, count);
    return;
  }
  // The layer pays where markers pile up: where together they would cover
  // the clip twice over. Fewer are copied straight onto the picture.
  const QRect box = sprites.Of(sprites.At(Device(centres[0]))).box;
  const int64_t covered = int64_t(count) * box.width() * box.height();
  if (covered < 2 * int64_t(clipPixels->width()) * clipPixels->height()) {
    DrawSurface::Markers(kind, size, centres, count);
    return;
  }
  layer.Reset(*clipPixels);
  for (int k = count; k-- > 0;) LayUnder(centres[k]);
  layer.PaintOn(painter);
}

void QPainterSurface::MarkersFromLast(int kind, int size, MarkerFeed &feed) {
  if (!LaysMarkers(kind, size)) {
    DrawSurface::MarkersFromLast(kind, size, feed);
    return;
  }
  layer.Reset(*clipPixels);
  for (auto got = feed.Next(); !got.empty(); got = feed.Next())
    for (const TwipPoint &centre : got) LayUnder(centre);
  layer.PaintOn(painter);
}

bool QPainterSurface::LaysMarkers(int kind, int size) {
  if (!clipPixels || !CopiesMarkers()) return false;
  sprites.Use(kind, size, painter);
  return sprites.Layable();
}

void QPainterSurface::LayUnder(TwipPoint centre) {
  const MarkerSprites::Stamp at = sprites.At(Device(centre));
  layer.Under(sprites.Of(at), at);
}

void QPainterSurface::DrawCell(const QString &text) {
  const QRectF cell(0, 0, metrics.horizontalAdvance(text), metrics.height());
  painter.fillRect(cell, Qt::white);
  const QPen pen = painter.pen();
  painter.setPen(Qt::black);
  painter.drawText(QPointF(0, metrics.ascent()), text);
  painter.setPen(pen);
}

void QPainterSurface::Text(TwipPoint topLeft, std::string_view text) {
  painter.save();
  painter.translate(Device(topLeft));
  DrawCell(Printable(text));
  painter.restore();
}

void QPainterSurface::TextUpward(TwipPoint anchor, std::string_view text) {
  painter.save();
  painter.translate(Device(anchor));
  painter.rotate(-90);
  DrawCell(Printable(text));
  painter.restore();
}

TwipSize QPainterSurface::TextExtent(std::string_view text) {
  const QString s = Printable(text);
  return {SaturateInt(std::llround(metrics.horizontalAdvance(s) / sx)),
          SaturateInt(std::llround(metrics.height() / sy))};
}
