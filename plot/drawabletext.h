// Titles and labels as the graph draws and measures them: cut to a length
// that no surface takes long over.
#pragma once

#include <string_view>

#include "document/textcut.h"
#include "plot/drawlimits.h"
#include "plot/drawsurface.h"

inline std::string_view DrawableText(std::string_view text) {
  return CutUtf8(text, drawlimits::kMaxTextBytes);
}

inline int TextWidth(DrawSurface &surface, std::string_view text) {
  return surface.TextExtent(DrawableText(text)).width;
}
