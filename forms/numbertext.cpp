/*
 * Reads and writes dialog numbers without the process locale. The scanners stop at the first
 * character that cannot continue a number. The formatter builds "%g" on to_chars.
 */
#include "forms/numbertext.h"

#include <locale.h>
#include <stdlib.h>
#include <charconv>
#include <climits>
#include <cstddef>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

}  // namespace

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Accumulation stops just past INT_MAX + 1, so the long long cannot overflow and the clamp gives
// the nearest int: "-2147483648" stays INT_MIN and "99999999999" gives INT_MAX.
int LeadingInt(std::string_view text) {
  text = text.substr(0, kBoxChars);
  std::size_t i = SkipBlanks(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double LeadingDouble(std::string_view text) {
  text = text.substr(0, kBoxChars);
  const std::size_t start = SkipBlanks(text, 0);
  std::size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissa = i;
  i = SkipDigits(text, i);
  std::size_t digits = i - mantissa;
  if (i < text.size() && text[i] == '.') {
    const std::size_t end = SkipDigits(text, i + 1);
    digits += end - (i + 1);
    i = end;
  }
  // A sign or point with no digit, as in "-." or ".e5", reads as 0.
  if (digits == 0) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const std::size_t end = SkipDigits(text, e);
    // An "e" without exponent digits is left off: "2e" and "2e+" read as 2.
    if (end > e) i = end;
  }
  // Only the scanned decimal form reaches strtod, so "inf", "nan" and hex
  // floats read as 0 like any other text; out-of-range values give
  // infinity or zero as strtod has them.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string number(text.substr(start, i - start));
  return strtod_l(number.c_str(), nullptr, cLocale);
}

std::string FormatG(double value) {
  // to_chars in the general form with precision 6 is printf's "%g" in the
  // "C" locale.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}
