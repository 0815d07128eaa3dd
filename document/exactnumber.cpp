/*
 * Writes doubles with std::to_chars in its shortest round-trip form, which ignores the locale.
 */
#include "document/exactnumber.h"

#include <charconv>

void AppendExactNumber(std::string &out, double value) {
  char text[32];  // the longest shortest form, "-2.2250738585072014e-308", takes 24
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

std::string ExactNumber(double value) {
  std::string text;
  AppendExactNumber(text, value);
  return text;
}
