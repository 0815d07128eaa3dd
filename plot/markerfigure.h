// The figure of each of the 14 marker kinds around a point, in twips.
#pragma once

#include "plot/twips.h"

struct MarkerFigure {
  enum class Shape { None, Ellipse, Polygon };
  Shape shape = Shape::None;
  TwipRect box;         // Ellipse: the box it is inscribed in
  TwipPoint points[4];  // Polygon: its corners
  int count = 0;

  // r = size × 10 is the half-size; kinds outside 1 .. 14 have no figure.
  static MarkerFigure Of(int kind, int size, int px, int py);
  // Even kinds 2 .. 14 are filled with the data colour, the others with white.
  static bool IsFilled(int kind) { return kind >= 2 && kind <= 14 && kind % 2 == 0; }
};
