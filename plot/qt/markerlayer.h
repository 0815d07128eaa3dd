// Many markers laid into a transparent layer from the last to the first,
// each under those already there, then painted in one go. Where later
// markers have covered a pixel wholly the earlier ones are not looked at,
// so a dense cloud costs little more than its visible edges; the result
// is the same picture as painting them in order, up to rounding.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include "plot/pixelcover.h"
#include "plot/qt/markersprites.h"

class MarkerLayer {
 public:
  // An empty layer over area, in the painter's pixels.
  void Reset(const QRect &area);
  // Lays a marker under those laid so far.
  void Under(const MarkerSprites::Sprite &sprite, const MarkerSprites::Stamp &at);
  // Paints what was laid.
  void PaintOn(QPainter &painter) const;

 private:
  QRect area;
  QImage layer;
  int firstLine = 0, lastLine = -1;  // the rows laid on
  PixelCover cover;
};
