// What the graph is drawn on: a surface whose unit is the twip, y growing
// upward, origin at the top-left corner of the drawing area. It keeps one
// current pen, brush and font, like a device context.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "plot/graphfont.h"
#include "plot/markerfeed.h"
#include "plot/markerfigure.h"
#include "plot/twips.h"

struct SurfacePen {
  enum class Kind {
    Default,    // black, one device pixel wide
    Simple,     // solid, round ends
    Geometric,  // one of the line styles 1 .. 5, square ends
    None,       // figures without an outline
  };
  Kind kind = Kind::Default;
  int style = 1;      // Geometric: 1 solid, 2 dash, 3 dot, 4 dash dot, 5 dash dot dot
  int width = 0;      // twips
  int32_t color = 0;  // 0x00BBGGRR

  static SurfacePen Simple(int width, int32_t color) { return {Kind::Simple, 1, width, color}; }
  static SurfacePen Geometric(int style, int width, int32_t color) {
    return {Kind::Geometric, style, width, color};
  }
  static SurfacePen None() { return {Kind::None, 1, 0, 0}; }
  bool operator==(const SurfacePen &) const = default;
};

struct SurfaceBrush {
  bool null = true;
  int32_t color = 0xFFFFFF;
  uint8_t alpha = 255;  // 255 opaque; less lets what lies under show through

  static SurfaceBrush Null() { return {true, 0xFFFFFF, 255}; }
  static SurfaceBrush Solid(int32_t color) { return {false, color, 255}; }
  static SurfaceBrush Translucent(int32_t color, uint8_t alpha) { return {false, color, alpha}; }
  bool operator==(const SurfaceBrush &) const = default;
};

// The size of one device pixel in twips, across and down. Positions within
// one pixel look alike there, so a drawing may leave out what a later figure
// at the same pixel covers. 0 on a surface where every twip counts.
struct DevicePixel {
  double x = 0.0;
  double y = 0.0;
  bool Known() const { return x > 0.0 && y > 0.0; }
};

class DrawSurface {
 public:
  virtual ~DrawSurface() = default;

  virtual DevicePixel Pixel() const = 0;

  virtual void SetPen(const SurfacePen &pen) = 0;
  virtual void SetBrush(const SurfaceBrush &brush) = 0;
  virtual void SetFont(const GraphFont &font) = 0;
  // Smooth (antialiased) drawing of the lines and figures that follow.
  virtual void SetSmooth(bool smooth) = 0;
  // Nothing is drawn outside rect; its edges are inside.
  virtual void SetClip(const TwipRect &rect) = 0;
  virtual void ClearClip() = 0;

  virtual void Line(TwipPoint from, TwipPoint to) = 0;
  virtual void Polyline(const TwipPoint *points, int count) = 0;
  // Closed, outlined with the pen and filled with the brush.
  virtual void Polygon(const TwipPoint *points, int count) = 0;
  virtual void Ellipse(const TwipRect &box) = 0;
  virtual void Rectangle(const TwipRect &box) = 0;
  // The figure of a marker kind (see MarkerFigure) around centre, outlined
  // and filled as a polygon or ellipse is. A surface may draw many alike
  // faster than figure by figure.
  virtual void Marker(int kind, int size, TwipPoint centre) {
    const MarkerFigure m = MarkerFigure::Of(kind, size, centre.x, centre.y);
    if (m.shape == MarkerFigure::Shape::Ellipse)
      Ellipse(m.box);
    else if (m.shape == MarkerFigure::Shape::Polygon)
      Polygon(m.points, m.count);
  }
  // Markers of one kind and size in order, each over those before it. A
  // surface may draw many alike faster than one by one, leaving out what
  // later ones cover wholly.
  virtual void Markers(int kind, int size, const TwipPoint *centres, int count) {
    for (int k = 0; k < count; ++k) Marker(kind, size, centres[k]);
  }
  // Markers as Markers draws them, their centres given from the last to
  // the first through feed while another thread sieves them. A surface may
  // lay each under those before as it comes.
  virtual void MarkersFromLast(int kind, int size, MarkerFeed &feed) {
    std::vector<TwipPoint> all;
    for (auto got = feed.Next(); !got.empty(); got = feed.Next())
      all.insert(all.end(), got.begin(), got.end());
    std::reverse(all.begin(), all.end());
    Markers(kind, size, all.data(), static_cast<int>(all.size()));
  }
  // Black text in opaque white cells; topLeft is the top-left corner of its
  // box, the glyphs hang below it.
  virtual void Text(TwipPoint topLeft, std::string_view text) = 0;
  // The same text turned a quarter turn: it reads upward, anchor is the
  // lower-left corner of its box and the glyphs hang to the right of it.
  virtual void TextUpward(TwipPoint anchor, std::string_view text) = 0;
  // Width and cell height of text in the current font.
  virtual TwipSize TextExtent(std::string_view text) = 0;
};
