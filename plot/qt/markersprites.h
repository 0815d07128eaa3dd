// On an image, markers of one kind and size are drawn once for each
// eighth-pixel offset and copied from there: an antialiased figure costs
// far more than copying its pixels. Each picture keeps the box of its
// coloured pixels and per row the pixels it colours, so that a run of
// markers can be laid from the front back where the pictures are at most
// 64 pixels wide.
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
    QRect box;                      // the coloured pixels within image
    std::vector<uint64_t> colours;  // per row of box: the pixels it touches; empty when
                                    // the pictures are too wide to be laid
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
  // Whether the pictures of the kind and size in use fit the 64 pixels a
  // row of colours holds.
  bool Layable() const { return 2 * half + 1 <= 64; }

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
