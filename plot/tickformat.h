// The printf-style format of an axis's tick labels, checked once: at most one
// conversion, and that one taking a double; anything else falls back to "%g".
#pragma once

#include <string>

class TickFormat {
 public:
  explicit TickFormat(const std::string &format);

  static bool IsValid(const std::string &format);
  const std::string &Format() const { return format; }
  std::string Label(double value) const;

 private:
  std::string format;
};
