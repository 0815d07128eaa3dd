// The size rules of LMFit's problems.
#include "engine/lmsize.h"

#include <unistd.h>

#include <algorithm>

#include "engine/parallel.h"

namespace {

// The Jacobian is reduced in one block, as one QR, while points·n² stays
// below this (up to about 0.1 s); beyond it in blocks of rows whose QR each
// costs about kBlockWork·2 operations, so that a stop request is seen soon.
constexpr double kOneBlockWork = 1 << 28;
constexpr double kBlockWork = 1 << 24;
// An LM run takes at most half the machine's memory, and never more than
// this.
constexpr double kMemoryCap = 16.0 * (1ull << 30);

}  // namespace

CLMLayout LMLayout(int points, int n) {
  CLMLayout layout;
  const double nn = static_cast<double>(n) * n;
  layout.oneBlock = points < kSplitPoints && points * nn <= kOneBlockWork;
  layout.blockRows = static_cast<int>(std::clamp(
      kBlockWork / std::max(nn, 1.0), static_cast<double>(n), static_cast<double>(kChunkPoints)));
  layout.blocks = layout.oneBlock ? 1 : (points - 1) / layout.blockRows + 1;
  return layout;
}

bool LMTooLarge(int points, int n) {
  if (n > kLMMaxFree) return true;
  const CLMLayout layout = LMLayout(points, n);
  const double rows = std::max(points, n);
  const double nn = static_cast<double>(n) * n;
  // Residual vectors, the Jacobian or each thread's block with the triangles
  // of a wave of blocks, and the dense n x n work of a step.
  double doubles = 2 * rows + 16 * nn;
  if (layout.oneBlock) {
    doubles += rows * n;
  } else {
    const double workers = WorkerCount();
    doubles += workers * (std::max(layout.blockRows, n) + 1.0) * (n + 1) + 2 * workers * (nn + n);
  }
  const double pages = static_cast<double>(sysconf(_SC_PHYS_PAGES));
  const double pageSize = static_cast<double>(sysconf(_SC_PAGE_SIZE));
  const double bound =
      std::min(kMemoryCap, pages > 0 && pageSize > 0 ? pages * pageSize / 2 : kMemoryCap);
  return doubles * sizeof(double) > bound;
}
