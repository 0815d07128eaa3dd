// Numbers in dialog boxes: shown with "%d" and "%g", read back by their
// leading number the way atoi and atof read them, but independent of the
// process locale (Qt adopts the user's locale, which may use a decimal comma).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// printf's "%g": six significant digits.
std::string FormatG(double value);
