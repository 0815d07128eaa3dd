/*
 * Turns the Lo and Hi texts of a fit range into two doubles and a one-sentence problem, and writes
 * an end back as box text; an open end is negative or positive infinity.
 */
#include "texts/fitrangetext.h"

#include <cmath>
#include <limits>

#include "texts/numbertext.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// False when the text is neither empty nor one whole finite number.
bool ReadEnd(std::string_view text, double open, double &end) {
  // The end starts at its open value, so an empty or blank text leaves that end open.
  end = open;
  if (Trimmed(text).empty()) return true;
  return ReadWholeNumber(text, end) && std::isfinite(end);
}

std::string NotANumber(const char *end) {
  return std::string("The fit range's ") + end + " must be a number, or empty for no limit.";
}

}  // namespace

FitRangeRead ReadFitRange(std::string_view lo, std::string_view hi) {
  FitRangeRead range{-inf, inf, {}};
  if (!ReadEnd(lo, -inf, range.lo))
    range.problem = NotANumber("Lo");
  else if (!ReadEnd(hi, inf, range.hi))
    range.problem = NotANumber("Hi");
  else if (range.lo > range.hi)
    range.problem = "The fit range's Lo must not be above its Hi.";
  // On any problem both ends go back to open, so a caller that ignores the problem still gets the
  // whole range and never a half-read one.
  if (!range.problem.empty()) {
    range.lo = -inf;
    range.hi = inf;
  }
  return range;
}

std::string FitRangeEndText(double end) {
  if (!std::isfinite(end)) return {};
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, end);
  return std::string(text, result.ptr);
}
