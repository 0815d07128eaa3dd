// On an image, markers of one kind and size are drawn once for each
// eighth-pixel offset and copied from there: an antialiased figure costs
// far more than copying its pixels. Each picture keeps the box of its
// coloured pixels and, when at most 64 pixels wide, per row the pixels it
// colours, so that a run of markers can be laid from the front back.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <array>
#include <cstdint>
#include <vector>

class MarkerSprites {
 public:
  struct Sprite {
    QImage image;
    QRect box;  // the coloured pixels within image
    bool masked = false;
    std::vector<uint64_t> colours;  // per row of box: the pixels it touches
  };
  // Where a marker's picture lands: the top-left pixel of its box.
  struct Stamp {
    int x = 0;
    int y = 0;
    int sprite = 0;
  };

  // sx and sy are device pixels per twip.
  MarkerSprites(double sx, double sy) : sx(sx), sy(sy) {}

  // The pictures follow the kind, size and the painter's pen, brush and
  // antialiasing at the first use after Forget.
  void Use(int kind, int size, const QPainter &painter);
  void Forget();

  Stamp At(QPointF centre);
  // The picture of a stamp, drawn at its first use.
  const Sprite &Of(const Stamp &stamp);
  void Draw(QPainter &painter, const Stamp &stamp);

 private:
  static constexpr int kPhases = 8;

  double sx, sy;
  int kind = 0;
  int size = -1;
  int half = 0;  // the centre's pixel within a picture
  QPen pen;
  QBrush brush;
  QPainter::RenderHints hints;
  std::array<Sprite, kPhases * kPhases> sprites;
  std::array<bool, kPhases * kPhases> made{};
};
