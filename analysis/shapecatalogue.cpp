/*
 * Keeps one row per Peaks shape, in shape-code order: the name shown to the user, the parameter
 * count and the parameter names. A compile-time check ties each count to kShapeUsedParms. Callers
 * look a shape up by code, snapped through PeakShapeOf, or by its name with case ignored.
 */
#include "analysis/shapecatalogue.h"

#include <cctype>

namespace {

constexpr ShapeInfo shapes[kShapeCount] = {
    {"Gauss", 3, {"area", "centre", "FWHM", nullptr}},
    {"Lorentz", 3, {"area", "centre", "FWHM", nullptr}},
    {"PseudoVoigt", 4, {"area", "centre", "FWHM", "eta"}},
    {"Voigt", 4, {"area", "centre", "Gaussian FWHM", "Lorentzian FWHM"}},
    {"Constant", 1, {"a", nullptr, nullptr, nullptr}},
    {"Linear", 2, {"a", "b", nullptr, nullptr}},
    {"Quadratic", 3, {"a", "b", "c", nullptr}},
    {"Exponential", 2, {"a", "tau", nullptr, nullptr}},
};

// Walks every shape, so a count changed on one side only stops the build at the static_assert
// below.
constexpr bool CountsMatchTheEngine() {
  for (int s = 0; s < kShapeCount; ++s)
    if (shapes[s].nUsed != kShapeUsedParms[s]) return false;
  return true;
}
static_assert(CountsMatchTheEngine());

// Compares byte by byte through tolower; the cast to unsigned char keeps bytes above 127 valid
// input for tolower.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

const ShapeInfo &Shape(int shape) { return shapes[PeakShapeOf(shape)]; }

int ShapeFromName(std::string_view name) {
  // Returns the first match in table order, so the index is the shape code.
  for (int s = 0; s < kShapeCount; ++s)
    if (SameLetters(name, shapes[s].name)) return s;
  return -1;
}

std::string ShapeNameList() {
  std::string list;
  for (int s = 0; s < kShapeCount; ++s) list += (s ? ", " : "") + std::string(shapes[s].name);
  return list;
}
