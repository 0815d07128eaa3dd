#include "plot/qt/markerlayer.h"

#include <algorithm>
#include <cstdint>

namespace {

// Each of the four 8-bit channels of c times a / 255, rounded as Qt's
// blending rounds.
uint32_t ChannelsTimes(uint32_t c, uint32_t a) {
  uint32_t t = (c & 0xff00ff) * a;
  t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  uint32_t u = ((c >> 8) & 0xff00ff) * a;
  u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return t | u;
}

}  // namespace

void MarkerLayer::Reset(const QRect &a) {
  if (layer.size() != a.size()) {
    layer = QImage(a.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
  } else {
    for (int line = firstLine; line <= lastLine; ++line)
      std::fill_n(reinterpret_cast<uint32_t *>(layer.scanLine(line)), layer.width(), 0u);
  }
  area = a;
  firstLine = layer.height();
  lastLine = -1;
  cover.Reset({a.left(), a.top(), a.width(), a.height()});
}

void MarkerLayer::Under(const MarkerSprites::Sprite &sprite, const MarkerSprites::Stamp &at) {
  // Raw rows: QImage's own accessors check for sharing on every call.
  auto *pixels = reinterpret_cast<uint32_t *>(layer.bits());
  const auto stride = layer.bytesPerLine() / 4;
  const auto *from = reinterpret_cast<const uint32_t *>(sprite.image.constBits());
  const auto fromStride = sprite.image.bytesPerLine() / 4;
  // From a pixel of the layer to the same pixel of the sprite.
  const auto shift =
      (area.top() - at.y + sprite.box.top()) * fromStride + area.left() - at.x + sprite.box.left();
  int first = firstLine, last = lastLine;
  const auto rows = static_cast<int>(sprite.colours.size());
  cover.Visit(sprite.colours.data(), rows, at.x, at.y, [&](int column, int line) {
    uint32_t &d = pixels[line * stride + column];
    const uint32_t s = from[line * fromStride + column + shift];
    d = d ? d + ChannelsTimes(s, 255 - (d >> 24)) : s;
    first = std::min(first, line);
    last = std::max(last, line);
    return d >> 24 == 255;
  });
  firstLine = first;
  lastLine = last;
}

void MarkerLayer::PaintOn(QPainter &painter) const {
  if (firstLine > lastLine) return;
  const QRect rows(0, firstLine, layer.width(), lastLine - firstLine + 1);
  painter.drawImage(area.topLeft() + rows.topLeft(), layer, rows);
}
