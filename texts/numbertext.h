// Numbers in dialog boxes: shown with "%d" and "%g", read back by their
// leading number the way atoi and atof read them, but independent of the
// process locale (Qt adopts the user's locale, which may use a decimal comma).
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

// A dialog box's number is read from its first 255 characters.
inline constexpr std::size_t kBoxChars = 255;

// The blanks that separate tokens: space, tab, line feed, vertical tab,
// form feed and carriage return.
bool IsBlank(char c);

// The text without blanks or the spaces beyond ASCII (no-break, en, em,
// ideographic, ...) at either end.
std::string_view Trimmed(std::string_view text);

// Optional blanks and sign, then decimal digits; 0 when the text does not
// begin with a number. Only the first kBoxChars characters are read; a
// number beyond the int range reads as the nearest int.
int LeadingInt(std::string_view text);

// The longest leading decimal floating-point number (optional blanks and sign,
// digits with an optional decimal point, optional exponent) of the first
// kBoxChars characters; 0 when the text does not begin with one.
double LeadingDouble(std::string_view text);

// The whole text as one number in the "C" locale: blanks around it, an
// optional sign, nothing else. A double may come out infinite or NaN
// ("inf", "nan"); an integer out of its type's range is refused.
template <typename Number>
bool ReadWholeNumber(std::string_view text, Number &value) {
  text = Trimmed(text);
  // from_chars takes a minus sign only.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  const char *end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty();
}

// printf's "%g": six significant digits.
std::string FormatG(double value);
