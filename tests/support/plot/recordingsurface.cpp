/*
 * Records instead of drawing: each drawing call copies the current state into a new entry of
 * primitives and then fills in its kind and geometry, so a later state change affects only later
 * entries. Text size comes from character counts and the fixed metrics.
 */
#include "tests/support/plot/recordingsurface.h"

RecordingSurface::RecordingSurface(int charWidth, int charHeight)
    : charWidth(charWidth), charHeight(charHeight) {
  state.brush = SurfaceBrush::Solid(0xFFFFFF);
}

RecordedPrimitive &RecordingSurface::Add(RecordedPrimitive::Kind kind) {
  // The returned reference stays valid only until the next Add, which may reallocate the vector.
  RecordedPrimitive &p = primitives.emplace_back(state);
  p.kind = kind;
  return p;
}

void RecordingSurface::Line(TwipPoint from, TwipPoint to) {
  Add(RecordedPrimitive::Kind::Line).points = {from, to};
}

void RecordingSurface::Polyline(const TwipPoint *points, int count) {
  Add(RecordedPrimitive::Kind::Polyline).points.assign(points, points + count);
}

void RecordingSurface::Polygon(const TwipPoint *points, int count) {
  Add(RecordedPrimitive::Kind::Polygon).points.assign(points, points + count);
}

void RecordingSurface::Ellipse(const TwipRect &box) {
  Add(RecordedPrimitive::Kind::Ellipse).box = box;
}

void RecordingSurface::Rectangle(const TwipRect &box) {
  Add(RecordedPrimitive::Kind::Rectangle).box = box;
}

void RecordingSurface::Text(TwipPoint topLeft, std::string_view text) {
  RecordedPrimitive &p = Add(RecordedPrimitive::Kind::Text);
  p.points = {topLeft};
  p.text = text;
}

void RecordingSurface::TextUpward(TwipPoint anchor, std::string_view text) {
  RecordedPrimitive &p = Add(RecordedPrimitive::Kind::TextUpward);
  p.points = {anchor};
  p.text = text;
}

TwipSize RecordingSurface::TextExtent(std::string_view text) {
  int characters = 0;
  // Counts UTF-8 code points by skipping continuation bytes: "µm" is three bytes but two
  // characters, so it is 200 twips wide at the default width.
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return {characters * charWidth, charHeight};
}
