// Little-endian byte strings written by hand, to check the document file
// byte for byte and to make damaged files.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

struct Bytes {
  std::string data;

  Bytes &U8(unsigned v) {
    data += static_cast<char>(v);
    return *this;
  }
  Bytes &U16(uint16_t v) { return Le(v, 2); }
  Bytes &U32(uint32_t v) { return Le(v, 4); }
  Bytes &U64(uint64_t v) { return Le(v, 8); }
  Bytes &I32(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
  Bytes &F64(double v) { return Le(std::bit_cast<uint64_t>(v), 8); }
  Bytes &Raw(std::string_view text) {
    data += text;
    return *this;
  }
  // A counted 8-bit string in its one-byte or 16-bit prefix form.
  Bytes &Str(std::string_view text) {
    if (text.size() < 255) {
      U8(static_cast<unsigned>(text.size()));
    } else {
      U8(0xFF).U16(static_cast<uint16_t>(text.size()));
    }
    return Raw(text);
  }
  Bytes &Append(const Bytes &other) { return Raw(other.data); }

 private:
  Bytes &Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) data += static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
  }
};
