#include "plot/graphlayout.h"

#include <algorithm>
#include <cstdint>

TwipSize GraphLayout::Extent() const {
  const int64_t h = charHeight / 2;
  const int64_t width = int64_t(plotRect.right) + 400;
  const int64_t height = -int64_t(LowestFrame().bottom) + 2 * int64_t(charHeight) + 2 * h + 400;
  return {SaturateInt(std::max<int64_t>(width, 0)), SaturateInt(std::max<int64_t>(height, 0))};
}
