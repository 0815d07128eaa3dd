// A fit's points: its data line, markers and error bars, those outside the
// fit's range dimmed and under the others. Its own data go on the plot;
// other placings of its points (the residuals) go through DrawPlaced.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "plot/pointsieve.h"
#include "plot/twips.h"

class Cfit;
class DrawSurface;
struct PaintLayout;
struct PlotStyle;

class DataPainter {
 public:
  // At most this many points are placed at a time, so that the placing
  // runs in tight loops.
  static constexpr int kPlaceBlock = 512;
  // place(begin, end, bars, out) writes the points of [begin, end) that are
  // shown to out in order, with their error bars when bars is set, and
  // returns how many.
  using PlacePoints = std::function<int(int begin, int end, bool bars, PlacedPoint *out)>;

  DataPainter(DrawSurface &surface, const PaintLayout &layout);

  // The fit's data on the plot.
  void Draw(const PlotStyle &s, Cfit &fit);
  // The fit's points as place puts them, clipped to clip.
  void DrawPlaced(const PlotStyle &s, Cfit &fit, const TwipRect &clip, const PlacePoints &place);

 private:
  void DrawDataLine(const PlotStyle &s, int n, const PlacePoints &place);
  void DrawMarkerSet(const PlotStyle &s, int n, const TwipRect &clip, const PlacePoints &place);
  // Passes the n points through sieve from the last back and calls
  // keep(point, pieces) for each with pieces to draw.
  template <class Keep>
  static void SievePoints(const PlacePoints &place, int n, PointSieve &sieve, Keep keep);
  // From this many points on, markers without bars are sieved on a thread
  // of their own while this one draws them.
  static constexpr int kFeedFrom = 200000;
  // The markers of n points so drawn; false when no thread could be had
  // and nothing was drawn.
  bool FeedMarkers(const PlacePoints &place, int n, PointSieve &sieve, int kind, int size);
  // The pieces of one point in drawing order: a bare marker waits in
  // markers for the surface to draw the run it ends up in together.
  void AddPieces(const PlotStyle &s, const PlacedPoint &p, uint8_t pieces, int size, int64_t cap) {
    if (pieces == piece::kMarker)
      markers.push_back({p.x, p.y});
    else
      DrawPieces(s, p, pieces, size, cap);
  }
  // Ends the run of markers waiting, then draws p's pieces.
  void DrawPieces(const PlotStyle &s, const PlacedPoint &p, uint8_t pieces, int size, int64_t cap);
  void FlushMarkers(int kind, int size);
  // The error bar of point k of fit, placed at p when drawn.
  void PlaceBar(const PlotStyle &s, Cfit &fit, int k, PlacedPoint &p) const;

  DrawSurface &surface;
  const PaintLayout &layout;
  std::vector<TwipPoint> line;
  std::vector<TwipPoint> markers;
  // The points of a fit with pieces to draw, last first.
  struct Shown {
    PlacedPoint point;
    uint8_t pieces;
  };
  std::vector<Shown> shown;
};
