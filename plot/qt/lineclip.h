// Lines cut to a rectangle, for painters that ignore the clip (Qt's SVG
// generator writes every figure whole).
#pragma once

#include <QPointF>
#include <QRectF>
#include <functional>
#include <vector>

// Cuts the segment from a to b to rect (Liang-Barsky); false when no part
// of it lies inside.
bool ClipSegment(QPointF &a, QPointF &b, const QRectF &rect);

// Cuts a polyline to rect and hands each stretch that stays inside to draw,
// in order; pieces is the scratch buffer the stretches are made in.
void ClipPolyline(const QPointF *points, int count, const QRectF &rect,
                  std::vector<QPointF> &pieces,
                  const std::function<void(const QPointF *, int)> &draw);
