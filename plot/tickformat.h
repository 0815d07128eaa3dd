// The printf-style format of an axis's tick labels, checked once: at most one
// conversion, and that one taking a double; anything else falls back to "%g".
#pragma once

#include <string>

class TickFormat {
 public:
  explicit TickFormat(const std::string &format);

  static bool IsValid(const std::string &format) { return Conversions(format) >= 0; }
  const std::string &Format() const { return format; }
  // False for a format of literal text only, whose labels show no value.
  bool ShowsValue() const { return showsValue; }
  std::string Label(double value) const;

 private:
  // The number of conversions of a valid format (0 or 1); -1 if invalid.
  static int Conversions(const std::string &format);

  std::string format;
  bool showsValue;
};
