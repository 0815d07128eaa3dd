#include "plot/qt/markersprites.h"

#include <algorithm>
#include <cmath>

#include "pelko/pelkolib.h"
#include "plot/markerfigure.h"

namespace {

// The box of the pixels image colours, and when rows is set, per row of
// it the pixels it touches.
void Measure(MarkerSprites::Sprite &s, bool rows) {
  const QImage &image = s.image;
  const int width = image.width(), height = image.height();
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (qAlpha(line[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  s.box = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
  s.colours.clear();
  if (!rows) return;
  for (int y = top; y <= bottom; ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    uint64_t touched = 0;
    for (int x = left; x <= right; ++x)
      if (qAlpha(line[x]) != 0) touched |= uint64_t(1) << (x - left);
    s.colours.push_back(touched);
  }
}

// v in eighths, rounded half away from zero from the pixel below v as
// std::lround of its fraction does; by hand, as std::floor and std::lround
// are calls into the maths library on plain x86-64.
int64_t Eighths(double v) {
  constexpr double kFar = 1e15;  // keeps the conversions exact and in range
  v = std::clamp(v, -kFar, kFar);
  auto whole = static_cast<int64_t>(v);
  whole -= static_cast<double>(whole) > v;
  const double fraction = (v - static_cast<double>(whole)) * 8 + 0.5;
  return whole * 8 + static_cast<int64_t>(fraction);
}

}  // namespace

void MarkerSprites::Use(int k, int s, const QPainter &painter) {
  if (k == kind && s == size) return;
  Forget();
  kind = k;
  size = s;
  pen = painter.pen();
  brush = painter.brush();
  hints = painter.renderHints();
  // The farthest a figure reaches (a triangle's tip, 1.16 half-sizes),
  // the pen's half width, the offset and a pixel of antialiasing.
  const double reach = (size * 12 + 30) * std::max(sx, sy) + pen.widthF() / 2 + 3;
  half = static_cast<int>(std::ceil(reach));
}

void MarkerSprites::Forget() {
  if (size < 0) return;
  size = -1;
  made.fill(false);
  for (Sprite &s : sprites) s = Sprite();
}

MarkerSprites::Stamp MarkerSprites::At(QPointF c) {
  static_assert(kPhases == 8, "positions are split into pixel and phase by shifts");
  // The nearest eighth of a pixel: a position in eighths, rounded, split
  // into the whole pixel and the phase.
  const int64_t ex = Eighths(c.x()), ey = Eighths(c.y());
  const int px = static_cast<int>(ex >> 3), py = static_cast<int>(ey >> 3);
  const int qx = static_cast<int>(ex & 7), qy = static_cast<int>(ey & 7);
  Stamp stamp{px - half, py - half, qy * kPhases + qx};
  const Sprite &s = Of(stamp);
  stamp.x += s.box.left();
  stamp.y += s.box.top();
  return stamp;
}

const MarkerSprites::Sprite &MarkerSprites::Of(const Stamp &stamp) {
  Sprite &s = sprites[stamp.sprite];
  if (made[stamp.sprite]) return s;
  made[stamp.sprite] = true;
  const int side = 2 * half + 1;
  s.image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
  s.image.fill(Qt::transparent);
  QPainter draw(&s.image);
  draw.setRenderHints(hints);
  draw.setPen(pen);
  draw.setBrush(brush);
  draw.translate(half + double(stamp.sprite % kPhases) / kPhases,
                 half + double(stamp.sprite / kPhases) / kPhases);
  const MarkerFigure m = MarkerFigure::Of(kind, size, 0, 0);
  const auto device = [this](TwipPoint p) { return QPointF(p.x * sx, -p.y * sy); };
  if (m.shape == MarkerFigure::Shape::Ellipse) {
    draw.drawEllipse(QRectF(device({m.box.left, m.box.top}), device({m.box.right, m.box.bottom})));
  } else if (m.shape == MarkerFigure::Shape::Polygon) {
    QPointF corners[4];
    for (int k = 0; k < m.count; ++k) corners[k] = device(m.points[k]);
    draw.drawPolygon(corners, m.count);
  }
  draw.end();
  // Qt's drawing may leave the vector state dirty for the loops that
  // place the markers.
  ClearUpperVectorState();
  Measure(s, Layable());
  return s;
}

void MarkerSprites::Draw(QPainter &painter, const Stamp &stamp) {
  const Sprite &s = Of(stamp);
  if (!s.box.isEmpty()) painter.drawImage(QPoint(stamp.x, stamp.y), s.image, s.box);
}
