// The legend: a box in a corner of the plot with a sample of each entry's
// line or marker and its title.
#pragma once

class CpelkoDoc;
class DrawSurface;
struct PaintLayout;

class LegendPainter {
 public:
  LegendPainter(const CpelkoDoc &doc, DrawSurface &surface, const PaintLayout &layout);

  // The entries shown: the document's count within the slots it has.
  static int Count(const CpelkoDoc &doc);

  void Draw();

 private:
  const CpelkoDoc &doc;
  DrawSurface &surface;
  const PaintLayout &layout;
};
