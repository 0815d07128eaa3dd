/*
 * Cuts segments and polylines to a rectangle in device coordinates. ClipSegment trims one
 * segment's ends by the Liang-Barsky parameters. ClipPolyline clips each segment in turn, joins
 * the pieces that meet end to start into stretches, and hands each stretch of two or more points
 * to draw.
 */
#include "plot/qt/lineclip.h"

#include <cmath>

bool ClipSegment(QPointF &a, QPointF &b, const QRectF &rect) {
  // A segment with an infinite or NaN end is treated as lying wholly outside.
  if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
      !std::isfinite(b.y()))
    return false;
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  // t0 and t1 bound the part kept of a + t(b - a); 0 and 1 mean the whole segment.
  double t0 = 0.0, t1 = 1.0;
  // For each edge: the step toward outside and the room left before it.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(),
                       rect.bottom() - a.y()};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;  // parallel to the edge, outside it
      continue;
    }
    const double t = q[k] / p[k];
    // An entering edge raises t0, a leaving one lowers t1. For a=(-5,0), b=(5,0) and a left edge
    // at 0: p=-10, q=-5, t=0.5, so a becomes (0,0).
    if (p[k] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // Both new ends are computed from the original a.
  const QPointF from = a;
  if (t1 < 1.0) b = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
  if (t0 > 0.0) a = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
  return true;
}

void ClipPolyline(const QPointF *points, int count, const QRectF &rect,
                  std::vector<QPointF> &pieces,
                  const std::function<void(const QPointF *, int)> &draw) {
  pieces.clear();
  const auto flush = [&] {
    // A single point draws no line.
    if (pieces.size() > 1) draw(pieces.data(), static_cast<int>(pieces.size()));
    pieces.clear();
  };
  for (int k = 1; k < count; ++k) {
    QPointF a = points[k - 1], b = points[k];
    if (!ClipSegment(a, b, rect)) {
      flush();
      continue;
    }
    // A stretch goes on while each segment starts where the last one ended.
    if (pieces.empty() || pieces.back() != a) {
      flush();
      pieces.push_back(a);
    }
    pieces.push_back(b);
    // A cut b is where the line leaves the rectangle, so the stretch ends there.
    if (b != points[k]) flush();
  }
  flush();
}
