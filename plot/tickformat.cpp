#include "plot/tickformat.h"

#include <cstdio>
#include <cstring>

namespace {

// Width and precision above this would let a document ask for labels of
// gigabytes.
constexpr int kMaxFieldDigits = 3;

// Skips a run of digits at s[i]; false when there are more than the bound.
bool SkipDigits(const std::string &s, size_t &i) {
  const size_t begin = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i - begin <= kMaxFieldDigits;
}

}  // namespace

TickFormat::TickFormat(const std::string &format)
    : format(IsValid(format) ? format : "%g"), showsValue(Conversions(this->format) == 1) {}

int TickFormat::Conversions(const std::string &format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    if (++conversions > 1) return -1;
    while (i < format.size() && std::strchr("-+ #0", format[i]) && format[i] != '\0') ++i;
    if (!SkipDigits(format, i)) return -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (!SkipDigits(format, i)) return -1;
    }
    if (i < format.size() && format[i] == 'l') ++i;
    if (i >= format.size() || !std::strchr("eEfgG", format[i]) || format[i] == '\0') return -1;
  }
  return conversions;
}

std::string TickFormat::Label(double value) const {
  char small[64];
  const int n = std::snprintf(small, sizeof small, format.c_str(), value);
  if (n < 0) return {};
  if (n < static_cast<int>(sizeof small)) return std::string(small, n);
  std::string text(n, '\0');
  std::snprintf(text.data(), text.size() + 1, format.c_str(), value);
  return text;
}
