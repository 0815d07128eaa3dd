// The graph's font as the document keeps it (the LOGFONT fields), bounded
// and ready for a drawing surface.
#pragma once

#include <string>

class CpelkoDoc;

struct GraphFont {
  std::string face;
  // Points; the character height (em), or with cellHeight the height of the
  // whole character cell, as a positive LOGFONT height means.
  int height = 19;
  bool cellHeight = false;
  int weight = 400;  // 1 .. 1000
  bool italic = false;

  static GraphFont Of(const CpelkoDoc &doc);
};
