#include "plot/cursorreadout.h"

#include <cmath>

#include "document/pelkodoc.h"
#include "plot/tickformat.h"

namespace {

// An axis whose labels are literal text is read out with "%g".
std::string Shown(const std::string &format, double v) {
  if (!std::isfinite(v)) return "-";
  const TickFormat labels(format);
  return (labels.ShowsValue() ? labels : TickFormat("%g")).Label(v);
}

}  // namespace

std::string CursorReadout(const CpelkoDoc &doc, PlotValue at) {
  return "x = " + Shown(doc.xFormat, at.x) + "   y = " + Shown(doc.yFormat, at.y);
}
