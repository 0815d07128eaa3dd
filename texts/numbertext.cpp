#include "texts/numbertext.h"

#include <locale.h>
#include <stdlib.h>
#include <charconv>
#include <climits>
#include <cstddef>
#include <string_view>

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

// The spaces beyond ASCII that may stand around the number, in UTF-8: the
// next line, no-break, Ogham, en quad to hair, line and paragraph
// separators, narrow no-break, medium mathematical and ideographic spaces.
constexpr std::string_view kWideSpaces[] = {"\u0085", "\u00A0", "\u1680", "\u2000", "\u2001",
                                            "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
                                            "\u2007", "\u2008", "\u2009", "\u200A", "\u2028",
                                            "\u2029", "\u202F", "\u205F", "\u3000"};

// Bytes of the space character that text starts (or, with atEnd, ends)
// with; 0 when it does not.
std::size_t SpaceBytes(std::string_view text, bool atEnd) {
  if (text.empty()) return 0;
  if (IsBlank(atEnd ? text.back() : text.front())) return 1;
  for (std::string_view space : kWideSpaces) {
    if (atEnd ? text.ends_with(space) : text.starts_with(space)) return space.size();
  }
  return 0;
}

}  // namespace

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
  while (const std::size_t n = SpaceBytes(text, false)) text.remove_prefix(n);
  while (const std::size_t n = SpaceBytes(text, true)) text.remove_suffix(n);
  return text;
}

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
  if (digits == 0) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const std::size_t end = SkipDigits(text, e);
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
