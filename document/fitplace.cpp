/*
 * Edits the engine's fit array and nFit directly, and passes ownership through unique_ptr.
 */
#include "document/fitplace.h"

#include <algorithm>

#include "pelko/pelkolib.h"

std::unique_ptr<Cfit> TakeFit(Cpelkolib &fits, int index) {
  std::unique_ptr<Cfit> fit(fits.fit[index]);
  std::copy(fits.fit + index + 1, fits.fit + fits.nFit, fits.fit + index);
  fits.fit[--fits.nFit] = nullptr;
  return fit;
}

void PutFit(Cpelkolib &fits, std::unique_ptr<Cfit> fit, int index) {
  fits.fit[fits.nFit++] = fit.release();
  MoveLastFit(fits, index);
}

void MoveLastFit(Cpelkolib &fits, int index) {
  // Rotating [index, nFit) moves the last fit to index. For example, A B C D with index 1 gives A
  // D B C.
  std::rotate(fits.fit + index, fits.fit + fits.nFit - 1, fits.fit + fits.nFit);
}
