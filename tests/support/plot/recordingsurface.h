// A drawing surface that draws nothing and records every primitive with its
// coordinates in twips and the pen, brush, font and clip it was drawn with.
// Text is measured with fixed metrics, so positions are known exactly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/drawsurface.h"

struct RecordedPrimitive {
  enum class Kind { Line, Polyline, Polygon, Ellipse, Rectangle, Text, TextUpward };
  Kind kind = Kind::Line;
  std::vector<TwipPoint> points;  // the line's ends, the polyline or polygon, text's anchor
  TwipRect box;                   // Ellipse, Rectangle
  std::string text;
  SurfacePen pen;
  SurfaceBrush brush;
  GraphFont font;
  std::optional<TwipRect> clip;
  bool smooth = false;
};

class RecordingSurface : public DrawSurface {
 public:
  // Every character is charWidth twips wide; every text is charHeight high.
  explicit RecordingSurface(int charWidth = 100, int charHeight = 300);

  std::vector<RecordedPrimitive> primitives;
  // Twips per device pixel it claims to have; none by default, so that
  // every figure is recorded.
  DevicePixel pixel;

  DevicePixel Pixel() const override { return pixel; }

  void SetPen(const SurfacePen &pen) override { state.pen = pen; }
  void SetBrush(const SurfaceBrush &brush) override { state.brush = brush; }
  void SetFont(const GraphFont &font) override { state.font = font; }
  void SetSmooth(bool smooth) override { state.smooth = smooth; }
  void SetClip(const TwipRect &rect) override { state.clip = rect; }
  void ClearClip() override { state.clip.reset(); }

  void Line(TwipPoint from, TwipPoint to) override;
  void Polyline(const TwipPoint *points, int count) override;
  void Polygon(const TwipPoint *points, int count) override;
  void Ellipse(const TwipRect &box) override;
  void Rectangle(const TwipRect &box) override;
  void Text(TwipPoint topLeft, std::string_view text) override;
  void TextUpward(TwipPoint anchor, std::string_view text) override;
  TwipSize TextExtent(std::string_view text) override;

 private:
  RecordedPrimitive &Add(RecordedPrimitive::Kind kind);

  int charWidth;
  int charHeight;
  RecordedPrimitive state;  // current pen, brush, font, clip and smoothing
};
