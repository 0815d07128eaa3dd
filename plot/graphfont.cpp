/*
 * Builds the graph font from the document's LOGFONT-style fields and holds each field within its
 * range.
 */
#include "plot/graphfont.h"

#include <algorithm>
#include <cstdint>

#include "document/textlengths.h"
#include "document/pelkodoc.h"
#include "document/textcut.h"
#include "plot/drawlimits.h"

GraphFont GraphFont::Of(const CpelkoDoc &doc) {
  GraphFont font;
  font.face = CutUtf8(doc.fontFace, kMaxFontFaceBytes);
  const int64_t height = doc.fontHeight;
  // A LOGFONT height that is positive measures the cell and one that is negative measures the
  // character: -24 gives height 24, and 30 gives 30 with cellHeight set.
  font.cellHeight = height > 0;
  // Zero takes the default height, and magnitudes are capped at kMaxFontHeight.
  font.height = height == 0 ? drawlimits::kDefaultFontHeight
                            : static_cast<int>(std::min<int64_t>(height < 0 ? -height : height,
                                                                 drawlimits::kMaxFontHeight));
  // LOGFONT weight 0 means "don't care", drawn as normal.
  font.weight = doc.fontWeight <= 0 ? 400 : std::min<int32_t>(doc.fontWeight, 1000);
  font.italic = doc.fontItalic != 0;
  return font;
}
