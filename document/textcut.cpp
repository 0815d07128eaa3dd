/*
 * Trims text to max bytes, backing off UTF-8 continuation bytes.
 */
#include "document/textcut.h"

std::string_view CutUtf8(std::string_view s, std::size_t max) {
  if (s.size() <= max) return s;
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}
