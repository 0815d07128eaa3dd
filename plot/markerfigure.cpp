/*
 * Computes the outline of a marker kind centred at (px, py) in twips. Kinds 1–2 are a circle's
 * box, 3–4 a square, 5–6 a diamond, and 7–14 triangles pointing up, down, right and left. Odd and
 * even kinds of a pair share their outline. Positions are worked in 64 bits and saturated into
 * int.
 */
#include "plot/markerfigure.h"

#include <cmath>
#include <cstdint>

namespace {

TwipPoint At(int64_t x, int64_t y) { return {SaturateInt(x), SaturateInt(y)}; }

}  // namespace

MarkerFigure MarkerFigure::Of(int kind, int size, int px, int py) {
  MarkerFigure m;
  // Size 5 gives a half-size of 50 twips.
  const int64_t r = static_cast<int64_t>(size) * 10;
  // For an equilateral triangle of side 2r, t1 = r/√3 is the centroid's distance to the base and
  // t2 = 2r/√3 its distance to the apex. For r 50 these are 28 and 57.
  const int64_t t1 = static_cast<int64_t>(std::trunc(0.5773502692 * r));
  const int64_t t2 = static_cast<int64_t>(std::trunc(1.1547005384 * r));
  const int64_t x = px;
  const int64_t y = py;
  auto polygon = [&m](TwipPoint a, TwipPoint b, TwipPoint c, TwipPoint d) {
    m.shape = Shape::Polygon;
    m.points[0] = a;
    m.points[1] = b;
    m.points[2] = c;
    m.points[3] = d;
    m.count = 4;
  };
  auto triangle = [&m](TwipPoint a, TwipPoint b, TwipPoint c) {
    m.shape = Shape::Polygon;
    m.points[0] = a;
    m.points[1] = b;
    m.points[2] = c;
    m.count = 3;
  };
  switch (kind) {
    case 1:
    case 2:
      m.shape = Shape::Ellipse;
      // The box reaches 20 twips past the right and bottom, as the legend frame does.
      m.box = {SaturateInt(x - r), SaturateInt(y + r), SaturateInt(x + r + 20),
               SaturateInt(y - r - 20)};
      break;
    case 3:
    case 4:
      polygon(At(x - r, y - r), At(x + r, y - r), At(x + r, y + r), At(x - r, y + r));
      break;
    case 5:
    case 6:
      polygon(At(x, y - r), At(x - r, y), At(x, y + r), At(x + r, y));
      break;
    case 7:
    case 8:
      // Y grows upward, so an apex at y + t2 points up. Kinds 9–10 point down, 11–12 right and
      // 13–14 left.
      triangle(At(x - r, y - t1), At(x + r, y - t1), At(x, y + t2 + 1));
      break;
    case 9:
    case 10:
      triangle(At(x - r, y + t1), At(x + r, y + t1), At(x, y - t2 - 1));
      break;
    case 11:
    case 12:
      triangle(At(x - t1, y - r), At(x - t1, y + r), At(x + t2 + 1, y));
      break;
    case 13:
    case 14:
      triangle(At(x + t1, y - r), At(x + t1, y + r), At(x - t2 - 1, y));
      break;
    // Other kinds leave shape None with no points.
    default:
      break;
  }
  return m;
}
