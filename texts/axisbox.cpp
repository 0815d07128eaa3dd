/*
 * Checks and shows the Axis dialog's number boxes. Each reader returns a BoxValue whose message
 * stays empty on acceptance and otherwise carries the refusal, with value 0. Whether
 * ReadWholeNumber succeeds decides if the box holds a number at all. Only then are the bounds
 * checked, and a range refusal shows them through FormatAxisNumber.
 */
#include "texts/axisbox.h"

#include <cmath>

#include "texts/numbertext.h"

namespace {

BoxValue Refused(const char *message) { return {0, message}; }

BoxValue OutOfRange(const char *kind, double lo, double hi) {
  return {0, std::string("Enter ") + kind + " between " + FormatAxisNumber(lo) + " and " +
                 FormatAxisNumber(hi) + "."};
}

}  // namespace

std::string FormatAxisNumber(double value) {
  // to_chars in the general form is printf's "%g" in the "C" locale.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

BoxValue ReadNumberBox(std::string_view text) {
  // Infinity and NaN are not numbers a setting can use.
  double value = 0;
  if (!ReadWholeNumber(text, value) || !std::isfinite(value)) return Refused("Enter a number.");
  return {value, {}};
}

BoxValue ReadNumberBox(std::string_view text, double lo, double hi) {
  BoxValue result = ReadNumberBox(text);
  // Only an accepted number is range-checked, so unreadable text keeps the message "Enter a
  // number.".
  if (result.message.empty() && (result.value < lo || result.value > hi))
    return OutOfRange("a number", lo, hi);
  return result;
}

BoxValue ReadIntegerBox(std::string_view text, int lo, int hi) {
  long long value = 0;
  if (!ReadWholeNumber(text, value)) return Refused("Enter an integer.");
  if (value < lo || value > hi) return OutOfRange("an integer", lo, hi);
  return {static_cast<double>(value), {}};
}
